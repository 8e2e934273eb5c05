/*
 * Stores and edits warehouse price bands in the depot table: a warehouse is one code shared by one
 * or more rows, each row a start–end amount band with four markup rates. add and modify first
 * check the trimmed name and the band order, then inside a WriteTransaction find the code, reject
 * duplicate, same-name or overlapping bands, and write. Every early return inside the transaction
 * comes before tx.commit(), and any SqlError becomes a failed Outcome with a fixed message. Rows
 * with kfcode -1 are left out of the list, the names and the code lookup.
 */
#include "masterdata/warehouses.h"

#include "core/connection.h"

namespace Warehouses {

namespace {
const QString kBadBand = QStringLiteral("名称不能为空，起始金额不能大于截止金额。");

// Two bands overlap when each starts below the other's end; both tests are strict. With 0–100
// stored, a new 50–150 gives 0 < 150 and 100 > 50, so it overlaps. Only bands of the same code are
// compared. modify passes the band's own id so its old range does not count against it; add passes
// -1.
bool overlaps(const QSqlDatabase &db, int kfcode, double start, double end, qlonglong exceptId)
{
    // Bands touch at their ends (0–100 and 100–999999) without overlapping.
    return Sql::value(db,
                      QStringLiteral("SELECT count(*) FROM depot WHERE kfcode = ? AND id <> ? AND ks_je < ? AND js_je > ?"),
                      {kfcode, exceptId, end, start})
               .toInt() > 0;
}
} // namespace

ListDefinition list()
{
    // Ordering by code, then start, keeps each warehouse's bands together and ascending.
    return {QStringLiteral("depot"),
            QStringLiteral("仓库记录数："),
            {{"kfname", "仓库名称"},
             {"ks_je", "开始金额"},
             {"js_je", "结束金额"},
             {"xsjjv", "销售加价率"},
             {"lljjv", "领料加价率"},
             {"pfjjv", "批发加价率"},
             {"dljjv", "代理加价率"},
             {"kfcode", "编码"}},
            QStringLiteral("SELECT kfname, ks_je, js_je, xsjjv, lljjv, pfjjv, dljjv, kfcode FROM depot "
                           "WHERE kfcode <> -1 ORDER BY kfcode, ks_je")};
}

int codeForName(const QSqlDatabase &db, const QString &name, bool *exists)
{
    // The name is matched after trimming on both sides. min() picks one code if the name sits
    // under several. An aggregate over no rows yields NULL, which is what marks the name as
    // unknown.
    const QVariant own =
        Sql::value(db, QStringLiteral("SELECT min(kfcode) FROM depot WHERE trim(kfname) = ? AND kfcode <> -1"),
                   {name.trimmed()});
    *exists = !own.isNull();
    if (*exists)
        return own.toInt();
    // The next code after the highest one, ignoring -1. Codes 1, 2 and 5 give 6. An empty table,
    // or one holding only -1 rows, gives NULL and so 1.
    const QVariant top = Sql::value(db, QStringLiteral("SELECT max(kfcode) FROM depot WHERE kfcode <> -1"));
    return top.isNull() ? 1 : top.toInt() + 1;
}

Outcome add(const QSqlDatabase &db, const WarehouseBand &b)
{
    const QString name = b.kfname.trimmed();
    // A start equal to the end passes this check; only a start above the end is refused.
    if (name.isEmpty() || b.ks_je > b.js_je)
        return {false, kBadBand};
    try {
        WriteTransaction tx(db);
        bool exists = false;
        const int code = codeForName(db, name, &exists);
        // The exact-duplicate test runs before the overlap test. A repeated band with start below
        // end would overlap too, so this order is what lets the more specific message appear.
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM depot WHERE trim(kfname) = ? AND ks_je = ? AND js_je = ?"),
                       {name, b.ks_je, b.js_je})
                .toInt() > 0)
            return {false, QStringLiteral("仓库设置完全重复，请重新设置。")};
        if (overlaps(db, code, b.ks_je, b.js_je, -1))
            return {false, QStringLiteral("价格区间与已有区间重叠，请重新设置。")};
        Sql::exec(db,
                  QStringLiteral("INSERT INTO depot (kfcode, kfname, ks_je, js_je, pfjjv, xsjjv, lljjv, dljjv) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {code, name, b.ks_je, b.js_je, b.pfjjv, b.xsjjv, b.lljjv, b.dljjv});
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("新增失败。")};
    }
}

