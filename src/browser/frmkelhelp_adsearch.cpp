// Opening the advanced search window from the search bar.
#include "browser/frmkelhelp.h"

#include "search/frmadsearch.h"

void frmKELHelp::Command2_Click() {}
frmAdSearch *frmKELHelp::advancedSearchWindow() const { return m_adSearch; }
