// garagectl: the core of garagedesk from the command line.
#include "app/connection.h"
#include "app/schema.h"
#include "app/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTextStream>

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
        if (!Schema::createSqliteFile(Connection::dataFilePath(), &error))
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
        Schema::create(Connection::database());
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("garagectl"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "garagedesk from the command line.\n\n"
        "Commands:\n"
        "  init   create the database (the data file beside the program, or the schema on the\n"
        "         PostgreSQL server named in garagedesk.ini)\n"
        "  info   print the schema version and the row count of every table\n"
        "  settings  print the settings rows (softsetup, softcheck)"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("dir"),
                      QStringLiteral("the program folder (data file and garagedesk.ini)"),
                      QStringLiteral("DIR")});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("init | info | settings"));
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
    parser.showHelp(2);
}
