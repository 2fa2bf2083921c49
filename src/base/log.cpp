#include "base/log.h"

namespace velmora {

Q_LOGGING_CATEGORY(lcData, "velmora.data", QtInfoMsg)
Q_LOGGING_CATEGORY(lcClc, "velmora.clc", QtInfoMsg)
Q_LOGGING_CATEGORY(lcControls, "velmora.controls", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "velmora.ui", QtInfoMsg)

} // namespace velmora
