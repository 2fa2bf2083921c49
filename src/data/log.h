#pragma once

#include <QLoggingCategory>

// Steps the program passes over by design (a class row it cannot read, a level
// query that fails during a walk) are logged here, off by default. To see them:
//   QT_LOGGING_RULES="velmora.skipped.debug=true"
Q_DECLARE_LOGGING_CATEGORY(lcSkipped)
