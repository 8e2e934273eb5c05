// Benchmarks of the shop's daily work against their physical limit, measured in the same run.
// Not a test: prints a table; scripts/bench runs it on a generated shop.
#include "admin/integrity.h"
#include "core/connection.h"
#include "care/care.h"
#include "demo/demoshop.h"
#include "exchange/gridexport.h"
#include "finance/cashier.h"
#include "core/lists.h"
#include "core/rowsmodel.h"
#include "admin/databasesetup.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "finance/reconciliation.h"
#include "inventory/movements.h"
#include "reports/outflow.h"
#include "reports/repairs.h"
#include "reports/summaries.h"
#include "inventory/stockmaintenance.h"
#include "inventory/stocksearch.h"
#include "inventory/transfers.h"
#include "masterdata/parts.h"
#include "masterdata/parties.h"
#include "purchasing/purchaseorders.h"
#include "purchasing/receipts.h"
#include "sales/quotations.h"
#include "sales/requisitions.h"
#include "sales/sales.h"
#include "shell/areas.h"
#include "workshop/ledger.h"
#include "workshop/repairorders.h"

#include "imports.h"
#include "procstatus.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// All table rows go to standard output through this one stream, which finish and the --memory mode
// also write to; the child processes print their own output, and that output is read back and
// parsed.
QTextStream out(stdout);
// compare fills this with ready-made table rows for each benchmark whose ratio falls under its
// target. finish prints them again after the main table.
QStringList belowTarget;

// Runs work repeat times back to back and returns the total wall time in seconds, not the time per
// call. Callers turn it into a rate: 300 documents in 1.5 s give 200 docs/s.
double seconds(const std::function<void()> &work, int repeat = 1)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i)
        work();
    return t.nsecsElapsed() / 1e9;
}

// How many times each side of a comparison runs. It is set from --rounds, which is kept at 1 or
// more, or forced to 3 by --quick, and it is passed on to the import benchmarks too.
int rounds = 5;
// --only TEXT: the rows whose name contains TEXT, nothing else.
QString only;
// An empty filter selects every benchmark. Otherwise the name must contain the --only text, in any
// letter case, so "sale" selects both "5-line sale" and "sale lines, a year".
bool wanted(const QString &what) { return only.isEmpty() || what.contains(only, Qt::CaseInsensitive); }

// The median of a figure and its spread: half its range, in percent of the median.
struct Figure
{
    // figure fills both. spread stays 0 when the median is not positive, so a zero median never
    // divides.
    double median = 0, spread = 0;
    // Prints the median with one decimal, then the unit, then the spread rounded to a whole
    // percent, for example "123.4 docs/s ±7 %".
    QString text(const QString &unit) const
    {
        return QString::number(median, 'f', 1) + QLatin1Char(' ') + unit + QStringLiteral(" ±") +
               QString::number(spread, 'f', 0) + QStringLiteral(" %");
    }
};

// Takes the list by value and sorts the copy. An odd count takes the middle value as the median;
// an even count takes the mean of the two middle values. {9, 10, 11, 12, 14} gives median 11 and
// spread 100 × (14 − 9) / 2 / 11 ≈ 23 %, and {4, 6, 8, 10} gives median 7. An empty list would
// index past its end, so callers pass at least one value; compare passes rounds values.
Figure figure(QList<double> v)
{
    std::sort(v.begin(), v.end());
    Figure f;
    const qsizetype n = v.size();
    f.median = n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
    f.spread = f.median > 0 ? 100.0 * (v.last() - v.first()) / 2 / f.median : 0;
    return f;
}

// Runs ours and the limit `rounds` times each, in turns, so both see the same machine; each run
// returns its rate (units per second, higher is better).
void compare(const QString &what, const std::function<double()> &ours, const std::function<double()> &limit,
             const QString &unit)
{
    // Filtered names return before any work, so an --only run times nothing else.
    if (!wanted(what))
        return;
    // a collects our rates and b the limit's rates, one value per round on each side.
    QList<double> a, b;
    // ours and limit alternate within each round instead of running all of ours first. Drift in
    // machine load or caches during the run therefore falls on both sides alike. Five rounds mean
    // ten calls, in the order ours, limit, ours, limit and so on.
    for (int r = 0; r < rounds; ++r) {
        a << ours();
        b << limit();
    }
    const Figure fa = figure(a), fb = figure(b);
    // The ratio of the two medians: 180 docs/s against 200 docs/s gives 0.9, printed as 90 %.
    const double ratio = fa.median / fb.median;
    out << "| " << what << " | " << fa.text(unit) << " | " << fb.text(unit) << " | " << QString::number(100.0 * ratio, 'f', 0)
        << " % |" << Qt::endl;
    // The targets: a completion at 80 % of its bare statements, a list or report at 67 %, a whole
    // list loaded into its grid at 70 % of the bare SELECT.
    const double target = unit == QLatin1String("docs/s")                                         ? 0.80
                          : QStringList{"lists/s", "searches/s", "windows/s"}.contains(unit)       ? 0.67
                          : what.startsWith(QLatin1String("open list"))                             ? 0.70
                                                                                                  : 0;
    // Units outside the list get target 0: screens/s, M/s and the export's k rows/s. Rates are
    // never negative, so those rows never land below target. The "open list" rows share the k
    // rows/s unit with the export and are caught by their name instead. Example: a 5-line sale at
    // 75 % of its bare statements is listed against its 80 % target.
    if (ratio < target)
        belowTarget << QStringLiteral("| %1 | %2 % | %3 % |").arg(what, QString::number(100.0 * ratio, 'f', 0), QString::number(100.0 * target, 'f', 0));
}

// The rows under their target, once more at the end of the table.
int finish()
{
    // Nothing more is printed when every row met its target.
    if (!belowTarget.isEmpty()) {
        out << Qt::endl << "Below target:" << Qt::endl << Qt::endl << "| benchmark | ours / limit | target |" << Qt::endl << "|---|---|---|" << Qt::endl;
        for (const QString &row : std::as_const(belowTarget))
            out << row << Qt::endl;
    }
    // The exit code is 0 whatever fell below target; the shortfall shows only in the printed list.
    return 0;
}

// A query loaded into the grid model vs the bare query of the same rows.
// Our query loaded into the grid's model against `bareSql` (by default the same statement) run
// bare: a hand-written statement of the same figures where ours is shaped for the screen.
void compareQuery(const QSqlDatabase &db, const QString &what, const QString &sql, const QVariantList &values, const QString &unit,
                  const QString &bareSql = {}, const QVariantList &bareValues = {})
{
    // Checked here as well as in compare, so the rows-found line below is not printed for a
    // skipped benchmark.
    if (!wanted(what))
        return;
    // Each run of ours sets this; after compare it holds the row count of the last load, which is
    // printed as an extra table row.
    int rows = 0;
    compare(
        what,
        [&] {
            // One load per call, so the rate is loads per second. A fresh RowsModel each time
            // means no rows carry over from one run to the next.
            return 1 / seconds([&] {
                RowsModel model({});
                model.load(db, sql, values);
                rows = model.rowCount();
            });
        },
        [&] {
            return 1 / seconds([&] {
                // The bare side is forward-only and reads every column of every row, so it fetches
                // the same values the model receives without storing them.
                QSqlQuery bare(db);
                bare.setForwardOnly(true);
                // With no bareSql, the same statement and values run on both sides. With a
                // bareSql, bareValues are bound by position, so they must follow its placeholders
                // in order.
                bare.prepare(bareSql.isEmpty() ? sql : bareSql);
                for (const QVariant &v : bareSql.isEmpty() ? values : bareValues)
                    bare.addBindValue(v);
                bare.exec();
                const int n = bare.record().count();
                while (bare.next())
                    for (int i = 0; i < n; ++i)
                        bare.value(i);
            });
        },
        unit);
    // An extra table row under the comparison, with its other cells left empty.
    out << "| (rows found: " << rows << ") | | | |" << Qt::endl;
}

