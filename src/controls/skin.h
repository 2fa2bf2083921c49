#pragma once

class QWidget;

namespace velmora {

// The window themes: each window applies its skin number in its load step.
// 0: plain light theme, 1: the browser's blue-grey theme, 2: the results
// window's warm theme. Unknown numbers leave the window as it is.
void applySkin(QWidget *window, int skinNumber);

} // namespace velmora
