#pragma once

#include <QString>

namespace velmora {

inline constexpr char kDataFileName[] = "kel.dat";
inline constexpr char kDefaultDatabasePassword[] = "vakremblohsiqet58316";
// Overrides the built-in default password of the class database.
inline constexpr char kPasswordEnvVar[] = "VELMORA_DB_PASSWORD";
// The database password of the old program's Access data file, which the
// importer reads (a file may also have none).
inline constexpr char kDefaultAccessPassword[] = "vakremblohsiqet58316";
// Overrides the default password of an Access file to import.
inline constexpr char kAccessPasswordEnvVar[] = "VELMORA_ACCESS_PASSWORD";

// The class database to open: its file and its password.
struct DataSource
{
    QString file;
    QString password;
    bool operator==(const DataSource &) const = default;
};

// programDir with exactly one trailing separator.
QString buildAppPath(const QString &programDir);
// kel.dat in the program directory, with the password.
DataSource dataSourceIn(const QString &programDir, const QString &password);
// The password from VELMORA_DB_PASSWORD, or the built-in default.
QString databasePassword();
// The password from VELMORA_ACCESS_PASSWORD, or the old program's.
QString accessPassword();

} // namespace velmora
