// garagectl: the core of garagedesk from the command line.
#include "admin/backupcopy.h"
#include "core/connection.h"
#include "demo/demoshop.h"
#include "exchange/gridexport.h"
#include "admin/integrity.h"
#include "core/lists.h"
#include "exchange/spreadsheet.h"
#include "masterdata/imports.h"
#include "purchasing/inboundimport.h"
#include "printing/basetemplates.h"
#include "reports/catalog.h"
#include "printing/paint/reportpainter.h"
#include "printing/printing.h"
#include "admin/databasesetup.h"
#include "core/safefile.h"
#include "core/schema.h"
#include "core/settings.h"
#include "shell/areas.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

// One stream per standard channel, made on first use and kept for the run, so every message goes
// through the same buffer.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// One line that rewrites itself on a terminal, at most ten times a second; nothing at all when
// the output goes to a file or a pipe (the summary says what was done).
class Progress
{
public:
    // m_terminal is fixed when the object is built: only a stderr that is a terminal ever gets a
    // progress line.
    explicit Progress(const char *what) : m_what(what), m_terminal(isatty(fileno(stderr)) == 1) { m_clock.start(); }
    ~Progress()
    {
        // Clears the line it drew, so the summary that follows starts at column 0 on a clean line.
        if (m_drawn)
            err() << "\r\033[K" << Qt::flush;
    }
    void operator()(int done, int total)
    {
        // Off a terminal nothing is drawn. On a terminal a call within 100 ms of the last draw is
        // skipped, except the final one (done equal to total), which always draws. m_last starting
        // at -1000 lets the first call draw at once.
        if (!m_terminal || (done < total && m_clock.elapsed() - m_last < 100))
            return;
        m_last = m_clock.elapsed();
        m_drawn = true;
        err() << "\r" << done << "/" << total << ' ' << m_what << Qt::flush;
    }

private:
    const char *m_what;
    bool m_terminal;
    bool m_drawn = false;
    QElapsedTimer m_clock;
    qint64 m_last = -1000;
};

// Prefixes the program's name and returns 1, the exit code of every plain failure here.
int fail(const QString &message)
{
    err() << "garagectl: " << message << Qt::endl;
    return 1;
}

// The one answer to an output that would overwrite the shop's own data.
QString shopFileRefused(const QString &file)
{
    return QStringLiteral("%1 is one of the shop's own files (database, journal, settings, log); choose another file").arg(file);
}

// Before anything is read: the output's format from its extension.
QString unknownFormat(const QString &file)
{
    // Checked before any connection opens, so a wrong extension costs no database work.
    return GridExport::formatOf(file) ? QString()
                                      : QStringLiteral("%1: the format is taken from the extension: .xls, .xlsx or .csv").arg(file);
}

// What an .xls could not hold: said, with the way out.
void sayAltered(const GridExport::Result &r)
{
    // Only a count above 0 is reported; the file has already been written by then.
    if (r.altered > 0)
        err() << "garagectl: " << r.altered
              << " cells lost characters (not in code page 936, or or a text cut at the record limit of 2,080 bytes); .xlsx or .csv keeps every text" << Qt::endl;
}

int init()
{
    // A bad garagedesk.ini stops here, before the driver choice below could fall to SQLite.
    const ConnectionSettings s = AppSettings::connection();
    if (!s.problem.isEmpty()) // a typo in garagedesk.ini never falls back to a local file
        return fail(s.problem);
    // SQLite: the data file is created in the shop's folder, with no connection opened first.
    if (!s.isPostgres()) {
        QString error;
        if (!DatabaseSetup::createSqliteFile(Connection::dataFilePath(), &error))
            return fail(error);
        out() << "created " << Connection::dataFilePath() << Qt::endl;
        return 0;
    }
    QString error;
    if (!Connection::open(s, &error))
        return fail(error);
    try {
        // Any stored version above 0 means a schema is there, and the command refuses rather than
        // create over it.
        if (Schema::storedVersion(Connection::database()) > 0)
            return fail(QStringLiteral("the database already holds a schema"));
        DatabaseSetup::create(Connection::database());
    } catch (const SqlError &e) {
        return fail(QString::fromStdString(e.what()));
    }
    out() << "created the schema in " << s.database << Qt::endl;
    return 0;
}

