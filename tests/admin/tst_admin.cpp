/*
 * Exercises the administration and core services, mostly against a fresh TestDb built per test for
 * the engine under test, and checks their effects through plain SQL reads. The tests cover the
 * schema and shipped rows, password digests and login, permission codes, operators, document
 * numbering and its monthly reset, backups, write locking between two threads, saved queries, the
 * command table, settings, company details, initialization, demo data, the settings file, server
 * time-outs and text filters. Tests that only mean something on one engine skip on the other
 * through TestEngine::current(). The count helper reads the default connection, not the handle a
 * test holds.
 */
#include "admin/backupcopy.h"
#include "shell/commands.h"
#include "core/connection.h"
#include "demo/demoshop.h"
#include "core/documentnumbers.h"
#include "admin/integrity.h"
#include "admin/initialization.h"
#include "admin/systemsettings.h"
#include "admin/operators.h"
#include "admin/password.h"
#include "admin/permissions.h"
#include "core/savedqueries.h"
#include "admin/databasesetup.h"
#include "core/schema.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sqlfilters.h"
#include "support/scriptedprompt.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

#include <atomic>
#include <thread>

namespace {
// Reads one value from the first row of a query on the default connection and returns it as an
// int; it serves both count(*) queries and single flag or sum columns.
int count(const QString &sql, const QVariantList &params = {})
{
    return Sql::value(Connection::database(), sql, params, 0).toInt();
}
} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies the rows that the slot of
// the same name reads with QFETCH.
class TestApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDatabaseHoldsSchemaAndShippedRows();
    void shopsFolderFoundInOrder();
    void legacyDigest_data();
    void legacyDigest();
    void login();
    void groupCodes_data();
    void groupCodes();
    void savingPermissionsKeepsCodesTheEditorCannotShow();
    void addOperator_data();
    void addOperator();
    void modifyAndRemoveOperator();
    void changePasswordTrims();
    void monthlyReset_data();
    void monthlyReset();
    void exitBackupCopiesTheLiveDatabase();
    void exitBackupFailureIsReported();
    void backupAfterACrashRollsItsJournalBack();
    void writeLockSerialisesReadThenWrite();
    void savedQueriesBindNamedParameters();
    void commandTableIsConsistent();
    void nextNumber_data();
    void nextNumber();
    void numbersDrawnAtOnceDiffer();
    void settingsSaveAllOrNothing();
    void companyAddressAndCode();
    void initializationEmptiesBusinessData();
    void initializationFailureChangesNothing();
    void demoShopIsDeterministicAndSound();
    void settingsFileIsStrict_data();
    void settingsFileIsStrict();
    void frozenServerEndsTheWait();
    void filtersMeanTheSameOnBothEngines();
};

// A freshly created database must carry the current schema version, every declared column, and the
// rows it ships with: the administrator, that operator's permissions, the numbering row, the
// setting defaults, no company record and the city list.
void TestApp::newDatabaseHoldsSchemaAndShippedRows()
{
    TestDb t;
    QVERIFY(t.ok());
    const QSqlDatabase db = t.db();
    QCOMPARE(Schema::storedVersion(db), DatabaseSetup::currentVersion());
    for (const Schema::Table &table : Schema::tables()) {
        // WHERE 1 = 0 returns no rows but still yields the column record, so each declared column
        // is looked up without reading any data.
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table.name));
        for (const Schema::Column &c : table.columns)
            QVERIFY2(q.record().indexOf(c.name) >= 0, qPrintable(table.name + "." + c.name));
    }
    QCOMPARE(count("SELECT count(*) FROM czytab WHERE xh = '100' AND czy = '管理员'"), 1);
    // The shipped administrator holds exactly one permission row for each entry in
    // Permissions::entries().
    QCOMPARE(count("SELECT count(*) FROM czy_qx WHERE xh = '100'"), Permissions::entries().size());
    QCOMPARE(Sql::value(db, "SELECT year_month FROM datedh").toString(),
             QDate::currentDate().toString("yyyyMM"));
    // The single numbering row starts with all eleven month flags at zero, so their sum is 0 and
    // exactly one row matches.
    QCOMPARE(count("SELECT count(*) FROM datedh WHERE rk_bj + xs_bj + ll_bj + wx_bj + bj_bj + cg_bj "
                   "+ db_bj + sy_bj + hf_bj + yy_bj + ts_bj = 0"), 1);
    QCOMPARE(count("SELECT count(*) FROM softsetup WHERE scsy = 0 AND tzts = 30 AND pjdatasetup = 0 "
                   "AND xtsl = 0 AND rjsm = 0 AND tcbf = 0 AND zx <> ''"), 1);
    QCOMPARE(count("SELECT count(*) FROM softcheck WHERE kcbj = 1 AND rksjfs = 0 AND bylc = 5000"), 1);
    QCOMPARE(count("SELECT count(*) FROM qyxx"), 0);
    QCOMPARE(count("SELECT count(*) FROM C_city"), 476);
    QCOMPARE(count("SELECT count(*) FROM C_city WHERE sheng = '北京市' AND shi = '朝阳区'"), 1);
    // Header numbers are unique.
    Sql::exec(db, "INSERT INTO rkmxsum (rk_no) VALUES ('RK2013050001')");
    // Inserting the same header number a second time must be refused by the database with an
    // SqlError.
    QVERIFY_THROWS_EXCEPTION(SqlError, Sql::exec(db, "INSERT INTO rkmxsum (rk_no) VALUES ('RK2013050001')"));
}

void TestApp::legacyDigest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    // RFC 1320's test suite, upper-case as stored.
    QTest::newRow("empty") << "" << "31D6CFE0D16AE931B73C59D7E0C089C0";
    QTest::newRow("a") << "a" << "BDE52CB31DE33E46245E05FBDBD6FB24";
    QTest::newRow("abc") << "abc" << "A448017AAF21D8525FC10AE87AA6729D";
    QTest::newRow("message digest") << "message digest" << "D9130A8164549FE818874806E1C7014B";
    QTest::newRow("80 digits")
        << "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
        << "E33B4DDC9C38F2199C3E7B164FCC0536";
    // Every non-ASCII character counts as "?".
    QTest::newRow("chinese") << "密码" << Password::legacyDigest("??");
}

// Recomputes each row's digest and compares it with the expected text exactly, case included.
void TestApp::legacyDigest()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(Password::legacyDigest(text), digest);
}

