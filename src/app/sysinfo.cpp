#include "app/sysinfo.h"

std::shared_ptr<Registry> systemRegistry() { return {}; }
std::shared_ptr<ProcessStarter> systemProcessStarter() { return {}; }
bool GetKeyValue(Registry &, quint32, const QString &, const QString &, QString &KeyVal)
{
    KeyVal.clear();
    return false;
}
