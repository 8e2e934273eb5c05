// Reliability: real processes killed at random moments, damaged files, failing disks, two
// workstations on the same parts. Every random moment comes from a seed that is printed, so a
// failure can be replayed (GARAGEDESK_SEED=N).
#include "admin/integrity.h"
#include "core/connection.h"
#include "core/log.h"
#include "core/settings.h"
#include "purchasing/receipts.h"
#include "sales/sales.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds the path of a helper program that sits in the test binary's own folder, so the test runs
// the garagectl and garageworker built next to it and not some other copy found on PATH.
QString program(const char *name) { return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name); }

// Picks the seed for a test's random moments: GARAGEDESK_SEED when it is set (QString::toUInt
// gives 0 for text that is no number), otherwise a fresh random one. It prints the seed before
// anything random happens, so a failing run can be repeated with the same kill times.
quint32 seed()
{
    const quint32 s = qEnvironmentVariableIsSet("GARAGEDESK_SEED") ? qEnvironmentVariable("GARAGEDESK_SEED").toUInt()
                                                                   : QRandomGenerator::global()->generate();
    qInfo("seed %u", s);
    return s;
}

// The outcome of one finished program. exitCode stays -1 when the process did not end normally,
// for example when a signal killed it, so a crash never reads as exit code 0.
struct Run
{
    int exitCode = -1;
    // Standard output and error together, because run() merges the two channels; the QVERIFY2
    // messages print it on failure.
    QString out;
};

// Runs a program to its end; `fileLimitKb` > 0 lets it write no file larger than that (a full
// disk, as the program sees it: writes fail with EFBIG).
Run run(const QString &exe, const QStringList &args, int fileLimitKb = 0)
{
    // A stack QProcess: the helper does not return until the program has ended or two minutes have
    // passed.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Goes through bash so that ulimit -f, counted in bash's 1024-byte blocks, caps every file the
    // program writes. trap '' XFSZ ignores the signal the kernel would otherwise send to kill the
    // writer, so the failing write returns an error that the program has to report. exec replaces
    // the shell, so the exit code is the program's own. "$0" is exe and "$@" holds args.
    if (fileLimitKb > 0)
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"),
                                                    QStringLiteral("ulimit -f %1; trap '' XFSZ; exec \"$0\" \"$@\"").arg(fileLimitKb), exe} +
                                            args);
    else
        p.start(exe, args);
    p.waitForFinished(120000);
    // The output is read only after the program ends; MergedChannels keeps stderr messages in the
    // same text.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array. For a shop file that does not exist, the
    // before and after values are both empty and compare equal.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The shop file is sound: SQLite's own check, then every invariant.
void sound(const QString &dir)
{
    // The check runs as a separate process, so it opens the file fresh, as a restarted workstation
    // would.
    const Run r = run(program("garagectl"), {"check", "--dir", dir});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
}

// A small demo shop in a folder of its own.
void demoShop(const QString &dir)
{
    const Run r = run(program("garagectl"), {"demo", "--size", "small", "--dir", dir});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
}

// Kills a running process at a random moment within `withinMs`; SIGKILL or Ctrl-C.
void killSoon(QProcess &p, QRandomGenerator &rng, int withinMs)
{
    // The wait is uniform in [0, withinMs). One kill in four is SIGINT, which the program may
    // handle; the rest are SIGKILL, which it never sees.
    QThread::msleep(rng.bounded(withinMs));
    ::kill(pid_t(p.processId()), rng.bounded(4) == 0 ? SIGINT : SIGKILL);
    // Waits for the killed process to be gone, so that no write from it can land while the caller
    // checks the file.
    p.waitForFinished(30000);
}

} // namespace

// Each slot runs against the engine TestEngine reports. init() decides per test which engine it
// makes sense on, and most tests start real garagectl and garageworker processes on a temporary
// shop folder.
class TestReliability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void damagedFileIsReported();
    void brokenSettingsRefusedByEveryVerb_data();
    void brokenSettingsRefusedByEveryVerb();
    void outputFailures_data();
    void outputFailures();
    void readOnlyFolderRefusesOutputs();
    void demoNeverReplacesAShop_data();
    void demoNeverReplacesAShop();
    void demoKilledLeavesWholeOrNothing();
    void completionsKilledLeaveSoundData();
    void twoWritersOnTheSameParts();
    void backupUnderAWriterFinishes();
    void lockWaitsEnd();
    void checkTellsALockFromDamage();
    void importCommand();
    void reportCommand();