// Login reports three distinct results, and a password stored under the old digest is replaced by
// the new salted form on its first successful login.
void TestApp::login()
{
    TestDb t;
    const QSqlDatabase db = t.db();
    using R = Operators::LoginResult;
    QCOMPARE(Operators::login(db, "100", ""), R::Ok);
    // A single space is not the empty password: login does not trim what was typed.
    QCOMPARE(Operators::login(db, "100", " "), R::WrongPassword);
    QCOMPARE(Operators::login(db, "999", ""), R::NoSuchUser);

    // Carried-over MD4 digest: accepted by the old rule, then stored in the new form.
    Sql::exec(db, "INSERT INTO czytab (xh, czy, czymm, pjfd) VALUES ('101', '张三', ?, 0)",
              {Password::legacyDigest("abc")});
    // A wrong password under the old digest is refused and leaves the stored value as it was.
    QCOMPARE(Operators::login(db, "101", "abd"), R::WrongPassword);
    QCOMPARE(Operators::login(db, "101", "abc"), R::Ok);
    // After the successful login the stored value must have been rewritten in the new form, which
    // the next login still accepts.
    const QString upgraded = Sql::value(db, "SELECT czymm FROM czytab WHERE xh = '101'").toString();
    QVERIFY(upgraded.startsWith("$argon2id$"));
    QCOMPARE(Operators::login(db, "101", "abc"), R::Ok);

    // A Chinese password is no longer matched by any other text of the same length.
    Sql::exec(db, "UPDATE czytab SET czymm = ? WHERE xh = '101'", {Password::hash("密码")});
    QCOMPARE(Operators::login(db, "101", "???"), R::WrongPassword);
    QCOMPARE(Operators::login(db, "101", "口令"), R::WrongPassword);
    QCOMPARE(Operators::login(db, "101", "密码"), R::Ok);
    // Two digests of one text differ (salted).
    QVERIFY(Password::hash("x") != Password::hash("x"));
}

// Each row lists the codes ticked in the editor and the set that must be stored. A ticked entry
// adds its letter's group code (A03 adds A00, T01 adds T00), while E10 and D00 add nothing.
void TestApp::groupCodes_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("entry adds its group") << QStringList{"A03"} << QStringList{"A03", "A00"};
    QTest::newRow("E10 adds no group") << QStringList{"E10"} << QStringList{"E10"};
    QTest::newRow("special adds T00") << QStringList{"T01"} << QStringList{"T01", "T00"};
    QTest::newRow("finance and care") << QStringList{"I04", "X01"} << QStringList{"I04", "X01", "I00", "X00"};
    QTest::newRow("D00 alone") << QStringList{"D00"} << QStringList{"D00"};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

// Both lists are sorted before the comparison, so only which codes appear matters, not their
// order.
void TestApp::groupCodes()
{
    QFETCH(QStringList, checked);
    QFETCH(QStringList, stored);
    QStringList got = Permissions::withGroups(checked);
    got.sort();
    stored.sort();
    QCOMPARE(got, stored);
}

// Operator 101 starts with T13, B03 and a padded " C03 ". Saving A03 and E10 keeps T13, drops B03
// and the padded code, and adds the group A00, which gives A00, A03, E10, T13.
void TestApp::savingPermissionsKeepsCodesTheEditorCannotShow()
{
    TestDb t;
    const QSqlDatabase db = t.db();
    Sql::exec(db, "INSERT INTO czy_qx (xh, qxh) VALUES ('101', 'T13'), ('101', 'B03'), ('101', ' C03 ')");
    Permissions::save(db, "101", {"A03", "E10"});
    QStringList got = Permissions::granted(db, "101");
    got.sort();
    QCOMPARE(got, (QStringList{"A00", "A03", "E10", "T13"}));
    QVERIFY(Permissions::holds(db, "101", "T13"));
    QVERIFY(!Permissions::holds(db, "101", "B03"));
    // An empty operator number makes the save fail with an SqlError instead of storing rights
    // under no one.
    QVERIFY_THROWS_EXCEPTION(SqlError, Permissions::save(db, "", {"A03"}));
}

// The message column is empty for a row that must succeed. Otherwise it holds the exact refusal
// text, which is shared by several causes.
void TestApp::addOperator_data()
{
    QTest::addColumn<QString>("xh");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("message");
    const QString reserved = "编号不能为100，并且姓名不能为“管理员”。";
    QTest::newRow("ok") << "101" << "张三" << "5" << "";
    // The padded " 100 " is still refused, so the number is trimmed before the reserved-number
    // check.
    QTest::newRow("number 100") << " 100 " << "李四" << "0" << reserved;
    QTest::newRow("name 管理员") << "102" << "管理员" << "0" << reserved;
    // Operator 200 is added by the test itself before each row runs, so this row collides with it.
    QTest::newRow("duplicate") << "200" << "王五" << "0" << "编号重复。";
    QTest::newRow("empty name") << "103" << "  " << "0" << "编号、姓名不能为空。";
    QTest::newRow("empty number") << "" << "赵六" << "0" << "编号、姓名不能为空。";
    // The markup must be a whole number; 1.5 is refused.
    QTest::newRow("markup not whole") << "104" << "钱七" << "1.5" << "检查录入是否有误。";
}

// Each row runs on a fresh database that already holds operator 200. The result's ok flag must
// agree with an empty message, and the table gains a row only on success.
void TestApp::addOperator()
{
    QFETCH(QString, xh);
    QFETCH(QString, name);
    QFETCH(QString, markup);
    QFETCH(QString, message);
    TestDb t;
    const QSqlDatabase db = t.db();
    // Adds operator 200 first, which gives the duplicate row something to collide with.
    QVERIFY(Operators::add(db, {"200", "已有", "", "", "0", ""}).ok);
    const int before = count("SELECT count(*) FROM czytab");
    const Outcome o = Operators::add(db, {xh, name, " 维修部 ", "", markup, ""});
    QCOMPARE(o.message, message);
    QCOMPARE(o.ok, message.isEmpty());
    QCOMPARE(count("SELECT count(*) FROM czytab"), before + (o.ok ? 1 : 0));
    if (o.ok) {
        // On success the padded department is stored trimmed and the markup as the number 5. The
        // new operator can log in with an empty password.
        QCOMPARE(count("SELECT count(*) FROM czytab WHERE xh = ? AND bmmc = '维修部' AND pjfd = 5", {xh}), 1);
        QCOMPARE(Operators::login(db, xh, ""), Operators::LoginResult::Ok);
    }
}

