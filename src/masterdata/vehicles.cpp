/*
 * Reads and writes carinfo rows for the vehicle screens. list and query give the grid's columns
 * and a SELECT joining each car to its owner in khinfo. add, modify, remove, changePlate and
 * givePlate each run in a WriteTransaction and turn any SqlError into a failed Outcome with a
 * message. Text fields are trimmed, dates are cut to ten characters or bound as null, and
 * odometers become integers before binding.
 */
#include "masterdata/vehicles.h"

#include "core/connection.h"
#include "core/sqlfilters.h"

namespace Vehicles {

namespace {
// Prefix a is the owner in khinfo and b the car in carinfo, as aliased in query().
const char *kOwnerColumns = "a.khmc, a.kaddress, a.qqcode, a.kcity, a.kpostalcode, a.khfax, a.lxr1, a.lxphone1, a.handset1, "
                            "a.lxr2, a.lxphone2, a.handset2, a.khcode, a.khremark, a.khpinyin";
const char *kCarColumns = "b.id, b.cpcode, b.vincode, b.fdjcode, b.pinpai, b.model, b.wxcolor, b.mileage, b.cccode, b.cc_date, "
                          "b.motorman, b.papercode, b.check_date, b.sbmi, b.sb_date";

QVariant date(const QString &text)
{
    const QString t = text.trimmed();
    // Text of 8 characters or fewer, an empty field among them, binds as a null string; anything
    // longer keeps its first 10 characters.
    return t.size() > 8 ? QVariant(t.left(10)) : QVariant(QMetaType(QMetaType::QString));
}

// Text that is not a number, such as "12a" or "", binds as 0.
int whole(const QString &text) { return text.trimmed().toInt(); }

QVariantList values(const Vehicle &v)
{
    // Fourteen values in the column order both add's INSERT and modify's UPDATE expect. The plate
    // is absent: add prepends it and modify appends the row id.
    return {v.khcode.trimmed(), v.vincode.trimmed(), v.fdjcode.trimmed(), v.pinpai.trimmed(), v.model.trimmed(),
            v.wxcolor.trimmed(), v.cccode.trimmed(), date(v.ccDate), whole(v.mileage), v.motorman.trimmed(),
            v.papercode.trimmed(), date(v.checkDate), whole(v.sbmi), date(v.sbDate)};
}

QString missing(const Vehicle &v, const QString &ownerName)
{
    // Plate, owner code and owner name are required, and whitespace alone counts as empty.
    if (v.cpcode.trimmed().isEmpty() || v.khcode.trimmed().isEmpty() || ownerName.trimmed().isEmpty())
        return QStringLiteral("车牌号，编号，名称不能为空。");
    return {};
}
} // namespace

ListDefinition list()
{
    using F = RowsModel::Format;
    return {QStringLiteral("vehicles"),
            QStringLiteral("车辆信息记录数："),
            {{"khmc", "客户名称"},      {"cpcode", "车牌号"},      {"vincode", "VIN码"},        {"fdjcode", "发动机号"},
             {"motorman", "司机"},      {"papercode", "证件号码"}, {"pinpai", "品牌"},          {"model", "车型"},
             {"wxcolor", "颜色"},       {"mileage", "行驶里程", true, F::Quantity},            {"cccode", "出厂编号"},
             {"cc_date", "出厂日期"},   {"sb_date", "首保日期"},   {"sbmi", "首保里程", true, F::Quantity},
             {"check_date", "登记日期"}, {"kaddress", "地址"},     {"kcity", "省/市/地区"},     {"kpostalcode", "邮编"},
             {"khfax", "传真"},         {"lxr1", "联系人"},        {"lxphone1", "电话"},        {"handset1", "手机"},
             {"lxr2", "联系人2"},       {"lxphone2", "电话2"},     {"handset2", "手机2"},       {"khcode", "客户编号"},
             {"khremark", "备注"},      {"qqcode", "qqcode", false}, {"khpinyin", "khpinyin", false}},
            query({}, {}, {}, {}).first};
}

QPair<QString, QVariantList> query(const QString &plate, const QString &name, const QString &vin, const QString &driver)
{
    SqlFilter f;
    f.contains(QStringLiteral("b.cpcode"), plate);
    // The owner filter matches either the customer name or its pinyin column.
    f.contains({QStringLiteral("a.khmc"), QStringLiteral("a.khpinyin")}, name);
    f.contains(QStringLiteral("b.vincode"), vin);
    f.contains(QStringLiteral("b.motorman"), driver);
    // Only vehicles whose owner exists are listed.
    return {QStringLiteral("SELECT %1, %2 FROM carinfo b JOIN khinfo a ON a.khcode = b.khcode")
                    .arg(QLatin1String(kCarColumns), QLatin1String(kOwnerColumns)) +
                f.where() + QStringLiteral(" ORDER BY b.id"),
            f.values()};
}

bool exists(const QSqlDatabase &db, const QString &plate)
{
    // The plate is trimmed, and a failed count reads as 0.
    return Sql::value(db, QStringLiteral("SELECT count(*) FROM carinfo WHERE cpcode = ?"), {plate.trimmed()}, 0).toInt() > 0;
}

Outcome add(const QSqlDatabase &db, const Vehicle &v, const QString &ownerName)
{
    // Required fields are checked before any database work.
    if (const QString m = missing(v, ownerName); !m.isEmpty())
        return {false, m};
    try {
        WriteTransaction tx(db);
        // The duplicate check and the insert share one transaction.
        if (exists(db, v.cpcode))
            return {false, QStringLiteral("此车牌号已存在。")};
        QVariantList bound = values(v);
        bound.prepend(v.cpcode.trimmed());
        Sql::exec(db,
                  QStringLiteral("INSERT INTO carinfo (cpcode, khcode, vincode, fdjcode, pinpai, model, wxcolor, cccode, cc_date, "
                                 "mileage, motorman, papercode, check_date, sbmi, sb_date) VALUES "
                                 "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  bound);
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("新增失败。")};
    }
}

Outcome modify(const QSqlDatabase &db, const Vehicle &v, const QString &ownerName)
{
    if (const QString m = missing(v, ownerName); !m.isEmpty())
        return {false, m};
    try {
        WriteTransaction tx(db);
        // The row the editor loaded, found by its key; the plate typed never picks another car.
        const QList<QVariantList> row =
            v.id > 0 ? Sql::rows(db, QStringLiteral("SELECT id, cpcode FROM carinfo WHERE id = ?"), {v.id})
                     : Sql::rows(db, QStringLiteral("SELECT id, cpcode FROM carinfo WHERE cpcode = ?"), {v.cpcode.trimmed()});
        // Zero or several matches both count as a missing record; the plate lookup is used only
        // when no id is known.
        if (row.size() != 1)
            return {false, QStringLiteral("此车记录不存在。")};
        // A plate that differs from the stored one must be free. The UPDATE below never sets
        // cpcode, so modify never renames a car; changePlate does.
        if (row.first().at(1).toString().trimmed() != v.cpcode.trimmed() && exists(db, v.cpcode))
            return {false, QStringLiteral("车牌号已存在。")};
        QVariantList bound = values(v);
        // The row id fills the WHERE placeholder after the fourteen values.
        bound << row.first().at(0);
        if (Sql::change(db,
                        QStringLiteral("UPDATE carinfo SET khcode = ?, vincode = ?, fdjcode = ?, pinpai = ?, model = ?, wxcolor = ?, "
                                       "cccode = ?, cc_date = ?, mileage = ?, motorman = ?, papercode = ?, check_date = ?, sbmi = ?, "
                                       "sb_date = ? WHERE id = ?"),
                        bound) != 1)
            return {false, QStringLiteral("此车记录不存在。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("修改失败。")};
    }
}

Outcome remove(const QSqlDatabase &db, const QString &plate)
{
    try {
        WriteTransaction tx(db);
        // Zero rows deleted means the plate is already gone.
        if (Sql::change(db, QStringLiteral("DELETE FROM carinfo WHERE cpcode = ?"), {plate.trimmed()}) == 0)
            return {false, QStringLiteral("车牌号不存在，此信息可能已被其他操作员删除。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("删除车辆信息 失败。")};
    }
}

namespace {
// Shared by both renames. `where` holds one placeholder, which `key` fills, and the update must
// hit exactly one row.
Outcome setPlate(const QSqlDatabase &db, const QString &newPlate, const QString &where, const QVariant &key)
{
    const QString to = newPlate.trimmed();
    if (to.isEmpty())
        return {false, QStringLiteral("车牌号不能为空。")};
    try {
        WriteTransaction tx(db);
        // The new plate must be unused anywhere, so renaming a car to its own plate fails here.
        if (exists(db, to))
            return {false, QStringLiteral("此车牌号已存在。")};
        if (Sql::change(db, QStringLiteral("UPDATE carinfo SET cpcode = ? WHERE ") + where, {to, key}) != 1)
            return {false, QStringLiteral("更改失败。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("更改失败。")};
    }
}
} // namespace

Outcome changePlate(const QSqlDatabase &db, const QString &plate, const QString &newPlate)
{
    // The car is found by its current plate.
    return setPlate(db, newPlate, QStringLiteral("cpcode = ?"), plate.trimmed());
}

Outcome givePlate(const QSqlDatabase &db, qlonglong id, const QString &newPlate)
{
    // Only a car with a blank or null plate can take one here, so a car that already has a plate
    // fails with 更改失败.
    return setPlate(db, newPlate, QStringLiteral("id = ? AND coalesce(trim(cpcode), '') = ''"), id);
}

} // namespace Vehicles
