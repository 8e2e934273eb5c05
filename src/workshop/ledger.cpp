/*
 * Describes the repair-order ledger. It defines the list's columns and default SQL, the filtered
 * query behind the list, and the columns and queries of the panes for one order's items and issued
 * parts. It also covers a plate's settled history: its orders, items and parts. Column lists pair
 * a field with its caption. Queries come back as SQL with positional values for the caller to run,
 * except parts, which runs its own and appends a total row.
 */
#include "workshop/ledger.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/money.h"
#include "core/sqlfilters.h"

namespace Ledger {

ListDefinition list()
{
    // The list's name, its count caption, its columns and an unfiltered default query ordered by
    // reception day, then id.
    return {QStringLiteral("repairs"),
            QStringLiteral("查询到记录："),
            {{"wx_no", "维修单号"}, {"wxjd", "维修进度"}, {"cpcode", "车牌号"},  {"khmc", "客户名称"}, {"lxr1", "联系人"},
             {"lxphone1", "联系电话"}, {"vincode", "VIN码"}, {"fdjcode", "发动机号"}, {"model", "车型"}, {"wxcolor", "颜色"},
             {"flmc", "维修分类"}, {"recname", "接待员"}, {"wx_date", "接待日期"}, {"ywname", "业务员"}},
            QStringLiteral("SELECT * FROM wx_receive ORDER BY wx_date, id")};
}

QPair<QString, QVariantList> query(const LedgerFilter &f)
{
    SqlFilter s;
    s.contains(QStringLiteral("wx_no"), f.wxNo);
    s.contains(QStringLiteral("cpcode"), f.plate);
    s.contains(QStringLiteral("flmc"), f.category);
    s.contains(QStringLiteral("khmc"), f.customer);
    s.contains(QStringLiteral("model"), f.model);
    s.contains(QStringLiteral("vincode"), f.vin);
    // Days compared as text: both ends inclusive. A typed order number finds the order on
    // whatever day it was received.
    if (f.wxNo.trimmed().isEmpty())
        s.days(QStringLiteral("wx_date"), f.from, f.to);
    // Each unticked state box adds that state to a NOT IN list. Settled and voided unticked give
    // NOT IN ('已结', '作废'). All three ticked add no condition. Any other state, and a null state
    // read as empty by coalesce, always stays in the list.
    QStringList left;
    if (!f.inRepair)
        left << QStringLiteral("'在修'");
    if (!f.settled)
        left << QStringLiteral("'已结'");
    if (!f.voided)
        left << QStringLiteral("'作废'");
    if (!left.isEmpty())
        s.add(QStringLiteral("coalesce(wxjd, '') NOT IN (%1)").arg(left.join(QStringLiteral(", "))));
    // where() and values() come from the same SqlFilter, so placeholders and values stay in step.
    return {QStringLiteral("SELECT * FROM wx_receive") + s.where() + QStringLiteral(" ORDER BY wx_date, id"), s.values()};
}

QList<RowsModel::Column> itemColumns()
{
    using F = RowsModel::Format;
    return {{"xmdm", "项目代码"}, {"xmmc", "维修项目名称"}, {"man_haur", "工时", true, F::Quantity}, {"wxgsjine", "金额", true, F::Money},
            {"wx_man", "维修人"}, {"wxpg_date", "派工时间"}, {"wxwg_date", "完工时间"}, {"wxremark", "备注"}};
}

QPair<QString, QVariantList> itemsQuery(const QString &wxNo)
{
    // dxwxjd is selected as well, though itemColumns shows no column for it.
    return {QStringLiteral("SELECT xmdm, xmmc, man_haur, wxgsjine, wx_man, wxpg_date, wxwg_date, wxremark, dxwxjd FROM wx_xmtab "
                           "WHERE wx_no = ? ORDER BY id"),
            {wxNo}};
}

QList<RowsModel::Column> partColumns()
{
    using F = RowsModel::Format;
    return {{"ll_no", "领料单号"},  {"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"llqty", "数量", true, F::Quantity},
            {"units", "单位"},      {"llprice", "单价", true, F::Money}, {"lljine", "金额", true, F::Money},
            {"parea", "产地", false}, {"jbr", "领料人", false}};
}

QStringList partFields()
{
    // Same order as the SELECT in parts and the columns of partColumns, so index 6 is lljine.
    return {QStringLiteral("ll_no"), QStringLiteral("pjcode"), QStringLiteral("pjname"), QStringLiteral("llqty"), QStringLiteral("units"),
            QStringLiteral("llprice"), QStringLiteral("lljine"), QStringLiteral("parea"), QStringLiteral("jbr")};
}

QList<QVariantList> parts(const QSqlDatabase &db, const QString &wxNo)
{
    // Detail lines are joined to their header by ll_no and filtered on the header's wx_no, ordered
    // by issue date, then detail id.
    QList<QVariantList> out = Sql::rows(
        db, QStringLiteral("SELECT m.ll_no, m.pjcode, m.pjname, m.llqty, m.units, m.llprice, m.lljine, m.parea, s.jbr FROM pjllmx m "
                           "JOIN pjllmxsum s ON s.ll_no = m.ll_no WHERE s.wx_no = ? ORDER BY s.ll_date, m.id"),
        {wxNo});
    // Sums column 6 (lljine). The total row carries its caption in the first cell, the sum rounded
    // to two places in the seventh, and nulls elsewhere. It is appended even when there are no
    // lines, with a total of 0.
    double total = 0;
    for (const QVariantList &r : out)
        total += r.at(6).toDouble();
    out << QVariantList{QVariant(QStringLiteral("领料合计")), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                        QVariant(Money::round2(total)), QVariant(), QVariant()};
    return out;
}

QList<RowsModel::Column> historyColumns()
{
    return {{"wx_no", "维修单号"}, {"wx_date", "接待日期"}, {"sy_date", "结算日期"}, {"gsmc", "接待地点"}};
}

QPair<QString, QVariantList> historyQuery(const QString &plate)
{
    // Only settled orders of the plate, newest first. The settlement date is the earliest wx_sygl
    // date, or wx_expense's js_date when there is none.
    return {QStringLiteral("SELECT r.wx_no, r.wx_date, COALESCE((SELECT MIN(s.sy_date) FROM wx_sygl s WHERE s.wx_no = r.wx_no), "
                           "e.js_date) AS sy_date, r.gsmc FROM wx_receive r LEFT JOIN wx_expense e ON e.wx_no = r.wx_no "
                           "WHERE r.cpcode = ? AND r.wxjd = '已结' ORDER BY r.wx_date DESC, r.id DESC"),
            {plate}};
}

QList<RowsModel::Column> historyItemColumns()
{
    using F = RowsModel::Format;
    return {{"xmdm", "项目代码"}, {"xmmc", "维修项目名称"}, {"man_haur", "收费工时", true, F::Quantity},
            {"wxgsjine", "金额", true, F::Money}, {"wx_man", "维修人"}};
}

QPair<QString, QVariantList> historyItemsQuery(const QString &wxNo)
{
    // The same item rows as itemsQuery, with only the five fields the history pane shows.
    return {QStringLiteral("SELECT xmdm, xmmc, man_haur, wxgsjine, wx_man FROM wx_xmtab WHERE wx_no = ? ORDER BY id"), {wxNo}};
}

QList<RowsModel::Column> historyPartColumns()
{
    using F = RowsModel::Format;
    return {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"sl", "数量", true, F::Quantity}, {"units", "单位"},
            {"wxpjdj", "单价", true, F::Money}, {"wxpjjine", "金额", true, F::Money}};
}

QPair<QString, QVariantList> historyPartsQuery(const QString &wxNo)
{
    // A settled order's parts come from wx_pjmx, in id order.
    return {QStringLiteral("SELECT pjcode, pjname, sl, units, wxpjdj, wxpjjine FROM wx_pjmx WHERE wx_no = ? ORDER BY id"), {wxNo}};
}

} // namespace Ledger
