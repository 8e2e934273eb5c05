#include "core/connection.h"

#include "core/money.h"
#include "core/serverwatch.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <sqlite3.h>

namespace Connection {

namespace {
void sqliteRound2(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        sqlite3_result_double(context, Money::round2(sqlite3_value_double(args[0])));
}

void addSqliteFunctions(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    if (sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData()))
        sqlite3_create_function_v2(h, "round2", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqliteRound2, nullptr, nullptr,
                                   nullptr);
}
} // namespace

QString postgresRound2()
{
    // The same steps as Money::round2 in double precision; round(double precision) is rint,
    // ties to even. One expression without FROM, so that the planner inlines it into the query.
    return QStringLiteral(
        "CREATE OR REPLACE FUNCTION round2(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ "
        "SELECT CASE WHEN abs(abs(v * 100.0::float8 - trunc(v * 100.0::float8)) - 0.5) < 1e-9 "
        "THEN round(trunc(v * 100.0::float8) + sign(v) * 0.5::float8) ELSE round(v * 100.0::float8) END / 100.0::float8 $$");
}

QHash<QString, int> &writeTimeouts()
{
    static QHash<QString, int> all;
    return all;
}

namespace {
// Connections inside a write transaction: one that breaks there is not made again until the
// transaction is given up, so no statement of it runs outside it.
class InTransaction
{
public:
    void insert(const QString &name)
    {
        QMutexLocker lock(&m_mutex);
        m_names.insert(name);
    }
    void remove(const QString &name)
    {
        QMutexLocker lock(&m_mutex);
        m_names.remove(name);
    }
    bool contains(const QString &name)
    {
        QMutexLocker lock(&m_mutex);
        return m_names.contains(name);
    }

private:
    QMutex m_mutex;
    QSet<QString> m_names;
};

InTransaction &inTransaction()
{
    static InTransaction names;
    return names;
}

QHash<QString, int> &lockTimeouts()
{
    static QHash<QString, int> all;
    return all;
}

// What every PostgreSQL session of the program runs with.
void applySession(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    // A workstation stuck inside a transaction holds the others for seconds, not forever.
    q.exec(QStringLiteral("SET lock_timeout = %1").arg(lockTimeouts().value(db.connectionName(), 10000)));
    // The reports' statements carry many expressions: compiling them costs more than it saves
    // (a second and a half on the movement summary of a large shop).
    q.exec(QStringLiteral("SET jit = off"));
    // Statements stay prepared for the connection, but each run is planned for its own values:
    // a plan made once for "any date range" would walk a whole year of lines by index.
    q.exec(QStringLiteral("SET plan_cache_mode = force_custom_plan"));
}
} // namespace

QString defaultName() { return QStringLiteral("garagedesk"); }

QString dataFilePath() { return AppSettings::dataFile(QStringLiteral("VEVevuve.zid")); }

bool openSqliteFile(const QString &path, QString *error, const QString &name, bool create)
{
    close(name);
    if (!create && !QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("no data file at %1 (garagectl init or demo makes one)").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // mode=rw: a missing file is an error, never a new empty database.
    QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    uri += create ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw");
    db.setDatabaseName(uri);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // The file may sit on a share: keep the classic rollback journal. Asked without waiting: while
    // another connection holds the file the mode stays as it is (it is the classic one already
    // unless another program changed it), and the first statement waits its ordinary time.
    q.exec(QStringLiteral("PRAGMA busy_timeout=0"));
    q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    q.exec(QStringLiteral("PRAGMA busy_timeout=10000"));
    q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    addSqliteFunctions(db);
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
    // A host that vanishes is noticed by TCP within the connect time-out: keepalives while idle,
    // and data left unacknowledged that long ends the connection.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%1;keepalives_interval=%2;"
                                        "keepalives_count=3;tcp_user_timeout=%3")
                             .arg(s.connectTimeoutSeconds)
                             .arg(qMax(1, s.connectTimeoutSeconds / 3))
                             .arg(s.connectTimeoutSeconds * 1000));
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    lockTimeouts()[name] = s.lockTimeoutMs;
    applySession(db);
    writeTimeouts()[name] = s.statementTimeoutMs;
    // A server that stops answering altogether (its own time-outs cannot fire then) is given up
    // on this side: the statement's time-out and the connect time-out on top.
    ServerWatch::setLimit(name, s.statementTimeoutMs + s.connectTimeoutSeconds * 1000);
    return true;
}

