/*
 * Reads and writes the settings rows of softsetup and softcheck and the company row of qyxx, and
 * lists the provinces and cities of C_city. Settings and company saves return an Outcome carrying
 * the message to show instead of throwing; reads leave SqlError to the caller, except integer()
 * and real(), which fall back. Each save runs its statements in one write transaction that commits
 * only after every statement succeeded.
 */
#include "admin/systemsettings.h"

#include "core/connection.h"

namespace Settings {

SystemSettings read(const QSqlDatabase &db)
{
    SystemSettings s;
    const QList<QVariantList> a = Sql::rows(
        db, QStringLiteral("SELECT jhyfbj, xsysbj, jdjt, jzrq, tcbf, bflj, tzts, dx, zx, jg, dj, yj, zf "
                           "FROM softsetup"));
    const QList<QVariantList> b = Sql::rows(db, QStringLiteral("SELECT kcbj, rksjfs, gxtx FROM softcheck"));
    // Either table without a row makes the whole read fail rather than return half-filled
    // settings.
    if (a.isEmpty() || b.isEmpty())
        throw SqlError(QStringLiteral("settings rows missing"));
    const QVariantList &r = a.first();
    // Flags are true only when stored as 1; any other value reads as false.
    s.jhyfbj = r.at(0).toInt() == 1;
    s.xsysbj = r.at(1).toInt() == 1;
    s.jdjt = r.at(2).toInt() == 1;
    s.jzrq = r.at(3).toInt();
    s.tcbf = r.at(4).toInt() == 1;
    // The backup folder is kept only while backup on exit is on.
    s.bflj = s.tcbf ? r.at(5).toString().trimmed() : QString();
    s.tzts = r.at(6).toString();
    s.dx = r.at(7).toString();
    s.zx = r.at(8).toString();
    s.jg = r.at(9).toString();
    s.dj = r.at(10).toString();
    s.yj = r.at(11).toString();
    s.zf = r.at(12).toString();
    s.kcbj = b.first().at(0).toInt() == 1;
    s.rksjfs = b.first().at(1).toInt();
    s.gxtx = b.first().at(2).toInt() == 1;
    return s;
}

Outcome save(const QSqlDatabase &db, const SystemSettings &s)
{
    const Outcome failed{false, QStringLiteral("设置保存失败。")};
    bool ok = false;
    // The ledger day count must parse as an integer after trimming: " 30 " gives 30, while an
    // empty field or "30天" fails before any statement runs.
    const int days = s.tzts.trimmed().toInt(&ok);
    if (!ok)
        return failed; // nothing at all is written
    try {
        WriteTransaction tx(db);
        // Neither update has a WHERE clause, so each sets every row of its one-row table; booleans
        // are stored as 1 or 0.
        Sql::exec(db, QStringLiteral("UPDATE softcheck SET kcbj = ?, rksjfs = ?, gxtx = ?"), {s.kcbj ? 1 : 0, s.rksjfs, s.gxtx ? 1 : 0});
        Sql::exec(db,
                  QStringLiteral("UPDATE softsetup SET jhyfbj = ?, xsysbj = ?, jzrq = ?, jdjt = ?, tcbf = ?, "
                                 "bflj = ?, dx = ?, zx = ?, jg = ?, dj = ?, yj = ?, zf = ?, tzts = ?"),
                  {s.jhyfbj ? 1 : 0, s.xsysbj ? 1 : 0, s.jzrq, s.jdjt ? 1 : 0, s.tcbf ? 1 : 0,
                   s.tcbf ? s.bflj.trimmed() : QString(), s.dx, s.zx, s.jg, s.dj, s.yj, s.zf, days});
        tx.commit();
        return {true, QStringLiteral("设置保存成功。")};
    } catch (const SqlError &) {
        return failed;
    }
}

int integer(const QSqlDatabase &db, const QString &table, const QString &column, int fallback)
{
    try {
        // The column and table names are placed into the SQL text, not bound as values; any
        // SqlError yields fallback.
        return Sql::value(db, QStringLiteral("SELECT %1 FROM %2").arg(column, table), {}, fallback).toInt();
    } catch (const SqlError &) {
        return fallback;
    }
}

double real(const QSqlDatabase &db, const QString &table, const QString &column, double fallback)
{
    try {
        return Sql::value(db, QStringLiteral("SELECT %1 FROM %2").arg(column, table), {}, fallback).toDouble();
    } catch (const SqlError &) {
        return fallback;
    }
}

} // namespace Settings

