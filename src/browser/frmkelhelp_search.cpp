// The search bar: quick search, locate and the advanced search window.
#include "browser/frmkelhelp.h"

void frmKELHelp::SearchRe(const QString &) {}
void frmKELHelp::Search(const QString &) {}
void frmKELHelp::cmdFind_Click() {}
void frmKELHelp::Command1_Click() {}