private:
    // Drives both the skips in init() and the engine-specific lock statement in
    // checkTellsALockFromDamage.
    bool onSqlite() const { return TestEngine::current() == Engine::Sqlite; }
};

// QtTest calls this before every test function, so a skip here skips the whole test, including
// every data row.
void TestReliability::init()
{
    // Files of their own are SQLite's matter; the PostgreSQL run keeps the tests of a server.
    const QByteArray name = QTest::currentTestFunction();
    // On PostgreSQL only these three lock and concurrency tests run; every other test works on the
    // shop's SQLite file and its folder.
    if (!onSqlite() && name != "twoWritersOnTheSameParts" && name != "lockWaitsEnd" && name != "checkTellsALockFromDamage")
        QSKIP("a test of the SQLite file");
    // On SQLite, lockWaitsEnd is skipped, so it runs only on the server engine.
    if (onSqlite() && name == "lockWaitsEnd")
        QSKIP("SQLite waits by its busy time-out");
}

// One row per garagectl verb, each named after its first word. DIR in a row stands for the
// temporary folder and is replaced in the test.
void TestReliability::brokenSettingsRefusedByEveryVerb_data()
{
    QTest::addColumn<QStringList>("args");
    for (const QStringList &a : QList<QStringList>{{"init"}, {"info"}, {"settings"}, {"check"}, {"demo", "--size", "small"},
                                                    {"export", "--query", "employees", "--out", "x.xls"}, {"report", "jyrb", "--from", "2026-11-01", "--to", "2026-11-30", "--warehouse", "1", "--out", "DIR/r.xls"},
                                                    {"import", "--kind", "customers", "--file", "DIR/c.csv", "--check"}})
        QTest::newRow(qPrintable(a.first())) << a;
}