// Modify is keyed by the operator number passed separately, so the number 999 in the new values is
// not applied: the row stays under 101 with the trimmed name and markup 10.
void TestApp::modifyAndRemoveOperator()
{
    TestDb t;
    const QSqlDatabase db = t.db();
    QVERIFY(Operators::add(db, {"101", "张三", "", "", "0", ""}).ok);
    Sql::exec(db, "INSERT INTO czy_qx (xh, qxh) VALUES ('101', 'A03')");

    Outcome o = Operators::modify(db, "101", {"999", " 张三丰 ", "配件部", "主管", "10", "备注"});
    QVERIFY(o.ok);
    QCOMPARE(count("SELECT count(*) FROM czytab WHERE xh = '101' AND czy = '张三丰' AND pjfd = 10"), 1);
    QCOMPARE(count("SELECT count(*) FROM czytab WHERE xh = '999'"), 0);
    QCOMPARE(Operators::modify(db, "101", {"101", "管理员", "", "", "0", ""}).message,
             QString("编号不能为100，并且姓名不能为“管理员”。"));
    // A non-numeric markup and an unknown operator both get the same general refusal message.
    QCOMPARE(Operators::modify(db, "101", {"101", "张三", "", "", "x", ""}).message, QString("检查录入是否有误。"));
    QCOMPARE(Operators::modify(db, "555", {"555", "无此人", "", "", "0", ""}).message, QString("检查录入是否有误。"));

    // The administrator cannot be removed. Removing 101 also deletes its permission rows, and
    // removing it a second time reports failure.
    QCOMPARE(Operators::remove(db, "100").message, QString("管理员不能删除。"));
    QVERIFY(Operators::remove(db, "101").ok);
    QCOMPARE(count("SELECT count(*) FROM czy_qx WHERE xh = '101'"), 0);
    QCOMPARE(Operators::remove(db, "101").message, QString("删除失败。"));
}

// The old password is checked trimmed, and the two new entries are trimmed before they are
// compared and stored. Login does not trim.
void TestApp::changePasswordTrims()
{
    TestDb t;
    const QSqlDatabase db = t.db();
    QCOMPARE(Operators::changePassword(db, "100", "x", "a", "a").message, QString("原密码输入错误。"));
    QCOMPARE(Operators::changePassword(db, "100", "", "a", "b").message, QString("新密码两次输入不一致。"));
    // The stored password is empty, so the old entry " " passes once trimmed. " 秘密 " and "秘密"
    // match after trimming, and "秘密" is what is stored.
    QCOMPARE(Operators::changePassword(db, "100", " ", " 秘密 ", "秘密").message, QString("密码修改成功。"));
    using R = Operators::LoginResult;
    QCOMPARE(Operators::login(db, "100", " 秘密 "), R::WrongPassword); // the login hashes as typed
    QCOMPARE(Operators::login(db, "100", "秘密"), R::Ok);
}

// Each row gives the stored month, today's date, the month expected afterwards and the expected
// sum of the eleven flags, which are all set to 1 beforehand. A sum of 11 means the flags were
// kept and 0 means they were cleared.
void TestApp::monthlyReset_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("flags");
    QTest::newRow("new month") << "201301" << QDate(2013, 2, 3) << "201302" << 0;
    QTest::newRow("same month") << "201302" << QDate(2013, 2, 28) << "201302" << 11;
    // The stored month is later than today, so neither the month nor the flags change.
    QTest::newRow("clock set back") << "201305" << QDate(2013, 2, 1) << "201305" << 11;
    QTest::newRow("new year") << "201212" << QDate(2013, 1, 1) << "201301" << 0;
    // An unreadable stored month is treated as a new month: today's month is written and the flags
    // are cleared.
    QTest::newRow("garbage") << "abc" << QDate(2013, 1, 1) << "201301" << 0;
}

// Sets the stored month and raises all eleven flags, runs the reset for the given day, then reads
// back the month and the flag sum.
void TestApp::monthlyReset()
{
    QFETCH(QString, stored);
    QFETCH(QDate, today);
    QFETCH(QString, month);
    QFETCH(int, flags);
    TestDb t;
    const QSqlDatabase db = t.db();
    Sql::exec(db, "UPDATE datedh SET year_month = ?, rk_bj = 1, xs_bj = 1, ll_bj = 1, wx_bj = 1, "
                  "bj_bj = 1, cg_bj = 1, db_bj = 1, sy_bj = 1, hf_bj = 1, yy_bj = 1, ts_bj = 1",
              {stored});
    // The reset reports true in every row, including the rows where nothing changes.
    QVERIFY(DocumentNumbers::resetMonthFlags(db, today));
    QCOMPARE(Sql::value(db, "SELECT year_month FROM datedh").toString(), month);
    QCOMPARE(count("SELECT rk_bj + xs_bj + ll_bj + wx_bj + bj_bj + cg_bj + db_bj + sy_bj + hf_bj + "
                   "yy_bj + ts_bj FROM datedh"),
             flags);
}