// The settings' problem text is not checked here; it goes with the rest to Connection::open.
int info()
{
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        return fail(error);
    const QSqlDatabase db = Connection::database();
    // Everything read first: a file that cannot be read says so before anything is printed.
    QStringList lines;
    // Each count runs its own SELECT on a table name from the schema's list; a failure in any of
    // them aborts the whole output with exit 1.
    try {
        lines << QStringLiteral("shop's folder: %1").arg(AppSettings::dataDir());
        lines << QStringLiteral("schema version: %1").arg(Schema::storedVersion(db));
        for (const QString &t : Schema::userTableNames())
            lines << t + QLatin1Char('\t') + QString::number(Sql::value(db, QStringLiteral("SELECT count(*) FROM ") + t).toLongLong());
    } catch (const SqlError &e) {
        return fail(QStringLiteral("cannot read the database: ") + QString::fromStdString(e.what()));
    }
    for (const QString &l : lines)
        out() << l << Qt::endl;
    return 0;
}

int settings()
{
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        return fail(error);
    const QSqlDatabase db = Connection::database();
    try {
        // Prints every column of every row of the two settings tables as table.column=value,
        // leaving out the surrogate key id.
        for (const QString &table : {QStringLiteral("softsetup"), QStringLiteral("softcheck")}) {
            QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT * FROM ") + table);
            while (q.next()) {
                const QSqlRecord r = q.record();
                for (int i = 0; i < r.count(); ++i)
                    if (r.fieldName(i) != QLatin1String("id"))
                        out() << table << '.' << r.fieldName(i) << '=' << r.value(i).toString() << Qt::endl;
            }
        }
    } catch (const SqlError &e) {
        return fail(QString::fromStdString(e.what()));
    }
    return 0;
}

int print(const QString &templateName, const QString &pdf)
{
    // The argument and output checks run before the connection opens.
    if (templateName.isEmpty() || pdf.isEmpty())
        return fail(QStringLiteral("print needs --template NAME and --pdf FILE"));
    if (SafeFile::namesShopFile(pdf))
        return fail(shopFileRefused(pdf));
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        return fail(error);
    const QSqlDatabase db = Connection::database();
    try {
        Report::Template t;
        // A template that cannot be loaded is reported with load's own message before the job is
        // prepared from the template's sample data.
        if (!Printing::load(db, templateName, &t, &error))
            return fail(error);
        Printing::Job job = Printing::prepare(db, templateName, Printing::sampleData(db, templateName), {});
        if (!ReportPainter::writePdf(pdf, job.pages(), &error))
            return fail(error);
    } catch (const SqlError &e) {
        return fail(QString::fromStdString(e.what()));
    }
    out() << "wrote " << pdf << Qt::endl;
    return 0;
}

int exportList(const QString &name, const QString &file)
{
    // The checks run in an order that needs no database: the list name, the output name, the
    // shop-file refusal, then the extension.
    const ListDefinition *def = Lists::find(name);
    if (!def)
        return fail(QStringLiteral("no list named \"%1\"; lists: %2").arg(name, Lists::names().join(QStringLiteral(", "))));
    if (file.isEmpty())
        return fail(QStringLiteral("export needs --out FILE"));
    if (SafeFile::namesShopFile(file))
        return fail(shopFileRefused(file));
    if (const QString unknown = unknownFormat(file); !unknown.isEmpty())
        return fail(unknown);
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        return fail(error);
    try {
        RowsModel model(def->columns);
        model.load(Connection::database(), def->sql);
        GridExport::Result r;
        {
            // Scoped to this block so that its destructor clears the progress line before the
            // summary or an error is printed.
            Progress progress("rows");
            r = GridExport::writeFile(file, model, [&](int done, int total) { progress(done, total); });
        }
        if (!r.ok)
            return fail(r.message);
        sayAltered(r);
        out() << "wrote " << model.rowCount() << " rows to " << file << Qt::endl;
    } catch (const SqlError &e) {
        return fail(QString::fromStdString(e.what()));
    }
    return 0;
}

