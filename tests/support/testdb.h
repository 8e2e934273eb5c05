#pragma once

#include "core/connection.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

// The engine the current run of a test executable works on; GARAGE_TEST_MAIN runs every test
// class once on SQLite and once more on PostgreSQL when GARAGEDESK_TEST_PG names a server.
namespace TestEngine {
Engine current();
void set(Engine e);
QString name();
} // namespace TestEngine

// A fresh database for one test, with the schema and shipped rows, opened as the program's
// connection. The program folder points at a scratch folder holding the data file or an ini.
class TestDb
{
public:
    TestDb();
    ~TestDb();

    QSqlDatabase db() const;
    // Another connection to the same database, as a second workstation would have.
    QSqlDatabase open(const QString &connectionName) const;
    QString dir() const { return m_dir.path(); }
    bool ok() const { return m_ok; }

    static bool postgresAvailable();

private:
    QTemporaryDir m_dir;
    QString m_pgName;
    bool m_ok = false;
};

int runOnEveryEngine(QObject *test, int argc, char **argv);

#define GARAGE_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        TestClass t;                                                                               \
        return runOnEveryEngine(&t, argc, argv);                                                   \
    }

#define GARAGE_CORE_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QCoreApplication app(argc, argv);                                                          \
        TestClass t;                                                                               \
        return runOnEveryEngine(&t, argc, argv);                                                   \
    }
