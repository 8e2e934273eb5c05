#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// A new database (schema and the rows it ships with: operator 100, settings, print templates,
// cities) and the versioned migrations of an older one.
namespace DatabaseSetup {

int currentVersion();
// Writes the schema and the shipped rows into an empty database. Throws SqlError.
void create(const QSqlDatabase &db);
// Brings an older database up to the current version. Throws SqlError.
void migrate(const QSqlDatabase &db);
// Creates "VEVevuve.zid" (or the file given) with schema and shipped rows, and whatever `fill`
// writes (the demo shop): built under a temporary name and put in place only when whole. A file
// that exists is never touched.
bool createSqliteFile(const QString &path, QString *error, const std::function<void(const QSqlDatabase &)> &fill = {});
// The tables that hold more rows than a new database ships with: empty when nothing was ever
// entered. Throws SqlError.
QStringList tablesWithData(const QSqlDatabase &db);

} // namespace DatabaseSetup
