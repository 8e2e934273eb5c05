/*
 * Builds a throwaway database for each test on SQLite or PostgreSQL, chosen by a process-wide
 * engine setting, and runs a test object once per available engine. TestDb points the data folder
 * at a temporary directory. On PostgreSQL it creates a uniquely named database over an admin
 * connection, writes its settings to the ini, then opens it and builds the schema. The destructor
 * closes every connection before dropping that database.
 */
#include "testdb.h"

#include "admin/databasesetup.h"
#include "core/schema.h"
#include "core/settings.h"
#include "shell/areas.h"

#include <QProcessEnvironment>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

namespace {
Engine g_engine = Engine::Sqlite;
int g_counter = 0;

// Parses GARAGEDESK_TEST_PG as space-separated key=value pairs, so "host=db port=5433" gives
// host→db and port→5433; entries with no '=' or a leading '=' are skipped.
QMap<QString, QString> pgParams()
{
    QMap<QString, QString> out;
    const QString server = qEnvironmentVariable("GARAGEDESK_TEST_PG");
    for (const QString &kv : server.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = kv.indexOf(QLatin1Char('='));
        if (eq > 0)
            out.insert(kv.left(eq), kv.mid(eq + 1));
    }
    return out;
}

ConnectionSettings pgSettings(const QString &database)
{
    const auto p = pgParams();
    ConnectionSettings s;
    s.driver = QStringLiteral("postgresql");
    s.host = p.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    s.port = p.value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
    s.user = p.value(QStringLiteral("user"), QStringLiteral("postgres"));
    s.password = p.value(QStringLiteral("password"));
    s.database = database;
    return s;
}

// Runs one statement against the postgres maintenance database over its own named connection; an
// unreachable server aborts the run, while a failing statement only warns.
void adminExec(const QString &sql)
{
    const QString name = QStringLiteral("pg-admin");
    QString error;
    if (!Connection::openPostgres(pgSettings(QStringLiteral("postgres")), &error, name))
        qFatal("cannot reach the test PostgreSQL server: %s", qPrintable(error));
    {
        QSqlQuery q(Connection::database(name));
        if (!q.exec(sql))
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    Connection::close(name);
}
} // namespace

namespace TestEngine {
Engine current() { return g_engine; }
void set(Engine e) { g_engine = e; }
QString name() { return g_engine == Engine::Postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite"); }
} // namespace TestEngine

bool TestDb::postgresAvailable() { return !qEnvironmentVariableIsEmpty("GARAGEDESK_TEST_PG"); }

TestDb::TestDb()
{
    Areas::registerAll();
    AppSettings::setDataDir(m_dir.path());
    QString error;
    if (g_engine == Engine::Sqlite) {
        m_ok = DatabaseSetup::createSqliteFile(Connection::dataFilePath(), &error) &&
               Connection::open(AppSettings::connection(), &error);
    } else {
        // Process id plus counter keeps names apart across parallel executables and successive
        // tests, e.g. gd_test_4120_3.
        m_pgName = QStringLiteral("gd_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
        adminExec(QStringLiteral("CREATE DATABASE %1").arg(m_pgName));
        const ConnectionSettings s = pgSettings(m_pgName);
        {
            QSettings ini(AppSettings::iniPath(), QSettings::IniFormat);
            ini.beginGroup(QStringLiteral("database"));
            ini.setValue(QStringLiteral("driver"), s.driver);
            ini.setValue(QStringLiteral("host"), s.host);
            ini.setValue(QStringLiteral("port"), s.port);
            ini.setValue(QStringLiteral("database"), s.database);
            ini.setValue(QStringLiteral("user"), s.user);
            ini.setValue(QStringLiteral("password"), s.password);
        }
        m_ok = Connection::open(AppSettings::connection(), &error);
        if (m_ok) {
            // Schema creation signals failure by throwing SqlError; the exception becomes the
            // warning text instead of escaping the constructor.
            try {
                DatabaseSetup::create(Connection::database());
            } catch (const SqlError &e) {
                m_ok = false;
                error = QString::fromStdString(e.what());
            }
        }
    }
    if (!m_ok)
        qWarning("test database not ready: %s", qPrintable(error));
}

TestDb::~TestDb()
{
    // Closes every connection, including those made by open(), before the database is dropped.
    const QStringList names = QSqlDatabase::connectionNames();
    for (const QString &n : names)
        Connection::close(n);
    if (!m_pgName.isEmpty())
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
}

QSqlDatabase TestDb::db() const { return Connection::database(); }

QSqlDatabase TestDb::open(const QString &connectionName) const
{
    QString error;
    // A failed open only warns, and the handle is returned anyway.
    if (!Connection::open(AppSettings::connection(), &error, connectionName))
        qWarning("second connection: %s", qPrintable(error));
    return Connection::database(connectionName);
}

int runOnEveryEngine(QObject *test, int argc, char **argv)
{
    // A fixed time zone and locale make date and number output identical on every machine.
    qputenv("TZ", "Asia/Shanghai");
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    int failures = 0;
    TestEngine::set(Engine::Sqlite);
    // qExec returns the failure count. The SQLite pass always runs and the PostgreSQL pass runs
    // only when the variable is set, so the exit code is the sum of both.
    failures += QTest::qExec(test, argc, argv);
    if (TestDb::postgresAvailable()) {
        TestEngine::set(Engine::Postgres);
        failures += QTest::qExec(test, argc, argv);
    } else {
        qInfo("GARAGEDESK_TEST_PG not set: PostgreSQL runs skipped");
    }
    return failures;
}