// Exit 2 marks arguments that cannot name a report, including a warehouse number the database
// lacks; exit 1 marks a failed connection, query or write.
int report(const QString &name, const QString &fromText, const QString &toText, const QString &warehouse, const QString &xls, const QString &pdf)
{
    const ReportDefinition *def = ReportCatalog::find(name);
    if (!def) {
        QStringList names;
        for (const ReportDefinition &r : ReportCatalog::all())
            names << r.command;
        return fail(QStringLiteral("no report named \"%1\"; reports: %2").arg(name, names.join(QStringLiteral(", "))));
    }
    // Arguments that cannot name a report are said with exit 2, never answered by an empty one.
    const auto wrong = [](const QString &message) {
        fail(message);
        return 2;
    };
    // Both dates must parse as ISO dates, and from may equal to, which covers a single day.
    const QDate from = QDate::fromString(fromText, Qt::ISODate), to = QDate::fromString(toText, Qt::ISODate);
    if (!from.isValid() || !to.isValid())
        return wrong(QStringLiteral("report needs --from and --to as yyyy-MM-dd"));
    if (from > to)
        return wrong(QStringLiteral("--from %1 is after --to %2").arg(fromText, toText));
    bool ok = true;
    // An empty warehouse gives 0. Text such as "abc" clears ok, and "0" parses to 0, which a
    // warehouse report rejects as no code.
    const int kfcode = warehouse.isEmpty() ? 0 : warehouse.toInt(&ok);
    if (!def->warehouse && !warehouse.isEmpty())
        return wrong(QStringLiteral("%1 covers every warehouse: it takes no --warehouse").arg(name));
    if (!ok || (def->warehouse && kfcode == 0))
        return wrong(QStringLiteral("%1 needs --warehouse CODE (a warehouse's number)").arg(name));
    // Equal emptiness means both outputs or neither were given; exactly one is required.
    if (xls.isEmpty() == pdf.isEmpty())
        return wrong(QStringLiteral("report needs either --out FILE (.xls, .xlsx, .csv) or --pdf FILE"));
    for (const QString &file : {xls, pdf})
        if (!file.isEmpty() && SafeFile::namesShopFile(file))
            return wrong(shopFileRefused(file));
    if (!xls.isEmpty())
        if (const QString unknown = unknownFormat(xls); !unknown.isEmpty())
            return wrong(unknown);
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        return fail(error);
    try {
        // A given code is looked up first, so that an unknown warehouse is an argument error with
        // exit 2 rather than an empty report.
        if (kfcode != 0 && Sql::value(Connection::database(), QStringLiteral("SELECT count(*) FROM depot WHERE kfcode = ?"), {kfcode}).toInt() == 0)
            return wrong(QStringLiteral("no warehouse numbered %1").arg(kfcode));
    } catch (const SqlError &e) {
        return fail(QString::fromStdString(e.what()));
    }
    try {
        RowsModel model(def->columns);
        const auto [sql, values] = def->query(from, to, kfcode);
        model.load(Connection::database(), sql, values);
        // Spreadsheet output returns here; the rest lays out the same model as a printed list.
        if (!xls.isEmpty()) {
            const GridExport::Result r = GridExport::writeFile(xls, model);
            if (!r.ok)
                return fail(r.message);
            sayAltered(r);
            out() << "wrote " << model.rowCount() << " rows to " << xls << Qt::endl;
            return 0;
        }
        QList<Report::ListColumn> columns;
        // Only visible columns are printed; Auto-format columns get a width of 32, all others 22.
        for (const RowsModel::Column &c : def->columns)
            if (c.visible)
                columns << Printing::listColumn(c, c.format == RowsModel::Format::Auto ? 32.0 : 22.0);
        QString filters = QStringLiteral("%1 至 %2").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        // The warehouse's name, trimmed, goes in front of the date range, separated from it by two
        // spaces.
        if (kfcode != 0)
            filters = QStringLiteral("仓库：%1  ").arg(Sql::value(Connection::database(), QStringLiteral("SELECT max(kfname) FROM depot WHERE kfcode = ?"),
                                                               {kfcode}).toString().trimmed()) + filters;
        const Printing::Job job = Printing::listJob(Connection::database(), def->title, filters, columns, model, false);
        if (!ReportPainter::writePdf(pdf, job.pages(), &error))
            return fail(error);
        // The row count printed is that of the job's frxlist data.
        out() << "wrote " << def->title << " (" << job.data.value(QStringLiteral("frxlist")).rows.size() << " rows) to " << pdf << Qt::endl;
    } catch (const SqlError &e) {
        return fail(QString::fromStdString(e.what()));
    }
    return 0;
}

