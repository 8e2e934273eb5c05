/*
 * Opens named Qt SQL connections to either a SQLite file or a PostgreSQL server, wraps writes in a
 * transaction that takes a write lock when it begins, and runs queries through helpers that throw
 * SqlError on any failure. Each open first closes a connection of the same name, so opening again
 * replaces it. WriteTransaction rolls back in its destructor unless commit succeeded, and the Sql
 * helpers finish their statements so later statements on the same connection are not blocked.
 */
#include "app/connection.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace Connection {

QString defaultName() { return QStringLiteral("garagedesk"); }

// The SQLite data file used by open, under the path AppSettings::programFile gives.
QString dataFilePath() { return AppSettings::programFile(QStringLiteral("VEVevuve.zid")); }

bool openSqliteFile(const QString &path, QString *error, const QString &name, bool create)
{
    close(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // mode=rw: a missing file is an error, never a new empty database.
    QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    // With create set, rwc makes the file when it is missing.
    uri += create ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw");
    db.setDatabaseName(uri);
    // The URI option is needed for the mode parameter to be read; the busy timeout waits up to 10
    // s for another writer's lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // The file may sit on a share: keep the classic rollback journal.
    q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    return true;
}

bool openPostgres(const ConnectionSettings &s, QString *error, const QString &name)
{
    close(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setDatabaseName(s.database);
    db.setUserName(s.user);
    db.setPassword(s.password);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    return true;
}

bool open(const ConnectionSettings &s, QString *error, const QString &name)
{
    if (s.isPostgres())
        return openPostgres(s, error, name);
    return openSqliteFile(dataFilePath(), error, name);
}

void close(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Returns the named connection without trying to open it.
QSqlDatabase database(const QString &name) { return QSqlDatabase::database(name, false); }

Engine engine(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite;
}

} // namespace Connection

WriteTransaction::WriteTransaction(QSqlDatabase db) : m_db(std::move(db))
{
    if (Connection::engine(m_db) == Engine::Sqlite) {
        // IMMEDIATE takes the write lock at BEGIN, so a second writer waits or fails there instead
        // of partway through its changes.
        Sql::exec(m_db, QStringLiteral("BEGIN IMMEDIATE"));
        m_open = true;
    } else {
        Sql::exec(m_db, QStringLiteral("BEGIN"));
        m_open = true;
        // A transaction-scoped advisory lock on a fixed key serialises writers across clients; it
        // is released at COMMIT or ROLLBACK.
        Sql::exec(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(734521)"));
    }
}

WriteTransaction::~WriteTransaction()
{
    if (m_open)
        rollback();
}

void WriteTransaction::commit()
{
    Sql::exec(m_db, QStringLiteral("COMMIT"));
    // Cleared only after COMMIT succeeds; if COMMIT throws, the destructor still rolls back.
    m_open = false;
}

void WriteTransaction::rollback()
{
    // Failures are ignored and nothing is thrown, so the destructor can call this during
    // unwinding.
    m_open = false;
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK"));
}

namespace Sql {

QSqlQuery exec(const QSqlDatabase &db, const QString &text, const QVariantList &params)
{
    QSqlQuery q(db);
    // Forward-only, since each helper reads the result once, in order.
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        // Unprepared: PostgreSQL cannot prepare transaction statements.
        if (!q.exec(text))
            throw SqlError(q.lastError().text() + QStringLiteral(" | ") + text);
        return q;
    }
    if (!q.prepare(text))
        throw SqlError(q.lastError().text() + QStringLiteral(" | ") + text);
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw SqlError(q.lastError().text() + QStringLiteral(" | ") + text);
    return q;
}

QVariant value(const QSqlDatabase &db, const QString &text, const QVariantList &params,
               const QVariant &fallback)
{
    QSqlQuery q = exec(db, text, params);
    // First column of the first row; a query with no rows returns fallback.
    QVariant v = q.next() ? q.value(0) : fallback;
    // Ends the statement so it does not stay active on the connection.
    q.finish();
    return v;
}

int change(const QSqlDatabase &db, const QString &text, const QVariantList &params)
{
    QSqlQuery q = exec(db, text, params);
    // The count the driver reports for the change.
    return q.numRowsAffected();
}

QList<QVariantList> rows(const QSqlDatabase &db, const QString &text, const QVariantList &params)
{
    QSqlQuery q = exec(db, text, params);
    QList<QVariantList> out;
    // Column count from the result, so each row list holds every selected column.
    const int n = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        out.append(row);
    }
    q.finish();
    return out;
}

} // namespace Sql
