#include "classdb.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace velmora {

namespace classdb {

namespace {

constexpr int kSaltLength = 16;
constexpr int kKeyLength = 32; // one SHA-256 block
constexpr int kDefaultIterations = 20000;
constexpr int kMaxIterations = kDefaultIterations + kDefaultIterations / 4;
constexpr int kHmacBlockSize = 64;

// HMAC-SHA256 with the key's pads prepared once, for the many rounds of PBKDF2.
class HmacSha256
{
public:
    explicit HmacSha256(QByteArray key)
    {
        if (key.size() > kHmacBlockSize)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(kHmacBlockSize, '\0');
        m_innerPad = key;
        m_outerPad = key;
        for (int i = 0; i < kHmacBlockSize; ++i) {
            m_innerPad[i] = char(m_innerPad[i] ^ 0x36);
            m_outerPad[i] = char(m_outerPad[i] ^ 0x5c);
        }
    }

    QByteArray mac(const QByteArray &message)
    {
        m_inner.reset();
        m_inner.addData(m_innerPad);
        m_inner.addData(message);
        const QByteArray innerDigest = m_inner.result();
        m_outer.reset();
        m_outer.addData(m_outerPad);
        m_outer.addData(innerDigest);
        return m_outer.result();
    }

private:
    QByteArray m_innerPad;
    QByteArray m_outerPad;
    QCryptographicHash m_inner{QCryptographicHash::Sha256};
    QCryptographicHash m_outer{QCryptographicHash::Sha256};
};

bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString schemaSql()
{
    // Text columns compare without regard to letter case, as the queries expect.
    // Lists are filed by b_c_csort, the code's sort key (codeorder::sortKey),
    // which orders byte by byte: the file names no collation of its own, so any
    // SQLite tool reads and orders it. b_c_ctable is the class's table
    // (classdb::tableOf), made at import so that a search need not work it out
    // row by row. No key: the classification holds duplicate rows and they are kept.
    return QStringLiteral("CREATE TABLE B_C (\n"
                          "  b_c_ccod TEXT COLLATE NOCASE,\n"
                          "  b_c_cnam TEXT COLLATE NOCASE,\n"
                          "  b_c_clay INTEGER,\n"
                          "  b_c_ctex TEXT COLLATE NOCASE,\n"
                          "  b_c_ctit TEXT COLLATE NOCASE,\n"
                          "  b_c_csta INTEGER,\n"
                          "  b_c_cclass TEXT COLLATE NOCASE,\n"
                          "  b_c_fcode TEXT COLLATE NOCASE,\n"
                          "  b_c_csort TEXT COLLATE BINARY NOT NULL,\n"
                          "  b_c_ctable TEXT COLLATE BINARY NOT NULL DEFAULT ''\n"
                          ");\n"
                          // a class by code, and code prefixes (like 'X%' compares without regard to case)
                          "CREATE INDEX B_C_ccod ON B_C (b_c_ccod);\n"
                          // the children of a class or table
                          "CREATE INDEX B_C_fcode ON B_C (b_c_fcode);\n"
                          // one level of the locate walk, by code prefix
                          "CREATE INDEX B_C_clay_ccod ON B_C (b_c_clay, b_c_ccod);\n"
                          // the main classes shown at the top of the tree
                          "CREATE INDEX B_C_csta_clay_cclass ON B_C (b_c_csta, b_c_clay, b_c_cclass);\n"
                          // searches in filing order without a sort: by name, and the full listing
                          // (holding no more than the key, so that a search by code prefers B_C_ccod)
                          "CREATE INDEX B_C_csort ON B_C (b_c_csort);\n"
                          "CREATE TABLE kel_verifier (\n"
                          "  salt BLOB NOT NULL,\n"
                          "  iterations INTEGER NOT NULL,\n"
                          "  hash BLOB NOT NULL\n"
                          ");\n"
                          "CREATE TABLE kel_meta (\n"
                          "  key TEXT PRIMARY KEY,\n"
                          "  value TEXT NOT NULL\n"
                          ");\n"
                          "PRAGMA user_version = %1;\n")
        .arg(kSchemaVersion);
}

QString tableOf(QStringView tableName, QStringView parentCode)
{
    const auto isTable = [](QStringView s) {
        return s.size() >= 3 && s.startsWith(QLatin1String("ff")) && s[2] >= QLatin1Char('1')
               && s[2] <= QLatin1Char('8');
    };
    if (tableName.size() == 3 && isTable(tableName))
        return tableName.toString();
    if (isTable(parentCode))
        return parentCode.left(3).toString();
    return {};
}

QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    // PBKDF2-HMAC-SHA256, one output block.
    HmacSha256 hmac(password.toUtf8());
    QByteArray block = salt;
    block.append(char(0)).append(char(0)).append(char(0)).append(char(1));
    QByteArray u = hmac.mac(block);
    QByteArray key = u;
    for (int round = 1; round < iterations; ++round) {
        u = hmac.mac(u);
        for (int i = 0; i < kKeyLength; ++i)
            key[i] = char(key[i] ^ u[i]);
    }
    return key;
}

Verifier makeVerifier(const QString &password)
{
    Verifier v;
    v.salt.resize(kSaltLength);
    QRandomGenerator::system()->generate(v.salt.begin(), v.salt.end());
    v.iterations = kDefaultIterations;
    v.hash = deriveKey(password, v.salt, v.iterations);
    return v;
}

bool checkVerifier(const Verifier &verifier, const QString &password)
{
    // A verifier read from a file is checked before any slow work is done on it.
    // A count far above the importer's own would only keep the caller waiting.
    if (verifier.salt.isEmpty() || verifier.hash.size() != kKeyLength || verifier.iterations < 1
        || verifier.iterations > kMaxIterations)
        return false;
    return equalInConstantTime(deriveKey(password, verifier.salt, verifier.iterations), verifier.hash);
}

} // namespace classdb

} // namespace velmora