bool open(const ConnectionSettings &s, QString *error, const QString &name)
{
    if (!s.problem.isEmpty()) {
        if (error)
            *error = s.problem;
        return false;
    }
    if (s.isPostgres())
        return openPostgres(s, error, name);
    return openSqliteFile(dataFilePath(), error, name);
}

void close(const QString &name)
{
    Sql::forget(name);
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase database(const QString &name) { return QSqlDatabase::database(name, false); }

Engine engine(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite;
}

} // namespace Connection

WriteTransaction::WriteTransaction(QSqlDatabase db) : m_db(std::move(db))
{
    if (Connection::engine(m_db) == Engine::Sqlite) {
        Sql::exec(m_db, QStringLiteral("BEGIN IMMEDIATE"));
        m_open = true;
    } else {
        // The transaction with its statement time-out, then at its start the write lock (waited
        // for no longer than the lock time-out). The lock is a statement of its own: of several
        // statements sent together only the first one's failure is reported.
        try {
            Sql::exec(m_db, QStringLiteral("BEGIN; SET LOCAL statement_timeout = %1").arg(Connection::writeTimeouts().value(m_db.connectionName(), 10000)));
            Sql::exec(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(734521)"));
        } catch (...) {
            // No destructor runs for an object that never stood: end the aborted transaction here,
            // or every later statement of the connection fails as "transaction is aborted".
            rollback();
            throw;
        }
        m_open = true;
        Connection::inTransaction().insert(m_db.connectionName());
    }
}

WriteTransaction::~WriteTransaction()
{
    if (m_open)
        rollback();
}

void WriteTransaction::commit()
{
    // Other workstations hear of it (PostgreSQL, in the same round trip; SQLite's readers see the
    // file's data version move).
    // COMMIT first: of statements sent together only the first one's failure is reported.
    Sql::exec(m_db, Connection::engine(m_db) == Engine::Postgres ? QStringLiteral("COMMIT; NOTIFY garagedesk") : QStringLiteral("COMMIT"));
    m_open = false;
    Connection::inTransaction().remove(m_db.connectionName());
}

void WriteTransaction::rollback()
{
    m_open = false;
    Connection::inTransaction().remove(m_db.connectionName());
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK"));
}

namespace Sql {

namespace {
// Prepared statements kept per connection and text, for the statements a posting runs for every
// line. Only calls that finish their query before returning use them.
QHash<QString, QSqlQuery> &statementCache()
{
    thread_local QHash<QString, QSqlQuery> cache;
    return cache;
}

QString cacheKey(const QSqlDatabase &db, const QString &text) { return db.connectionName() + QLatin1Char('\x1f') + text; }

bool busyError(const QSqlError &e)
{
    const QString code = e.nativeErrorCode();
    // SQLITE_BUSY and SQLITE_LOCKED with their extended codes; lock_not_available and
    // query_canceled (a time-out: the program cancels nothing else).
    const int sqlite = code.toInt() & 0xff;
    return sqlite == SQLITE_BUSY || sqlite == SQLITE_LOCKED || code == QLatin1String("55P03") || code == QLatin1String("57014");
}

// The statement's own error, with the watch's words first when it cut the statement off.
[[noreturn]] void failed(const QSqlQuery &q, const ServerWatch::Guard &guard, const QSqlDatabase &db, const QString &text)
{
    const QString cut = guard.cut() ? ServerWatch::cutMessage(db.connectionName()) + QStringLiteral(": ") : QString();
    throw SqlError(cut + q.lastError().text() + QStringLiteral(" | ") + text, guard.cut() || busyError(q.lastError()));
}

QSqlQuery &cached(const QSqlDatabase &db, const QString &text, const ServerWatch::Guard &guard)
{
    const QString key = cacheKey(db, text);
    auto it = statementCache().find(key);
    if (it == statementCache().end()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(text))
            failed(q, guard, db, text);
        it = statementCache().insert(key, q);
    }
    return it.value();
}

// A PostgreSQL connection that the server watch cut off (or that broke) connects again, with
// its session, before its next statement; its prepared statements went with the old session.
void restore(const QSqlDatabase &db)
{
    if (ServerWatch::intact(db))
        return;
    if (Connection::inTransaction().contains(db.connectionName()))
        throw SqlError(QStringLiteral("the connection broke inside a transaction"));
    forget(db.connectionName());
    if (!ServerWatch::reconnect(db))
        throw SqlError(QStringLiteral("the server does not answer; connecting again failed"));
    Connection::applySession(db);
}

QSqlQuery &run(const QSqlDatabase &db, const QString &text, const QVariantList &params)
{
    restore(db);
    const ServerWatch::Guard guard(db); // preparing asks the server too
    QSqlQuery &q = cached(db, text, guard);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec())
        failed(q, guard, db, text);
    return q;
}
} // namespace