// The data folder is chosen in this order: the command-line option, then the environment variable,
// then the program's own folder if it holds the data file or garagedesk.ini, and otherwise the
// user's data folder.
void TestApp::shopsFolderFoundInOrder()
{
    if (TestEngine::current() != Engine::Sqlite)
        QSKIP("no engine's matter");
    using S = AppSettings::DataDirSource;
    QTemporaryDir dir;
    // The previous values are kept so the environment can be put back at the end.
    const QByteArray oldEnv = qgetenv("GARAGEDESK_DIR"), oldData = qgetenv("XDG_DATA_HOME");
    // Points the user's data home into the temporary folder, so the user fallback resolves to
    // data/garagedesk inside it.
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    qputenv("GARAGEDESK_DIR", dir.filePath("env").toUtf8());
    auto found = AppSettings::findDataDir(dir.filePath("option"));
    QCOMPARE(found.dir, dir.filePath("option"));
    QCOMPARE(found.source, S::Option);
    found = AppSettings::findDataDir({});
    QCOMPARE(found.dir, dir.filePath("env"));
    QCOMPARE(found.source, S::Environment);
    qunsetenv("GARAGEDESK_DIR");
    // The program's own folder when it holds a shop (a developer's build may), else the user's.
    const bool portable = QFileInfo::exists(QCoreApplication::applicationDirPath() + "/VEVevuve.zid") ||
                          QFileInfo::exists(QCoreApplication::applicationDirPath() + "/garagedesk.ini");
    // With the environment variable unset, the outcome depends on what sits beside the test
    // binary.
    found = AppSettings::findDataDir({});
    QCOMPARE(found.source, portable ? S::Portable : S::User);
    QCOMPARE(found.dir, portable ? QCoreApplication::applicationDirPath() : dir.filePath("data/garagedesk"));
    // qputenv with an empty value would leave the variable defined but empty, so a variable that
    // was absent before is unset again.
    qputenv("GARAGEDESK_DIR", oldEnv);
    if (oldEnv.isEmpty())
        qunsetenv("GARAGEDESK_DIR");
    qputenv("XDG_DATA_HOME", oldData);
    if (oldData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
}

// A backup copies the live database to a file named after the given moment, and first removes
// stale partial copies. The copy is then opened and compared table by table.
void TestApp::exitBackupCopiesTheLiveDatabase()
{
    if (TestEngine::current() != Engine::Sqlite)
        QSKIP("the server keeps its own backups");
    TestDb t;
    Sql::exec(t.db(), "INSERT INTO czytab (xh, czy, czymm, pjfd) VALUES ('101', '张三', '', 0)");
    QTemporaryDir folder;
    // What killed backups left: their temporaries go once they have stood a while; one being
    // written now and a file of someone else's stay.
    const auto leave = [&](const QString &name, int minutesAgo) {
        QFile f(QDir(folder.path()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("half a copy");
        f.flush();
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo), QFileDevice::FileModificationTime));
    };
    // The hour-old partial copy and its journal must be deleted. The one-minute-old partial copy
    // and the hour-old file whose name is not a backup's must stay.
    leave("20130101000000.bak.part-1", 60);
    leave("20130101000000.bak.part-1-journal", 60);
    leave("20130102000000.bak.part-2", 1);
    leave("notes.part-1", 60);
    // The folder text lacks its trailing separator: one is added.
    const BackupCopy::Result r = BackupCopy::toFolder(Connection::dataFilePath(), folder.path(),
                                                      QDateTime(QDate(2013, 5, 6), QTime(7, 8, 9)));
    QVERIFY2(r.ok, qPrintable(r.error));
    // The moment 2013-05-06 07:08:09 becomes the name 20130506070809.bak.
    QCOMPARE(r.target, QDir(folder.path()).filePath("20130506070809.bak"));
    // QDir lists the files sorted by name, so the expected list is written in that order.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
             (QStringList{"20130102000000.bak.part-2", "20130506070809.bak", "notes.part-1"}));

    QString error;
    QVERIFY(Connection::openSqliteFile(r.target, &error, "copy"));
    const QSqlDatabase copy = Connection::database("copy");
    // Row counts must match for the operator, permission and city tables, and the inserted
    // operator must be present in the copy.
    for (const QString &table : {QString("czytab"), QString("czy_qx"), QString("C_city")})
        QCOMPARE(Sql::value(copy, "SELECT count(*) FROM " + table).toInt(),
                 Sql::value(t.db(), "SELECT count(*) FROM " + table).toInt());
    QCOMPARE(Sql::value(copy, "SELECT czy FROM czytab WHERE xh = '101'").toString(), QString("张三"));
}

// A target folder that does not exist fails with a non-empty error text, and a source file that
// does not exist also fails.
void TestApp::exitBackupFailureIsReported()
{
    if (TestEngine::current() != Engine::Sqlite)
        QSKIP("the server keeps its own backups");
    TestDb t;
    const BackupCopy::Result r =
        BackupCopy::toFolder(Connection::dataFilePath(), t.dir() + "/no/such/folder/", QDateTime::currentDateTime());
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    const BackupCopy::Result missing =
        BackupCopy::toFolder(t.dir() + "/missing.zid", t.dir(), QDateTime::currentDateTime());
    QVERIFY(!missing.ok);
}

// Takes the data file and its rollback journal while a large write is in progress. A backup of
// that pair must roll the journal back and contain only what had been committed.
void TestApp::backupAfterACrashRollsItsJournalBack()
{
    if (TestEngine::current() != Engine::Sqlite)
        QSKIP("the server keeps its own backups");
    TestDb t;
    // A workstation dies in the middle of a write: the file and its journal as it leaves them.
    const QSqlDatabase writer = t.open("writer");
    // A cache of only 10 pages makes the large insert spill changed pages into the file, so the
    // copied file holds uncommitted pages that only the journal can undo.
    Sql::exec(writer, "PRAGMA cache_size = 10");
    // BEGIN IMMEDIATE takes the write lock at once. The insert adds 3000 customers, each with a
    // 600-character hex name.
    Sql::exec(writer, "BEGIN IMMEDIATE");
    Sql::exec(writer, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                      "INSERT INTO khinfo (khcode, khmc) SELECT 'KH_' || i, hex(randomblob(300)) FROM n");
    QTemporaryDir crashed;
    const QString file = QDir(crashed.path()).filePath("VEVevuve.zid");
    QVERIFY(QFile::copy(Connection::dataFilePath(), file));
    QVERIFY(QFile::copy(Connection::dataFilePath() + "-journal", file + "-journal"));
    // The live database is rolled back; only the copied pair still holds the interrupted write.
    Sql::exec(writer, "ROLLBACK");
    // The backup waits for the journal to be rolled back and copies what was committed.
    const BackupCopy::Result r = BackupCopy::toFile(file, QDir(crashed.path()).filePath("copy.bak"));
    QVERIFY2(r.ok, qPrintable(r.error));
    // Opening the copied file must have consumed its journal; the copy must pass quick_check and
    // hold no customers.
    QVERIFY(!QFile::exists(file + "-journal"));
    QString error;
    QVERIFY(Connection::openSqliteFile(r.target, &error, "copy"));
    QCOMPARE(Sql::value(Connection::database("copy"), "PRAGMA quick_check").toString(), QString("ok"));
    QCOMPARE(Sql::value(Connection::database("copy"), "SELECT count(*) FROM khinfo").toInt(), 0);
    Connection::close("copy");
}

