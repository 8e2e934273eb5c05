// garagectl: the core of garagedesk from the command line.
#include "core/connection.h"
#include "demo/demoshop.h"
#include "exchange/gridexport.h"
#include "admin/integrity.h"
#include "core/lists.h"
#include "printing/paint/reportpainter.h"
#include "printing/printing.h"
#include "admin/databasesetup.h"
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
    explicit Progress(const char *what) : m_what(what), m_terminal(isatty(fileno(stderr)) == 1) { m_clock.start(); }
    ~Progress()
    {
        if (m_drawn)
            err() << "\r\033[K" << Qt::flush;
    }
    void operator()(int done, int total)
    {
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

int fail(const QString &message)
{
    err() << "garagectl: " << message << Qt::endl;
    return 1;
}

int init()
{
    const ConnectionSettings s = AppSettings::connection();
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
        if (Schema::storedVersion(Connection::database()) > 0)
            return fail(QStringLiteral("the database already holds a schema"));
        DatabaseSetup::create(Connection::database());
    } catch (const SqlError &e) {
        return fail(QString::fromStdString(e.what()));
    }
    out() << "created the schema in " << s.database << Qt::endl;
    return 0;
}

int info()
{
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        return fail(error);
    const QSqlDatabase db = Connection::database();
    try {
        out() << "schema version: " << Schema::storedVersion(db) << Qt::endl;
        for (const QString &t : Schema::userTableNames())
            out() << t << '\t'
                  << Sql::value(db, QStringLiteral("SELECT count(*) FROM ") + t).toLongLong()
                  << Qt::endl;
    } catch (const SqlError &e) {
        return fail(QString::fromStdString(e.what()));
    }
    return 0;
}