// Picks n distinct stock positions of warehouse 1 that hold at least one unit, drawn at random
// from the first 2000 rows by id. The used set rejects repeated draws. The loop also ends once
// every fetched row is used, so fewer than n lines come back when fewer rows exist, and none when
// there is no stock. Each line sells one unit at the stored cost and selling prices; with the
// fixed seed in main, every run draws the same lines.
QList<SaleLine> saleLines(const QSqlDatabase &db, int n, QRandomGenerator &rng)
{
    QList<SaleLine> lines;
    const QList<QVariantList> stock = Sql::rows(db, "SELECT pjcode, parea, qty, costprice, xsprice, rk_no FROM pjkctabx WHERE kfcode = 1 "
                                                    "AND qty >= 1 ORDER BY id LIMIT 2000");
    QSet<int> used;
    while (lines.size() < n && used.size() < stock.size()) {
        // bounded gives an index from 0 to the row count minus one; repeats are skipped without
        // adding a line.
        const int i = int(rng.bounded(quint32(stock.size())));
        if (used.contains(i))
            continue;
        used.insert(i);
        SaleLine l;
        l.kfcode = 1;
        l.pjcode = stock.at(i).at(0).toString();
        l.parea = stock.at(i).at(1).toString();
        l.xsqty = 1;
        l.costprice = stock.at(i).at(3).toDouble();
        l.xsprice = stock.at(i).at(4).toDouble();
        l.rkNo = stock.at(i).at(5).toString();
        lines << l;
    }
    return lines;
}

