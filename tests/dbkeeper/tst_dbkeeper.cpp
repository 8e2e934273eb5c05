/*
 * Tests Keeper's backup and restore through two fakes. FakeServer implements SqlRunner and appends
 * every execute, query and close to sent. ScriptedUi implements KeeperUi: it returns a fixed file
 * name and pre-set confirm answers, and records messages and busy-panel text. Each test flips
 * flags on the fakes so the server fails, cannot be reached or reports no database, then checks
 * the calls sent, their order, the bound parameters and the messages shown. The remaining tests
 * cover settings defaults read from an ini file, ODBC statement building that binds values, and
 * the window driven through its hooks.
 */
#include "dbkeeper/keeper.h"
#include "dbkeeper/keeperwindow.h"
#include "dbkeeper/odbcrunner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Records every statement and answers the queries; a backup "written by the server" is a file.
class FakeServer : public SqlRunner
{
public:
    // One recorded call; a close is recorded with the text "close" and no parameters.
    struct Sent
    {
        Catalog catalog;
        QString sql;
        QVariantMap params;
    };
    // Every execute, query and close appends here in call order, so tests check both count and
    // position.
    QList<Sent> sent;
    // When false, the sysdatabases query returns no row, which restore takes as no database.
    bool databaseExists = true;
    // Makes every execute fail after it has been recorded.
    bool failExecute = false;

    // Records the call before any failure, so a failed statement still counts in sent.
    bool execute(Catalog catalog, const QString &sql, const QVariantMap &params, int timeout, QString *error) override
    {
        sent << Sent{catalog, sql, params};
        lastTimeout = timeout;
        if (failExecute) {
            *error = "server says no";
            return false;
        }
        // Creates the file named by @file, so the test can check on disk what Keeper does with the
        // written backup.
        if (sql.startsWith("BACKUP")) {
            QFile f(params.value("@file").toString());
            f.open(QIODevice::WriteOnly);
            f.write("new backup");
        }
        return true;
    }
    // Also records before failing; unreachable makes every query fail with an error.
    bool query(Catalog catalog, const QString &sql, const QVariantMap &params, QList<QVariantMap> *rows, QString *error) override
    {
        sent << Sent{catalog, sql, params};
        if (unreachable) {
            *error = "no server";
            return false;
        }
        // Echoes the name bound as @djk, so the look-up finds exactly the database it asked for.
        if (sql.contains("sysdatabases") && databaseExists)
            *rows << QVariantMap{{"name", params.value("@djk")}};
        // The first file name is padded with spaces; restore is expected to bind it trimmed as
        // @dataPath.
        if (sql.contains("sysfiles"))
            *rows << QVariantMap{{"filename", " D:\\data\\zavazi.mdf "}} << QVariantMap{{"filename", "D:\\data\\zavazi_log.ldf"}};
        return true;
    }
    void close(Catalog catalog) override { sent << Sent{catalog, "close", {}}; }
    // Set by execute only; query leaves it as it was.
    int lastTimeout = 0;
    bool unreachable = false;
};