// The settings file names an unknown driver. Every verb must fail, name garagedesk.ini in its
// message, and never fall back to creating the local shop file.
void TestReliability::brokenSettingsRefusedByEveryVerb()
{
    // A typo of the driver: said and refused, never a private local database instead.
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    QFile ini(dir.filePath("garagedesk.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[database]\ndriver=postgres\n");
    ini.close();
    // The import row needs a real file to exist, so that a refusal can only come from the settings
    // and not from a missing CSV.
    QFile csv(dir.filePath("c.csv"));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("客户名称\n张三\n");
    csv.close();
    // Replaces DIR even inside a longer argument, so DIR/r.xls becomes a path inside the temporary
    // folder.
    args.replaceInStrings("DIR", dir.path());
    const Run r = run(program("garagectl"), args + QStringList{"--dir", dir.path()});
    QVERIFY2(r.exitCode != 0, qPrintable(r.out));
    QVERIFY2(r.out.contains("garagedesk.ini"), qPrintable(r.out));
    // The shop's database file must not appear: a refusal that created an empty local database
    // would still fail here.
    QVERIFY(!QFile::exists(dir.filePath("VEVevuve.zid")));
}

void TestReliability::damagedFileIsReported()
{
    QTemporaryDir dir;
    demoShop(dir.path());
    sound(dir.path());
    // One flipped byte in the header of an index page: the page is no index page any more.
    const QString file = dir.filePath("VEVevuve.zid");
    qint64 offset = 0;
    {
        // Opens the demo shop in-process only to look up where the index's root page sits in the
        // file; the connection is closed before the file is touched.
        AppSettings::setDataDir(dir.path());
        QString error;
        QVERIFY(Connection::open(AppSettings::connection(), &error, "damage"));
        const QSqlDatabase db = Connection::database("damage");
        // Takes the root page of an index on table pjxsmx. The rootpage column numbers pages from
        // 1.
        const int page = Sql::value(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'pjxsmx'").toInt();
        const int size = Sql::value(db, "PRAGMA page_size").toInt();
        // Page 1 starts with SQLite's 100-byte file header, so only a later page has the page-type
        // byte at the very start of the page.
        QVERIFY(page > 1);
        // SQLite pages are numbered from 1. For page 5 with a page size of 4096, offset = 4 × 4096
        // = 16384, the first byte of that page.
        offset = qint64(page - 1) * size;
        Connection::close("damage");
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.seek(offset);
    char type = 0;
    f.getChar(&type);
    f.seek(offset);
    // Writes the bitwise complement of the page-type byte. The valid b-tree type values do not map
    // onto one another this way, so SQLite's own integrity check finds a page that is no index
    // page.
    f.putChar(char(~type));
    f.close();
    const Run r = run(program("garagectl"), {"check", "--dir", dir.path()});
    // Exit code 3 is the one check gives for a damaged file, as against 4 for a lock in
    // checkTellsALockFromDamage.
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.out.contains("the database file is damaged"), qPrintable(r.out));
}

void TestReliability::outputFailures_data()
{
    QTest::addColumn<QStringList>("args"); // "DIR" and "OUT" stand for the shop's folder and the output
    QTest::addColumn<QString>("out");      // the output's name in the folder
    QTest::addColumn<int>("fileLimitKb");  // > 0: the disk takes that much; -1: all but the last bytes
    const QStringList exportTo{"export", "--query", "parts", "--out", "OUT", "--dir", "DIR"};
    // The template name must match one the program knows; the pdf rows depend on it.
    const QStringList pdfTo{"print", "--template", "销售单（普通票）", "--pdf", "OUT", "--dir", "DIR"};
    const QStringList backupTo{"backup", "--out", "OUT", "--dir", "DIR"};
    const QStringList reportTo{"report", "wxgbb", "--from", "2025-01-01", "--to", "2026-12-31", "--out", "OUT", "--dir", "DIR"};
    const QStringList sampleTo{"import", "--kind", "customers", "--sample", "OUT", "--dir", "DIR"};
    // Disk-full rows use a fixed limit of a few KiB, so the output cannot fit.
    QTest::newRow("export, disk full") << exportTo << "parts.xls" << 8;
    QTest::newRow("export, nearly full") << exportTo << "parts.xls" << -1;
    QTest::newRow("export xlsx, nearly full") << exportTo << "parts.xlsx" << -1;
    QTest::newRow("export csv, nearly full") << exportTo << "parts.csv" << -1;
    QTest::newRow("pdf, disk full") << pdfTo << "sale.pdf" << 8;
    QTest::newRow("pdf, nearly full") << pdfTo << "sale.pdf" << -1;
    // The backup row gets a larger limit than the exports, though still too small for a copy of
    // the demo shop.
    QTest::newRow("backup, disk full") << backupTo << "copy.bak" << 64;
    // The shop's own files are never an output.
    for (const QString &shop : QStringList{"VEVevuve.zid", "VEVevuve.zid-journal", "VEVevuve.zid-wal", "garagedesk.ini", "sset.ini", "garagedesk.log"}) {
        // A limit of 0 marks these rows as shop-file rows. No limit is applied; the refusal must
        // come from the target's name alone.
        QTest::newRow(qPrintable("export onto " + shop)) << exportTo << shop << 0;
        QTest::newRow(qPrintable("pdf onto " + shop)) << pdfTo << shop << 0;
    }
    QTest::newRow("backup onto the database") << backupTo << "VEVevuve.zid" << 0;
    QTest::newRow("report onto the database") << reportTo << "VEVevuve.zid" << 0;
    QTest::newRow("sample onto the database") << sampleTo << "VEVevuve.zid" << 0;
    QTest::newRow("sample onto the journal") << sampleTo << "VEVevuve.zid-journal" << 0;
}

void TestReliability::outputFailures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QFETCH(int, fileLimitKb);
    QTemporaryDir dir;
    demoShop(dir.path());
    // For shop-file rows no "old file" is planted, because that would overwrite the shop's own
    // database, settings or log.
    const bool shopFile = fileLimitKb == 0;
    const QString target = dir.filePath(out);
    // Replaces only whole arguments equal to DIR or OUT, so the same row can point at a probe file
    // or at the real target.
    const auto withPaths = [&](const QString &output) {
        QStringList a = args;
        for (QString &s : a)
            s = s == "DIR" ? dir.path() : s == "OUT" ? output : s;
        return a;
    };
    // Runs the command once without a limit to learn the output's full size, then sets the limit
    // just below it. Example: a 5000-byte file gives (5000 − 1) / 1024 = 4, so the first 4096
    // bytes fit and a later write fails.
    if (fileLimitKb < 0) {
        // All but the last bytes fit: the last write is the one the disk refuses.
        const QString probe = dir.filePath("probe-" + out);
        const Run whole = run(program("garagectl"), withPaths(probe));
        QVERIFY2(whole.exitCode == 0, qPrintable(whole.out));
        const qint64 size = QFileInfo(probe).size();
        // Over 2048 bytes the computed limit is at least 1, so it stays above 0; a limit of 0
        // would mean no limit in run().
        QVERIFY(size > 2048);
        QFile::remove(probe);
        fileLimitKb = int((size - 1) / 1024);
    }
    // Plants a known earlier file at the target, so the test can show that a failed write leaves
    // the earlier file untouched.
    if (!shopFile) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    const QByteArray before = contents(target);
    // The folder listing before the run; after the failure it must be the same, which catches
    // temporary or partial files left beside the target.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    const Run r = run(program("garagectl"), withPaths(target), fileLimitKb);
    QVERIFY2(r.exitCode != 0, qPrintable(r.out)); // said, and not as success
    QCOMPARE(contents(target), before);           // the old file as it was
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files); // nothing half-written left
    // The shop itself must still pass the check after a failed output.
    sound(dir.path());
    // Without the limit the same command writes the whole file.
    if (fileLimitKb > 0) {
        const Run whole = run(program("garagectl"), withPaths(target));
        QVERIFY2(whole.exitCode == 0, qPrintable(whole.out));
        QVERIFY(contents(target).size() > fileLimitKb * 1024);
    }
}

