#pragma once

#include "core/settings.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <stdexcept>

enum class Engine { Sqlite, Postgres };

// The one shared connection of the program (and, in tests, any number of named ones).
namespace Connection {

QString defaultName();
// "VEVevuve.zid" in the program's folder.
QString dataFilePath();

// Opens the connection the settings describe. SQLite never creates a missing file.
bool open(const ConnectionSettings &settings, QString *error,
          const QString &name = defaultName());
bool openSqliteFile(const QString &path, QString *error, const QString &name = defaultName(),
                    bool create = false);
bool openPostgres(const ConnectionSettings &settings, QString *error,
                  const QString &name = defaultName());
void close(const QString &name = defaultName());

QSqlDatabase database(const QString &name = defaultName());
Engine engine(const QSqlDatabase &db);

// round2(x) in SQL rounds to the hundredth exactly as Money::round2 does (a tie to the even
// digit). SQLite connections get it when they open; on PostgreSQL this statement creates it.
QString postgresRound2();

} // namespace Connection

// A database error inside a unit of work; carries the driver's text for logs and tests,
// never shown to the user (screens show their own failure message).
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &what, bool busy = false) : std::runtime_error(what.toStdString()), m_busy(busy) {}
    // Nothing wrong with the statement or the data: another workstation's lock or a time-out
    // kept it from running (SQLite busy or locked, a PostgreSQL lock or statement time-out, a
    // server that stopped answering).
    bool busy() const { return m_busy; }

private:
    bool m_busy;
};

// Every write runs inside one of these. It takes the write lock at its start, so a row read
// and then written, or a number drawn from the highest stored one, cannot race another
// workstation; it rolls back unless commit() was called.
class WriteTransaction
{
public:
    explicit WriteTransaction(QSqlDatabase db = Connection::database());
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit(); // throws SqlError
    void rollback();
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

// Parameterised statements; every failure throws SqlError.
namespace Sql {
QSqlQuery exec(const QSqlDatabase &db, const QString &text, const QVariantList &params = {});
// The first column of the first row, or `fallback` when there is no row.
QVariant value(const QSqlDatabase &db, const QString &text, const QVariantList &params = {},
               const QVariant &fallback = {});
// Rows changed by an INSERT/UPDATE/DELETE.
int change(const QSqlDatabase &db, const QString &text, const QVariantList &params = {});
QList<QVariantList> rows(const QSqlDatabase &db, const QString &text,
                         const QVariantList &params = {});
// Rows into `table`, a value per column each, by multi-row INSERTs of up to 500 rows: a
// document's lines in one statement.
void insertRows(const QSqlDatabase &db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows);
// Drops the prepared statements kept for a connection (before it closes).
void forget(const QString &connectionName);

// A query read row by row that stays prepared for its connection, so that a list or report
// opened again is not parsed and planned again. Read it while the object lives; it is finished
// when the object goes. The same text already being read (a list loading while another loads
// it) runs as a query of its own.
class Select
{
public:
    Select(const QSqlDatabase &db, const QString &text, const QVariantList &params = {});
    ~Select();
    Select(const Select &) = delete;
    Select &operator=(const Select &) = delete;
    QSqlQuery &query() { return *m_query; }

private:
    QSqlQuery m_own;
    QSqlQuery *m_query = nullptr;
};
} // namespace Sql