// Answers the Keeper's questions from preset fields and keeps everything it was asked to show.
class ScriptedUi : public KeeperUi
{
public:
    QString file;
    // Taken front first by confirm; once empty, every confirmation answers yes.
    QList<bool> answers;
    // Confirmation texts, information and errors in order, with errors prefixed by "error: ".
    QStringList shown;
    // Busy-panel texts; an empty string is expected when the work ends.
    QStringList panel;
    QString proposed;
    // Keeps the offered name and returns file whatever it was; an empty file means the dialog was
    // cancelled.
    QString saveFile(const QString &p) override
    {
        proposed = p;
        return file;
    }
    QString openFile() override { return file; }
    bool confirm(const QString &text, bool) override
    {
        shown << text;
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    void information(const QString &text) override { shown << text; }
    void error(const QString &text) override { shown << "error: " + text; }
    void busy(const QString &text) override { panel << text; }
};

// Gives an empty array when the file cannot be opened.
QByteArray contents(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class TestDbKeeper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backupBindsTheTrimmedName();
    void overwritingKeepsTheOldBackupUntilTheNewIsDone();
    void restore();
    void restoreWithoutTheDatabaseDoesNothing();
    void settingsDefaults();
    void declarationsBindValues();
    void windowClicksThroughABackup();
};

void TestDbKeeper::backupBindsTheTrimmedName()
{
    QTemporaryDir dir;
    FakeServer server;
    ScriptedUi ui;
    // Spaces around the path and quote characters inside it check that the name is trimmed and
    // bound as a parameter rather than spliced into the statement.
    ui.file = "  " + dir.filePath("it's a \"backup\"") + "  ";
    Keeper keeper(server, ui, KeeperSettings::load(dir.filePath("none.ini")));
    QVERIFY(keeper.backup());
    // The offered name is XL_ followed by today's date as yyyyMMdd.
    QCOMPARE(ui.proposed, "XL_" + QDate::currentDate().toString("yyyyMMdd"));
    QCOMPARE(server.sent.size(), 1);
    QCOMPARE(server.sent.first().catalog, SqlRunner::Catalog::Master);
    QCOMPARE(server.sent.first().sql, QString("BACKUP DATABASE @db TO DISK = @file"));
    QCOMPARE(server.sent.first().params.value("@file").toString(), dir.filePath("it's a \"backup\"")); // bound, trimmed
    QCOMPARE(server.sent.first().params.value("@db").toString(), QString("zavazi"));
    QCOMPARE(server.lastTimeout, 300);
    // Busy text while working, then an empty string to clear the panel.
    QCOMPARE(ui.panel, (QStringList{"正在备份业务数据，请稍后……", ""}));
    QCOMPARE(ui.shown, QStringList{"备份成功。"});

    ui.file.clear(); // a cancelled dialog sends nothing
    QVERIFY(!keeper.backup());
    // Still one call: the cancelled backup sent nothing.
    QCOMPARE(server.sent.size(), 1);
}

void TestDbKeeper::overwritingKeepsTheOldBackupUntilTheNewIsDone()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("XL_20131231");
    QFile old(name);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old backup");
    old.close();
    FakeServer server;
    ScriptedUi ui;
    ui.file = name;
    Keeper keeper(server, ui, KeeperSettings::load(dir.filePath("none.ini")));

    // The first confirmation is the overwrite question, answered no.
    ui.answers = {false}; // Cancel: nothing is sent, the file stays
    QVERIFY(!keeper.backup());
    QCOMPARE(ui.shown.last(), QString("存在同名文件，是否覆盖？"));
    QVERIFY(server.sent.isEmpty());

    server.failExecute = true; // a failed backup leaves the old one in place
    QVERIFY(!keeper.backup());
    QCOMPARE(ui.shown.last(), QString("error: 备份失败。"));
    QCOMPARE(contents(name), QByteArray("old backup"));
    // No partial file is left beside the old backup.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"XL_20131231"});

    // Another program's ".part" file stays as it is; the new backup takes a fresh name.
    QFile other(name + ".1.part");
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("theirs");
    other.close();
    server.failExecute = false;
    QVERIFY(keeper.backup());
    // .1.part is taken, so the new backup goes to .2.part and is then moved over the old name,
    // leaving no .2.part behind.
    QCOMPARE(server.sent.last().params.value("@file").toString(), name + ".2.part");
    QCOMPARE(contents(name), QByteArray("new backup"));
    QCOMPARE(contents(name + ".1.part"), QByteArray("theirs"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"XL_20131231", "XL_20131231.1.part"}));
}

void TestDbKeeper::restore()
{
    QTemporaryDir dir;
    FakeServer server;
    ScriptedUi ui;
    ui.file = " /backups/XL_20131231 ";
    Keeper keeper(server, ui, KeeperSettings::load(dir.filePath("none.ini")));
    // The first restore is refused at the overwrite warning.
    ui.answers = {false};
    QVERIFY(!keeper.restore());
    QCOMPARE(ui.shown.last(), QString("警告：数据库已存在，是否覆盖，覆盖后不可恢复。"));
    // Cleared so the positions below count from the second restore's look-up.
    QCOMPARE(server.sent.size(), 1); // only the look-up

    server.sent.clear();
    QVERIFY(keeper.restore());
    // Order: look-up, the shop's files, our shop session closed, the restore from master, the
    // shop opened again.
    QCOMPARE(server.sent.size(), 5);
    QCOMPARE(server.sent.at(1).catalog, SqlRunner::Catalog::Shop);
    QCOMPARE(server.sent.at(2).sql, QString("close"));
    QCOMPARE(server.sent.at(2).catalog, SqlRunner::Catalog::Shop);
    const FakeServer::Sent &r = server.sent.at(3);
    QCOMPARE(r.catalog, SqlRunner::Catalog::Master);
    QVERIFY(r.sql.startsWith("RESTORE DATABASE @db FROM DISK = @file WITH REPLACE"));
    QCOMPARE(server.sent.at(4).catalog, SqlRunner::Catalog::Shop);
    QCOMPARE(r.params.value("@file").toString(), QString("/backups/XL_20131231"));
    // Keeper binds these fixed values; the test checks them as they stand.
    QCOMPARE(r.params.value("@da1").toString(), QString("veskholt_data"));
    QCOMPARE(r.params.value("@lo1").toString(), QString("veskholt_log"));
    // Trimmed from the padded sysfiles row.
    QCOMPARE(r.params.value("@dataPath").toString(), QString("D:\\data\\zavazi.mdf"));
    QCOMPARE(r.params.value("@logPath").toString(), QString("D:\\data\\zavazi_log.ldf"));
    QCOMPARE(ui.panel.mid(ui.panel.size() - 2), (QStringList{"正在恢复业务数据，请稍后……", ""}));
    QCOMPARE(ui.shown.last(), QString("恢复成功。"));

    server.failExecute = true;
    QVERIFY(!keeper.restore());
    QCOMPARE(ui.shown.last(), QString("error: 恢复失败。"));

    // A server that cannot be reached says so.
    server.failExecute = false;
    server.unreachable = true;
    ui.shown.clear();
    QVERIFY(!keeper.restore());
    // One error and nothing else: no warning or success text.
    QCOMPARE(ui.shown, QStringList{"error: 恢复失败。"});
}

