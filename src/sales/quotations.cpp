/*
 * Quotations are built, checked, saved, deleted, searched and printed here. Grid rows become
 * QuotationLine values through toRow and fromRow, and applyInvoiceType fills each line's sl, se
 * and bjjine_hs and returns the header totals. save writes one bjmxsum header and its bjmx lines
 * in a single WriteTransaction. It either draws a new BJ number or updates the existing header,
 * guarded by operator and revision, and then replaces all of its lines. read records the revision
 * that save later hands to Revision::advance, so read must come before a save of a reopened
 * quotation.
 */
#include "sales/quotations.h"

#include "core/connection.h"
#include "core/documentnumbers.h"
#include "core/log.h"
#include "core/money.h"
#include "core/revision.h"
#include "core/savedqueries.h"
#include "core/sqlfilters.h"
#include "sales/sales.h"

namespace Quotations {

// bjjine is computed from bjqty × bjprice and is not copied from the line, so the row always shows
// the unrounded product. The PartFields columns are then added to the same map by putInto.
QVariantMap toRow(const QuotationLine &l)
{
    QVariantMap row = {{"kfcode", l.kfcode},   {"hplace", l.hplace},       {"rk_no", l.rkNo},  {"bjqty", l.bjqty},
                       {"bjprice", l.bjprice}, {"costprice", l.costprice}, {"bjjine", l.bjqty * l.bjprice}};
    l.putInto(row);
    return row;
}

// Keys missing from the row convert to 0 or an empty string. Any stored bjjine is ignored and
// rebuilt from bjqty × bjprice, so it matches what toRow would write.
QuotationLine fromRow(const QVariantMap &r)
{
    QuotationLine l;
    static_cast<PartFields &>(l) = PartFields::from(r);
    l.kfcode = r.value("kfcode").toInt();
    l.hplace = r.value("hplace").toString();
    l.rkNo = r.value("rk_no").toString();
    l.bjqty = r.value("bjqty").toDouble();
    l.bjprice = r.value("bjprice").toDouble();
    l.costprice = r.value("costprice").toDouble();
    l.bjjine = l.bjqty * l.bjprice;
    return l;
}

// Tax is rounded per line and again on the unrounded total, so t.tax need not equal the sum of the
// line se values. At rate 0.13, two lines of 0.10 give se 0.01 each (0.02 in all), while t.tax is
// round2(0.026) = 0.03.
DocumentTotals applyInvoiceType(QList<QuotationLine> &lines, double rate)
{
    DocumentTotals t;
    for (QuotationLine &l : lines) {
        l.bjjine = l.bjqty * l.bjprice;
        l.sl = rate;
        l.se = Money::round2(rate * l.bjjine);
        l.bjjine_hs = l.bjjine + l.se;
        t.amount += l.bjjine;
    }
    t.tax = Money::round2(rate * t.amount);
    t.total = t.amount + t.tax;
    return t;
}

QString checkLine(const QList<QuotationLine> &listed, const QuotationLine &l, double stock, double floor)
{
    // Written as !(> 0), this also refuses a NaN quantity, not just zero or negative ones.
    if (!(l.bjqty > 0))
        return QStringLiteral("报价数量不能为0。");
    // The 0.000001 margins absorb float noise only. With stock 5, a bjqty of 5.0000005 passes,
    // while 5.01 and any price a cent under floor fail.
    if (l.bjqty > stock + 0.000001 || l.bjprice < floor - 0.000001)
        return QStringLiteral("数量不能为零、且不能大于库存数，单价不能低于") + Money::text(floor);
    // Duplicates are matched on kfcode plus trimmed pjcode and parea, so the same part from
    // another warehouse may still be listed.
    for (const QuotationLine &o : listed)
        if (o.kfcode == l.kfcode && o.pjcode.trimmed() == l.pjcode.trimmed() && o.parea.trimmed() == l.parea.trimmed())
            return QStringLiteral("此配件已存在报价单中。");
    return {};
}

Completion save(const QSqlDatabase &db, QuotationHeader h, QList<QuotationLine> lines, const QString &operatorName)
{
    // One value serves every failure after the input checks: a lost update and any other exception
    // report the same text.
    const Completion failed{false, {}, QStringLiteral("提交失败"), false};
    if (lines.isEmpty())
        return {false, {}, QStringLiteral("请输入配件信息。"), false};
    // Only khcode, khmc and fplx are required; a zero shl is accepted and gives zero tax.
    if (h.khcode.trimmed().isEmpty() || h.khmc.trimmed().isEmpty() || h.fplx.trimmed().isEmpty())
        return {false, {}, QStringLiteral("客户名称、发票类型不能为空。"), false};
    // lines is a copy taken by value, so the taxes filled here never reach the caller's list.
    const DocumentTotals t = applyInvoiceType(lines, h.shl);
    try {
        WriteTransaction tx(db);
        // A non-blank bjNo marks a reopened quotation; its number is kept trimmed for every
        // statement below.
        const bool reopened = !h.bjNo.trimmed().isEmpty();
        QString number = h.bjNo.trimmed();
        // The order of values must match both the UPDATE's SET list and the INSERT's columns after
        // bj_no and bj_date, since both bind them by position.
        const QVariantList values = {h.khmc.trimmed(), h.khcode.trimmed(), h.lxr1.trimmed(), h.lxphone1.trimmed(), h.fplx, h.shl, t.tax,
                                     t.amount, t.total, h.jbr.trimmed(), h.remark.trimmed(), operatorName};
        if (reopened) {
            // Still there, and still its operator's: a quotation deleted meanwhile is not brought back.
            QVariantList u = values;
            u << number << operatorName;
            // Exactly one row must change. A missing header, or one whose czy is another operator,
            // gives 0 rows and returns before any commit, so the old lines stay.
            if (Sql::change(db,
                            QStringLiteral("UPDATE bjmxsum SET khmc = ?, khcode = ?, lxr1 = ?, lxphone1 = ?, fplx = ?, shl = ?, she = ?, "
                                           "bjdjine = ?, bjdjine_hs = ?, jbr = ?, bjremark = ?, czy = ? WHERE bj_no = ? AND czy = ?"),
                            u) != 1)
                return failed;
            // If Revision::advance throws Revision::Moved, the catch below reports
            // Revision::movedMessage and nothing is committed.
            Revision::advance(db, QStringLiteral("bjmxsum"), QStringLiteral("bj_no"), number, h.rev);
            // All old lines go first and the current list is inserted below, so the saved lines
            // replace, not merge with, the stored ones.
            Sql::change(db, QStringLiteral("DELETE FROM bjmx WHERE bj_no = ?"), {number});
        } else {
            // The number is drawn inside the transaction, and bj_date is written only here, so a
            // reopened quotation keeps its first date.
            number = DocumentNumbers::draw(db, QStringLiteral("BJ"));
            QVariantList n = {number, h.bjDate};
            n << values;
            Sql::change(db,
                        QStringLiteral("INSERT INTO bjmxsum (bj_no, bj_date, khmc, khcode, lxr1, lxphone1, fplx, shl, she, bjdjine, "
                                       "bjdjine_hs, jbr, bjremark, czy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        n);
        }
        for (const QuotationLine &l : lines)
            Sql::change(db,
                        QStringLiteral("INSERT INTO bjmx (bj_no, kfcode, pjcode, parea, pjname, units, chexi, chexing, hplace, rk_no, "
                                       "bjqty, bjprice, bjjine, costprice, sl, se, bjjine_hs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {number, l.kfcode, l.pjcode, l.parea, l.pjname, l.units, l.chexi, l.chexing, QString(), l.rkNo, l.bjqty,
                         l.bjprice, l.bjjine, l.costprice, l.sl, l.se, l.bjjine_hs});
        tx.commit();
        return {true, number, {}, false};
    } catch (const Revision::Moved &) {
        return {false, {}, Revision::movedMessage, false};
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("quotation: ") + QString::fromStdString(e.what()));
        return failed;
    }
}

// czy is read first only to give the distinct operator message. A missing header passes that
// check, deletes nothing and ends in the failure from the header delete.
Outcome remove(const QSqlDatabase &db, const QString &bjNo, const QString &operatorName)
{
    try {
        WriteTransaction tx(db);
        const QVariant czy = Sql::value(db, QStringLiteral("SELECT czy FROM bjmxsum WHERE bj_no = ?"), {bjNo});
        if (czy.isValid() && !czy.isNull() && czy.toString().trimmed() != operatorName.trimmed())
            return {false, QStringLiteral("非本操作员。")};
        Sql::change(db, QStringLiteral("DELETE FROM bjmx WHERE bj_no = ?"), {bjNo});
        // The header delete repeats the czy match. A header with a NULL czy matches no row under
        // SQL's = rule, so its deletion is refused and the line delete above is not committed.
        if (Sql::change(db, QStringLiteral("DELETE FROM bjmxsum WHERE bj_no = ? AND czy = ?"), {bjNo, operatorName}) != 1)
            return {false, QStringLiteral("删除失败。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("删除失败。")};
    }
}

// The inner JOIN with khinfo drops quotations whose khcode has no customer row. The customer text
// is matched against either khmc or khpinyin, and the result is the SQL text with its bound
// values.
QPair<QString, QVariantList> query(const QString &bjNo, const QString &khcode, const QString &customer, const QDate &from, const QDate &to)
{
    SqlFilter f;
    f.contains(QStringLiteral("s.bj_no"), bjNo);
    f.contains(QStringLiteral("s.khcode"), khcode);
    f.contains({QStringLiteral("s.khmc"), QStringLiteral("k.khpinyin")}, customer);
    if (from.isValid() && to.isValid())
        f.days(QStringLiteral("s.bj_date"), from, to);
    return {QStringLiteral("SELECT s.* FROM bjmxsum s JOIN khinfo k ON k.khcode = s.khcode") + f.where() +
                QStringLiteral(" ORDER BY s.bj_date, s.bj_no"),
            f.values()};
}

QuotationHeader read(const QSqlDatabase &db, const QString &bjNo, QString *operatorName)
{
    QuotationHeader h;
    // The revision is taken first so it is never newer than the row read after it.
    h.rev = Revision::read(db, QStringLiteral("bjmxsum"), QStringLiteral("bj_no"), bjNo); // before the rest
    const QList<QVariantList> rows = Sql::rows(
        db, QStringLiteral("SELECT bj_no, bj_date, khmc, khcode, lxr1, lxphone1, fplx, jbr, bjremark, shl, czy FROM bjmxsum WHERE bj_no = ?"),
        {bjNo});
    // For an unknown number, the header carries only rev, and *operatorName is left as the caller
    // passed it.
    if (rows.isEmpty())
        return h;
    const QVariantList &r = rows.first();
    // The nine pointers follow the SELECT's first nine columns; columns 9 and 10 are shl and czy.
    QString *texts[] = {&h.bjNo, &h.bjDate, &h.khmc, &h.khcode, &h.lxr1, &h.lxphone1, &h.fplx, &h.jbr, &h.remark};
    for (int i = 0; i < 9; ++i)
        *texts[i] = r.at(i).toString().trimmed();
    h.shl = r.at(9).toDouble();
    if (operatorName)
        *operatorName = r.at(10).toString().trimmed();
    return h;
}

// Rows are ordered by id and mapped by column name, so fromRow recomputes bjjine for each one.
QList<QuotationLine> lines(const QSqlDatabase &db, const QString &bjNo)
{
    QList<QuotationLine> out;
    const Report::DataSet d = Report::DataSet::fromQuery(db, QStringLiteral("SELECT * FROM bjmx WHERE bj_no = ? ORDER BY id"), {bjNo});
    for (int r = 0; r < d.rows.size(); ++r) {
        QVariantMap row;
        for (int c = 0; c < d.fields.size(); ++c)
            row.insert(d.fields.at(c), d.rows.at(r).at(c));
        out << Quotations::fromRow(row);
    }
    return out;
}

Report::DataSets printData(const QSqlDatabase &db, const QString &bjNo)
{
    // Lines use the same id order as lines(), so printed and edited quotations list parts alike.
    return {{QStringLiteral("frxsum"), Report::DataSet::fromQuery(db, QStringLiteral("SELECT * FROM bjmxsum WHERE bj_no = ?"), {bjNo})},
            {QStringLiteral("frxmx"), Report::DataSet::fromQuery(db, QStringLiteral("SELECT * FROM bjmx WHERE bj_no = ? ORDER BY id"), {bjNo})}};
}

void registerAll()
{
    // The customer of a typed name, code or pinyin (@khbj 1: customers only).
    SavedQueries::add(QStringLiteral("khcx"),
                      QStringLiteral("SELECT khcode, khmc, lxr1, lxphone1 FROM khinfo WHERE CAST(:khbj AS integer) = 1 AND (khcode = :kh_no "
                                     "OR khmc = :khname OR khpinyin = :khpy) ORDER BY khcode"));
}

} // namespace Quotations