// The same statements a completed sale writes, prepared once, in one bare transaction.
void bareSale(const QSqlDatabase &db, const QList<SaleLine> &lines, int n)
{
    // Counts calls over the whole program run. Each call's document numbers start at 9000000000 +
    // round × 100000, so numbers from different calls differ as long as n stays under 100000:
    // round 3 and d 7 give ZZ9000300007.
    static int round = 0;
    ++round;
    // Prepared once before the loop and only re-bound for each document, so the loop pays for
    // executing the statements, not for preparing them.
    QSqlQuery begin(db), commit(db), num(db), issue(db), read(db), line(db), head(db), entry(db), party(db), flag(db);
    read.prepare("SELECT id, qty FROM pjkctabx WHERE pjcode = ? AND parea = ? AND kfcode = ?");
    issue.prepare("UPDATE pjkctabx SET qty = ? WHERE id = ? AND qty = ?");
    // The number drawn as the program draws it: the highest well-formed one, from the index.
    const bool pg = Connection::engine(db) == Engine::Postgres;
    // ~ is PostgreSQL's regular-expression match and GLOB is SQLite's pattern match. Both patterns
    // accept XS followed by exactly ten digits.
    num.prepare(pg ? "SELECT xs_no FROM pjxsmxsum WHERE xs_no ~ ? ORDER BY xs_no DESC LIMIT 1"
                   : "SELECT xs_no FROM pjxsmxsum WHERE xs_no GLOB ? ORDER BY xs_no DESC LIMIT 1");
    const QString pattern = pg ? QStringLiteral("^XS[0-9]{10}$") : QStringLiteral("XS") + QStringLiteral("[0-9]").repeated(10);
    line.prepare("INSERT INTO pjxsmx (xs_no, kfcode, pjcode, parea, pjname, units, chexi, chexing, hplace, rk_no, xsqty, xsprice, "
                 "xsjine, costprice, sl, se, xsjine_hs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    head.prepare("INSERT INTO pjxsmxsum (xs_no, xs_date, khmc, khcode, fplx, shl, she, xsdjine, xscbe, xsdjine_hs, jbr, xsremark, czy, "
                 "hy_no) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    entry.prepare("INSERT INTO cw_yskmx (ys_no, khcode, khmc, qk_date, qkjine, yjjine, jqbj) VALUES (?, ?, ?, ?, ?, 0, 1)");
    party.prepare("UPDATE khinfo SET khysk = khysk + ? WHERE khcode = ?");
    flag.prepare("UPDATE datedh SET xs_bj = 1");
    for (int d = 0; d < n; ++d) {
        // On SQLite, BEGIN IMMEDIATE takes the write lock when the transaction starts rather than
        // at its first write.
        begin.exec(Connection::engine(db) == Engine::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
        num.addBindValue(pattern);
        num.exec();
        num.next();
        // The number drawn above is fetched and discarded. Numbers here start with ZZ, so they
        // stay outside the XS pattern the query searches.
        const QString no = QStringLiteral("ZZ%1").arg(9000000000LL + round * 100000LL + d);
        num.finish();
        for (const SaleLine &l : lines) {
            read.addBindValue(l.pjcode);
            read.addBindValue(l.parea);
            read.addBindValue(l.kfcode);
            read.exec();
            read.next();
            // The id and quantity read here feed the guarded update, which matches only while the
            // stored quantity still equals the one read.
            const QVariant id = read.value(0), qty = read.value(1);
            read.finish();
            issue.addBindValue(qty.toDouble() + 0); // leave stock as it is: the same work, repeatable
            issue.addBindValue(id);
            issue.addBindValue(qty);
            issue.exec();
            // Both the amount and the tax-inclusive amount are quantity × price, and both tax
            // fields are 0. The 17 values follow the column order of the INSERT.
            for (const QVariant &v : QVariantList{no, l.kfcode, l.pjcode, l.parea, l.pjname, l.units, l.chexi, l.chexing, l.hplace, l.rkNo,
                                                  l.xsqty, l.xsprice, l.xsqty * l.xsprice, l.costprice, 0.0, 0.0, l.xsqty * l.xsprice})
                line.addBindValue(v);
            line.exec();
        }
        // The same fixed header values go into every document; its totals are constants, not sums
        // of the lines.
        for (const QVariant &v : QVariantList{no, "2026-11-30 10:00:00", "客户", "KH_x", "普通发票", 0.0, 0.0, 1.0, 1.0, 1.0, QString(), QString(),
                                              "bench", QString()})
            head.addBindValue(v);
        head.exec();
        // One receivable entry of 1.0 per sale, matched by the same increase of the KH_x balance
        // below. main inserts the KH_x customer before the sale benchmark runs.
        for (const QVariant &v : QVariantList{no, "KH_x", "客户", "2026-11-30 10:00:00", 1.0})
            entry.addBindValue(v);
        entry.exec();
        party.addBindValue(1.0);
        party.addBindValue("KH_x");
        party.exec();
        // An update with no WHERE clause, so it sets the flag on every row of datedh.
        flag.exec();
        // One commit per document, so the bare side pays for one transaction per sale.
        commit.exec("COMMIT");
    }
}

// Sales completed by 1, 2 and 4 workstations at once (separate processes) for a few seconds
// each, with the invariants checked after each run and the count of refused writes ("提交失败。").
void concurrency(const QSqlDatabase &db, const QString &dir, int secondsEach)
{
    // The worker processes share only the database. Each reports its totals on standard output,
    // which is parsed here after it ends.
    out << "| writers | sales/s in all | 提交失败 | check |" << Qt::endl << "|---|---|---|---|" << Qt::endl;
    for (int writers : {1, 2, 4}) {
        QList<QProcess *> procs;
        for (int w = 0; w < writers; ++w) {
            // Each worker is the garageworker program found next to this one. Seed w + 7 gives
            // each worker its own draw, and reruns repeat the same draws.
            auto *p = new QProcess;
            p->start(QCoreApplication::applicationDirPath() + "/garageworker",
                     {"--dir", dir, "--seconds", QString::number(secondsEach), "--parts", "200", "--seed", QString::number(w + 7)});
            procs << p;
        }
        int sales = 0, failed = 0;
        for (QProcess *p : procs) {
            // Waits up to 600000 ms, ten minutes, per worker. The workers all run meanwhile, so
            // the total wait is about that of the slowest worker, not the sum.
            p->waitForFinished(600000);
            const QString line = QString::fromUtf8(p->readAllStandardOutput());
            // Takes the text after the key up to the next space: "sales=120 failed=3" yields 120
            // and 3. A missing key gives an empty section, which counts as 0.
            sales += line.section("sales=", 1).section(' ', 0, 0).toInt();
            failed += line.section("failed=", 1).section(' ', 0, 0).toInt();
            delete p;
        }
        // The integrity check runs after every worker of the round has been waited for.
        const QStringList problems = Integrity::problems(db);
        // Sales per second across all workers: 450 sales in a 3-second round show as 150.0.
        out << "| " << writers << " | " << QString::number(double(sales) / secondsEach, 'f', 1) << " | " << failed << " | "
            << (problems.isEmpty() ? QStringLiteral("sound") : QStringLiteral("%1 problems").arg(problems.size())) << " |"
            << Qt::endl;
    }
}

// The workshop with 2 and 4 workstations at once on the same open orders: reception, dispatch,
// requisition, settlement and the cashier in turn, each as its screen loads and writes. Refused
// writes are those another workstation moved first; the invariants are checked after each run.
void workshopConcurrency(const QSqlDatabase &db, const QString &dir, int secondsEach)
{
    // Same scheme as the sales concurrency, with --workshop and a third counter; seeds start at
    // 11, so they differ from the sales workers' seeds.
    out << "| workstations | workshop writes/s in all | refused (moved first) | failed | check |" << Qt::endl
        << "|---|---|---|---|---|" << Qt::endl;
    for (int writers : {2, 4}) {
        QList<QProcess *> procs;
        for (int w = 0; w < writers; ++w) {
            auto *p = new QProcess;
            p->start(QCoreApplication::applicationDirPath() + "/garageworker", {"--dir", dir, "--workshop", "--seconds",
                                                                                 QString::number(secondsEach), "--parts", "200",
                                                                                 "--seed", QString::number(w + 11)});
            procs << p;
        }
        int done = 0, refused = 0, failed = 0;
        for (QProcess *p : procs) {
            p->waitForFinished(600000);
            const QString line = QString::fromUtf8(p->readAllStandardOutput());
            // The workshop=, refused= and failed= counts are parsed the same way. Writes refused
            // because another workstation moved first are counted apart from plain failures.
            done += line.section("workshop=", 1).section(' ', 0, 0).toInt();
            refused += line.section("refused=", 1).section(' ', 0, 0).toInt();
            failed += line.section("failed=", 1).section(' ', 0, 0).toInt();
            delete p;
        }
        const QStringList problems = Integrity::problems(db);
        out << "| " << writers << " | " << QString::number(double(done) / secondsEach, 'f', 1) << " | " << refused << " | " << failed
            << " | " << (problems.isEmpty() ? QStringLiteral("sound") : QStringLiteral("%1 problems").arg(problems.size())) << " |"
            << Qt::endl;
        // At most the first five problems go to standard error, which keeps the table on standard
        // output intact.
        for (const QString &p : problems.mid(0, 5))
            fprintf(stderr, "%s\n", qPrintable(p));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // A core application without a GUI, used for the arguments and for the application paths that
    // locate this program and its companion programs.
    QCoreApplication app(argc, argv);
    Areas::registerAll();
    const QStringList args = app.arguments();
    // The shop as the program finds it: --dir, GARAGEDESK_DIR, the program's folder, the user's.
    const QString dir = AppSettings::findDataDir(args.contains("--dir") ? args.value(args.indexOf("--dir") + 1) : QString()).dir;
    // Both memory modes return before migration and before the table header, so their standard
    // output holds only what the parent process parses. A flag given with no value after it yields
    // an empty string, because value() past the end returns an empty one.
    if (args.contains("--reader-memory"))
        return ImportBench::readerMemory(args.value(args.indexOf("--reader-memory") + 1));
    if (args.contains("--memory")) {
        // A process of its own: load the parts list as the catalog screen does, report the peak.
        AppSettings::setDataDir(dir);
        QString error;
        // Exit code 1 reports an unopened shop to the parent, with nothing on standard output.
        if (!Connection::open(AppSettings::connection(), &error))
            return 1;
        RowsModel model(Parts::list().columns);
        model.load(Connection::database(), Parts::list().sql);
        // Prints the row count and the peak resident size in kB from the process status, as "rows
        // kB", the form that peak() below splits on a space.
        out << model.rowCount() << " " << procStatusKb("VmHWM") << Qt::endl;
        return 0;
    }
    AppSettings::setDataDir(dir);
    QString error;
    if (!Connection::open(AppSettings::connection(), &error)) {
        fprintf(stderr, "cannot open the shop in %s: %s\n", qPrintable(dir), qPrintable(error));
        return 1;
    }
    const QSqlDatabase db = Connection::database();
    try {
        DatabaseSetup::migrate(db); // a shop generated by an older build gets today's indexes
    } catch (const SqlError &e) {
        fprintf(stderr, "cannot bring the shop up to date: %s\n", e.what());
        return 1;
    }
    // A fixed seed, so every run picks the same sale lines.
    QRandomGenerator rng(42);
    // --quick takes precedence over --documents. A --documents value below 1, or one that is not a
    // number, becomes 1.
    const int documents = args.contains("--quick")       ? 40
                          : args.contains("--documents") ? qMax(1, args.value(args.indexOf("--documents") + 1).toInt())
                                                         : 300;
    if (args.contains("--rounds"))
        rounds = qMax(1, args.value(args.indexOf("--rounds") + 1).toInt());
    // Checked after --rounds, so --quick overrides any --rounds value.
    if (args.contains("--quick"))
        rounds = 3;
    if (args.contains("--only"))
        only = args.value(args.indexOf("--only") + 1);

    // Header of the main table; each compare writes its row under it.
    out << "| benchmark | ours | limit | ours / limit |" << Qt::endl << "|---|---|---|---|" << Qt::endl;
    // With --imports-only, only the import benchmarks run, and finish is not called, so no
    // below-target list is printed.
    if (args.contains("--imports-only")) {
        ImportBench::run(out, rounds, QCoreApplication::applicationFilePath());
        return 0;
    }

    // Sales of 5 lines: completion vs the bare statements.
    if (wanted(QStringLiteral("5-line sale"))) {
        // The lines are drawn once and reused for every document on both sides.
        const QList<SaleLine> lines = saleLines(db, 5, rng);
        for (const SaleLine &l : lines) // enough stock for every repetition
            Sql::exec(db, "UPDATE pjkctabx SET qty = qty + 100000 WHERE pjcode = ? AND parea = ? AND kfcode = 1", {l.pjcode, l.parea});
        SaleHeader h;
        h.xsDate = "2026-11-30 10:00:00";
        h.khcode = Sql::value(db, "SELECT khcode FROM khinfo ORDER BY id").toString();
        h.khmc = "客户";
        h.fplx = "普通发票";
        // KH_x is the customer that bareSale charges, while the completion charges the first
        // customer by id. This INSERT runs each time the benchmark runs.
        Sql::exec(db, "INSERT INTO khinfo (khcode, khmc, khysk) VALUES ('KH_x', '客户', 0)");
        compare(
            "5-line sale",
            [&] {
                // Each call completes documents sales, 300 by default, and returns documents per
                // second. A refused sale aborts the whole program through qFatal.
                return documents / seconds([&] {
                    for (int d = 0; d < documents; ++d)
                        if (!Sales::complete(db, h, lines, "bench").ok)
                            qFatal("sale refused");
                });
            },
            [&] { return documents / seconds([&] { bareSale(db, lines, documents); }); }, "docs/s");
    }
    // Receipts of 10 and of 50 lines.
    for (const int size : {10, 50}) {
        const QString name = QStringLiteral("%1-line receipt").arg(size);
        if (!wanted(name))
            continue;
        QList<ReceiptLine> lines;
        // The first size parts by id from pjdata, each received as 2 at 10, so every line amounts
        // to 20.
        for (const QVariantList &r : Sql::rows(db, "SELECT pjcode, parea, pjname FROM pjdata ORDER BY id LIMIT ?", {size})) {
            ReceiptLine l;
            l.pjcode = r.at(0).toString();
            l.parea = r.at(1).toString();
            l.pjname = r.at(2).toString();
            l.rkqty = 2;
            l.rkdj = 10;
            lines << l;
        }
        ReceiptHeader h;
        h.rkDate = "2026-11-30 10:00:00";
        h.gcode = Sql::value(db, "SELECT gcode FROM gysinfo ORDER BY id").toString();
        h.gname = "供应商";
        h.fplb = "普通发票";
        h.kfcode = 1;
        const auto ours = [&] {
            return documents / seconds([&] {
                for (int d = 0; d < documents; ++d)
                    if (!Receipts::complete(db, h, lines, "bench").ok)
                        qFatal("receipt refused");
            });
        };
        // The bare limit: the same statements prepared once, in one transaction each: the number
        // drawn, each position read and written (left as it is, so the work repeats), every column
        // of the lines and the header the completion writes.
        int round = 0;
        const bool pg = Connection::engine(db) == Engine::Postgres;
        // round lives outside the timed lambda and grows after each batch, so numbers stay
        // distinct across the rounds of compare: size 50, round 2 and d 5 give ZK9500200005.
        const auto bare = [&] { return documents / seconds([&] {
            QSqlQuery num(db), read(db), upd(db), ins(db), head(db), tx(db), flag(db), entry(db), party(db);
            // Receipts that count towards payables add to the supplier's at once, as the program's do.
            const bool payables = Sql::value(db, "SELECT jhyfbj FROM softsetup", {}, 0).toInt() == 1;
            // The payables setting is read inside the timed part, once per batch of documents.
            flag.prepare("UPDATE datedh SET rk_bj = 1");
            entry.prepare("INSERT INTO cw_yfkmx (yf_no, gcode, gname, qk_date, qkjine, yjjine, jqbj) VALUES (?, ?, ?, ?, ?, 0, 1)");
            party.prepare("UPDATE gysinfo SET gysyfk = coalesce(gysyfk, 0) + ? WHERE gcode = ?");
            num.prepare(pg ? "SELECT rk_no FROM rkmxsum WHERE rk_no ~ ? ORDER BY rk_no DESC LIMIT 1"
                           : "SELECT rk_no FROM rkmxsum WHERE rk_no GLOB ? ORDER BY rk_no DESC LIMIT 1");
            const QString pattern = pg ? QStringLiteral("^RK[0-9]{10}$") : QStringLiteral("RK") + QStringLiteral("[0-9]").repeated(10);
            read.prepare("SELECT id, qty, costprice FROM pjkctabx WHERE pjcode = ? AND parea = ? AND kfcode = 1");
            upd.prepare("UPDATE pjkctabx SET qty = ?, costprice = ?, xsprice = ?, pfprice = ?, dlprice = ?, llprice = ? WHERE id = ? AND qty = ?");
            ins.prepare("INSERT INTO rkmx (rk_no, pjcode, parea, pjname, units, chexi, chexing, rkqty, rkdj, rkjine, sl, se, rkjine_hs, "
                        "xsprice, pfprice, llprice, dlprice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            head.prepare("INSERT INTO rkmxsum (rk_no, rk_date, gcode, gname, glxr, glxphone, rkremark, hjjine, fplb, shl, she, hjjine_hs, "
                         "cg_name, rkjd, kfcode, czy, cg_no, yfbj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1, ?, ?, ?)");
            for (int d = 0; d < documents; ++d) {
                // The same engine-dependent transaction start as bareSale, one transaction per
                // receipt.
                tx.exec(pg ? "BEGIN" : "BEGIN IMMEDIATE");
                num.addBindValue(pattern);
                num.exec();
                num.next();
                num.finish();
                const QString no = QStringLiteral("ZK%1").arg(9000000000LL + size * 10000000LL + round * 100000LL + d);
                for (const ReceiptLine &l : lines) {
                    read.addBindValue(l.pjcode);
                    read.addBindValue(l.parea);
                    read.exec();
                    // A part with no position in warehouse 1 skips the stock update but still gets
                    // its receipt line.
                    if (read.next()) {
                        const QVariant id = read.value(0), qty = read.value(1), cost = read.value(2);
                        read.finish();
                        // Quantity and cost are written back unchanged and the four selling prices
                        // as 0, again guarded by the quantity just read.
                        for (const QVariant &v : QVariantList{qty.toDouble() + 0, cost, 0.0, 0.0, 0.0, 0.0, id, qty})
                            upd.addBindValue(v);
                        upd.exec();
                    }
                    read.finish();
                    for (const QVariant &v : QVariantList{no, l.pjcode, l.parea, l.pjname, l.units, l.chexi, l.chexing, l.rkqty, l.rkdj, 20.0,
                                                          0.0, 0.0, 20.0, 0.0, 0.0, 0.0, 0.0})
                        ins.addBindValue(v);
                    ins.exec();
                }
                // The header takes the receipt's texts from h. Its last value follows the payables
                // setting, and the entry and supplier balance below are written only when that
                // setting is on.
                for (const QVariant &v : QVariantList{no, h.rkDate, h.gcode, h.gname, h.glxr, h.glxphone, h.rkremark, 200.0, h.fplb, 0.0, 0.0,
                                                      200.0, QString(), "bench", QString(), payables ? 1 : 0})
                    head.addBindValue(v);
                head.exec();
                flag.exec();
                if (payables) {
                    for (const QVariant &v : QVariantList{no, h.gcode, h.gname, h.rkDate, 200.0})
                        entry.addBindValue(v);
                    entry.exec();
                    party.addBindValue(200.0);
                    party.addBindValue(h.gcode);
                    party.exec();
                }
                tx.exec("COMMIT");
            }
            ++round;
        }); };
        compare(name, ours, bare, "docs/s");
    }
    // The sale's part search in one warehouse: all its stock, and a typed filter.
    for (const QString &text : {QString(), QStringLiteral("P1234")}) {
        StockQuery q;
        q.kfcode = 1;
        q.text = text;
        // Read from the shop once, before any timing.
        q.costLot = Parts::costLotMode(db);
        const auto [sql, values] = StockSearch::sql(q);
        compareQuery(db, text.isEmpty() ? QStringLiteral("stock search, whole warehouse") : QStringLiteral("stock search, filter \"%1\"").arg(text),
                     sql, values, "searches/s");
    }
    // The history window of the vehicle with the most settled orders.
    {
        // The plate with the most orders in the settled status named in the query.
        const QString plate =
            Sql::value(db, "SELECT cpcode FROM wx_receive WHERE wxjd = '已结' GROUP BY cpcode ORDER BY count(*) DESC LIMIT 1").toString();
        const auto [sql, values] = Ledger::historyQuery(plate);
        compareQuery(db, QStringLiteral("vehicle history"), sql, values, "windows/s");
    }
    // The repair order screen's pickers and the return window's search, as typed.
    {
        RepairOrders::VehicleLookup v;
        // A two-character plate fragment, as typed into the picker.
        v.plate = QStringLiteral("A1");
        const auto [sql, values] = RepairOrders::vehicleLookupQuery(v);
        compareQuery(db, QStringLiteral("vehicle lookup, plate \"A1\""), sql, values, "searches/s");
        const auto [openSql, openValues] = RepairOrders::openOrdersQuery(QString());
        compareQuery(db, QStringLiteral("open repair orders"), openSql, openValues, "lists/s");
        // The order in repair with the most requisition documents. value(0) of an empty result is
        // an empty list, and value() on that list gives empty strings for the order and the
        // customer.
        const QVariantList busiest = Sql::rows(db, "SELECT s.wx_no, max(s.khmc) FROM pjllmxsum s JOIN wx_receive r ON r.wx_no = s.wx_no "
                                                   "WHERE r.wxjd = '在修' GROUP BY s.wx_no ORDER BY count(*) DESC LIMIT 1")
                                         .value(0);
        Requisitions::ReturnFilter f;
        f.wxNo = busiest.value(0).toString();
        f.khmc = busiest.value(1).toString();
        // From a fixed early start to today, so every requisition of that order is in range.
        f.from = QDate(2000, 1, 1);
        f.to = QDate::currentDate();
        const auto [returnSql, returnValues] = Requisitions::returnableQuery(f);
        compareQuery(db, QStringLiteral("return window, one order"), returnSql, returnValues, "searches/s");
    }
    // The line queries of stored documents over a year, no filter.
    {
        // One year back from today, used by all three line queries.
        const QDate to = QDate::currentDate(), from = to.addYears(-1);
        const auto [saleSql, saleValues] = Sales::linesQuery({}, 0, from, to);
        compareQuery(db, QStringLiteral("sale lines, a year"), saleSql, saleValues, "searches/s");
        const auto [llSql, llValues] = Requisitions::linesQuery({}, 0, from, to);
        compareQuery(db, QStringLiteral("requisition lines, a year"), llSql, llValues, "searches/s");
        const auto [rkSql, rkValues] = Receipts::linesQuery({}, 0, from, to);
        compareQuery(db, QStringLiteral("receipt lines, a year"), rkSql, rkValues, "searches/s");
    }
    // Saved quotations and purchase orders of a year, the held receipts, the purchase proposal.
    {
        const QDate to = QDate::currentDate(), from = to.addYears(-1);
        const auto [bjSql, bjValues] = Quotations::query({}, {}, {}, from, to);
        compareQuery(db, QStringLiteral("quotations, a year"), bjSql, bjValues, "lists/s");
        const auto [cgSql, cgValues] = PurchaseOrders::query({}, {}, {}, from, to);
        compareQuery(db, QStringLiteral("purchase orders, a year"), cgSql, cgValues, "lists/s");
        // The held-receipts statement takes no parameters, so an empty value list is bound.
        compareQuery(db, QStringLiteral("held receipts"), Receipts::heldList().sql, {}, "lists/s");
        // Covers the last month up to today, with the typed text P10.
        const auto [pSql, pValues] = PurchaseOrders::proposalQuery(1, {}, {}, to.addMonths(-1), to, QStringLiteral("P10"), false);
        compareQuery(db, QStringLiteral("purchase proposal, filter \"P10\""), pSql, pValues, "searches/s");
    }
    // 库存维护 of the first warehouse and the stock alarm.
    {
        StockFilter f;
        f.kfcode = 1;
        const auto [stockSql, stockValues] = StockMaintenance::query(f);
        compareQuery(db, QStringLiteral("stock maintenance, warehouse 1"), stockSql, stockValues, "lists/s");
        compareQuery(db, QStringLiteral("stock alarm"), StockMaintenance::alarmList().sql, {}, "lists/s");
    }
    // 配件出入库汇总 of the first warehouse over the whole period, and the sales page of 进货/销货对账
    // over a year, each against one hand-written statement of the same figures.
    {
        const QDate from(2000, 1, 1), to = QDate::currentDate();
        // b is the day after today, so "< b" in the hand-written statements takes in all of today.
        // a and b are ISO dates as text.
        const QString a = from.toString(Qt::ISODate), b = to.addDays(1).toString(Qt::ISODate);
        const auto [sumSql, sumValues] = Movements::summaryQuery(1, from, to);
        // The hand-written statement tags each source with t: 1 for rkmx lines whose header's rkjd
        // is not 1, 2 for pjxsmx and pjllmx lines together, 3 for dbmx rows by ykfcode, 4 for dbmx
        // rows by xkfcode, and 5 for the current pjkctabx stock. Conditional sums then turn each
        // tag into its own pair of quantity and amount columns per part.
        const QString hand = QStringLiteral(
            "SELECT pjcode, parea, sum(CASE WHEN t = 1 THEN q END), sum(CASE WHEN t = 1 THEN je END), sum(CASE WHEN t = 2 THEN q END), "
            "sum(CASE WHEN t = 2 THEN je END), sum(CASE WHEN t = 3 THEN q END), sum(CASE WHEN t = 3 THEN je END), "
            "sum(CASE WHEN t = 4 THEN q END), sum(CASE WHEN t = 4 THEN je END), sum(CASE WHEN t = 5 THEN q END), "
            "sum(CASE WHEN t = 5 THEN je END) FROM ("
            "SELECT m.pjcode, m.parea, 1 AS t, m.rkqty AS q, m.rkqty * m.rkdj AS je FROM rkmx m JOIN rkmxsum s ON s.rk_no = m.rk_no "
            "WHERE s.kfcode = ? AND s.rk_date >= ? AND s.rk_date < ? AND s.rkjd <> 1 "
            "UNION ALL SELECT m.pjcode, m.parea, 2, m.xsqty, m.xsqty * m.costprice FROM pjxsmx m JOIN pjxsmxsum s ON s.xs_no = m.xs_no "
            "WHERE m.kfcode = ? AND s.xs_date >= ? AND s.xs_date < ? "
            "UNION ALL SELECT m.pjcode, m.parea, 2, m.llqty, m.llqty * m.costprice FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no "
            "WHERE m.kfcode = ? AND s.ll_date >= ? AND s.ll_date < ? "
            "UNION ALL SELECT pjcode, parea, 3, dbqty, dbqty * dbdj FROM dbmx WHERE ykfcode = ? AND bj = 0 AND db_date >= ? AND db_date < ? "
            "UNION ALL SELECT pjcode, parea, 4, dbqty, dbqty * dbdj FROM dbmx WHERE xkfcode = ? AND bj = 0 AND db_date >= ? AND db_date < ? "
            "UNION ALL SELECT pjcode, parea, 5, qty, qty * costprice FROM pjkctabx WHERE kfcode = ?) x GROUP BY pjcode, parea");
        // 16 values in placeholder order: warehouse, from and to for each of the five dated parts,
        // then the warehouse alone for the stock part.
        compareQuery(db, QStringLiteral("movement summary, warehouse 1"), sumSql, sumValues, "lists/s", hand,
                     {1, a, b, 1, a, b, 1, a, b, 1, a, b, 1, a, b, 1});
        // A year back from today, with the remaining filter fields empty or 0.
        const Reconciliation::Filter f{to.addYears(-1), to, {}, {}, {}, 0};
        const auto [recSql, recValues] = Reconciliation::salesQuery(f);
        // The hand-written version appends its totals row by UNION ALL. The CASE counts the cost
        // of a sale with a negative amount as negative, whatever sign the cost is stored with.
        const QString handSales = QStringLiteral(
            "SELECT xs_no, khmc, fplx, shl, xscbe, xsdjine, she, xsdjine_hs, xs_date, jbr, czy FROM pjxsmxsum WHERE xs_date >= ? AND "
            "xs_date < ? UNION ALL SELECT '合计', NULL, NULL, 0, sum(CASE WHEN xsdjine < 0 THEN -abs(xscbe) ELSE xscbe END), "
            "sum(xsdjine), sum(she), sum(xsdjine_hs), NULL, NULL, NULL FROM pjxsmxsum WHERE xs_date >= ? AND xs_date < ?");
        // y starts a year back while b still ends after today. The four values bind the date
        // bounds of the two halves in order.
        const QString y = f.from.toString(Qt::ISODate);
        compareQuery(db, QStringLiteral("sales reconciliation, a year"), recSql, recValues, "lists/s", handSales, {y, b, y, b});
    }
    // The reports over the shop's whole period, each against one hand-written statement of the
    // same figures.
    {
        const QDate from(2000, 1, 1), to = QDate::currentDate();
        const QString a = from.toString(Qt::ISODate), b = to.addDays(1).toString(Qt::ISODate);
        Outflow::Filter f;
        f.kfcode = 1;
        f.from = from;
        f.to = to;
        // Each hand-written statement in this block binds warehouse, from and to twice, once for
        // each UNION half, in the order of its placeholders.
        const auto [jySql, jyValues] = Outflow::byCustomer(f);
        compareQuery(db, QStringLiteral("parts business by customer, warehouse 1"), jySql, jyValues, "lists/s",
                     "SELECT khmc, sum(q), sum(c), sum(j) FROM (SELECT s.khmc, m.xsqty AS q, m.xsqty * m.costprice AS c, m.xsjine AS j "
                     "FROM pjxsmx m JOIN pjxsmxsum s ON s.xs_no = m.xs_no WHERE m.kfcode = ? AND s.xs_date >= ? AND s.xs_date < ? "
                     "UNION ALL SELECT s.khmc, m.llqty, m.llqty * m.costprice, m.lljine FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no "
                     "WHERE m.kfcode = ? AND s.ll_date >= ? AND s.ll_date < ?) x GROUP BY khmc ORDER BY khmc",
                     {1, a, b, 1, a, b});
        const auto [lrSql, lrValues] = Outflow::byPart(f);
        compareQuery(db, QStringLiteral("sales profit by part, warehouse 1"), lrSql, lrValues, "lists/s",
                     "SELECT pjcode, parea, pjname, sum(q), sum(c), sum(j) FROM (SELECT m.pjcode, m.parea, m.pjname, m.xsqty AS q, "
                     "m.xsqty * m.costprice AS c, m.xsjine AS j FROM pjxsmx m JOIN pjxsmxsum s ON s.xs_no = m.xs_no WHERE m.kfcode = ? "
                     "AND s.xs_date >= ? AND s.xs_date < ? UNION ALL SELECT m.pjcode, m.parea, m.pjname, m.llqty, m.llqty * m.costprice, "
                     "m.lljine FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no WHERE m.kfcode = ? AND s.ll_date >= ? AND s.ll_date < ?) x "
                     "GROUP BY pjcode, parea, pjname ORDER BY pjcode",
                     {1, a, b, 1, a, b});
        // Settled and open orders both run from the fixed early start to today; the settled side
        // filters on the expense record's status and date.
        const auto [stSql, stValues] = RepairReports::settled(from, to);
        compareQuery(db, QStringLiteral("repair categories, settled"), stSql, stValues, "lists/s",
                     "SELECT r.flmc, count(*), sum(e.gsf), sum(e.llf), sum(e.wjgf), sum(e.qtfy), sum(e.she), sum(e.yhjine), sum(e.sum_jine), "
                     "sum(e.cbe), sum(e.sjjine) FROM wx_receive r JOIN wx_expense e ON e.wx_no = r.wx_no WHERE e.jszt = '已结' AND "
                     "e.js_date >= ? AND e.js_date < ? GROUP BY r.flmc",
                     {a, b});
        const auto [opSql, opValues] = RepairReports::open(from, to);
        // The hand-written statement first sums the requisition lines of each order, then keeps
        // orders whose status is neither of the two listed, grouped by category.
        compareQuery(db, QStringLiteral("repair categories, open"), opSql, opValues, "lists/s",
                     "SELECT r.flmc, count(*), sum(l.je), sum(l.cb) FROM (SELECT s.wx_no, round2(sum(m.llqty * m.llprice)) AS je, "
                     "round2(sum(m.llqty * m.costprice)) AS cb FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no WHERE s.ll_date >= ? "
                     "AND s.ll_date < ? GROUP BY s.wx_no) l JOIN wx_receive r ON r.wx_no = l.wx_no WHERE r.wxjd NOT IN ('已结', '作废') "
                     "GROUP BY r.flmc",
                     {a, b});
        const auto [meSql, meValues] = RepairReports::mechanics(from, to);
        compareQuery(db, QStringLiteral("mechanics"), meSql, meValues, "lists/s",
                     "SELECT x.wx_man, sum(x.man_haur), sum(x.wxgsjine), count(DISTINCT x.wx_no) FROM wx_xmtab x JOIN wx_expense e "
                     "ON e.wx_no = x.wx_no WHERE e.jszt = '已结' AND e.js_date >= ? AND e.js_date < ? GROUP BY x.wx_man",
                     {a, b});
        const auto [ywSql, ywValues] = Summaries::salespeople(QString(), from, to);
        compareQuery(db, QStringLiteral("salespeople"), ywSql, ywValues, "lists/s",
                     "SELECT s.jbr, sum(m.xsqty * m.costprice), sum(m.xsjine) FROM pjxsmx m JOIN pjxsmxsum s ON s.xs_no = m.xs_no "
                     "WHERE s.xs_date >= ? AND s.xs_date < ? GROUP BY s.jbr",
                     {a, b});
        // %1 is the grouping column; %2 and %3 are the warehouse conditions on the receipt header
        // and on the line tables. Both are left empty when grouping by warehouse, so all
        // warehouses count.
        const QString byKey = QStringLiteral(
            "SELECT %1, sum(rk), sum(xc), sum(xj), sum(lc), sum(lj) FROM (SELECT s.kfcode, m.chexi, m.chexing, m.rkjine AS rk, 0 AS xc, "
            "0 AS xj, 0 AS lc, 0 AS lj FROM rkmx m JOIN rkmxsum s ON s.rk_no = m.rk_no WHERE s.rkjd <> 1 AND %2 s.rk_date >= ? AND "
            "s.rk_date < ? UNION ALL SELECT m.kfcode, m.chexi, m.chexing, 0, m.xsqty * m.costprice, m.xsjine, 0, 0 FROM pjxsmx m "
            "JOIN pjxsmxsum s ON s.xs_no = m.xs_no WHERE %3 s.xs_date >= ? AND s.xs_date < ? UNION ALL SELECT m.kfcode, m.chexi, "
            "m.chexing, 0, 0, 0, m.llqty * m.costprice, m.lljine FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no WHERE %3 "
            "s.ll_date >= ? AND s.ll_date < ?) x GROUP BY %1");
        for (const auto &[what, by, key] : std::initializer_list<std::tuple<const char *, Summaries::By, const char *>>{
                 {"parts summary by warehouse", Summaries::By::Warehouse, "kfcode"},
                 {"parts summary by series, warehouse 1", Summaries::By::Series, "chexi"},
                 {"parts summary by model, warehouse 1", Summaries::By::Model, "chexing"}}) {
            // The grouping by warehouse covers all warehouses and passes 0; the two other
            // groupings are limited to warehouse 1.
            const bool all = by == Summaries::By::Warehouse;
            const auto [pjSql, pjValues] = Summaries::parts(by, all ? 0 : 1, from, to);
            QVariantList bare;
            // Bare values follow the three UNION parts: 1, a, b for each part when limited (9
            // values), or a, b for each part when not (6 values).
            for (int i = 0; i < 3; ++i) {
                if (!all)
                    bare << 1;
                bare << a << b;
            }
            compareQuery(db, QString::fromUtf8(what), pjSql, pjValues, "lists/s",
                         byKey.arg(QLatin1String(key), all ? QString() : QStringLiteral("s.kfcode = ? AND"),
                                   all ? QString() : QStringLiteral("m.kfcode = ? AND")),
                         bare);
        }
    }
    // The follow-up list over the whole period, all mileage bands.
    {
        Care::VisitFilter f;
        f.from = QDate(2000, 1, 1);
        f.to = QDate::currentDate();
        const auto [hfSql, hfValues] = Care::dueQuery(f);
        // The hand-written statement ends at the day after f.to, so the whole last day counts.
        compareQuery(db, QStringLiteral("follow-up visits due"), hfSql, hfValues, "lists/s",
                     "SELECT r.cpcode, r.model, r.khmc, r.lxr1, r.lxphone1, r.bclc, r.wx_date, r.wx_no, e.js_date, e.sjjine, r.recname, "
                     "r.vincode, r.fdjcode, r.khcode FROM wx_receive r JOIN wx_expense e ON e.wx_no = r.wx_no WHERE r.hfbj = 1 AND "
                     "r.wxjd = '已结' AND e.jszt = '已结' AND e.js_date >= ? AND e.js_date < ? ORDER BY e.js_date",
                     {f.from.toString(Qt::ISODate), f.to.addDays(1).toString(Qt::ISODate)});
    }
    // The other lists of stock, transfers, the repair cost check and customer care, each against
    // its own statement run bare.
    {
        const QDate to = QDate::currentDate(), yearAgo = to.addYears(-1);
        const auto [pdSql, pdValues] = StockMaintenance::stocktakeQuery(1, {}, {});
        compareQuery(db, QStringLiteral("stocktake sheet, warehouse 1"), pdSql, pdValues, "lists/s");
        const auto [xzSql, xzValues] = StockMaintenance::correctionsQuery(2, {}, {}, {}, {}, {});
        compareQuery(db, QStringLiteral("stock corrections, warehouse 2"), xzSql, xzValues, "lists/s");
        const auto [waitSql, waitValues] = Transfers::pendingQuery();
        compareQuery(db, QStringLiteral("transfers awaiting execution"), waitSql, waitValues, "lists/s");
        const auto [dbSql, dbValues] = Transfers::linesQuery(1, 0, {}, yearAgo, to);
        compareQuery(db, QStringLiteral("transfer lines out of warehouse 1, a year"), dbSql, dbValues, "lists/s");
        // The first part of warehouse 1 by code; value() of an empty result gives empty code and
        // area.
        const QVariantList part = Sql::rows(db, "SELECT pjcode, parea FROM pjkctabx WHERE kfcode = 1 ORDER BY pjcode LIMIT 1").value(0);
        const auto [mvSql, mvValues] = Movements::partQuery(1, part.value(0).toString(), part.value(1).toString());
        compareQuery(db, QStringLiteral("one part's movements, warehouse 1"), mvSql, mvValues, "lists/s");
        const auto [zxSql, zxValues] = Movements::slowFastQuery(1, yearAgo, to, yearAgo, to, 3, false);
        compareQuery(db, QStringLiteral("slow-moving parts, warehouse 1, a year"), zxSql, zxValues, "lists/s");
        const auto [cbSql, cbValues] = Reconciliation::ordersQuery(yearAgo, to, {}, {}, {});
        compareQuery(db, QStringLiteral("repair cost check, a year of orders"), cbSql, cbValues, "lists/s");
        const auto [hfSql, hfValues] = Care::visitsQuery(yearAgo, to, {}, {}, {});
        compareQuery(db, QStringLiteral("follow-up calls, a year"), hfSql, hfValues, "lists/s");
        Care::AppointmentFilter yy;
        yy.from = yearAgo;
        yy.to = to;
        const auto [yySql, yyValues] = Care::appointmentsQuery(yy);
        compareQuery(db, QStringLiteral("appointments, a year"), yySql, yyValues, "lists/s");
        Care::ComplaintFilter ts;
        ts.from = yearAgo;
        ts.to = to;
        const auto [tsSql, tsValues] = Care::complaintsQuery(ts);
        compareQuery(db, QStringLiteral("complaints, a year"), tsSql, tsValues, "lists/s");
    }
    // The cashier's lists: orders waiting, settled orders over every date, the records of a year.
    {
        // Every filter is empty; only the records list is limited to the year up to today.
        const auto [waitSql, waitValues] = Cashier::waitingQuery({}, {}, {}, {});
        compareQuery(db, QStringLiteral("cashier, waiting orders"), waitSql, waitValues, "lists/s");
        const auto [settledSql, settledValues] = Cashier::settledQuery({});
        compareQuery(db, QStringLiteral("settled orders, all"), settledSql, settledValues, "lists/s");
        const auto [recordSql, recordValues] = Cashier::recordsQuery({}, {}, {}, QDate::currentDate().addYears(-1), QDate::currentDate());
        compareQuery(db, QStringLiteral("cashier records, a year"), recordSql, recordValues, "lists/s");
    }
    // The spreadsheet imports, on files and SQLite shops of their own (once, in the SQLite table).
    if (only.isEmpty() && Connection::engine(db) == Engine::Sqlite)
        ImportBench::run(out, rounds, QCoreApplication::applicationFilePath());
    // Skipped with --quick or --only. The shared stock boost gives every worker's sales enough
    // quantity in warehouse 1.
    if (!args.contains("--quick") && only.isEmpty()) {
        // Stock for every writer's sales.
        Sql::exec(db, "UPDATE pjkctabx SET qty = qty + 100000 WHERE kfcode = 1");
        // A blank line ends the main table, so the concurrency tables print on their own; the
        // header printed again afterwards resumes the main table.
        out << Qt::endl;
        concurrency(db, dir, 3);
        out << Qt::endl;
        workshopConcurrency(db, dir, 3);
        out << Qt::endl << "| benchmark | ours | limit | ours / limit |" << Qt::endl << "|---|---|---|---|" << Qt::endl;
    }
    // --documents-only stops here, before the list, export, text and memory benchmarks, and still
    // prints the below-target list.
    if (args.contains("--documents-only"))
        return finish();
    // Lists: the model's load vs a bare SELECT of the same rows.
    for (const ListDefinition &def : {Parts::list(), Parties::customers().list, Ledger::list()}) {
        // The row count comes from wrapping the list's statement as a subquery; it runs before
        // timing and also labels the row.
        const int rows = Sql::value(db, "SELECT count(*) FROM (" + def.sql + ") n").toInt();
        compare(
            QStringLiteral("open list %1 (%2 rows)").arg(def.name).arg(rows),
            [&] {
                // Thousands of rows per second: 50000 rows loaded in 0.25 s give 200 k rows/s.
                // These rows are judged against 70 % by their "open list" name.
                return rows / 1000.0 / seconds([&] {
                    RowsModel model(def.columns);
                    model.load(db, def.sql);
                });
            },
            [&] {
                return rows / 1000.0 / seconds([&] {
                    QSqlQuery q(db);
                    q.setForwardOnly(true);
                    q.exec(def.sql);
                    const int n = q.record().count();
                    while (q.next())
                        for (int i = 0; i < n; ++i)
                            q.value(i);
                });
            },
            "k rows/s");
    }
    // The first screen of the parts catalog: its first rows in the model and 40 of them drawn
    // while the rest is still to be read, against the bare query stopped after its first 40 rows.
    {
        const ListDefinition def = Parts::list();
        const int rows = Sql::value(db, "SELECT count(*) FROM pjdata").toInt();
        // An empty type thrown only to leave load from inside its callback once the first screen
        // is read; the catch below swallows it and nothing else.
        struct Shown
        {
        };
        compare(
            QStringLiteral("first screen of the parts list (%1 rows)").arg(rows),
            [&] {
                // Timed to the moment the first screen is drawn; reading the rest (and, on
                // PostgreSQL, letting it go) is the next row's matter.
                qint64 shownAt = 0;
                QElapsedTimer clock;
                clock.start();
                RowsModel model(def.columns);
                try {
                    // The callback passed to load reads every cell of the first 40 rows, or of
                    // fewer if fewer are loaded, then records the time and throws Shown, so the
                    // rest of the load is left undone.
                    model.load(db, def.sql, {}, {}, [&] {
                        for (int r = 0; r < qMin(40, model.rowCount()); ++r)
                            for (int c = 0; c < model.columnCount(); ++c)
                                model.data(model.index(r, c));
                        shownAt = clock.nsecsElapsed();
                        throw Shown{};
                    });
                } catch (const Shown &) {
                }
                // Screens per second from the nanoseconds to the first screen: 20 ms gives 50
                // screens/s. qMax keeps a zero time from dividing by zero.
                return 1e9 / double(qMax<qint64>(1, shownAt));
            },
            [&] {
                return 1 / seconds([&] {
                    QSqlQuery q(db);
                    q.setForwardOnly(true);
                    q.exec(def.sql);
                    const int n = q.record().count();
                    // Stops after 40 rows or at the end of the result, whichever comes first.
                    for (int r = 0; r < 40 && q.next(); ++r)
                        for (int i = 0; i < n; ++i)
                            q.value(i);
                });
            },
            "screens/s");
    }
    // Export of 60,000 rows vs a plain CSV loop over the same values.
    {
        // Loads at most 60000 rows of the parts list and copies its stored values, row by row,
        // into plain lists.
        RowsModel model(Parts::list().columns);
        model.load(db, Parts::list().sql + " LIMIT 60000");
        QList<QVariantList> rows;
        for (int r = 0; r < model.rowCount(); ++r) {
            QVariantList values;
            for (int f = 0; f < model.fields().size(); ++f)
                values << model.store().value(r, f);
            rows << values;
        }
        // Repeats rows until there are 60000: 25000 rows become 50000, then 60000 by adding the
        // first 10000 again. An empty list stays empty, and the row is then labelled 0 rows.
        while (rows.size() < 60000 && !rows.isEmpty())
            rows << rows.mid(0, qMin<qsizetype>(rows.size(), 60000 - rows.size()));
        // A store rebuilt from the padded rows. The .xls side writes this store with the model's
        // columns, and the CSV side writes the same rows.
        const RowStore store = RowStore::fromRows(model.fields(), rows);
        QTemporaryDir tmp;
        // Thousands of rows, for a rate in k rows/s.
        const double n = rows.size() / 1000.0;
        compare(
            QStringLiteral("export %1 rows (.xls vs .csv)").arg(rows.size()),
            [&] { return n / seconds([&] { GridExport::writeFile(tmp.filePath("p.xls"), model.columns(), store); }); },
            [&] {
                return n / seconds([&] {
                    // The CSV side writes each value's text followed by a comma and rewrites the
                    // file on each run. Both files live in the temporary directory, which is
                    // removed when it goes out of scope.
                    QFile f(tmp.filePath("p.csv"));
                    f.open(QIODevice::WriteOnly);
                    QTextStream s(&f);
                    for (const QVariantList &r : rows) {
                        for (const QVariant &v : r)
                            s << v.toString() << ',';
                        s << '\n';
                    }
                });
            },
            "k rows/s");
    }
    // Text helpers per million calls (the limit: copying the text).
    {
        const QString name = QStringLiteral("机油滤清器（卡罗拉）A6");
        // sink adds up the lengths returned by each call.
        int sink = 0;
        // Each run makes a million calls, so 1 / seconds is millions of calls per second: 0.25 s
        // gives 4.0 M/s.
        compare(
            "PinyinInitials, 1M calls", [&] { return 1 / seconds([&] { sink += int(PinyinInitials(name).size()); }, 1000000); },
            [&] { return 1 / seconds([&] { sink += int(QString(name).size()); }, 1000000); }, "M/s");
        compare(
            "AmountInCapitals, 1M calls",
            [&] { return 1 / seconds([&] { sink += int(AmountInCapitals(Currency::fromUnits(123456789)).size()); }, 1000000); },
            [&] { return 1 / seconds([&] { sink += int(QString::number(12345.6789, 'f', 2).size()); }, 1000000); }, "M/s");
        // Reads sink after all the runs; it prints an empty string at most, so the output is the
        // same whatever the sum is.
        if (sink == 42)
            out << "";
    }
    // An --only run ends here, since the memory figures below are not named benchmarks.
    if (!only.isEmpty())
        return finish();
    // Peak memory with the parts list loaded, vs an empty database (separate processes).
    {
        // Runs this program again in --memory mode on a shop directory and returns its output
        // split on spaces: the row count, then the peak in kB.
        auto peak = [&](const QString &shop) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(), {"--memory", "--dir", shop});
            p.waitForFinished(600000);
            return QString::fromLatin1(p.readAllStandardOutput()).split(' ');
        };
        // A new, empty SQLite shop in a temporary directory, the baseline for memory with no
        // parts.
        QTemporaryDir empty;
        DatabaseSetup::createSqliteFile(empty.filePath("VEVevuve.zid"), nullptr);
        const QStringList withShop = peak(dir), withoutShop = peak(empty.path());
        // kB divided by 1024 gives MiB, so 524288 kB shows as 512 MiB. A missing or unreadable
        // field reads as 0.
        out << "| peak memory, parts list open (" << withShop.value(0) << " rows) | " << withShop.value(1).trimmed().toLong() / 1024
            << " MiB | " << withoutShop.value(1).trimmed().toLong() / 1024 << " MiB (empty) | — |" << Qt::endl;
    }
    // The program itself: memory of the window just logged in, and with the parts catalog open.
    {
        QProcess p;
        // Runs the GUI benchmark program found next to this one on the same shop. Its output is
        // read as three space-separated fields: rows, kB after login, and kB with the catalog
        // open.
        p.start(QCoreApplication::applicationDirPath() + "/garagebench-gui", {"--dir", dir});
        p.waitForFinished(600000);
        const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).split(' ');
        // With fewer than three fields, nothing is printed for this row.
        if (f.size() >= 3) {
            const long before = f.at(1).toLong() / 1024, after = f.at(2).trimmed().toLong() / 1024;
            out << "| memory of garagedesk, parts catalog open (" << f.at(0) << " rows) | " << after << " MiB | " << before
                << " MiB (logged in) | +" << after - before << " MiB |" << Qt::endl;
        }
    }
    return finish();
}