// Two threads, each on its own named connection, read a counter, wait, and write it back plus one
// inside a WriteTransaction. With 25 rounds each, the final 50 shows that no increment was lost,
// so the lock is held from the read onward.
void TestApp::writeLockSerialisesReadThenWrite()
{
    TestDb t;
    Sql::exec(t.db(), "UPDATE softcheck SET bylc = 0");
    const int rounds = 25;
    std::atomic<int> failures{0};
    auto worker = [&](const QString &name) {
        {
            QSqlDatabase db = t.open(name);
            for (int i = 0; i < rounds; ++i) {
                try {
                    WriteTransaction tx(db);
                    const int v = Sql::value(db, "SELECT bylc FROM softcheck").toInt();
                    QThread::usleep(500); // the other workstation gets every chance to interleave
                    Sql::exec(db, "UPDATE softcheck SET bylc = ?", {v + 1});
                    tx.commit();
                } catch (const SqlError &e) {
                    qWarning("%s", e.what());
                    ++failures;
                }
            }
        }
        Connection::close(name);
    };
    std::thread a(worker, QStringLiteral("ws-a")), b(worker, QStringLiteral("ws-b"));
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);
    // Two threads of 25 rounds each, starting from 0, must end at exactly 50.
    QCOMPARE(Sql::value(t.db(), "SELECT bylc FROM softcheck").toInt(), 2 * rounds);
}

// A saved query is stored under its name with ";1" appended and is run with values keyed "@name",
// which fill :name placeholders.
void TestApp::savedQueriesBindNamedParameters()
{
    TestDb t;
    SavedQueries::add("test_czy", "SELECT czy FROM czytab WHERE xh = :xh AND czy LIKE :name");
    QVERIFY(SavedQueries::contains("test_czy;1"));
    QSqlQuery q = SavedQueries::run(t.db(), "test_czy;1", {{"@xh", "100"}, {"@name", "%理%"}});
    QVERIFY(q.next());
    QCOMPARE(q.value("czy").toString(), QString("管理员"));
    // Values are bound, never spliced into the text.
    QSqlQuery none = SavedQueries::run(t.db(), "test_czy;1", {{"@xh", "100' OR '1'='1"}, {"@name", "%"}});
    QVERIFY(!none.next());
    // Leaving out one of the query's parameters is an error, not an empty match.
    QVERIFY_THROWS_EXCEPTION(SqlError, SavedQueries::run(t.db(), "test_czy;1", {{"@xh", "100"}}));
    // Casts and quoted text are no parameters.
    QCOMPARE(SavedQueries::parameters("SELECT x::text, ':no', \"a:b\", 'it''s :no' FROM t WHERE a = :a AND b = :b_2 OR a = :a"),
             (QStringList{"a", "b_2"}));
    // The colon inside the quoted literal is kept as text, so the query returns "100:".
    SavedQueries::add("test_cast", "SELECT CAST(xh AS text) || ':' AS k FROM czytab WHERE xh = :xh");
    QSqlQuery cast = SavedQueries::run(t.db(), "test_cast;1", {{"@xh", "100"}});
    QVERIFY(cast.next());
    QCOMPARE(cast.value(0).toString(), QString("100:"));
    QVERIFY_THROWS_EXCEPTION(SqlError, SavedQueries::run(t.db(), "no_such;1"));
}

// The recursive walk collects every menu name and fails on a repeat.
void TestApp::commandTableIsConsistent()
{
    // Every bound entry names a known command, every permission code in the menu is in the
    // editor's list, and no two menu items share a name.
    QStringList names;
    std::function<void(const QList<Commands::MenuItem> &)> walk = [&](const QList<Commands::MenuItem> &items) {
        for (const Commands::MenuItem &m : items) {
            QVERIFY2(!names.contains(m.name), qPrintable(m.name));
            names << m.name;
            if (!m.command.isEmpty())
                QVERIFY2(Commands::find(m.command), qPrintable(m.command));
            // A name counts as a permission code when it is three characters long, starts with an
            // upper-case letter and ends in a number above zero. A03 gives 3 and counts; a group
            // such as A00 gives 0 and is not looked up.
            const bool coded = m.name.size() == 3 && m.name.at(0).isUpper() && m.name.mid(1).toInt() > 0;
            if (coded && m.caption != "-" && !Commands::alwaysVisible().contains(m.name))
                QVERIFY2(Permissions::codes().contains(m.name), qPrintable(m.name));
            walk(m.children);
        }
    };
    walk(Commands::menuTree());
    // Each group code must still exist as a menu item.
    for (const char *group : {"A00", "B00", "C00", "D00", "F00", "G00", "H00", "I00", "X00"})
        QVERIFY(names.contains(group));
    // Panels 0 and 1, the first-use panel and the toolbar must only call known commands and refer
    // to menu items that exist.
    for (int p = 0; p < 2; ++p)
        for (const Commands::Button &b : Commands::navigationPanel(p))
            QVERIFY(Commands::find(b.command) && names.contains(b.menuCode));
    for (const Commands::Button &b : Commands::firstUsePanel() + Commands::toolbar())
        QVERIFY(Commands::find(b.command) && names.contains(b.menuCode));
}

// A number is the prefix, then yyyyMM, then four digits. The flag says whether the prefix was
// already used in the stored month, which is always 201305 here.
void TestApp::nextNumber_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("expected");
    // With the flag clear, April's number is ignored and May starts at 0001.
    QTest::newRow("first of the month") << "RK" << 0 << QStringList{"RK2013040033"} << "RK2013050001";
    QTest::newRow("continues") << "RK" << 1 << QStringList{"RK2013050002", "RK2013050006"} << "RK2013050007";
    // The number after 9999 is RK2013060000: the digits after the prefix are increased as one
    // integer, so the carry reaches the month digits.
    QTest::newRow("carries into the month") << "RK" << 1 << QStringList{"RK2013059999"} << "RK2013060000";
    // April ran past 9,999 into May's numbers: May goes on after them, never twice the same.
    QTest::newRow("month after 10,001") << "RK" << 0 << QStringList{"RK2013049999", "RK2013050000", "RK2013050001"} << "RK2013050002";
    QTest::newRow("month after 10,000") << "XS" << 0 << QStringList{"XS2013049999", "XS2013050000"} << "XS2013050001";
    QTest::newRow("transfers after 10,001") << "DB" << 0 << QStringList{"DB2013050001", "DB2013050001"} << "DB2013050002";
    // By text, "RKZ" and "RK20130599x9" sort above RK2013050003, but they are not well-formed
    // numbers, so the next number follows 0003.
    QTest::newRow("malformed highest ignored") << "RK" << 1 << QStringList{"RK2013050003", "RK20130599x9", "RKZ"}
                                               << "RK2013050004";
    QTest::newRow("flag set, nothing stored") << "RK" << 1 << QStringList{} << "RK2013050001";
    QTest::newRow("other prefix") << "XS" << 1 << QStringList{"XS2013050010"} << "XS2013050011";
}

