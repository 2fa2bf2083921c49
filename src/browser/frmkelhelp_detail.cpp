// Class detail view: the class grid and the notes pane.
#include "browser/frmkelhelp.h"

void frmKELHelp::TreeView1_Click() {}
void frmKELHelp::loadData() {}
void frmKELHelp::loaddataR() {}
void frmKELHelp::LoadFather() {}
void frmKELHelp::refreshNotesPane() {}
void frmKELHelp::fillFamily(const QString &, bool, const QString &) {}
