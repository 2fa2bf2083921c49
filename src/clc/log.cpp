/*
 * Gives the layers above the data layer that layer's own logging category for skipped steps.
 */
#include "clc/log.h"

#include "data/log.h"

namespace clc {

const QLoggingCategory &lcSkipped() { return ::lcSkipped(); }

} // namespace clc