// Looks up the prefix's flag column, table and column, sets the month to 201305 and the flag,
// inserts the stored numbers and compares the next number drawn.
void TestApp::nextNumber()
{
    QFETCH(QString, prefix);
    QFETCH(int, flag);
    QFETCH(QStringList, stored);
    QFETCH(QString, expected);
    TestDb t;
    const DocumentNumbers::Prefix *p = DocumentNumbers::find(prefix);
    Sql::exec(t.db(), QStringLiteral("UPDATE datedh SET year_month = '201305', %1 = ?").arg(p->flag), {flag});
    for (const QString &n : stored)
        Sql::exec(t.db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(p->table, p->column), {n});
    QCOMPARE(DocumentNumbers::next(t.db(), prefix), expected);
}

// Two threads each draw 15 sales numbers inside a WriteTransaction, insert them and mark the
// prefix used. All 30 numbers must differ, and the highest ends in 0030 for the current month,
// which the new database starts in.
void TestApp::numbersDrawnAtOnceDiffer()
{
    TestDb t;
    const int rounds = 15;
    std::atomic<int> failures{0};
    auto worker = [&](const QString &name) {
        {
            QSqlDatabase db = t.open(name);
            for (int i = 0; i < rounds; ++i) {
                try {
                    WriteTransaction tx(db);
                    const QString no = DocumentNumbers::next(db, "XS");
                    QThread::usleep(300);
                    Sql::exec(db, "INSERT INTO pjxsmxsum (xs_no) VALUES (?)", {no});
                    DocumentNumbers::markUsed(db, "XS");
                    tx.commit();
                } catch (const SqlError &e) {
                    qWarning("%s", e.what());
                    ++failures;
                }
            }
        }
        Connection::close(name);
    };
    std::thread a(worker, QStringLiteral("ws-a")), b(worker, QStringLiteral("ws-b"));
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);
    QCOMPARE(count("SELECT count(DISTINCT xs_no) FROM pjxsmxsum"), 2 * rounds);
    const QString month = QDate::currentDate().toString("yyyyMM");
    QCOMPARE(Sql::value(t.db(), "SELECT max(xs_no) FROM pjxsmxsum").toString(), "XS" + month + "0030");
}

// A settings save either writes every setting or none at all, trims its text values, and stores an
// empty backup path when backup is turned off.
void TestApp::settingsSaveAllOrNothing()
{
    TestDb t;
    SystemSettings s = Settings::read(t.db());
    s.kcbj = false;
    s.xsysbj = true;
    // "abc" is not a number of days, so the whole save is refused.
    s.tzts = "abc";
    QCOMPARE(Settings::save(t.db(), s).message, QString("设置保存失败。"));
    // The stock setting, turned off in memory, still reads 1 in its table, and the other flag
    // still reads 0 in the other table: neither table was touched.
    QCOMPARE(count("SELECT kcbj FROM softcheck"), 1); // nothing at all was written
    QCOMPARE(count("SELECT xsysbj FROM softsetup"), 0);

    s.tzts = " 45 ";
    s.tcbf = true;
    s.bflj = " /srv/bak/ ";
    s.rksjfs = 2;
    QCOMPARE(Settings::save(t.db(), s).message, QString("设置保存成功。"));
    SystemSettings back = Settings::read(t.db());
    QCOMPARE(back.bflj, QString("/srv/bak/"));
    QCOMPARE(back.tzts.toInt(), 45);
    QCOMPARE(back.rksjfs, 2);
    QVERIFY(back.xsysbj && !back.kcbj);

    s.tcbf = false; // backup off stores an empty path
    QVERIFY(Settings::save(t.db(), s).ok);
    QCOMPARE(Sql::value(t.db(), "SELECT bflj FROM softsetup").toString(), QString());
}

// Cities are listed for one province only. The company address is stored with the province and
// city prefixed, and saving again updates the single row.
void TestApp::companyAddressAndCode()
{
    TestDb t;
    QCOMPARE(Company::provinces(t.db()).first(), QString("北京市"));
    QVERIFY(Company::cities(t.db(), "广东省").contains("深圳市"));
    QVERIFY(!Company::cities(t.db(), "广东省").contains("杭州市"));

    CompanyInfo c;
    c.xingh = "1001";
    c.qymc = "宏达汽修";
    c.address = "科技园路1号";
    // Without a province and a city the save is refused, even though the street text is filled in.
    QCOMPARE(Company::save(t.db(), c).message, QString("公司编码、公司名称、公司地址（必须选择省市）不能为空。"));
    c.province = "广东省";
    c.city = "深圳市";
    QCOMPARE(Company::save(t.db(), c).message, QString("编辑成功。"));
    QVERIFY(Company::exists(t.db()));
    CompanyInfo stored = Company::read(t.db());
    QCOMPARE(stored.xingh, QString("1001"));
    // The province, the city and the street are joined in that order.
    QCOMPARE(stored.address, QString("广东省深圳市科技园路1号"));

    // Saving again with the stored address does not prefix it a second time.
    stored.province = "广东省";
    stored.city = "深圳市";
    stored.dh = "0755-1234567";
    QVERIFY(Company::save(t.db(), stored).ok);
    QCOMPARE(Company::read(t.db()).address, QString("广东省深圳市科技园路1号"));
    // The second save updated the existing company row instead of adding one.
    QCOMPARE(count("SELECT count(*) FROM qyxx"), 1);
}

