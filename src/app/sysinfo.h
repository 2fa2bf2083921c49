#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace velmora {

// The system registry as the About dialog reads it: open a key with an access
// mask, query one value into a buffer of limited size, close the key.
class Registry
{
public:
    using Handle = quint32;
    enum Type { None = 0, String = 1, Binary = 3, DWord = 4 };
    struct Value
    {
        Type type = None;
        QByteArray data;
    };
    virtual ~Registry() = default;
    // false when the key is missing or cannot be opened with this access.
    virtual bool openKey(quint32 root, const QString &keyName, quint32 access, Handle *key) = 0;
    // false when the value is missing or larger than maxBytes.
    virtual bool queryValue(Handle key, const QString &valueName, int maxBytes, Value *out) = 0;
    virtual void closeKey(Handle key) = 0;
};

inline constexpr quint32 kHkeyLocalMachineRoot = 0x80000002u;
// The standard read right together with every key-specific right, reading and
// writing alike.
inline constexpr quint32 kKeyAllAccessMask = 0x2003Fu;
inline constexpr quint32 kKeyReadMask = 0x20019u;
inline constexpr int kKeyValueBufferBytes = 1024;

// A registry held in memory: keys by root and path (letter case ignored),
// values by name. It serves the platform where there is no system registry, and
// tests. It counts open keys so that a leak shows.
class MemoryRegistry : public Registry
{
public:
    void setValue(quint32 root, const QString &keyName, const QString &valueName, const Value &value);
    // A string value as the system stores it: local 8-bit text and a final NUL.
    void setString(quint32 root, const QString &keyName, const QString &valueName, const QString &text);
    void setDWord(quint32 root, const QString &keyName, const QString &valueName, quint32 number);
    // The key exists but may only be opened with rights within this mask.
    void restrictAccess(quint32 root, const QString &keyName, quint32 allowedAccess);

    bool openKey(quint32 root, const QString &keyName, quint32 access, Handle *key) override;
    bool queryValue(Handle key, const QString &valueName, int maxBytes, Value *out) override;
    void closeKey(Handle key) override;

    int openKeys() const { return int(m_open.size()); }
    // Every key path asked for, in order.
    QStringList requestedKeys;

private:
    struct Key
    {
        QHash<QString, Value> values;
        quint32 allowedAccess = 0xFFFFFFFFu;
    };
    static QString path(quint32 root, const QString &keyName);
    QHash<QString, Key> m_keys;
    QHash<Handle, QString> m_open;
    Handle m_next = 1;
};

// Starts programs and tests files.
class ProcessStarter
{
public:
    virtual ~ProcessStarter() = default;
    // Starts the program without waiting for it; false when it cannot be started.
    virtual bool start(const QString &program) = 0;
    virtual bool fileExists(const QString &path) = 0;
};

// Programs that show the system's hardware and resources, in order of preference.
QStringList systemInfoPrograms();

// The platform's registry. Without a system registry it is a MemoryRegistry that
// answers the two lookups of the About dialog: "datapath" of the system
// information key names the first of systemInfoPrograms() found on the PATH (the
// key is missing when none is), and the shared tools location key is missing.
std::shared_ptr<Registry> systemRegistry();
// Starts detached processes and tests files on this system.
std::shared_ptr<ProcessStarter> systemProcessStarter();

// Reads one value as text. true when the key was opened and the value read;
// a value neither string nor number leaves result as it was and still gives true.
// On false result is empty. The key is closed on every path.
bool readKeyValue(Registry &registry, quint32 root, const QString &keyName, const QString &valueName, QString &result);

} // namespace velmora
