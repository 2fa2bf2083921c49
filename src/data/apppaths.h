#pragma once

#include <QString>
#include <QStringList>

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

// Where the data file the program opens was found.
enum class DataFileOrigin {
    Argument,      // named on the command line (--data FILE)
    UserFolder,    // the user's own, made by an import from the program
    ProgramFolder, // the one installed beside the program
};
struct DataFileChoice
{
    QString file;
    DataFileOrigin origin = DataFileOrigin::ProgramFolder;
    bool operator==(const DataFileChoice &) const = default;
};
// The data file to open: the one named (argument, when not empty), else
// kel.dat in the user's data folder when it is there, else kel.dat beside the
// program (which need not exist: opening it then says so).
DataFileChoice chooseDataFile(const QString &argument, const QString &userDataDir, const QString &programDir);
// The user's data folder (QStandardPaths::AppDataLocation), where an import
// from the program writes kel.dat.
QString userDataDir();
// The file named by "--data FILE" or "--data=FILE" among the program's
// arguments (the first is the program), or empty.
QString dataFileArgument(const QStringList &arguments);

// programDir with exactly one trailing separator.
QString buildAppPath(const QString &programDir);
// kel.dat in the program directory, with the password.
DataSource dataSourceIn(const QString &programDir, const QString &password);
// The password from VELMORA_DB_PASSWORD, or the built-in default.
QString databasePassword();
// The password from VELMORA_ACCESS_PASSWORD, or the old program's.
QString accessPassword();

} // namespace velmora