// Initialization empties the business tables but keeps the administrator with that operator's
// rights, the invoice types, the member settings and the cities. It clears the first-use flag and
// restarts every number series in the given month.
void TestApp::initializationEmptiesBusinessData()
{
    TestDb t;
    const QSqlDatabase db = t.db();
    QVERIFY(Operators::add(db, {"101", "张三", "", "", "0", ""}).ok);
    Permissions::save(db, "101", {"A03"});
    Sql::exec(db, "INSERT INTO khinfo (khcode, khmc, khysk) VALUES ('KH_1', '张三', 10)");
    Sql::exec(db, "INSERT INTO rkmxsum (rk_no) VALUES ('RK2013050009')");
    Sql::exec(db, "INSERT INTO fplbxx (fplb, shl) VALUES ('增值税票', 0.17)");
    Sql::exec(db, "INSERT INTO hysz (jf_or_ye, jf_je) VALUES (1, 10)");
    Sql::exec(db, "UPDATE softsetup SET scsy = 1");
    Sql::exec(db, "UPDATE datedh SET rk_bj = 1, year_month = '201305'");
    const int operatorRights = count("SELECT count(*) FROM czy_qx WHERE xh = '100'");

    int calls = 0;
    // The progress callback is called once for each user table.
    QVERIFY(Initialization::run(db, QDate(2013, 6, 2), [&](int, int) { ++calls; }));
    QCOMPARE(calls, Schema::userTableNames().size());
    QCOMPARE(count("SELECT count(*) FROM khinfo"), 0);
    QCOMPARE(count("SELECT count(*) FROM rkmxsum"), 0);
    QCOMPARE(count("SELECT count(*) FROM czytab"), 1);
    QCOMPARE(count("SELECT count(*) FROM czy_qx WHERE xh = '100'"), operatorRights);
    QCOMPARE(count("SELECT count(*) FROM czy_qx"), operatorRights);
    QCOMPARE(count("SELECT count(*) FROM fplbxx"), 1);
    QCOMPARE(count("SELECT count(*) FROM hysz"), 1);
    QCOMPARE(count("SELECT count(*) FROM C_city"), 476);
    QCOMPARE(count("SELECT scsy FROM softsetup"), 0);
    // Every prefix starts again at 0001 in June 2013, the month of the date passed in.
    for (const DocumentNumbers::Prefix &p : DocumentNumbers::prefixes())
        QCOMPARE(DocumentNumbers::next(db, p.prefix), p.prefix + "2013060001");
}

// A trigger refuses deletes on userts. The whole initialization must then report failure and leave
// earlier tables as they were.
void TestApp::initializationFailureChangesNothing()
{
    TestDb t;
    const QSqlDatabase db = t.db();
    Sql::exec(db, "INSERT INTO khinfo (khcode, khmc) VALUES ('KH_1', '张三')");
    Sql::exec(db, "INSERT INTO userts (ts_no) VALUES ('TS2013050001')");
    // userts comes late in the list: a refusal there must undo every earlier table.
    if (TestEngine::current() == Engine::Sqlite) {
        Sql::exec(db, "CREATE TRIGGER keep_userts BEFORE DELETE ON userts BEGIN SELECT RAISE(ABORT, 'kept'); END");
    } else {
        Sql::exec(db, "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'kept'; END $$ LANGUAGE plpgsql");
        Sql::exec(db, "CREATE TRIGGER keep_userts BEFORE DELETE ON userts FOR EACH ROW EXECUTE FUNCTION refuse()");
    }
    QVERIFY(!Initialization::run(db, QDate(2013, 6, 2)));
    QCOMPARE(count("SELECT count(*) FROM khinfo"), 1);
    QCOMPARE(count("SELECT count(*) FROM userts"), 1);
    QCOMPARE(count("SELECT count(*) FROM czytab"), 1);
}

// The demo generator must build the same shop from the same seed, a different one from another
// seed, and a shop with no integrity problems.
void TestApp::demoShopIsDeterministicAndSound()
{
    DemoShop::Size size;
    size.parts = 40;
    size.customers = 15;
    size.vehicles = 10;
    size.receipts = 12;
    size.sales = 25;
    // The fingerprint records line counts, amount sums, the highest sales number and the first
    // customer name, each read as text.
    auto fingerprint = [](const QSqlDatabase &db) {
        QStringList f;
        for (const char *sql : {"SELECT count(*) FROM rkmx", "SELECT count(*) FROM pjxsmx", "SELECT sum(hjjine) FROM rkmxsum",
                                "SELECT sum(xsdjine_hs) FROM pjxsmxsum", "SELECT sum(khysk) FROM khinfo", "SELECT sum(qty) FROM pjkctabx",
                                "SELECT max(xs_no) FROM pjxsmxsum", "SELECT min(khmc) FROM khinfo"})
            f << Sql::value(db, QString::fromLatin1(sql)).toString();
        return f;
    };
    QStringList first, again, other;
    {
        TestDb t;
        const DemoShop::Summary s = DemoShop::generate(t.db(), size, 7);
        QVERIFY(s.documents > 30 && s.lines > 100);
        const QStringList problems = Integrity::problems(t.db());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        // Every number carries its document's month, as the monthly reset gives it.
        QSet<QString> months;
        for (const char *sql : {"SELECT rk_no, rk_date FROM rkmxsum", "SELECT cg_no, cg_date FROM stockordermx", "SELECT bj_no, bj_date FROM bjmxsum",
                                "SELECT xs_no, xs_date FROM pjxsmxsum", "SELECT wx_no, wx_date FROM wx_receive", "SELECT ll_no, ll_date FROM pjllmxsum",
                                "SELECT sy_no, sy_date FROM wx_sygl", "SELECT hf_no, hf_date FROM ureturn"})
            for (const QVariantList &r : Sql::rows(t.db(), QString::fromLatin1(sql))) {
                // A date such as 2013-05-06 loses its dashes and keeps six characters, giving
                // 201305, which must equal the number's six characters after its two-letter
                // prefix.
                const QString month = r.at(1).toString().remove('-').left(6);
                QVERIFY2(r.at(0).toString().mid(2, 6) == month, qPrintable(r.at(0).toString() + " " + r.at(1).toString()));
                months << month;
            }
        // More than six distinct months show that the documents are spread over time.
        QVERIFY(months.size() > 6);
        first = fingerprint(t.db());
    }
    {
        TestDb t;
        DemoShop::generate(t.db(), size, 7);
        again = fingerprint(t.db());
    }
    {
        TestDb t;
        DemoShop::generate(t.db(), size, 8);
        other = fingerprint(t.db());
    }
    QCOMPARE(again, first);
    QVERIFY(other != first);
}