int settings()
{
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        return fail(error);
    const QSqlDatabase db = Connection::database();
    try {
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
    if (templateName.isEmpty() || pdf.isEmpty())
        return fail(QStringLiteral("print needs --template NAME and --pdf FILE"));
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        return fail(error);
    const QSqlDatabase db = Connection::database();
    try {
        Report::Template t;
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
    const ListDefinition *def = Lists::find(name);
    if (!def)
        return fail(QStringLiteral("no list named \"%1\"; lists: %2").arg(name, Lists::names().join(QStringLiteral(", "))));
    if (file.isEmpty())
        return fail(QStringLiteral("export needs --out FILE"));
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        return fail(error);
    try {
        RowsModel model(def->columns);
        model.load(Connection::database(), def->sql);
        GridExport::Result r;
        {
            Progress progress("rows");
            r = GridExport::writeFile(file, model, [&](int done, int total) { progress(done, total); });
        }
        if (!r.ok)
            return fail(r.message);
        out() << "wrote " << model.rowCount() << " rows to " << file << Qt::endl;
    } catch (const SqlError &e) {
        return fail(QString::fromStdString(e.what()));
    }
    return 0;
}

int check()
{
    QString error;
    if (!Connection::open(AppSettings::connection(), &error))
        return fail(error);
    try {
        const QStringList problems = Integrity::problems(Connection::database());
        for (const QString &p : problems)
            out() << p << Qt::endl;
        out() << (problems.isEmpty() ? "no problems found" : "problems found: ") ;
        if (!problems.isEmpty())
            out() << problems.size();
        out() << Qt::endl;
        return problems.isEmpty() ? 0 : 3;
    } catch (const SqlError &e) {
        return fail(QString::fromStdString(e.what()));
    }
}

int demo(const QString &sizeName, quint32 seed)
{
    if (sizeName != QLatin1String("small") && sizeName != QLatin1String("large"))
        return fail(QStringLiteral("--size is small or large"));
    const ConnectionSettings s = AppSettings::connection();
    QString error;
    if (!s.isPostgres() && !QFileInfo::exists(Connection::dataFilePath())) {
        if (!DatabaseSetup::createSqliteFile(Connection::dataFilePath(), &error))
            return fail(error);
    }
    if (!Connection::open(s, &error))
        return fail(error);
    const QSqlDatabase db = Connection::database();
    try {
        if (Schema::storedVersion(db) == 0)
            DatabaseSetup::create(db);
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM pjdata")).toInt() > 0 ||
            Sql::value(db, QStringLiteral("SELECT count(*) FROM rkmxsum")).toInt() > 0)
            return fail(QStringLiteral("the database already holds a shop; use an empty one"));
        const bool sqlite = Connection::engine(db) == Engine::Sqlite;
        if (sqlite) { // a generator, not a shop at work: no journal on disk, no waiting for it
            Sql::exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
            Sql::exec(db, QStringLiteral("PRAGMA journal_mode=MEMORY"));
            Sql::exec(db, QStringLiteral("PRAGMA cache_size=-262144"));
        }
        QElapsedTimer timer;
        timer.start();
        DemoShop::Summary sum;
        {
            Progress progress("documents");
            sum = DemoShop::generate(db, sizeName == QLatin1String("large") ? DemoShop::Size::large() : DemoShop::Size::small(),
                                     seed, [&](int done, int total) { progress(done, total); });
        }
        if (sqlite)
            Sql::exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
        out() << "demo shop: " << sum.documents << " documents, " << sum.lines << " lines in " << timer.elapsed() / 1000.0
              << " s; log in as 100 with an empty password" << Qt::endl;
    } catch (const SqlError &e) {
        return fail(QString::fromStdString(e.what()));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Printing to PDF lays out text with real fonts: a GUI application, on no screen at all.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Areas::registerAll();
    QCoreApplication::setApplicationName(QStringLiteral("garagectl"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "garagedesk from the command line.\n\n"
        "Commands:\n"
        "  init   create the database (the data file beside the program, or the schema on the\n"
        "         PostgreSQL server named in garagedesk.ini)\n"
        "  info   print the schema version and the row count of every table\n"
        "  settings  print the settings rows (softsetup, softcheck)\n"
        "  print  --template NAME --pdf FILE: a print template against its sample data, as PDF\n"
        "  export --query NAME --out FILE: one of the program's lists as a spreadsheet (.xls)\n"
        "  check  report broken invariants (party totals, entries, stock rows); exit 3 when any\n"
        "  demo   --size small|large [--seed N]: fill an empty database with a made-up shop"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("dir"),
                      QStringLiteral("the program folder (data file and garagedesk.ini)"),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("template"), QStringLiteral("print template name"), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("PDF file to write"), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("query"), QStringLiteral("list name"), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("spreadsheet file to write"), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("demo shop size"), QStringLiteral("small|large"), QStringLiteral("small")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("demo shop seed"), QStringLiteral("N"), QStringLiteral("20130506")});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("init | info | settings | print | export | check | demo"));
    parser.process(app);
    if (parser.isSet(QStringLiteral("dir")))
        AppSettings::setProgramDir(QFileInfo(parser.value(QStringLiteral("dir"))).absoluteFilePath());

    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    if (command == QLatin1String("init"))
        return init();
    if (command == QLatin1String("info"))
        return info();
    if (command == QLatin1String("settings"))
        return settings();
    if (command == QLatin1String("demo")) {
        bool ok = false;
        const quint32 seed = parser.value(QStringLiteral("seed")).toUInt(&ok);
        if (!ok)
            return fail(QStringLiteral("--seed takes a whole number from 0 to 4294967295, not \"%1\"").arg(parser.value(QStringLiteral("seed"))));
        return demo(parser.value(QStringLiteral("size")), seed);
    }
    if (command == QLatin1String("check"))
        return check();
    if (command == QLatin1String("export"))
        return exportList(parser.value(QStringLiteral("query")), parser.value(QStringLiteral("out")));
    if (command == QLatin1String("print"))
        return print(parser.value(QStringLiteral("template")), parser.value(QStringLiteral("pdf")));
    parser.showHelp(2);
}
