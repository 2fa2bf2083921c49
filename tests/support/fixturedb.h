#pragma once

#include <QString>

// Writes <dir>/kel.dat from tab-separated class rows (the importer's text
// format), creating dir if needed. An empty password means the program's own
// database password. Returns false with *error set when the rows are rejected.
bool makeFixtureDb(const QString &dir, const QString &tsvText, QString *error = nullptr, const QString &password = {});