Outcome modify(const QSqlDatabase &db, int kfcode, double oldStart, const WarehouseBand &b)
{
    const QString name = b.kfname.trimmed();
    if (name.isEmpty() || b.ks_je > b.js_je)
        return {false, kBadBand};
    try {
        WriteTransaction tx(db);
        // The band is found by code and its old start, not by row id.
        const QVariant id =
            Sql::value(db, QStringLiteral("SELECT id FROM depot WHERE kfcode = ? AND ks_je = ?"), {kfcode, oldStart});
        // A band that has vanished is reported as success with no message, and nothing is written.
        if (id.isNull())
            return {true, {}}; // the band is gone: nothing to change
        // The new name may be carried only by this code's own rows. Any other warehouse using it
        // is refused.
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM depot WHERE trim(kfname) = ? AND kfcode <> ?"),
                       {name, kfcode})
                .toInt() > 0)
            return {false, QStringLiteral("存在同名仓库，请正确设置价格区间。")};
        if (overlaps(db, kfcode, b.ks_je, b.js_je, id.toLongLong()))
            return {false, QStringLiteral("价格区间与已有区间重叠，请重新设置。")};
        // This statement leaves the name alone; the next one sets it on all rows of the code.
        Sql::exec(db,
                  QStringLiteral("UPDATE depot SET ks_je = ?, js_je = ?, pfjjv = ?, xsjjv = ?, lljjv = ?, dljjv = ? "
                                 "WHERE id = ?"),
                  {b.ks_je, b.js_je, b.pfjjv, b.xsjjv, b.lljjv, b.dljjv, id});
        // One warehouse, one name: every band of the code takes the new name.
        Sql::exec(db, QStringLiteral("UPDATE depot SET kfname = ? WHERE kfcode = ?"), {name, kfcode});
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("修改失败。")};
    }
}

bool holdsStock(const QSqlDatabase &db, int kfcode)
{
    // Only positive quantities are summed, and coalesce turns no rows into 0. Sums at or below
    // 1e-6 count as no stock, which absorbs floating-point residue.
    return Sql::value(db, QStringLiteral("SELECT coalesce(sum(qty), 0) FROM pjkctabx WHERE kfcode = ? AND qty > 0"),
                      {kfcode})
               .toDouble() > 1e-6;
}

Outcome remove(const QSqlDatabase &db, int kfcode, double start)
{
    try {
        WriteTransaction tx(db);
        // Stock is checked per warehouse code, so removing any one of a stocked warehouse's bands
        // is refused.
        if (holdsStock(db, kfcode))
            return {false, QStringLiteral("存在库存，不能删除。")};
        // Fewer than one deleted row means no band had this code and start.
        if (Sql::change(db, QStringLiteral("DELETE FROM depot WHERE kfcode = ? AND ks_je = ?"), {kfcode, start}) < 1)
            return {false, QStringLiteral("删除失败。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("删除失败。")};
    }
}

QList<QPair<int, QString>> names(const QSqlDatabase &db)
{
    QList<QPair<int, QString>> out;
    // GROUP BY gives one entry per code. If a code's rows differ in name, min() chooses one, and
    // it is trimmed.
    for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT kfcode, min(kfname) FROM depot WHERE kfcode <> -1 "
                                                              "GROUP BY kfcode ORDER BY kfcode")))
        out << qMakePair(r.at(0).toInt(), r.at(1).toString().trimmed());
    return out;
}

QString explanation()
{
    // Fixed help text about how the start and end amounts form bands.
    return QStringLiteral("1. 若仓库不区分价格区段可将结束金额设为一个较大值（即包含所有配件价格区段）。\n\n"
                          "2. 开始金额<结束金额。\n\n"
                          "3. 区段需设置完整，区段外配件价格，不进行加价率计算。");
}

} // namespace Warehouses
