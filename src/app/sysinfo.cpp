/*
 * Reads registry values for the About dialog through the Registry interface. MemoryRegistry keeps
 * keys in a hash under lower-cased "root:path" strings and hands out numbered handles for open
 * keys. systemRegistry fills one with the first system-information program found on the PATH.
 * readKeyValue opens a key, queries one value, turns it into text and closes the key.
 * DetachedStarter starts programs without waiting for them and checks for files.
 */
#include "app/sysinfo.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>

namespace velmora {

namespace {

const QString kMsInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");

class DetachedStarter : public ProcessStarter
{
public:
    bool start(const QString &program) override
    {
        if (program.isEmpty())
            return false;
        return QProcess::startDetached(program, {});
    }
    bool fileExists(const QString &path) override { return QFileInfo(path).isFile(); }
};

} // namespace

QString MemoryRegistry::path(quint32 root, const QString &keyName)
{
    // Example: root 0x80000002 with "SOFTWARE\Foo" gives "80000002:software\foo", so key names
    // match whatever their letter case, and equal names under different roots stay apart.
    return QString::number(root, 16) + QLatin1Char(':') + keyName.toLower();
}

void MemoryRegistry::setValue(quint32 root, const QString &keyName, const QString &valueName, const Value &value)
{
    m_keys[path(root, keyName)].values.insert(valueName.toLower(), value);
}

void MemoryRegistry::setString(quint32 root, const QString &keyName, const QString &valueName, const QString &text)
{
    // "abc" is stored as 4 bytes; the NUL counts against queryValue's maxBytes.
    setValue(root, keyName, valueName, Value{String, text.toLocal8Bit() + '\0'});
}

void MemoryRegistry::setDWord(quint32 root, const QString &keyName, const QString &valueName, quint32 number)
{
    QByteArray data(4, '\0');
    // The number 1 is stored as the bytes 01 00 00 00.
    qToLittleEndian(number, data.data());
    setValue(root, keyName, valueName, Value{DWord, data});
}

void MemoryRegistry::restrictAccess(quint32 root, const QString &keyName, quint32 allowedAccess)
{
    m_keys[path(root, keyName)].allowedAccess = allowedAccess;
}

bool MemoryRegistry::openKey(quint32 root, const QString &keyName, quint32 access, Handle *key)
{
    // Recorded before the lookup, so keys that fail to open are listed too.
    requestedKeys.append(keyName);
    const auto it = m_keys.constFind(path(root, keyName));
    // Every requested right must lie within allowedAccess: a key restricted to kKeyReadMask
    // refuses kKeyAllAccessMask, since 0x2003F & ~0x20019 = 0x26.
    if (it == m_keys.constEnd() || (access & ~it->allowedAccess) != 0)
        return false;
    // Handles count up from 1 and are not reused, so the 0 that readKeyValue starts with never
    // names an open key.
    const Handle h = m_next++;
    m_open.insert(h, it.key());
    *key = h;
    return true;
}

bool MemoryRegistry::queryValue(Handle key, const QString &valueName, int maxBytes, Value *out)
{
    const auto open = m_open.constFind(key);
    if (open == m_open.constEnd())
        return false;
    const Key &k = m_keys[*open];
    const auto it = k.values.constFind(valueName.toLower());
    // A value larger than maxBytes is refused whole, not cut short.
    if (it == k.values.constEnd() || it->data.size() > maxBytes)
        return false;
    *out = *it;
    return true;
}

void MemoryRegistry::closeKey(Handle key)
{
    // openKeys() falls by one; an unknown handle changes nothing.
    m_open.remove(key);
}

QStringList systemInfoPrograms()
{
    return {QStringLiteral("hardinfo"),  QStringLiteral("hardinfo2"),         QStringLiteral("gnome-system-monitor"),
            QStringLiteral("ksysguard"), QStringLiteral("xfce4-taskmanager"), QStringLiteral("lxtask")};
}

std::shared_ptr<Registry> systemRegistry()
{
    auto registry = std::make_shared<MemoryRegistry>();
    for (const QString &name : systemInfoPrograms()) {
        // The first program found, in the order of systemInfoPrograms(), wins; with none found the
        // key is never made, so opening it fails.
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) {
            registry->setString(kHkeyLocalMachineRoot, kMsInfoKey, QStringLiteral("datapath"), found);
            break;
        }
    }
    return registry;
}

std::shared_ptr<ProcessStarter> systemProcessStarter()
{
    return std::make_shared<DetachedStarter>();
}

bool readKeyValue(Registry &registry, quint32 root, const QString &keyName, const QString &valueName, QString &result)
{
    Registry::Handle key = 0;
    // Opens with the full access mask, so a key restricted to fewer rights fails here and result
    // is cleared.
    if (!registry.openKey(root, keyName, kKeyAllAccessMask, &key)) {
        result.clear();
        return false;
    }

    // The buffer is zero-filled, so the text ends at the first NUL or at its end.
    Registry::Value value;
    if (!registry.queryValue(key, valueName, kKeyValueBufferBytes, &value)) {
        registry.closeKey(key);
        result.clear();
        return false;
    }
    // queryValue already refused anything over kKeyValueBufferBytes; the zero fill makes "abc\0"
    // and "abc" both read as "abc".
    QByteArray buffer(kKeyValueBufferBytes, '\0');
    std::copy_n(value.data.cbegin(), std::min(value.data.size(), buffer.size()), buffer.begin());
    const qsizetype end = buffer.indexOf('\0');
    const QString text = QString::fromLocal8Bit(buffer.left(end < 0 ? buffer.size() : end));

    switch (value.type) {
    case Registry::String:
        result = text;
        break;
    case Registry::DWord:
        // Reads the first four bytes of the zero-filled buffer, so 01 00 00 00 gives "1", and a
        // shorter value still reads within the buffer.
        result = QString::number(qFromLittleEndian<quint32>(buffer.constData()));
        break;
    default:
        // Other types keep the text result came in with.
        break;
    }
    registry.closeKey(key);
    return true;
}

} // namespace velmora
