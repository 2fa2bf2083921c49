// The two pane splitters.
#include "browser/frmkelhelp.h"

void frmKELHelp::SizeControls(double) {}
void frmKELHelp::SizeControlsY(double) {}
// The outer size is a fixed pair, 10455 wide and 7980 high, not read from the window.
double frmKELHelp::outerWidth() const { return 10455; }
double frmKELHelp::outerHeight() const { return 7980; }
void frmKELHelp::imgSplitter_MouseDown(double, double) {}
void frmKELHelp::imgSplitter_MouseMove(double, double) {}
void frmKELHelp::imgSplitter_MouseUp(double, double) {}
void frmKELHelp::Image1_MouseDown(double, double) {}
void frmKELHelp::Image1_MouseMove(double, double) {}
void frmKELHelp::Image1_MouseUp(double, double) {}
