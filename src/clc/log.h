#pragma once

#include <QLoggingCategory>

namespace clc {

// Steps the program passes over by design, for the layers above the data
// layer: the same category as the data layer's, "velmora.skipped".
const QLoggingCategory &lcSkipped();

} // namespace clc