namespace Company {

bool exists(const QSqlDatabase &db)
{
    // A row whose xingh is empty or blank counts as no company.
    return !Sql::value(db, QStringLiteral("SELECT xingh FROM qyxx")).toString().trimmed().isEmpty();
}

CompanyInfo read(const QSqlDatabase &db)
{
    CompanyInfo c;
    const QList<QVariantList> rows = Sql::rows(
        db, QStringLiteral("SELECT xingh, qymc, qydz, dh, chz, ybian, lxr, khh, yhzh, shh FROM qyxx"));
    if (rows.isEmpty())
        return c;
    const QVariantList &r = rows.first();
    // The pointers follow the SELECT column order, so qydz lands in address; province and city are
    // not read and stay empty.
    QString *fields[] = {&c.xingh, &c.qymc, &c.address, &c.dh, &c.chz, &c.ybian, &c.lxr, &c.khh, &c.yhzh, &c.shh};
    for (int i = 0; i < 10; ++i)
        *fields[i] = r.at(i).toString().trimmed();
    return c;
}

QString fullAddress(const CompanyInfo &c)
{
    const QString place = c.province + c.city;
    const QString address = c.address.trimmed();
    // With province "Hubei" and city "Wuhan", the address "Road 1" gives "HubeiWuhanRoad 1", while
    // "HubeiWuhanRoad 1" is returned unchanged.
    return address.startsWith(place) ? address : place + address;
}

Outcome save(const QSqlDatabase &db, const CompanyInfo &c)
{
    if (c.xingh.trimmed().isEmpty() || c.qymc.trimmed().isEmpty() || c.address.trimmed().isEmpty() ||
        c.province.isEmpty() || c.city.isEmpty())
        return {false, QStringLiteral("公司编码、公司名称、公司地址（必须选择省市）不能为空。")};
    // These values follow the order of the UPDATE's SET list and the INSERT's first nine columns;
    // xingh is appended only for the insert, so an update never changes the company code.
    const QVariantList values = {c.qymc.trimmed(), fullAddress(c),   c.dh.trimmed(),   c.chz.trimmed(),
                                 c.ybian.trimmed(), c.lxr.trimmed(), c.khh.trimmed(),  c.yhzh.trimmed(),
                                 c.shh.trimmed()};
    try {
        WriteTransaction tx(db);
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM qyxx")).toInt() > 0) {
            Sql::exec(db,
                      QStringLiteral("UPDATE qyxx SET qymc = ?, qydz = ?, dh = ?, chz = ?, ybian = ?, lxr = ?, "
                                     "khh = ?, yhzh = ?, shh = ?"),
                      values);
        } else {
            Sql::exec(db,
                      QStringLiteral("INSERT INTO qyxx (qymc, qydz, dh, chz, ybian, lxr, khh, yhzh, shh, xingh) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      values + QVariantList{c.xingh.trimmed()});
        }
        tx.commit();
        return {true, QStringLiteral("编辑成功。")};
    } catch (const SqlError &) {
        return {false, QStringLiteral("编辑失败。")};
    }
}

QStringList provinces(const QSqlDatabase &db)
{
    QStringList out;
    for (const QVariantList &r :
         Sql::rows(db, QStringLiteral("SELECT sheng FROM C_city GROUP BY sheng ORDER BY min(id)")))
        out << r.at(0).toString().trimmed();
    return out;
}

QStringList cities(const QSqlDatabase &db, const QString &province)
{
    QStringList out;
    for (const QVariantList &r :
         Sql::rows(db, QStringLiteral("SELECT shi FROM C_city WHERE sheng = ? ORDER BY id"), {province}))
        out << r.at(0).toString().trimmed();
    return out;
}

} // namespace Company