void TestReliability::demoNeverReplacesAShop_data()
{
    // Each row plants one record in a different table after init. The empty row runs demo on the
    // fresh shop.
    QTest::addColumn<QString>("sql"); // what the shop holds; empty: a new database
    QTest::newRow("new database") << "";
    QTest::newRow("a customer") << "INSERT INTO khinfo (khcode, khmc) VALUES ('KH_1', '张三')";
    QTest::newRow("a vehicle") << "INSERT INTO carinfo (cpcode, khcode) VALUES ('浙A12345', 'KH_1')";
    QTest::newRow("a repair order") << "INSERT INTO wx_receive (wx_no, cpcode) VALUES ('WX2026120001', '浙A12345')";
    QTest::newRow("a second operator") << "INSERT INTO czytab (xh, czy) VALUES ('101', '前台')";
}

void TestReliability::demoNeverReplacesAShop()
{
    QFETCH(QString, sql);
    QTemporaryDir dir;
    QVERIFY(run(program("garagectl"), {"init", "--dir", dir.path()}).exitCode == 0);
    if (!sql.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "shop");
            db.setDatabaseName(dir.filePath("VEVevuve.zid"));
            QVERIFY(db.open());
            Sql::exec(db, sql);
        }
        QSqlDatabase::removeDatabase("shop");
    }
    // Byte-for-byte copy of the shop file, so a refused demo that still touched the file would
    // fail the comparison.
    const QByteArray before = contents(dir.filePath("VEVevuve.zid"));
    const Run r = run(program("garagectl"), {"demo", "--size", "small", "--dir", dir.path()});
    if (sql.isEmpty()) {
        QVERIFY2(r.exitCode == 0, qPrintable(r.out)); // an empty shop from init is filled
        return;
    }
    QVERIFY2(r.exitCode != 0 && r.out.contains("already holds data"), qPrintable(r.out));
    QCOMPARE(contents(dir.filePath("VEVevuve.zid")), before);
}