// A sample sheet: the titles of a layout in row 1, nothing else.
int writeSample(const QStringList &titles, const QString &file)
{
    // Refuses the shop's own files, like every command that writes.
    if (SafeFile::namesShopFile(file))
        return fail(shopFileRefused(file));
    QList<RowsModel::Column> columns;
    QStringList fields;
    for (int i = 0; i < titles.size(); ++i) {
        // The field names c0, c1, … only pair each title with a column of its own.
        fields << QStringLiteral("c%1").arg(i);
        columns.append(RowsModel::Column{fields.last(), titles.at(i)});
    }
    // The RowStore holds no rows, so the sheet holds the title row alone.
    const GridExport::Result r = GridExport::writeFile(file, columns, RowStore(fields));
    if (!r.ok)
        return fail(r.message);
    out() << "wrote the sample " << file << Qt::endl;
    return 0;
}

int import(const QString &kindName, const QString &file, bool checkOnly, const QString &sample)
{
    // Maps the --kind text to the four importable kinds; matching is exact and case-sensitive.
    static const QHash<QString, Imports::Kind> kinds = {{QStringLiteral("customers"), Imports::Kind::Customers},
                                                        {QStringLiteral("vehicles"), Imports::Kind::Vehicles},
                                                        {QStringLiteral("suppliers"), Imports::Kind::Suppliers},
                                                        {QStringLiteral("parts"), Imports::Kind::Parts}};
    // inbound has a sample layout but no import, so it is served before the kind lookup, which
    // would refuse it.
    if (!sample.isEmpty() && kindName == QLatin1String("inbound"))
        return writeSample(InboundImport::titles(), sample);
    if (!kinds.contains(kindName))
        return fail(QStringLiteral("--kind takes customers, vehicles, suppliers or parts (inbound for --sample), not \"%1\"").arg(kindName));
    const Imports::Kind kind = kinds.value(kindName);
    if (!sample.isEmpty()) {
        QStringList titles;
        // The titles come in the layout's order, which gives the sample's column order.
        for (const Imports::Column &c : Imports::layout(kind))
            titles << c.title;
        return writeSample(titles, sample);
    }
    if (file.isEmpty())
        return fail(QStringLiteral("import needs --file F (or --sample F)"));
    // The spreadsheet is read before the connection opens; an unreadable one exits 2, with the
    // reader's reason when it gives one.
    const Spreadsheet::Sheet sheet = Spreadsheet::read(file);
    if (!sheet.readable) {
        err() << "garagectl: " << file << ": unreadable (.xls, .xlsx or .csv expected)" << Qt::endl;
        if (!sheet.why.isEmpty())
            err() << sheet.why << Qt::endl;
        return 2;
    }
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        return fail(error);
    Imports::Result r;
    {
        // Scoped as in exportList: the progress line is cleared before any result is printed.
        Progress progress("rows");
        r = Imports::run(Connection::database(), kind, sheet, QDateTime::currentDateTime(), checkOnly,
                         [&](int done, int total) { progress(done, total); });
    }
    // A failed import stores nothing. Its row errors go to stderr, or a general line when there
    // are none, and the exit code is 2.
    if (!r.ok) {
        for (const QString &e : std::as_const(r.errors))
            err() << e << Qt::endl;
        if (r.errors.isEmpty())
            err() << "garagectl: the import failed; nothing was stored" << Qt::endl;
        return 2;
    }
    // With --check the counts are what a real run would store; each duplicate part follows on a
    // line of its own, tab-separated.
    out() << (checkOnly ? "sound, would store " : "stored ") << r.stored << " rows, skipped " << r.skipped << " without a name";
    if (!r.duplicates.isEmpty())
        out() << ", " << r.duplicates.size() << " parts already in the catalog";
    out() << Qt::endl;
    for (const QStringList &d : std::as_const(r.duplicates))
        out() << "duplicate: " << d.join(QLatin1Char('\t')) << Qt::endl;
    return 0;
}

