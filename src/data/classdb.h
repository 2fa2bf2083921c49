#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace velmora {

// Layout of the class database file, shared by the data layer and the importer.
namespace classdb {

inline constexpr char kClassTable[] = "B_C";
inline constexpr char kVerifierTable[] = "kel_verifier";
inline constexpr int kCodeMaxLength = 50;
// The longest name, note or subject-term text a file holds; the importer
// refuses longer ones, and the program reads no more of a text than this.
inline constexpr int kTextMaxLength = 4000;

// Statements that create the empty class table, its indexes and the verifier table.
QString schemaSql();

// A salted, slow hash of the password; the file stores salt, iteration count and
// hash, never the password.
struct Verifier
{
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;
};
Verifier makeVerifier(const QString &password);
bool checkVerifier(const Verifier &verifier, const QString &password);
QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations);

} // namespace classdb

} // namespace velmora