void TestReliability::readOnlyFolderRefusesOutputs()
{
    // The root user ignores directory permissions, so the refusal could not be seen.
    if (::geteuid() == 0)
        QSKIP("root writes into a read-only folder; run as an ordinary user to see the refusal");
    QTemporaryDir dir;
    demoShop(dir.path());
    const QString folder = dir.filePath("ro");
    QVERIFY(QDir().mkdir(folder));
    // Read and enter rights only: listing works, but creating a file in the folder fails.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    for (const QStringList &a : QList<QStringList>{{"export", "--query", "parts", "--out", folder + "/p.xlsx"},
                                                   {"print", "--template", "销售单（普通票）", "--pdf", folder + "/s.pdf"}}) {
        const Run r = run(program("garagectl"), a + QStringList{"--dir", dir.path()});
        QVERIFY2(r.exitCode != 0, qPrintable(r.out));
    }
    // Hidden files are listed too, so a leftover hidden temporary file also fails the test.
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Gives write rights back so that QTemporaryDir can delete the folder on cleanup.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestReliability::demoKilledLeavesWholeOrNothing()
{
    QRandomGenerator rng(seed());
    // Times one uninterrupted demo run, so the random kill moments spread over the whole span of a
    // real run.
    QElapsedTimer full;
    full.start();
    {
        QTemporaryDir dir;
        demoShop(dir.path());
    }
    const int duration = int(full.elapsed());
    // Each round uses a new folder and a new kill moment from the printed seed.
    for (int i = 0; i < 20; ++i) {
        QTemporaryDir dir;
        QProcess p;
        p.start(program("garagectl"), {"demo", "--size", "small", "--dir", dir.path()});
        QVERIFY(p.waitForStarted());
        killSoon(p, rng, duration);
        // The shop file is either not there or whole; never a file that later hands out a
        // number twice.
        if (QFile::exists(dir.filePath("VEVevuve.zid")))
            sound(dir.path());
    }
}

void TestReliability::completionsKilledLeaveSoundData()
{
    // All 20 kills hit the same shop, so damage from one round would still be there in the next
    // round's check.
    QRandomGenerator rng(seed());
    QTemporaryDir dir;
    demoShop(dir.path());
    for (int i = 0; i < 20; ++i) {
        QProcess p;
        // Each worker gets its own seed from rng, so the work it was doing at the kill can also be
        // repeated from the printed seed.
        p.start(program("garageworker"), {"--dir", dir.path(), "--receipts", "--seconds", "5", "--seed", QString::number(rng.generate())});
        QVERIFY(p.waitForStarted());
        // A kill within 400 ms falls inside the worker's 5-second run, while receipts are being
        // written.
        killSoon(p, rng, 400);
        sound(dir.path()); // the next open rolls a hot journal back
    }
}

