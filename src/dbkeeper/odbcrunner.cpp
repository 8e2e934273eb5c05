/*
 * Runs T-SQL through Qt's ODBC driver on two named connections, one per catalog, each opened on
 * first use from the connection string in the settings and kept open for later calls. Both execute
 * and query build the same text with withDeclarations: each named parameter becomes a DECLARE
 * bound to a positional placeholder, so the statement refers to @names while the values travel as
 * bound strings. Query also copies every result row into a map keyed by column name. Close drops a
 * catalog's connection, and the destructor closes both.
 */
#include "dbkeeper/odbcrunner.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Each catalog maps to a fixed connection name, so open, execute, query and close all reach the
// same registered connection.
QString connectionName(SqlRunner::Catalog c) { return c == SqlRunner::Catalog::Master ? QStringLiteral("keeper-master") : QStringLiteral("keeper-shop"); }
} // namespace

OdbcRunner::OdbcRunner(const KeeperSettings &settings) : m_settings(settings) {}

OdbcRunner::~OdbcRunner()
{
    // Closing a catalog that was never opened returns at once, so both can be closed
    // unconditionally.
    for (SqlRunner::Catalog c : {Catalog::Master, Catalog::Shop})
        close(c);
}

void OdbcRunner::close(Catalog catalog)
{
    if (!QSqlDatabase::contains(connectionName(catalog)))
        return;
    {
        // The handle lives in its own block so it is destroyed before removeDatabase; Qt warns if
        // a connection is removed while a QSqlDatabase copy still refers to it.
        QSqlDatabase db = QSqlDatabase::database(connectionName(catalog), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName(catalog));
}

QString OdbcRunner::withDeclarations(const QString &sql, const QVariantMap &params, QVariantList *values)
{
    // NOCOUNT keeps the row-count messages of the DECLARE lines from coming back ahead of the
    // statement's own result.
    QString text = QStringLiteral("SET NOCOUNT ON;\n");
    // QVariantMap iterates in key order, and the values are appended in the same loop, so the Nth
    // placeholder always gets the Nth key's value. For example {"@b": 2, "@a": "x"} gives "DECLARE
    // @a …= ?;" then "DECLARE @b …= ?;" with values ("x", "2").
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        // The key is put into the text as it stands, so callers pass names that already carry the
        // "@".
        text += QStringLiteral("DECLARE %1 nvarchar(4000) = ?;\n").arg(it.key());
        // Every value is bound as a string, matching the nvarchar(4000) declaration.
        values->append(it.value().toString());
    }
    return text + sql;
}

bool OdbcRunner::open(Catalog catalog, int timeoutSeconds, QString *error)
{
    const QString name = connectionName(catalog);
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
    // A connection that is already open is reused, so the timeout given here only takes effect on
    // the call that first opens it.
    if (db.isOpen())
        return true;
    db.setDatabaseName(catalog == Catalog::Master ? m_settings.masterConnection : m_settings.shopConnection);
    // The same number of seconds bounds both the login and later waits on the connection.
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(timeoutSeconds));
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    return true;
}

bool OdbcRunner::execute(Catalog catalog, const QString &sql, const QVariantMap &params, int timeoutSeconds, QString *error)
{
    if (!open(catalog, timeoutSeconds, error))
        return false;
    QVariantList values;
    QSqlQuery q(QSqlDatabase::database(connectionName(catalog), false));
    if (!q.prepare(withDeclarations(sql, params, &values))) {
        *error = q.lastError().text();
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

bool OdbcRunner::query(Catalog catalog, const QString &sql, const QVariantMap &params, QList<QVariantMap> *rows, QString *error)
{
    // Unlike execute, which takes the timeout from its caller, query always opens with the timeout
    // from the settings.
    if (!open(catalog, m_settings.timeoutSeconds, error))
        return false;
    QVariantList values;
    QSqlQuery q(QSqlDatabase::database(connectionName(catalog), false));
    // Rows are read once in order, so a forward-only cursor is enough and avoids buffering the
    // result.
    q.setForwardOnly(true);
    if (!q.prepare(withDeclarations(sql, params, &values))) {
        *error = q.lastError().text();
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    // Each row becomes a map from column name to value; if two columns share a name, the later one
    // overwrites the earlier.
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), q.value(i));
        rows->append(row);
    }
    return true;
}
