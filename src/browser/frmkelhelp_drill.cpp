// Tree drill-down: loading a class's subclasses below its node.
#include "browser/frmkelhelp.h"

void frmKELHelp::TreeView1_DblClick() {}
void frmKELHelp::TreeView1_KeyUp(int, Qt::KeyboardModifiers) {}
void frmKELHelp::LoadChildNodes() {}
