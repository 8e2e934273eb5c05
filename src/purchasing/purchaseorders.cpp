/*
 * Saves, deletes, reads and searches purchase orders, each kept as a header row in stockordermx
 * with its lines in stockorder, both keyed by cg_no. save writes a new order under a freshly drawn
 * number, or rewrites an existing one, replacing all its lines; edits are guarded by operator and
 * revision. remove deletes both parts, and only for the operator who owns the order. The query
 * builders return SQL text with its bound values, several of them through saved queries that
 * registerAll adds.
 */
#include "purchasing/purchaseorders.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "core/log.h"
#include "core/money.h"
#include "core/savedqueries.h"
#include "core/revision.h"
#include "core/sqlfilters.h"

// Each line is rounded on its own, and total adds these rounded amounts.
double PurchaseLine::amount() const { return Money::round2(cgqty * cgdj); }

namespace PurchaseOrders {

QVariantMap toRow(const PurchaseLine &l)
{
    // cgjine is worked out from cgqty and cgdj when the row is built, not taken from a stored
    // field; putInto then adds the shared part fields.
    QVariantMap row = {{"pinpai", l.pinpai}, {"mbzsl", l.mbzsl}, {"cgqty", l.cgqty}, {"cgdj", l.cgdj}, {"cgjine", l.amount()}};
    l.putInto(row);
    return row;
}

PurchaseLine fromRow(const QVariantMap &r)
{
    PurchaseLine l;
    static_cast<PartFields &>(l) = PartFields::from(r);
    l.pinpai = r.value("pinpai").toString();
    l.mbzsl = r.value("mbzsl").toDouble();
    l.cgqty = r.value("cgqty").toDouble();
    l.cgdj = r.value("cgdj").toDouble();
    return l;
}

// Sums the rounded line amounts and rounds the sum once more; an empty list gives 0.
double total(const QList<PurchaseLine> &lines)
{
    double t = 0;
    for (const PurchaseLine &l : lines)
        t += l.amount();
    return Money::round2(t);
}

// Returns an empty string when the line may be added, otherwise the message to show. A duplicate
// is caught before quantity and price are checked, comparing pjcode and parea with surrounding
// spaces ignored.
QString checkLine(const QList<PurchaseLine> &listed, const PurchaseLine &l)
{
    for (const PurchaseLine &o : listed)
        if (o.pjcode.trimmed() == l.pjcode.trimmed() && o.parea.trimmed() == l.parea.trimmed())
            return QStringLiteral("采购单中已存在此配件。");
    // Written as !(x > 0), so zero, negative values and NaN all fail.
    if (!(l.cgqty > 0) || !(l.cgdj > 0))
        return QStringLiteral("采购数量，采购单价不能为零。");
    return {};
}

Completion save(const QSqlDatabase &db, PurchaseHeader h, const QList<PurchaseLine> &lines, const QString &operatorName)
{
    // The common failure result, returned both for a lost update and for any logged exception.
    const Completion failed{false, {}, QStringLiteral("提交失败。"), false};
    if (lines.isEmpty())
        return {false, {}, QStringLiteral("请输入配件信息。"), false};
    if (h.gname.trimmed().isEmpty() || h.cgName.trimmed().isEmpty())
        return {false, {}, QStringLiteral("供应商名称、采购员不能为空。"), false};
    try {
        WriteTransaction tx(db);
        // A non-empty cgNo means an existing order to rewrite; an empty one means a new order.
        QString number = h.cgNo.trimmed();
        const QVariantList values = {h.gcode.trimmed(), h.gname.trimmed(), h.glxr.trimmed(), h.glxphone.trimmed(), h.remark.trimmed(),
                                     total(lines), h.cgName.trimmed(), operatorName};
        if (!number.isEmpty()) {
            // The update's parameters are the eight shared values followed by cg_no and the
            // operator for the WHERE clause, in placeholder order.
            QVariantList u = values;
            u << number << operatorName;
            // The early return skips commit.
            if (Sql::change(db,
                            QStringLiteral("UPDATE stockordermx SET gcode = ?, gname = ?, glxr = ?, glxphone = ?, cgremark = ?, cgdhj = ?, "
                                           "cg_name = ?, czy = ? WHERE cg_no = ? AND czy = ?"),
                            u) != 1)
                return failed; // deleted meanwhile, or not this operator's
            // Advances the order's revision from h.rev, the value read when the order was opened;
            // the Revision::Moved handler below gives the message for an order that was changed in
            // the meantime.
            Revision::advance(db, QStringLiteral("stockordermx"), QStringLiteral("cg_no"), number, h.rev);
            // The old lines are deleted and every given line is inserted again, so the stored
            // lines match the list passed in, in its order.
            Sql::change(db, QStringLiteral("DELETE FROM stockorder WHERE cg_no = ?"), {number});
        } else {
            // A new order draws its number for "CG" inside the same transaction as its rows.
            number = DocumentNumbers::draw(db, QStringLiteral("CG"));
            // The insert's parameters are the number and the date followed by the eight shared
            // values: ten values for ten columns.
            QVariantList n = {number, h.cgDate};
            n << values;
            Sql::change(db,
                        QStringLiteral("INSERT INTO stockordermx (cg_no, cg_date, gcode, gname, glxr, glxphone, cgremark, cgdhj, cg_name, czy) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        n);
        }
        // pjcode and parea are stored trimmed, the other text fields as given; cgjine is the
        // rounded amount.
        for (const PurchaseLine &l : lines)
            Sql::change(db,
                        QStringLiteral("INSERT INTO stockorder (cg_no, pjcode, pjname, parea, chexi, chexing, units, pinpai, mbzsl, cgqty, "
                                       "cgdj, cgjine) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {number, l.pjcode.trimmed(), l.pjname, l.parea.trimmed(), l.chexi, l.chexing, l.units, l.pinpai, l.mbzsl, l.cgqty,
                         l.cgdj, l.amount()});
        tx.commit();
        return {true, number, {}, false};
    } catch (const Revision::Moved &) {
        return {false, {}, Revision::movedMessage, false};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("purchase order: ") + QString::fromStdString(e.what()));
        return failed;
    }
}

Outcome remove(const QSqlDatabase &db, const QString &cgNo, const QString &operatorName)
{
    try {
        WriteTransaction tx(db);
        // The owner is looked up first to give a distinct message. A missing order yields no value
        // and falls through to the deletes, where the header delete then changes no row.
        const QVariant czy = Sql::value(db, QStringLiteral("SELECT czy FROM stockordermx WHERE cg_no = ?"), {cgNo});
        if (czy.isValid() && !czy.isNull() && czy.toString().trimmed() != operatorName.trimmed())
            return {false, QStringLiteral("非本操作员。")};
        // The lines go first, inside the transaction; if the header delete then fails, the return
        // skips commit.
        Sql::change(db, QStringLiteral("DELETE FROM stockorder WHERE cg_no = ?"), {cgNo});
        if (Sql::change(db, QStringLiteral("DELETE FROM stockordermx WHERE cg_no = ? AND czy = ?"), {cgNo, operatorName}) != 1)
            return {false, QStringLiteral("删除失败。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("删除失败。")};
    }
}

QPair<QString, QVariantList> query(const QString &cgNo, const QString &gcode, const QString &supplier, const QDate &from, const QDate &to)
{
    SqlFilter f;
    f.contains(QStringLiteral("s.cg_no"), cgNo);
    f.contains(QStringLiteral("s.gcode"), gcode);
    // The supplier text is matched against either the supplier name or g.gpinyin.
    f.contains({QStringLiteral("s.gname"), QStringLiteral("g.gpinyin")}, supplier);
    // The date range is applied only when both ends are valid; one invalid end drops it entirely.
    if (from.isValid() && to.isValid())
        f.days(QStringLiteral("s.cg_date"), from, to);
    // The inner join also leaves out orders whose gcode has no gysinfo row.
    return {QStringLiteral("SELECT s.* FROM stockordermx s JOIN gysinfo g ON g.gcode = s.gcode") + f.where() +
                QStringLiteral(" ORDER BY s.cg_date, s.cg_no"),
            f.values()};
}

PurchaseHeader read(const QSqlDatabase &db, const QString &cgNo, QString *operatorName)
{
    PurchaseHeader h;
    h.rev = Revision::read(db, QStringLiteral("stockordermx"), QStringLiteral("cg_no"), cgNo); // before the rest
    const QList<QVariantList> rows = Sql::rows(
        db, QStringLiteral("SELECT cg_no, cg_date, gcode, gname, glxr, glxphone, cgremark, cg_name, czy FROM stockordermx WHERE cg_no = ?"), {cgNo});
    // A missing order returns a blank header that still carries the revision read above.
    if (rows.isEmpty())
        return h;
    // Pointers listed in select-column order let one loop fill the eight text fields; column 8,
    // czy, goes to operatorName only when the caller asks for it.
    QString *texts[] = {&h.cgNo, &h.cgDate, &h.gcode, &h.gname, &h.glxr, &h.glxphone, &h.remark, &h.cgName};
    for (int i = 0; i < 8; ++i)
        *texts[i] = rows.first().at(i).toString().trimmed();
    if (operatorName)
        *operatorName = rows.first().at(8).toString().trimmed();
    return h;
}

QList<PurchaseLine> lines(const QSqlDatabase &db, const QString &cgNo)
{
    QList<PurchaseLine> out;
    // Each result row becomes a map keyed by column name, so fromRow picks fields by name whatever
    // order SELECT * returns.
    const Report::DataSet d = Report::DataSet::fromQuery(db, QStringLiteral("SELECT * FROM stockorder WHERE cg_no = ? ORDER BY id"), {cgNo});
    for (const QVariantList &r : d.rows) {
        QVariantMap row;
        for (int c = 0; c < d.fields.size(); ++c)
            row.insert(d.fields.at(c), r.at(c));
        out << PurchaseOrders::fromRow(row);
    }
    return out;
}

Report::DataSets printData(const QSqlDatabase &db, const QString &cgNo)
{
    // Two data sets for the report: frxsum holds the header row, and frxmx holds the lines in id
    // order.
    return {{QStringLiteral("frxsum"), Report::DataSet::fromQuery(db, QStringLiteral("SELECT * FROM stockordermx WHERE cg_no = ?"), {cgNo})},
            {QStringLiteral("frxmx"),
             Report::DataSet::fromQuery(db, QStringLiteral("SELECT * FROM stockorder WHERE cg_no = ? ORDER BY id"), {cgNo})}};
}

namespace {
// What left stock of a part in a period, net of returns: sales and requisitions (of one warehouse
// with the :kfid condition).
QString leftStock(bool oneWarehouse)
{
    // The same warehouse condition goes into both subqueries through %1. The date window is
    // half-open, from :dateks inclusive to :datejs exclusive, compared as text.
    const QString wh = oneWarehouse ? QStringLiteral(" AND m.kfcode = CAST(:kfid AS integer)") : QString();
    return QStringLiteral("coalesce((SELECT sum(m.xsqty) FROM pjxsmx m JOIN pjxsmxsum s ON s.xs_no = m.xs_no WHERE m.pjcode = d.pjcode "
                          "AND m.parea = d.parea AND s.xs_date >= CAST(:dateks AS text) AND s.xs_date < CAST(:datejs AS text)%1), 0) + "
                          "coalesce((SELECT sum(m.llqty) FROM pjllmx m JOIN pjllmxsum s ON s.ll_no = m.ll_no WHERE m.pjcode = d.pjcode "
                          "AND m.parea = d.parea AND s.ll_date >= CAST(:dateks AS text) AND s.ll_date < CAST(:datejs AS text)%1), 0)")
        .arg(wh);
}

// One row per matching pjdata part, with stock on hand summed from pjkctabx, the quantity counted
// by leftStock, and the part's catalog fields. With a warehouse, %1 narrows the stock sum and %3
// keeps only parts with a stock row there. An empty text parameter makes its LIKE pattern match
// any non-null value, and an empty :sfy skips the useys test.
QString proposal(bool oneWarehouse)
{
    const QString wh = oneWarehouse ? QStringLiteral(" AND k.kfcode = CAST(:kfid AS integer)") : QString();
    return QStringLiteral("SELECT d.pjcode, d.pjname, d.parea, d.sastock, coalesce((SELECT sum(k.qty) FROM pjkctabx k WHERE "
                          "k.pjcode = d.pjcode AND k.parea = d.parea%1), 0) AS qty, %2 AS xsqty, d.wdprice, d.chexi, d.chexing, d.units, "
                          "d.pinpai, d.mbzsl FROM pjdata d WHERE coalesce(d.chexi, '') LIKE '%' || :brand || '%' AND coalesce(d.chexing, '') "
                          "LIKE '%' || :model || '%' AND (d.pjcode LIKE '%' || :pjbh || '%' OR coalesce(d.pjname, '') LIKE '%' || :pjmc || "
                          "'%' OR coalesce(d.pjnamepy, '') LIKE '%' || :pyzjm || '%' OR coalesce(d.parea, '') LIKE '%' || :parea || '%') "
                          "AND (CAST(:sfy AS text) = '' OR d.useys = CAST(:sfy AS text))%3 ORDER BY d.pjcode, d.parea")
        .arg(wh, leftStock(oneWarehouse),
             oneWarehouse ? QStringLiteral(" AND EXISTS (SELECT 1 FROM pjkctabx k WHERE k.pjcode = d.pjcode AND k.parea = d.parea "
                                           "AND k.kfcode = CAST(:kfid AS integer))")
                          : QString());
}
} // namespace

QPair<QString, QVariantList> proposalQuery(int kfcode, const QString &series, const QString &model, const QDate &from, const QDate &to,
                                           const QString &text, bool inUseOnly)
{
    // The same trimmed text fills all four text filters, so a match on any of code, name, pinyin
    // or origin keeps the part. The upper day is the one after `to`, so sales made on `to` fall
    // inside the half-open window. With both dates invalid, the fallback days leave no day in the
    // window, and the left-stock column comes to 0.
    QVariantMap p = {{QStringLiteral("@brand"), series.trimmed()},
                     {QStringLiteral("@model"), model.trimmed()},
                     {QStringLiteral("@dateks"), from.isValid() ? DateFmt::dayOf(from) : QStringLiteral("9999-12-31")},
                     {QStringLiteral("@datejs"), to.isValid() ? DateFmt::dayOf(to.addDays(1)) : QStringLiteral("0000-01-01")},
                     {QStringLiteral("@pjbh"), text.trimmed()},
                     {QStringLiteral("@pjmc"), text.trimmed()},
                     {QStringLiteral("@pyzjm"), text.trimmed()},
                     {QStringLiteral("@parea"), text.trimmed()},
                     {QStringLiteral("@sfy"), inUseOnly ? QStringLiteral("是") : QString()}};
    // A kfcode of 0 picks the query without warehouse conditions, which takes no @kfid.
    if (kfcode == 0)
        return SavedQueries::positional(QStringLiteral("pjcgcx_nokf;1"), p);
    p.insert(QStringLiteral("@kfid"), kfcode);
    return SavedQueries::positional(QStringLiteral("pjcgcx;1"), p);
}

QPair<QString, QVariantList> historyQuery(const QString &pjcode, const QString &parea)
{
    // Lists past receipts of one part, newest first, each with its supplier name, quantity and
    // unit price.
    return SavedQueries::positional(QStringLiteral("CG_rkqk;1"), {{QStringLiteral("@pjh"), pjcode.trimmed()}, {QStringLiteral("@cd"), parea.trimmed()}});
}

QList<PurchaseLine> toReceive(const QSqlDatabase &db, const QString &cgNo)
{
    // Each line comes back with cgqty cut down to what is still unreceived, so fromRow gives a
    // PurchaseLine whose quantity is the open amount.
    const auto [sql, values] = SavedQueries::positional(QStringLiteral("CG_drkd;1"), {{QStringLiteral("@cgdh"), cgNo.trimmed()}});
    QList<PurchaseLine> out;
    const Report::DataSet d = Report::DataSet::fromQuery(db, sql, values);
    for (const QVariantList &r : d.rows) {
        QVariantMap row;
        for (int c = 0; c < d.fields.size(); ++c)
            row.insert(d.fields.at(c), r.at(c));
        out << PurchaseOrders::fromRow(row);
    }
    return out;
}

// Adds the saved queries that proposalQuery, historyQuery and toReceive fetch by name; the two
// proposal variants come from proposal() with and without warehouse conditions. In CG_drkd a line
// stays only while more than 0.000001 remains: an order line of 10 received as 4 and then 6 drops
// out, while one received only as 4 comes back as 6.
void registerAll()
{
    SavedQueries::add(QStringLiteral("pjcgcx"), proposal(true));
    SavedQueries::add(QStringLiteral("pjcgcx_nokf"), proposal(false));
    // A supplier by code, name or pinyin (@bj 1: suppliers only).
    SavedQueries::add(QStringLiteral("gyscx"),
                      QStringLiteral("SELECT gcode, gname, glxr, ghandset FROM gysinfo WHERE CAST(:bj AS integer) = 1 AND (gcode = :gys_no "
                                     "OR gname = :gysname OR gpinyin = :gyspy) ORDER BY gcode"));
    SavedQueries::add(QStringLiteral("CG_rkqk"),
                      QStringLiteral("SELECT m.rk_no, s.gname, m.rkqty, m.rkdj, s.rk_date FROM rkmx m JOIN rkmxsum s ON s.rk_no = m.rk_no "
                                     "WHERE s.rkjd = 0 AND m.pjcode = :pjh AND m.parea = :cd ORDER BY s.rk_date DESC"));
    // Each order line less what receipts of the order took of the part.
    SavedQueries::add(QStringLiteral("CG_drkd"),
                      QStringLiteral("SELECT o.pjcode, o.pjname, o.parea, o.chexi, o.chexing, o.units, o.pinpai, o.mbzsl, o.cgdj, "
                                     "o.cgqty - coalesce((SELECT sum(m.rkqty) FROM rkmx m JOIN rkmxsum s ON s.rk_no = m.rk_no WHERE "
                                     "s.cg_no = o.cg_no AND m.pjcode = o.pjcode AND m.parea = o.parea), 0) AS cgqty FROM stockorder o "
                                     "WHERE o.cg_no = :cgdh AND o.cgqty - coalesce((SELECT sum(m.rkqty) FROM rkmx m JOIN rkmxsum s ON "
                                     "s.rk_no = m.rk_no WHERE s.cg_no = o.cg_no AND m.pjcode = o.pjcode AND m.parea = o.parea), 0) > 0.000001 "
                                     "ORDER BY o.id"));
}

} // namespace PurchaseOrders