void TestDbKeeper::restoreWithoutTheDatabaseDoesNothing()
{
    QTemporaryDir dir;
    FakeServer server;
    server.databaseExists = false;
    ScriptedUi ui;
    ui.file = "/backups/x";
    Keeper keeper(server, ui, KeeperSettings::load(dir.filePath("none.ini")));
    QVERIFY(!keeper.restore());
    // Only the look-up is sent, and the user sees nothing, not even the busy panel.
    QCOMPARE(server.sent.size(), 1);
    QVERIFY(ui.shown.isEmpty());
    QVERIFY(ui.panel.isEmpty());
}

void TestDbKeeper::settingsDefaults()
{
    QTemporaryDir dir;
    // The ini file does not exist yet, so every value is a default.
    KeeperSettings s = KeeperSettings::load(dir.filePath("dbkeeper.ini"));
    QCOMPARE(s.database, QString("zavazi"));
    QVERIFY(s.masterConnection.contains("DATABASE=master"));
    QVERIFY(s.shopConnection.contains("DATABASE=zavazi"));
    QVERIFY(s.masterConnection.contains("Trusted_Connection=yes"));
    {
        QSettings ini(dir.filePath("dbkeeper.ini"), QSettings::IniFormat);
        ini.setValue("database/name", "shop2");
    }
    s = KeeperSettings::load(dir.filePath("dbkeeper.ini"));
    QCOMPARE(s.database, QString("shop2"));
    QVERIFY(s.shopConnection.contains("DATABASE=shop2"));
}

void TestDbKeeper::declarationsBindValues()
{
    QVariantList values;
    // Builds the statement with DECLARE lines whose values go to values instead of into the text,
    // so the DROP in the path never reaches the SQL.
    const QString sql = OdbcRunner::withDeclarations(Keeper::backupStatement(),
                                                     {{"@db", "zavazi"}, {"@file", "C:\\x'; DROP DATABASE zavazi; --"}}, &values);
    QVERIFY(!sql.contains("DROP"));
    QVERIFY(sql.contains("DECLARE @file nvarchar(4000) = ?;"));
    QCOMPARE(values.size(), 2);
    QVERIFY(values.contains(QVariant("C:\\x'; DROP DATABASE zavazi; --")));
}

void TestDbKeeper::windowClicksThroughABackup()
{
    QTemporaryDir dir;
    FakeServer server;
    TForm1 window(server, KeeperSettings::load(dir.filePath("none.ini")));
    QStringList messages;
    // Stands in for the file dialog: the proposed name is placed in the temporary directory, and
    // an empty name stays empty.
    window.fileHook = [&](const QString &proposed) { return proposed.isEmpty() ? QString() : dir.filePath(proposed); };
    // Records each message and answers yes to any question.
    window.messageHook = [&](const QString &text) {
        messages << text;
        return true;
    };
    window.show();
    QCOMPARE(window.windowTitle(), QString("朔嘉数据管理"));
    QCOMPARE(window.size(), QSize(600, 220));
    QTest::mouseClick(window.findChild<QPushButton *>("btnbackup"), Qt::LeftButton);
    QCOMPARE(messages, QStringList{"备份成功。"});
    QVERIFY(QFile::exists(dir.filePath("XL_" + QDate::currentDate().toString("yyyyMMdd"))));
    // Panel3 shows progress and is hidden again once the backup finishes.
    QVERIFY(!window.findChild<QLabel *>("Panel3")->isVisible());
    QTest::mouseClick(window.findChild<QPushButton *>("btnexit"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestDbKeeper)
#include "tst_dbkeeper.moc"
