/*
 * Maps a part's copied fields to and from row maps, builds the catalog list and its filtered
 * query, and adds, modifies and removes pjdata rows. A part is keyed by code and origin, and also
 * by cost price when costLotMode reads softsetup.pjdatasetup as 1. add, hasInboundHistory and
 * remove test that mode, while modify always matches on cost price. Numbers arrive as text and go
 * through the local parser, where blank means zero. Each write runs inside a WriteTransaction that
 * is committed only after its checks and statement succeed, and an SqlError turns into a failed
 * Outcome with a fixed message.
 */
#include "masterdata/parts.h"

#include "core/connection.h"
#include "core/sqlfilters.h"
#include "core/texthelpers.h"

// Writes the six copied fields under their pjdata column names, replacing any values the row
// already holds under those keys.
void PartFields::putInto(QVariantMap &row) const
{
    row.insert(QStringLiteral("pjcode"), pjcode);
    row.insert(QStringLiteral("parea"), parea);
    row.insert(QStringLiteral("pjname"), pjname);
    row.insert(QStringLiteral("units"), units);
    row.insert(QStringLiteral("chexi"), chexi);
    row.insert(QStringLiteral("chexing"), chexing);
}

// The inverse of putInto. The brace order must follow the member order pjcode, parea, pjname,
// units, chexi, chexing, and a missing key comes back as an empty string.
PartFields PartFields::from(const QVariantMap &r)
{
    return {r.value(QStringLiteral("pjcode")).toString(), r.value(QStringLiteral("parea")).toString(),
            r.value(QStringLiteral("pjname")).toString(), r.value(QStringLiteral("units")).toString(),
            r.value(QStringLiteral("chexi")).toString(),  r.value(QStringLiteral("chexing")).toString()};
}