void TestReliability::twoWritersOnTheSameParts()
{
    // Runs on both engines (init lets it through), with the two workers sharing the TestDb's
    // database.
    TestDb t;
    const QSqlDatabase db = t.db();
    Sql::exec(db, "INSERT INTO khinfo (khcode, khmc, khysk) VALUES ('KH_1', '客户', 0)");
    Sql::exec(db, "INSERT INTO gysinfo (gcode, gname, gysyfk) VALUES ('GYS_1', '供应商', 0)");
    // Sets a flag in softsetup before the workers start; the stock outcome below depends on the
    // shop's settings.
    Sql::exec(db, "UPDATE softsetup SET xsysbj = 1");
    // Four parts P0 to P3 with 25 in stock each, in warehouse 1.
    for (int i = 0; i < 4; ++i)
        Sql::exec(db, "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, xsprice, rk_no) VALUES (?, '国产', 1, 25, 10, 15, 'RK1')",
                  {QStringLiteral("P%1").arg(i)});
    const double before = Sql::value(db, "SELECT sum(qty) FROM pjkctabx").toDouble();
    // Two workstations sell from the same four rows, more than they hold between them.
    QList<QProcess *> workers;
    for (int w = 0; w < 2; ++w) {
        // Both workers are started before either is waited for, so their sales overlap. Seeds 1
        // and 2 give each a different but repeatable order.
        auto *p = new QProcess(this);
        p->start(program("garageworker"), {"--dir", t.dir(), "--documents", "40", "--lines", "2", "--parts", "4", "--seed", QString::number(w + 1)});
        workers << p;
    }
    double units = 0;
    int refused = 0;
    for (QProcess *p : workers) {
        QVERIFY(p->waitForFinished(120000));
        const QString line = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        // A worker must finish cleanly with failed=0: lines refused for lack of stock count as
        // refused, not as failures.
        QVERIFY2(p->exitCode() == 0 && line.contains("failed=0"), qPrintable(line));
        // units is read as everything after "units=", so that value has to end the summary line.
        // refused is cut off at the next space.
        units += line.section("units=", 1).toDouble();
        refused += line.section("refused=", 1).section(' ', 0, 0).toInt();
        delete p;
    }
    // Nothing sold twice, nothing lost: what left the shelf is what the documents say.
    QCOMPARE(Sql::value(db, "SELECT sum(qty) FROM pjkctabx").toDouble(), before - units);
    QCOMPARE(Sql::value(db, "SELECT coalesce(sum(xsqty), 0) FROM pjxsmx").toDouble(), units);
    // No row may go below zero, even with the two writers racing for the last units.
    QCOMPARE(Sql::value(db, "SELECT count(*) FROM pjkctabx WHERE qty < 0").toInt(), 0);
    QVERIFY(refused > 0); // 160 lines asked for, 100 units there
    // The shop-wide invariants from the admin module must hold after the race.
    const QStringList problems = Integrity::problems(db);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestReliability::backupUnderAWriterFinishes()
{
    QTemporaryDir dir;
    demoShop(dir.path());
    QProcess writer;
    writer.start(program("garageworker"), {"--dir", dir.path(), "--receipts", "--seconds", "6"});
    QVERIFY(writer.waitForStarted());
    // Gives the writer time to start writing before the backup begins.
    QThread::msleep(300);
    QElapsedTimer clock;
    clock.start();
    const Run r = run(program("garagectl"), {"backup", "--out", dir.filePath("copy.bak"), "--dir", dir.path()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
    // The backup has to finish within a minute while receipts keep being written; it must not wait
    // out the writer's run.
    QVERIFY(clock.elapsed() < 60000);
    writer.waitForFinished(30000);
    // The copy is a sound shop of its own.
    QTemporaryDir other;
    // Copied under the shop file's name into a folder of its own, so check treats the backup as a
    // shop.
    QVERIFY(QFile::copy(dir.filePath("copy.bak"), other.filePath("VEVevuve.zid")));
    sound(other.path());
    // No copy.bak.* side files may be left behind by the backup.
    QCOMPARE(QDir(dir.path()).entryList({"copy.bak.*"}, QDir::Files), QStringList());
}

void TestReliability::lockWaitsEnd()
{
    // One workstation holds the write lock and hangs; a completion on another gives up within
    // the lock time-out and says "提交失败。".
    TestDb t;
    {
        // A short lock time-out is written to the settings before the connections below are
        // opened.
        QSettings ini(AppSettings::iniPath(), QSettings::IniFormat);
        ini.setValue("database/lockTimeout", 1500);
    }
    const QSqlDatabase hung = t.open("hung");
    // This connection holds a write transaction open and does nothing more, as a workstation that
    // has hung would.
    WriteTransaction holding(hung);
    const QSqlDatabase other = t.open("other");
    Sql::exec(t.db(), "INSERT INTO khinfo (khcode, khmc, khysk) VALUES ('KH_1', '客户', 0)");
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, xsprice) VALUES ('P1', '国产', 1, 5, 10, 12)");
    SaleLine l;
    l.kfcode = 1;
    l.pjcode = "P1";
    l.parea = "国产";
    l.xsqty = 1;
    SaleHeader h;
    h.xsDate = "2026-12-01 10:00:00";
    h.khcode = "KH_1";
    h.khmc = "客户";
    h.fplx = "普通发票";
    QElapsedTimer clock;
    clock.start();
    // Completing a sale on the other connection has to wait for the lock and give up once the
    // time-out has passed.
    const Completion c = Sales::complete(other, h, {l}, "管理员");
    QVERIFY(!c.ok);
    QCOMPARE(c.message, QString("提交失败。"));
    // 1.5 s time-out against a 5 s bound: an unbounded wait fails this check.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(contents(Log::path()).contains("lock timeout"), contents(Log::path()).constData()); // the reason, for whoever looks into it
    // The failed start left nothing open: once the lock is free the same connection completes.
    holding.rollback();
    // The same connection is reused to show that the failed attempt left no transaction open on
    // it.
    const Completion next = Sales::complete(other, h, {l}, "管理员");
    QVERIFY2(next.ok, qPrintable(next.message));
}

void TestReliability::checkTellsALockFromDamage()
{
    // Another connection holding the whole database is no damage: said apart, with its own exit
    // code, within the ordinary wait.
    TestDb t;
    {
        QSettings ini(AppSettings::iniPath(), QSettings::IniFormat);
        ini.setValue("database/lockTimeout", 2000);
    }
    const QSqlDatabase holder = t.open("holder");
    // Both ways block every other reader. SQLite's BEGIN EXCLUSIVE locks the whole file; on
    // PostgreSQL, LOCK TABLE without a mode takes ACCESS EXCLUSIVE on the tables named.
    Sql::exec(holder, onSqlite() ? "BEGIN EXCLUSIVE" : "BEGIN; LOCK TABLE pjdata, khinfo, pjxsmxsum");
    QElapsedTimer clock;
    clock.start();
    Run r = run(program("garagectl"), {"check", "--dir", t.dir()});
    // Exit code 4 and the "in use" message set a lock apart from damage (exit code 3 in
    // damagedFileIsReported).
    QVERIFY2(r.exitCode == 4 && r.out.contains("the database is in use (locked); try again"), qPrintable(r.out));
    // A 12-second bound over a 2-second lock time-out: check must give up rather than hang.
    QVERIFY2(clock.elapsed() < 12000, qPrintable(QString::number(clock.elapsed())));
    Sql::exec(holder, "ROLLBACK");
    // Once the lock is released the same shop checks clean, so the earlier refusal was the lock
    // alone.
    r = run(program("garagectl"), {"check", "--dir", t.dir()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
}

void TestReliability::importCommand()
{
    if (!onSqlite())
        QSKIP("the command line works on the shop's file here");
    QTemporaryDir dir;
    QCOMPARE(run(program("garagectl"), {"init", "--dir", dir.path()}).exitCode, 0);
    const QString good = dir.filePath("c.csv"), bad = dir.filePath("v.csv");
    QFile f(good);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Three data rows; the one with an empty first column is skipped, which leaves 2 to store.
    f.write("客户名称,地址\n张三,北京\n,无名\n李四,\n");
    f.close();
    QFile g(bad);
    QVERIFY(g.open(QIODevice::WriteOnly));
    // The tenth column holds text where a number is expected. The error counts the header as row
    // 1, so the data row is row 2.
    g.write("客户名称,车牌号,,,,,,,,行驶里程\n张三,京Q1,,,,,,,,很多\n");
    g.close();
    // Opens, counts and fully releases its own connection on every call; the handle is emptied
    // before removeDatabase so nothing is still in use when it is removed.
    const auto customers = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "imported");
        db.setDatabaseName(dir.filePath("VEVevuve.zid"));
        db.open();
        const int n = Sql::value(db, "SELECT count(*) FROM khinfo").toInt();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("imported");
        return n;
    };
    // With --check the file is only validated: the report says 2 rows, and the customer count
    // stays 0.
    Run r = run(program("garagectl"), {"import", "--kind", "customers", "--file", good, "--check", "--dir", dir.path()});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("sound, would store 2 rows, skipped 1"), qPrintable(r.out));
    QCOMPARE(customers(), 0);
    r = run(program("garagectl"), {"import", "--kind", "customers", "--file", good, "--dir", dir.path()});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(customers(), 2);
    r = run(program("garagectl"), {"import", "--kind", "vehicles", "--file", bad, "--dir", dir.path()});
    // Exit code 2 for bad data in the file; the customer count is unchanged afterwards.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.out.contains("第2行第10列（行驶里程）：不是数值。"), qPrintable(r.out));
    QCOMPARE(customers(), 2);
    // An unknown --kind gives exit code 1, apart from the 2 for bad data.
    QCOMPARE(run(program("garagectl"), {"import", "--kind", "boats", "--file", good, "--dir", dir.path()}).exitCode, 1);
    // A pipe is never waited on: refused at once.
    const QString fifo = dir.filePath("pipe.csv");
    // Opening a FIFO for reading blocks until something writes to it. The command has to refuse on
    // the file's type, and the two-minute cap in run() would end a hang.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    r = run(program("garagectl"), {"import", "--kind", "customers", "--file", fifo, "--dir", dir.path()});
    QVERIFY2(r.exitCode == 2 && r.out.contains("不是普通文件"), qPrintable(r.out));
    sound(dir.path());
}

void TestReliability::reportCommand()
{
    if (!onSqlite())
        QSKIP("the command line works on the shop's file here");
    QTemporaryDir dir;
    QCOMPARE(run(program("garagectl"), {"init", "--dir", dir.path()}).exitCode, 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "report");
        db.setDatabaseName(dir.filePath("VEVevuve.zid"));
        db.open();
        Sql::exec(db, "INSERT INTO depot (kfcode, kfname) VALUES (1, '总库')");
        // One sale XS1 in March, with a single line of 2 units at cost 10 for 34271.92.
        Sql::exec(db, "INSERT INTO pjxsmxsum (xs_no, xs_date, khmc) VALUES ('XS1', '2026-03-02 10:00:00', '张三')");
        Sql::exec(db, "INSERT INTO pjxsmx (xs_no, kfcode, pjcode, parea, xsqty, costprice, xsjine) VALUES ('XS1', 1, 'P1', '国产', 2, 10, 34271.92)");
        db.close();
    }
    QSqlDatabase::removeDatabase("report");
    const QString pdf = dir.filePath("jyrb.pdf");
    Run r;
    // Arguments that name no report are said, never answered by an empty one.
    for (const QStringList &wrong : QList<QStringList>{{"jyrb", "--from", "2026-03-01", "--to", "2026-03-31"}, // a warehouse is needed
                                                        {"jyrb", "--from", "2026-03-31", "--to", "2026-03-01", "--warehouse", "1"},
                                                        {"jyrb", "--from", "2026-03-01", "--to", "2026-03-31", "--warehouse", "99"},
                                                        {"jyrb", "--from", "2026-03-01", "--to", "2026-03-31", "--warehouse", "-1"},
                                                        {"wxgbb", "--from", "2026-03-01", "--to", "2026-03-31", "--warehouse", "1"}}) {
        r = run(program("garagectl"), QStringList{"report"} + wrong + QStringList{"--pdf", pdf, "--dir", dir.path()});
        QVERIFY2(r.exitCode == 2 && r.out.contains("garagectl: "), qPrintable(wrong.join(' ') + ": " + r.out));
        // No PDF may be left behind by a refused report.
        QVERIFY(!QFile::exists(pdf));
    }
    r = run(program("garagectl"), {"report", "jyrb", "--from", "2026-03-01", "--to", "2026-03-31", "--warehouse", "1", "--pdf", pdf,
                                   "--dir", dir.path()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
    QProcess text;
    // pdftotext must be on PATH; "-" sends the text to standard output.
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // The printed report must hold a total row, the sale amount 34271.92 and 34251.92, which is
    // that amount less 2 units at cost 10.
    QVERIFY2(printed.contains("合计") && printed.contains("34271.92") && printed.contains("34251.92"), qPrintable(printed));
    // The format is the extension's: none is refused, .xlsx is written as it is named.
    r = run(program("garagectl"), {"report", "wxgbb", "--from", "2026-03-01", "--to", "2026-03-31", "--out", dir.filePath("m"), "--dir", dir.path()});
    // An --out name with no extension is refused with exit code 2; the message lists the formats
    // accepted.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.contains(".xls, .xlsx or .csv"));
    r = run(program("garagectl"), {"report", "wxgbb", "--from", "2026-03-01", "--to", "2026-03-31", "--out", dir.filePath("m.xlsx"), "--dir", dir.path()});
    QCOMPARE(r.exitCode, 0);
    // An .xlsx file is a ZIP container, so it starts with the bytes "PK".
    QVERIFY(contents(dir.filePath("m.xlsx")).startsWith("PK"));
    // No extra extension is added to the name given, and no file is written under the bare name.
    QVERIFY(!QFile::exists(dir.filePath("m.xlsx.xls")) && !QFile::exists(dir.filePath("m")));
}

GARAGE_CORE_TEST_MAIN(TestReliability)
#include "tst_reliability.moc"