// Each row holds the settings file text, where empty means no file is written, and the start of
// the expected problem message.
void TestApp::settingsFileIsStrict_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("problem"); // the start of the message, empty when sound
    QTest::newRow("no file") << "" << "";
    QTest::newRow("sqlite") << "[database]\ndriver=SQLite\n" << "";
    QTest::newRow("a typo of postgresql") << "[database]\ndriver=postgres\n" << "garagedesk.ini：driver 的值“postgres”无效";
    QTest::newRow("port no number") << "[database]\ndriver=postgresql\nport=54x\n" << "garagedesk.ini：database/port 的值“54x”";
    QTest::newRow("port out of range") << "[database]\ndriver=postgresql\nport=70000\n" << "garagedesk.ini：database/port";
    QTest::newRow("lock time-out") << "[database]\nlockTimeout=-1\n" << "garagedesk.ini：database/lockTimeout";
}

// Points the data folder at an empty temporary folder, writes the file if there is one and reads
// the connection settings.
void TestApp::settingsFileIsStrict()
{
    QFETCH(QString, ini);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    AppSettings::setDataDir(dir.path());
    if (!ini.isEmpty()) {
        QFile f(dir.filePath("garagedesk.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
    }
    const ConnectionSettings s = AppSettings::connection();
    QVERIFY2(problem.isEmpty() ? s.problem.isEmpty() : s.problem.startsWith(problem), qPrintable(s.problem));
    if (!problem.isEmpty()) {
        // Refused with the reason; never a private local database instead.
        QString error;
        // A settings file with a problem must make the open fail with the same message and must
        // not create the local data file.
        QVERIFY(!Connection::open(s, &error, "strict"));
        QCOMPARE(error, s.problem);
        QVERIFY(!QFile::exists(dir.filePath("VEVevuve.zid")));
    }
}

// With a PostgreSQL backend process stopped, a statement must give up on the client side in well
// under 5 seconds. The next statement runs on a new connection with its session settings, and a
// transaction cut off that way stays refused.
void TestApp::frozenServerEndsTheWait()
{
    if (TestEngine::current() != Engine::Postgres)
        QSKIP("a PostgreSQL backend is frozen here");
    TestDb t;
    ConnectionSettings s = AppSettings::connection();
    // 500 ms for statements plus the 1 s connect time-out add up to the 1500 ms named in the
    // expected message.
    s.statementTimeoutMs = 500;
    s.connectTimeoutSeconds = 1;
    QString error;
    QVERIFY2(Connection::open(s, &error, "frozen"), qPrintable(error));
    const QSqlDatabase db = Connection::database("frozen");
    const qint64 backend = Sql::value(db, "SELECT pg_backend_pid()").toLongLong();
    // Stopping the backend needs the right to signal the server's processes; without that right
    // the test is skipped.
    if (::kill(pid_t(backend), SIGSTOP) != 0)
        QSKIP("this test may not signal the server's processes");
    // The server's own time-outs cannot fire in a stopped backend: this side gives up.
    QElapsedTimer clock;
    clock.start();
    QString why;
    try {
        Sql::value(db, "SELECT count(*) FROM khinfo WHERE khmc = ?", {"张三"});
    } catch (const SqlError &e) {
        why = QString::fromUtf8(e.what());
    }
    const qint64 waited = clock.elapsed();
    ::kill(pid_t(backend), SIGCONT);
    QVERIFY2(why.contains("did not answer within 1500 ms"), qPrintable(why));
    QVERIFY2(waited < 5000, qPrintable(QString::number(waited)));
    // The next statement finds the connection made again, with its session.
    QCOMPARE(Sql::value(db, "SELECT count(*) FROM khinfo WHERE khmc = ?", {"张三"}).toInt(), 0);
    // The new connection carries the session's lock_timeout of 10s again, and its backend process
    // is a different one.
    QCOMPARE(Sql::value(db, "SHOW lock_timeout").toString(), QString("10s"));
    const qint64 second = Sql::value(db, "SELECT pg_backend_pid()").toLongLong();
    QVERIFY(second != backend);
    // Cut off inside a write: nothing more of that transaction runs, on any connection made again.
    {
        WriteTransaction tx(db);
        QVERIFY(::kill(pid_t(second), SIGSTOP) == 0);
        // The insert in the stopped backend fails. After the backend resumes, a second insert in
        // the same transaction must still fail, and no row is stored.
        QVERIFY_THROWS_EXCEPTION(SqlError, Sql::exec(db, "INSERT INTO khinfo (khcode, khmc) VALUES ('KH_9', '李四')"));
        ::kill(pid_t(second), SIGCONT);
        QVERIFY_THROWS_EXCEPTION(SqlError, Sql::exec(db, "INSERT INTO khinfo (khcode, khmc) VALUES ('KH_9', '李四')"));
    }
    QCOMPARE(Sql::value(db, "SELECT count(*) FROM khinfo").toInt(), 0);
    Connection::close("frozen");
}

// Rows hold a backslash, an exclamation mark, an underscore, nothing between the letters, and a
// lower-case backslash pair. contains builds the where text and its bound values.
void TestApp::filtersMeanTheSameOnBothEngines()
{
    TestDb t;
    Sql::exec(t.db(), "INSERT INTO khinfo (khcode, khmc) VALUES ('1', 'A\\B'), ('2', 'A!B'), ('3', 'A_B'), ('4', 'AB'), ('5', 'a\\b')");
    auto found = [&](const QString &text) {
        SqlFilter f;
        f.contains("khmc", text);
        QStringList codes;
        for (const QVariantList &r : Sql::rows(t.db(), "SELECT khcode FROM khinfo" + f.where() + " ORDER BY khcode", f.values()))
            codes << r.at(0).toString();
        return codes.join(',');
    };
    QCOMPARE(found("\\"), QString("1,5"));   // a backslash is an ordinary character, case folded
    QCOMPARE(found("A\\B"), QString("1,5"));
    QCOMPARE(found("!"), QString("2"));      // so is our own escape character
    // The underscore matches any single character, so A\B, A!B, A_B and a\b match, but AB, which
    // has no character between the letters, does not.
    QCOMPARE(found("A_B"), QString("1,2,3,5")); // the typed wildcards keep their meaning
    QCOMPARE(found(" "), QString("1,2,3,4,5")); // an empty filter adds no condition
}

GARAGE_CORE_TEST_MAIN(TestApp)
#include "tst_admin.moc"