// Another connection holding the data is no damage: said apart, with its own exit code.
int lockedOut()
{
    err() << "garagectl: the database is in use (locked); try again" << Qt::endl;
    return 4;
}

// Exit codes: 0 for no problems, 3 for damage or broken invariants, 4 when another connection
// holds the lock, and 1 when the connection does not open.
int check(bool full)
{
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        return fail(error);
    const QSqlDatabase db = Connection::database();
    try {
        // The file itself first: a damaged file is reported as such, before any invariant.
        if (Connection::engine(db) == Engine::Sqlite) {
            QStringList damage;
            try {
                // quick_check, or integrity_check with --full; every row other than ok is a damage
                // line.
                for (const QVariantList &r : Sql::rows(db, full ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check")))
                    if (r.value(0).toString() != QLatin1String("ok"))
                        damage << r.value(0).toString();
            } catch (const SqlError &e) {
                // A busy error is thrown on to the outer handler, which turns it into exit 4; any
                // other failure of the check counts as damage itself.
                if (e.busy())
                    throw;
                damage << QString::fromStdString(e.what());
            }
            if (!damage.isEmpty()) {
                for (const QString &d : damage)
                    out() << "damaged: " << d << Qt::endl;
                out() << "the database file is damaged" << Qt::endl;
                return 3;
            }
        }
        // Reached only for a sound SQLite file or a PostgreSQL server, so invariants are judged
        // only on a file that reads.
        const QStringList problems = Integrity::problems(db);
        for (const QString &p : problems)
            out() << p << Qt::endl;
        // Two problems print "problems found: 2" on one line; none prints "no problems found".
        out() << (problems.isEmpty() ? "no problems found" : "problems found: ");
        if (!problems.isEmpty())
            out() << problems.size();
        out() << Qt::endl;
        return problems.isEmpty() ? 0 : 3;
    } catch (const SqlError &e) {
        // Busy is tested first, so a locked database is never reported as damaged.
        if (e.busy())
            return lockedOut();
        // A file whose tables cannot be read is damaged as well.
        out() << "damaged: " << QString::fromStdString(e.what()) << Qt::endl;
        return 3;
    }
}

int backup(const QString &file)
{
    // Only the SQLite data file can be copied. The settings are checked so that a typo never turns
    // into a copy of the local file, and PostgreSQL is refused.
    if (file.isEmpty())
        return fail(QStringLiteral("backup needs --out FILE"));
    const ConnectionSettings s = AppSettings::connection();
    if (!s.problem.isEmpty())
        return fail(s.problem);
    if (s.isPostgres())
        return fail(QStringLiteral("the data is on a PostgreSQL server: back it up with the server's own tools (pg_dump)"));
    if (SafeFile::namesShopFile(file))
        return fail(shopFileRefused(file));
    // The summary names r.target, the path the copy reports.
    const BackupCopy::Result r = BackupCopy::toFile(Connection::dataFilePath(), file);
    if (!r.ok)
        return fail(QStringLiteral("backup failed: ") + r.error);
    out() << "wrote " << r.target << Qt::endl;
    return 0;
}

// Any row beyond what a new database ships is the shop's: the demo never replaces it.
QString holdsAShop(const QSqlDatabase &db)
{
    // An empty list means the database holds only the rows a new one ships with. Otherwise at most
    // six table names are listed, with … when there are more.
    const QStringList tables = DatabaseSetup::tablesWithData(db);
    if (tables.isEmpty())
        return {};
    return QStringLiteral("the database already holds data (%1); the demo shop goes into an empty one")
        .arg(QStringList(tables.mid(0, 6)).join(QStringLiteral(", ")) + (tables.size() > 6 ? QStringLiteral(", …") : QString()));
}

int demo(const QString &sizeName, quint32 seed)
{
    // The size is checked before the settings, so a wrong value fails without touching the
    // database.
    if (sizeName != QLatin1String("small") && sizeName != QLatin1String("large"))
        return fail(QStringLiteral("--size is small or large"));
    const ConnectionSettings s = AppSettings::connection();
    if (!s.problem.isEmpty())
        return fail(s.problem);
    // Any size other than small or large was rejected above, so this picks one of the two.
    const DemoShop::Size size = sizeName == QLatin1String("large") ? DemoShop::Size::large() : DemoShop::Size::small();
    QElapsedTimer timer;
    timer.start();
    DemoShop::Summary sum;
    // Used by the PostgreSQL path only; the SQLite path hands its own progress callback to
    // createSqliteFile.
    auto generate = [&](const QSqlDatabase &db) {
        Progress progress("documents");
        sum = DemoShop::generate(db, size, seed, [&](int done, int total) { progress(done, total); });
    };
    QString error;
    if (s.isPostgres()) {
        if (!Connection::open(s, &error))
            return fail(error);
        const QSqlDatabase db = Connection::database();
        try {
            // A server with no schema yet gets one first, so demo works on a fresh database
            // without init.
            if (Schema::storedVersion(db) == 0)
                DatabaseSetup::create(db);
            // The rows a new database ships do not count; any other row stops the demo before
            // anything is generated.
            if (const QString held = holdsAShop(db); !held.isEmpty())
                return fail(held);
            generate(db);
        } catch (const SqlError &e) {
            return fail(QString::fromStdString(e.what()));
        }
    } else {
        // SQLite: the shop is made in a file of its own beside the target, with the fast, unsafe
        // settings of a generator, and put in place only when whole. An empty shop there (from
        // init) is replaced; a shop at work never.
        const QString target = Connection::dataFilePath();
        // An existing file is opened only to check that it holds no shop, then closed, so the
        // connection no longer holds it when createSqliteFile puts the new file in its place.
        if (QFileInfo::exists(target)) {
            if (!Connection::open(s, &error))
                return fail(error);
            try {
                if (const QString held = holdsAShop(Connection::database()); !held.isEmpty())
                    return fail(held);
            } catch (const SqlError &e) {
                return fail(QString::fromStdString(e.what()));
            }
            Connection::close();
        }
        Progress progress("documents");
        // createSqliteFile builds the whole shop and fills sum; when it fails, error carries the
        // reason.
        if (!DemoShop::createSqliteFile(target, size, seed, &sum, &error, [&](int done, int total) { progress(done, total); }))
            return fail(error);
    }
    // Elapsed milliseconds divided by 1000.0 give seconds with a fraction.
    out() << "demo shop: " << sum.documents << " documents, " << sum.lines << " lines in " << timer.elapsed() / 1000.0
          << " s; log in as 100 with an empty password" << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Printing to PDF lays out text with real fonts: a GUI application, on no screen at all.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform has to be in the environment before QGuiApplication is constructed, which is
    // why the variable is set first; a value the caller set stands.
    QGuiApplication app(argc, argv);
    Areas::registerAll();
    QCoreApplication::setApplicationName(QStringLiteral("garagectl"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "garagedesk from the command line.\n\n"
        "Commands:\n"
        "  init   create the database (the data file in the shop's folder, or the schema on the\n"
        "         PostgreSQL server named in its garagedesk.ini)\n"
        "  info   print the shop's folder, the schema version and the row count of every table\n"
        "  settings  print the settings rows (softsetup, softcheck)\n"
        "  print  --template NAME --pdf FILE: a print template against its sample data, as PDF\n"
        "  export --query NAME --out FILE: one of the program's lists as a spreadsheet, in the format\n"
        "         its extension says (.xls, .xlsx, .csv)\n"
        "  check  [--full]: a damaged file (SQLite quick_check; --full: integrity_check), then broken\n"
        "         invariants (torn documents, party totals, entries, stock rows); exit 3 when any,\n"
        "         exit 4 when another connection holds the database locked\n"
        "  backup --out FILE: an online copy of the SQLite database, checked, put in place whole\n"
        "  demo   --size small|large [--seed N]: fill an empty database with a made-up shop\n"
        "  report NAME --from DATE --to DATE [--warehouse CODE] (--out FILE | --pdf FILE): a report's\n"
        "         grid (jyrb, pjxslrfx, wxywflbb, wxgbb, pjxsywy, pjfx) as a spreadsheet or printed to PDF;\n"
        "         exit 2 on arguments that name no report (dates, warehouse, output)\n"
        "  import --kind customers|vehicles|suppliers|parts --file F [--check]: master data from a\n"
        "         spreadsheet (.xls, .xlsx, .csv); row errors on stderr, exit 2, nothing stored;\n"
        "         --check validates only; --sample F writes the kind's sample (also --kind inbound)\n\n"
        "The shop's folder (data file VEVevuve.zid, garagedesk.ini, garagedesk.log): --dir DIR, else\n"
        "$GARAGEDESK_DIR, else the program's own folder when it holds a shop, else\n"
        "~/.local/share/garagedesk."));
    QCoreApplication::setApplicationVersion(AppSettings::version());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("dir"), QStringLiteral("the shop's folder (data file and garagedesk.ini)"), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("template"), QStringLiteral("print template name"), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("PDF file to write"), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("query"), QStringLiteral("list name"), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("file to write (export, backup)"), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("full"), QStringLiteral("check: the full integrity check")});
    // size defaults to small, so demo without --size builds the small shop.
    parser.addOption({QStringLiteral("size"), QStringLiteral("demo shop size"), QStringLiteral("small|large"), QStringLiteral("small")});
    parser.addOption({QStringLiteral("from"), QStringLiteral("report: the first day"), QStringLiteral("DATE")});
    parser.addOption({QStringLiteral("to"), QStringLiteral("report: the last day"), QStringLiteral("DATE")});
    parser.addOption({QStringLiteral("warehouse"), QStringLiteral("report: the warehouse's code"), QStringLiteral("CODE")});
    parser.addOption({QStringLiteral("kind"), QStringLiteral("import: what the file holds"), QStringLiteral("KIND")});
    parser.addOption({QStringLiteral("file"), QStringLiteral("import: the spreadsheet"), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("check"), QStringLiteral("import: validate only")});
    parser.addOption({QStringLiteral("sample"), QStringLiteral("import: write the kind's sample"), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("demo shop seed"), QStringLiteral("N"), QStringLiteral("20130506")});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("init | info | settings | print | export | check | demo | import | report"));
    // process handles --help, --version and unknown options itself, exiting before any command
    // runs.
    parser.process(app);
    // The shop's folder is fixed before any command reads garagedesk.ini or the data file through
    // it.
    const AppSettings::DataDirChoice shop = AppSettings::findDataDir(parser.value(QStringLiteral("dir")));
    AppSettings::setDataDir(shop.dir, shop.source);

    const QStringList args = parser.positionalArguments();
    // A missing command gives an empty string, which matches none of the tests below.
    const QString command = args.value(0);
    if (command == QLatin1String("init"))
        return init();
    if (command == QLatin1String("info"))
        return info();
    if (command == QLatin1String("settings"))
        return settings();
    if (command == QLatin1String("demo")) {
        bool ok = false;
        // The seed defaults to the option's declared value; toUInt fails on text, on negative
        // numbers and on anything above 4294967295.
        const quint32 seed = parser.value(QStringLiteral("seed")).toUInt(&ok);
        if (!ok)
            return fail(QStringLiteral("--seed takes a whole number from 0 to 4294967295, not \"%1\"").arg(parser.value(QStringLiteral("seed"))));
        return demo(parser.value(QStringLiteral("size")), seed);
    }
    if (command == QLatin1String("backup"))
        return backup(parser.value(QStringLiteral("out")));
    if (command == QLatin1String("check"))
        return check(parser.isSet(QStringLiteral("full")));
    if (command == QLatin1String("export"))
        return exportList(parser.value(QStringLiteral("query")), parser.value(QStringLiteral("out")));
    // The report's name is the second positional argument, and --out serves as its spreadsheet
    // file.
    if (command == QLatin1String("report"))
        return report(args.value(1), parser.value(QStringLiteral("from")), parser.value(QStringLiteral("to")),
                      parser.value(QStringLiteral("warehouse")), parser.value(QStringLiteral("out")), parser.value(QStringLiteral("pdf")));
    if (command == QLatin1String("import"))
        return import(parser.value(QStringLiteral("kind")), parser.value(QStringLiteral("file")), parser.isSet(QStringLiteral("check")),
                      parser.value(QStringLiteral("sample")));
    if (command == QLatin1String("print"))
        return print(parser.value(QStringLiteral("template")), parser.value(QStringLiteral("pdf")));
    // showHelp prints the help and exits with code 2, so main never runs off its end.
    parser.showHelp(2);
}
