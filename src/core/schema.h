#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The database's tables and indexes.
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

const QList<Table> &tables();
const Table *table(const QString &name);
// The business tables (everything but the schema's own bookkeeping).
QStringList userTableNames();

// Stored schema version; 0 when the database has none.
int storedVersion(const QSqlDatabase &db);

// Tables, indexes and the version table at version 1, in the caller's transaction. The rows a
// new database ships with and the later versions are DatabaseSetup's. Throws SqlError.
void createTables(const QSqlDatabase &db);
void setVersion(const QSqlDatabase &db, int version);

QString sqlType(const QSqlDatabase &db, Type type);

} // namespace Schema