namespace Parts {

namespace {
// Shared refusal for any missing required value. add and modify treat an empty cost price as
// missing whatever the cost-lot setting.
const QString kRequired = QStringLiteral("配件编号、配件名称、产地、成本价（参与定位时）不能为空。");

bool number(const QVariant &v, double *out)
{
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    *out = t.toDouble(&ok);
    return ok;
}
} // namespace

// These two lists fix the column order of add's INSERT and modify's SET list. costprice must stay
// in numberColumns because add finds it there by name to bind the duplicate check.
QStringList numberColumns() { return {"wdprice", "sastock", "weight", "mbzsl", "costprice"}; }
QStringList textColumns() { return {"chexi", "chexing", "pjcode", "pjname", "parea", "useys", "pinpai", "units", "hplace", "tongyong"}; }

// Lists every pjdata row ordered by code and then origin, the same order that query uses.
// Reference and cost prices are formatted as money.
ListDefinition list()
{
    return {QStringLiteral("parts"),
            QStringLiteral("配件资料记录数："),
            {{"pjcode", "配件编码"},     {"pjname", "配件名称"}, {"parea", "产地"},     {"pinpai", "品牌"},
             {"chexi", "车系"},          {"chexing", "车型"},    {"useys", "是否在用"}, {"units", "单位"},
             {"wdprice", "参考价", true, RowsModel::Format::Money},    {"hplace", "货位"},     {"sastock", "安全库存"}, {"tongyong", "通用说明"},
             {"mbzsl", "每包装数量"},    {"weight", "重量"},     {"costprice", "成本价", false, RowsModel::Format::Money},
             {"pjnamepy", "pjnamepy", false}},
            QStringLiteral("SELECT * FROM pjdata ORDER BY pjcode, parea")};
}

// The name filter matches either the name or its stored pinyin initials. The SQL and its bound
// values are returned together so the placeholders line up with the values.
QPair<QString, QVariantList> query(const QString &code, const QString &name, const QString &series,
                                   const QString &model, const QString &origin, bool all)
{
    SqlFilter f;
    f.contains(QStringLiteral("pjcode"), code);
    f.contains({QStringLiteral("pjname"), QStringLiteral("pjnamepy")}, name);
    f.contains(QStringLiteral("chexi"), series);
    f.contains(QStringLiteral("chexing"), model);
    f.contains(QStringLiteral("parea"), origin);
    // Unless all is set, only rows whose useys contains 是 are kept.
    if (!all)
        f.add(QStringLiteral("useys LIKE ?"), {QStringLiteral("%是%")});
    return {QStringLiteral("SELECT * FROM pjdata") + f.where() + QStringLiteral(" ORDER BY pjcode, parea"), f.values()};
}

bool costLotMode(const QSqlDatabase &db)
{
    // The fallback 0 passed to Sql::value means only a stored 1 turns cost-lot keys on.
    return Sql::value(db, QStringLiteral("SELECT pjdatasetup FROM softsetup"), {}, 0).toInt() == 1;
}

Outcome add(const QSqlDatabase &db, const QVariantMap &values)
{
    const QString code = values.value("pjcode").toString().trimmed();
    const QString name = values.value("pjname").toString().trimmed();
    const QString origin = values.value("parea").toString().trimmed();
    // Values are trimmed first, so whitespace-only input counts as missing and is refused before
    // any database work.
    if (code.isEmpty() || name.isEmpty() || origin.isEmpty() || values.value("costprice").toString().trimmed().isEmpty())
        return {false, kRequired};
    QStringList columns;
    QVariantList bound;
    // Every text column is written, bound trimmed, and an absent key is stored as an empty string.
    for (const QString &c : textColumns()) {
        columns << c;
        bound << values.value(c).toString().trimmed();
    }
    for (const QString &c : numberColumns()) {
        double n = 0;
        // A number that is not blank and fails to parse refuses the whole add before any
        // transaction opens.
        if (!number(values.value(c), &n))
            return {false, QStringLiteral("新增失败。")};
        columns << c;
        bound << n;
    }
    columns << QStringLiteral("pjnamepy");
    // Initials come from the trimmed name and are stored so that query's name filter can match on
    // them.
    bound << PinyinInitials(name);
    try {
        WriteTransaction tx(db);
        // The mode is read inside the transaction, so the duplicate check and the insert see one
        // setting.
        const bool lots = costLotMode(db);
        QString sql = QStringLiteral("SELECT count(*) FROM pjdata WHERE pjcode = ? AND parea = ?");
        QVariantList key = {code, origin};
        // In cost-lot mode, the same code and origin at another cost is a separate part. Costs
        // within 0.000001 count as equal, so 12.5 and 12.5000004 clash. The value bound is the
        // parsed double from the number loop.
        if (lots) {
            sql += QStringLiteral(" AND abs(costprice - ?) < 0.000001");
            key << bound.at(columns.indexOf(QStringLiteral("costprice")));
        }
        // Returning here leaves the transaction uncommitted.
        if (Sql::value(db, sql, key).toInt() > 0)
            return {false, QStringLiteral("配件资料重复。")};
        QStringList marks;
        // One placeholder per column. columns and bound were built in step, so their positions
        // match.
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        Sql::exec(db, QStringLiteral("INSERT INTO pjdata (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  bound);
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("新增失败。")};
    }
}

Outcome modify(const QSqlDatabase &db, const QVariantMap &values)
{
    const QString code = values.value("pjcode").toString().trimmed();
    const QString name = values.value("pjname").toString().trimmed();
    const QString origin = values.value("parea").toString().trimmed();
    double cost = 0;
    // Cost price must parse because it is bound into the WHERE clause to pick the row.
    if (code.isEmpty() || name.isEmpty() || origin.isEmpty() || values.value("costprice").toString().trimmed().isEmpty() ||
        !number(values.value("costprice"), &cost))
        return {false, kRequired};
    QStringList sets;
    QVariantList bound;
    for (const QString &c : textColumns()) {
        // Code and origin identify the row, so they are never rewritten. Every other text column
        // is overwritten with its trimmed value.
        if (c == QLatin1String("pjcode") || c == QLatin1String("parea"))
            continue;
        sets << c + QStringLiteral(" = ?");
        bound << values.value(c).toString().trimmed();
    }
    for (const QString &c : numberColumns()) {
        // Cost price is skipped for the same reason as code and origin.
        if (c == QLatin1String("costprice"))
            continue;
        double n = 0;
        if (!number(values.value(c), &n))
            return {false, QStringLiteral("修改失败。")};
        sets << c + QStringLiteral(" = ?");
        bound << n;
    }
    sets << QStringLiteral("pjnamepy = ?");
    // Bound order is the SET values followed by code, origin and cost, matching the statement's
    // placeholder order.
    bound << PinyinInitials(name) << code << origin << cost;
    try {
        WriteTransaction tx(db);
        // The row is matched on cost price whatever the mode. A cost that differs from the stored
        // one by 0.000001 or more matches nothing, and zero changed rows reports failure.
        if (Sql::change(db,
                        QStringLiteral("UPDATE pjdata SET %1 WHERE pjcode = ? AND parea = ? AND abs(costprice - ?) < 0.000001")
                            .arg(sets.join(QStringLiteral(", "))),
                        bound) < 1)
            return {false, QStringLiteral("修改失败。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("修改失败。")};
    }
}

QString historyMessage() { return QStringLiteral("此配件存在入库记录，不能删除，\n不再使用的配件，可将配件修改为停用。"); }

bool hasInboundHistory(const QSqlDatabase &db, const QString &pjcode, const QString &parea, double costprice)
{
    // Counts rkmx lines for the trimmed code and origin. In cost-lot mode the line's rkdj must
    // also equal costprice within 0.000001, so inbound lines at another cost do not block this
    // lot.
    QString sql = QStringLiteral("SELECT count(*) FROM rkmx WHERE pjcode = ? AND parea = ?");
    QVariantList key = {pjcode.trimmed(), parea.trimmed()};
    if (costLotMode(db)) {
        sql += QStringLiteral(" AND abs(rkdj - ?) < 0.000001");
        key << costprice;
    }
    return Sql::value(db, sql, key).toInt() > 0;
}

Outcome remove(const QSqlDatabase &db, const QString &pjcode, const QString &parea, double costprice)
{
    try {
        WriteTransaction tx(db);
        const bool lots = costLotMode(db);
        // The history check and the delete share one transaction.
        if (hasInboundHistory(db, pjcode, parea, costprice))
            return {false, historyMessage()};
        QString del = QStringLiteral("DELETE FROM pjdata WHERE pjcode = ? AND parea = ?");
        QVariantList delKey = {pjcode.trimmed(), parea.trimmed()};
        // Outside cost-lot mode, costprice is ignored and every row with this code and origin is
        // deleted.
        if (lots) {
            del += QStringLiteral(" AND abs(costprice - ?) < 0.000001");
            delKey << costprice;
        }
        // Zero deleted rows, meaning no match, reports failure.
        if (Sql::change(db, del, delKey) < 1)
            return {false, QStringLiteral("删除失败。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("删除失败。")};
    }
}

} // namespace Parts