void forget(const QString &connectionName)
{
    const QString prefix = connectionName + QLatin1Char('\x1f');
    for (auto it = statementCache().begin(); it != statementCache().end();)
        it = it.key().startsWith(prefix) ? statementCache().erase(it) : std::next(it);
}

void insertRows(const QSqlDatabase &db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    const QString one = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    for (qsizetype from = 0; from < rows.size(); from += 500) {
        const qsizetype n = qMin<qsizetype>(500, rows.size() - from);
        QVariantList values;
        values.reserve(n * columns.size());
        for (qsizetype i = from; i < from + n; ++i)
            values << rows.at(i);
        change(db,
               QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                   .arg(table, columns.join(QStringLiteral(", ")), QStringList(n, one).join(QStringLiteral(", "))),
               values);
    }
}

Select::Select(const QSqlDatabase &db, const QString &text, const QVariantList &params)
{
    const QString key = cacheKey(db, text);
    const auto it = statementCache().constFind(key);
    if (it != statementCache().cend() && it->isActive()) {
        m_own = exec(db, text, params);
        m_query = &m_own;
        return;
    }
    const bool kept = it != statementCache().cend();
    try {
        m_query = &run(db, text, params);
    } catch (const SqlError &e) {
        // A statement kept from before the connection was closed and opened again under it:
        // prepared once more, it reads as it did. A lock or a silent server is said at once.
        if (!kept || e.busy())
            throw;
        statementCache().remove(key);
        m_query = &run(db, text, params);
    }
}

Select::~Select() { m_query->finish(); }

QSqlQuery exec(const QSqlDatabase &db, const QString &text, const QVariantList &params)
{
    restore(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const ServerWatch::Guard guard(db);
    if (params.isEmpty()) {
        // Unprepared: PostgreSQL cannot prepare transaction statements.
        if (!q.exec(text))
            failed(q, guard, db, text);
        return q;
    }
    if (!q.prepare(text))
        failed(q, guard, db, text);
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        failed(q, guard, db, text);
    return q;
}

QVariant value(const QSqlDatabase &db, const QString &text, const QVariantList &params,
               const QVariant &fallback)
{
    if (params.isEmpty()) {
        QSqlQuery q = exec(db, text, params);
        QVariant v = q.next() ? q.value(0) : fallback;
        q.finish();
        return v;
    }
    QSqlQuery &q = run(db, text, params);
    QVariant v = q.next() ? q.value(0) : fallback;
    q.finish();
    return v;
}

int change(const QSqlDatabase &db, const QString &text, const QVariantList &params)
{
    if (params.isEmpty())
        return exec(db, text, params).numRowsAffected();
    QSqlQuery &q = run(db, text, params);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QList<QVariantList> rows(const QSqlDatabase &db, const QString &text, const QVariantList &params)
{
    if (params.isEmpty()) {
        QSqlQuery q = exec(db, text, params);
        QList<QVariantList> out;
        const int n = q.record().count();
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < n; ++i)
                row.append(q.value(i));
            out.append(row);
        }
        q.finish();
        return out;
    }
    QSqlQuery &q = run(db, text, params);
    QList<QVariantList> out;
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
