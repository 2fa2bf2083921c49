// The class grid's context menu.
#include "browser/frmkelhelp.h"

void frmKELHelp::MSHFlexGrid2_MouseDown(int, int, double, double) {}
