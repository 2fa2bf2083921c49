/*
 * Defines the program's logging categories, each showing info and above by default, and StepTimer,
 * which logs the milliseconds since its construction at each named step under velmora.timing.
 */
#include "base/log.h"

namespace velmora {

Q_LOGGING_CATEGORY(lcData, "velmora.data", QtInfoMsg)
Q_LOGGING_CATEGORY(lcClc, "velmora.clc", QtInfoMsg)
Q_LOGGING_CATEGORY(lcControls, "velmora.controls", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "velmora.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDesk, "velmora.desk", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTiming, "velmora.timing", QtInfoMsg)

StepTimer::StepTimer(const char *action) : m_action(action)
{
    // The clock runs only if timing debug output was on at construction; otherwise every mark() is
    // silent, even if the output is turned on later.
    if (lcTiming().isDebugEnabled())
        m_timer.start();
}

StepTimer::~StepTimer()
{
    // Every timer that ran logs a final "end" step.
    mark("end");
}

void StepTimer::mark(const char *step) const
{
    if (m_timer.isValid())
        qCDebug(lcTiming, "%s: %s at %.2f ms", m_action, step, double(m_timer.nsecsElapsed()) / 1e6);
}

} // namespace velmora
