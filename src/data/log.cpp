/*
 * Defines the skipped-steps category; messages below warning stay hidden unless enabled.
 */
#include "log.h"

Q_LOGGING_CATEGORY(lcSkipped, "velmora.skipped", QtWarningMsg)
