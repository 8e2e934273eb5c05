#include "admin/databasesetup.h"

#include "admin/password.h"
#include "admin/permissions.h"
#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/safefile.h"
#include "core/schema.h"
#include "printing/printing.h"

#include <QDate>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <functional>

namespace DatabaseSetup {

namespace {

void insertShippedRows(const QSqlDatabase &db)
{
    // The administrator, with the empty password and every permission of the editor's list.
    Sql::exec(db,
              QStringLiteral("INSERT INTO czytab (xh, czy, czymm, bmmc, zwmc, pjfd, czyremark) "
                             "VALUES (?, ?, ?, '', '', 0, '')"),
              {QStringLiteral("100"), QStringLiteral("管理员"), Password::hash(QString())});
    for (const PermissionEntry &e : Permissions::entries())
        Sql::exec(db, QStringLiteral("INSERT INTO czy_qx (xh, qxh) VALUES (?, ?)"),
                  {QStringLiteral("100"), e.code});

    Sql::exec(db,
              QStringLiteral("INSERT INTO datedh (year_month, rk_bj, xs_bj, ll_bj, wx_bj, bj_bj, "
                             "cg_bj, db_bj, sy_bj, hf_bj, yy_bj, ts_bj) "
                             "VALUES (?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
              {DateFmt::monthOf(QDate::currentDate())});

    Sql::exec(db, QStringLiteral(
                      "INSERT INTO softsetup (jhyfbj, xsysbj, jdjt, jzrq, tcbf, bflj, tzts, dx, zx, "
                      "jg, dj, yj, zf, pjdatasetup, xtsl, jsxxbz, jsbzbj, gz_cb_lr, gz_cb_gs, "
                      "gz_je_lr, gz_je_gs, scsy, scgb, rjsm) VALUES (0, 0, 0, 0, 0, '', 30, "
                      "'clBlack', 'clBlue', 'clGreen', 'clPurple', 'clGray', 'clRed', 0, 0, '', 0, "
                      "0, 0, 0, 0, 0, 0, 0)"));
    Sql::exec(db, QStringLiteral("INSERT INTO softcheck (kcbj, rksjfs, bylc, gxtx) VALUES (1, 0, 5000, 1)"));

    QFile csv(QStringLiteral(":/data/c_city.csv"));
    if (!csv.open(QIODevice::ReadOnly))
        throw SqlError(QStringLiteral("c_city.csv missing from the program"));
    QTextStream in(&csv);
    in.setEncoding(QStringConverter::Utf8);
    in.readLine(); // header
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO C_city (sheng, shi) VALUES (?, ?)"));
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char(','));
        if (f.size() < 2)
            continue;
        q.addBindValue(f.at(0).trimmed());
        q.addBindValue(f.at(1).trimmed());
        if (!q.exec())
            throw SqlError(QStringLiteral("C_city: ") + q.lastError().text());
    }
}

} // namespace

