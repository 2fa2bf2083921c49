#pragma once

#include <QString>

#include <functional>
#include <memory>

// A small stand-in for the system registry: values by root, key path and name.
class Registry
{
public:
    enum Type { None = 0, String = 1, DWord = 4, Binary = 3 };
    struct Value
    {
        Type type = None;
        QByteArray data;
    };
    virtual ~Registry() = default;
    // false when the key cannot be opened with the requested access.
    virtual bool openKey(quint32 root, const QString &keyName) = 0;
    // false when the value is missing or larger than maxBytes.
    virtual bool queryValue(quint32 root, const QString &keyName, const QString &valueName,
                            int maxBytes, Value *out) = 0;
};

inline constexpr quint32 HKEY_LOCAL_MACHINE_ROOT = 0x80000002u;

// Starts programs and tests files; tests replace it.
class ProcessStarter
{
public:
    virtual ~ProcessStarter() = default;
    virtual bool start(const QString &program) = 0;
    virtual bool fileExists(const QString &path) = 0;
};

// The platform's own: system-information programs found on the PATH.
std::shared_ptr<Registry> systemRegistry();
std::shared_ptr<ProcessStarter> systemProcessStarter();

bool GetKeyValue(Registry &registry, quint32 KeyRoot, const QString &KeyName,
                 const QString &SubKeyRef, QString &KeyVal);
