#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The database's tables, indexes and the rows a new database ships with.
namespace Schema {

enum class Type { Text, Integer, Real, Stamp, Blob };

struct Column
{
    QString name;
    Type type;
};

struct Table
{
    QString name;
    QList<Column> columns; // besides the surrogate key `id`
};

int currentVersion();
const QList<Table> &tables();
const Table *table(const QString &name);
// The business tables (everything but the schema's own bookkeeping).
QStringList userTableNames();

// Stored schema version; 0 when the database has none.
int storedVersion(const QSqlDatabase &db);

// Writes the schema and the shipped rows into an empty database. Throws SqlError.
void create(const QSqlDatabase &db);
// Brings an older database up to the current version. Throws SqlError.
void migrate(const QSqlDatabase &db);

// Creates "VEVevuve.zid" (or the file given) with schema and shipped rows.
bool createSqliteFile(const QString &path, QString *error);

QString sqlType(const QSqlDatabase &db, Type type);

} // namespace Schema
