#pragma once

#include <QSqlDatabase>
#include <QString>

// A new database (schema and the rows it ships with: operator 100, settings, print templates,
// cities) and the versioned migrations of an older one.
namespace DatabaseSetup {

int currentVersion();
// Writes the schema and the shipped rows into an empty database. Throws SqlError.
void create(const QSqlDatabase &db);
// Brings an older database up to the current version. Throws SqlError.
void migrate(const QSqlDatabase &db);
// Creates "VEVevuve.zid" (or the file given) with schema and shipped rows.
bool createSqliteFile(const QString &path, QString *error);

} // namespace DatabaseSetup