namespace {
struct Step
{
    int version;
    std::function<void(const QSqlDatabase &)> change;
};

// The versions after the first, in order.
const QList<Step> &steps()
{
    static const QList<Step> all = {
        {2, [](const QSqlDatabase &db) { Printing::installBaseTemplates(db); }}, // the shipped print templates
        // A part's key takes in its cost price when stock is kept by cost lot.
        {3, [](const QSqlDatabase &db) {
             Sql::exec(db, QStringLiteral("DROP INDEX IF EXISTS ix_pjdata_26"));
             Sql::exec(db, QStringLiteral("CREATE UNIQUE INDEX ix_pjdata_key ON pjdata (pjcode, parea, costprice)"));
         }},
        // A warehouse's stock in part order straight from an index: the part searches of the
        // document screens neither scan nor sort the whole stock.
        {4, [](const QSqlDatabase &db) {
             Sql::exec(db, QStringLiteral("CREATE INDEX ix_pjkctabx_warehouse ON pjkctabx (kfcode, pjcode)"));
         }},
        // A plate names one vehicle.
        {5, [](const QSqlDatabase &db) {
             Sql::exec(db, QStringLiteral("CREATE UNIQUE INDEX ix_carinfo_plate ON carinfo (cpcode)"));
         }},
        // An order holds each labour item once.
        {6, [](const QSqlDatabase &db) {
             Sql::exec(db, QStringLiteral("CREATE UNIQUE INDEX ix_wx_xmtab_item ON wx_xmtab (wx_no, xmdm)"));
         }},
        // The repair slips label the fuel level as such; a slip the user has changed stays his.
        {7, [](const QSqlDatabase &db) { Printing::refreshShippedTemplates(db); }},
        // One set of charges, one cashier record per order; one parts line per part.
        {8, [](const QSqlDatabase &db) {
             Sql::exec(db, QStringLiteral("CREATE UNIQUE INDEX ix_wx_expense_order ON wx_expense (wx_no)"));
             Sql::exec(db, QStringLiteral("CREATE UNIQUE INDEX ix_wx_sygl_order ON wx_sygl (wx_no)"));
             Sql::exec(db, QStringLiteral("CREATE UNIQUE INDEX ix_wx_pjmx_part ON wx_pjmx (wx_no, pjcode, parea)"));
             // A customer's member cards, looked up for every order at the cashier.
             Sql::exec(db, QStringLiteral("CREATE INDEX ix_hyda_customer ON hyda (khcode)"));
             // Document lines by part: what a part sold, took or received (the purchase proposal,
             // a customer's bought total, the receipt history).
             Sql::exec(db, QStringLiteral("CREATE INDEX ix_pjxsmx_part ON pjxsmx (pjcode, parea)"));
             Sql::exec(db, QStringLiteral("CREATE INDEX ix_pjllmx_part ON pjllmx (pjcode, parea)"));
             Sql::exec(db, QStringLiteral("CREATE INDEX ix_rkmx_part ON rkmx (pjcode, parea)"));
         }},
        // Transfers print on a shipped 调拨单; queries round as the program does; the movement
        // analyses read transfers by warehouse and day.
        {9, [](const QSqlDatabase &db) {
             Printing::installBaseTemplates(db);
             if (Connection::engine(db) == Engine::Postgres)
                 Sql::exec(db, Connection::postgresRound2());
             Sql::exec(db, QStringLiteral("CREATE INDEX ix_dbmx_from ON dbmx (ykfcode, db_date)"));
             Sql::exec(db, QStringLiteral("CREATE INDEX ix_dbmx_to ON dbmx (xkfcode, db_date)"));
         }},
        // The reports read settlements by their date.
        {10, [](const QSqlDatabase &db) {
             Sql::exec(db, QStringLiteral("CREATE INDEX ix_wx_expense_date ON wx_expense (js_date)"));
         }},
        // A visit records the appointment booked from it; the reminder at start-up can be
        // switched off (on by default).
        {11, [](const QSqlDatabase &db) {
             if (!db.record(QStringLiteral("ureturn")).contains(QStringLiteral("yy_no")))
                 Sql::exec(db, QStringLiteral("ALTER TABLE ureturn ADD COLUMN yy_no text"));
             if (!db.record(QStringLiteral("softcheck")).contains(QStringLiteral("gxtx"))) {
                 Sql::exec(db, QStringLiteral("ALTER TABLE softcheck ADD COLUMN gxtx integer"));
                 Sql::exec(db, QStringLiteral("UPDATE softcheck SET gxtx = 1"));
             }
         }},
        // round2 on PostgreSQL as one expression the planner inlines (the first form was called
        // row by row).
        {12, [](const QSqlDatabase &db) {
             if (Connection::engine(db) == Engine::Postgres)
                 Sql::exec(db, Connection::postgresRound2());
         }},
        // A repair order carries the revision its screens compare; a cashier record keeps what
        // the card paid and whether the repair was free; a card payment keeps how it moved the
        // card's carried amount, so that re-settling takes back exactly that.
        {13, [](const QSqlDatabase &db) {
             const auto add = [&db](const char *table, const char *column, const char *type) {
                 if (!db.record(QLatin1String(table)).contains(QLatin1String(column)))
                     Sql::exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                       .arg(QLatin1String(table), QLatin1String(column), QLatin1String(type)));
             };
             add("wx_receive", "rev", "integer");
             add("wx_sygl", "kzf", "double precision");
             add("wx_sygl", "mfbj", "integer");
             add("hyxfmx", "yebd", "double precision");
             // Held receipts, purchase orders and quotations are reopened and changed too.
             for (const char *table : {"rkmxsum", "stockordermx", "bjmxsum"})
                 add(table, "rev", "integer");
         }},
        // The shipped slips print money with two decimals, the 结算单's part rows no unit under
        // 维修工, the 接待单 its mechanics and labour total (a slip the user has changed stays his).
        {14, [](const QSqlDatabase &db) { Printing::refreshShippedTemplates(db); }},
    };
    return all;
}
} // namespace

int currentVersion() { return steps().last().version; }

void create(const QSqlDatabase &db)
{
    // One transaction: a database is never left at an early version without its shipped rows.
    WriteTransaction tx(db);
    Schema::createTables(db);
    insertShippedRows(db);
    for (const Step &s : steps()) {
        s.change(db);
        Schema::setVersion(db, s.version);
    }
    tx.commit();
}

void migrate(const QSqlDatabase &db)
{
    const int from = Schema::storedVersion(db);
    if (from == 0) {
        create(db);
        return;
    }
    // Each step in its own transaction, with the version it reaches.
    for (const Step &s : steps()) {
        if (from >= s.version)
            continue;
        WriteTransaction tx(db);
        s.change(db);
        Schema::setVersion(db, s.version);
        tx.commit();
    }
}

bool createSqliteFile(const QString &path, QString *error, const std::function<void(const QSqlDatabase &)> &fill)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("文件已存在：") + path;
        return false;
    }
    // The shop's folder is made when its first database is (a user's data folder starts empty).
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Built under a temporary name beside it and put in place whole.
    const QString temp = SafeFile::temporaryBeside(path, QStringLiteral("new"));
    const QString name = QStringLiteral("schema-create");
    bool ok = Connection::openSqliteFile(temp, error, name, true);
    if (ok) {
        try {
            const QSqlDatabase db = Connection::database(name);
            create(db);
            if (fill)
                fill(db);
        } catch (const SqlError &e) {
            ok = false;
            if (error)
                *error = QString::fromStdString(e.what());
        }
    }
    Connection::close(name);
    if (!ok) {
        SafeFile::removeWithJournal(temp);
        return false;
    }
    return SafeFile::commit(temp, path, false, error);
}

QStringList tablesWithData(const QSqlDatabase &db)
{
    // What a new database holds, counted once in memory.
    static const QHash<QString, qint64> shipped = [] {
        QHash<QString, qint64> counts;
        const QString name = QStringLiteral("shipped-rows");
        {
            QSqlDatabase fresh = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            fresh.setDatabaseName(QStringLiteral(":memory:"));
            if (fresh.open()) {
                create(fresh);
                for (const QString &table : Schema::userTableNames())
                    counts.insert(table, Sql::value(fresh, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong());
            }
            fresh.close();
        }
        QSqlDatabase::removeDatabase(name);
        return counts;
    }();
    QStringList out;
    for (const QString &table : Schema::userTableNames())
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong() > shipped.value(table))
            out << table;
    return out;
}

} // namespace DatabaseSetup
