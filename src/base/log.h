#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace velmora {

// One logging category per layer. Every failure the user is shown is logged
// as a warning in the layer that shows it; every step passed over by design is
// logged as a debug message in the layer that passes it over (off by default):
//   QT_LOGGING_RULES="velmora.*.debug=true"

Q_DECLARE_LOGGING_CATEGORY(lcData)     // velmora.data: the data file and its statements
Q_DECLARE_LOGGING_CATEGORY(lcClc)      // velmora.clc: the class store and the models
Q_DECLARE_LOGGING_CATEGORY(lcControls) // velmora.controls: views and message boxes
Q_DECLARE_LOGGING_CATEGORY(lcUi)       // velmora.ui: the windows
Q_DECLARE_LOGGING_CATEGORY(lcDesk)     // velmora.desk: the user's own file of classes seen, bookmarks and numbers given
Q_DECLARE_LOGGING_CATEGORY(lcTiming)   // velmora.timing: how long the steps of an action take (debug)

// Times the steps of an action for the log, when velmora.timing.debug is on:
// each mark and the end log the milliseconds since the start.
//   QT_LOGGING_RULES="velmora.timing.debug=true"
class StepTimer
{
public:
    explicit StepTimer(const char *action);
    ~StepTimer();
    StepTimer(const StepTimer &) = delete;
    StepTimer &operator=(const StepTimer &) = delete;
    void mark(const char *step) const;

private:
    const char *m_action;
    QElapsedTimer m_timer;
};

} // namespace velmora
