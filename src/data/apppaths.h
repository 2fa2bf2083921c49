#pragma once

#include <QString>

// The program directory and the connection string, built once by the main
// window's load step and only read afterwards.
extern QString strAppPath;
extern QString strConn;

namespace kel {

inline constexpr char kDataFileName[] = "kel.dat";
inline constexpr char kDefaultDatabasePassword[] = "vakremblohsiqet58316";
// Overrides the built-in default password of the class database.
inline constexpr char kPasswordEnvVar[] = "VELMORA_DB_PASSWORD";

// programDir with exactly one trailing separator.
QString buildAppPath(const QString &programDir);
// "provider=...;Data Source=<appPath>kel.dat;Jet OLEDB:Database Password='<password>'"
QString buildConnectionString(const QString &appPath, const QString &password);
// The password from VELMORA_DB_PASSWORD, or the built-in default.
QString databasePassword();
// Sets strAppPath and strConn for the given program directory.
void initAppPaths(const QString &programDir);

// The parts of a connection string the engine needs.
struct ConnectionParams
{
    QString dataSource;
    QString password;
    bool valid = false;
    QString error;
};
ConnectionParams parseConnectionString(const QString &connStr);

} // namespace kel
