/*
 * Builds report Template objects: the shipped form templates and the grid for list pages. Helpers
 * make Items and Bands in millimetres on a 190 mm content width. document() puts bands in a fixed
 * order: title, header fields, column titles, data rows, summary, footer. Each form builder gives
 * column specs, scaled to full width by fit(), and bracketed field texts such as [frxsum."rk_no"].
 * `shape` picks the current layout (2) or the earlier one (1), so formerTemplates can rebuild what
 * was shipped before and baseTemplates the current forms.
 */
#include "printing/basetemplates.h"

namespace Report {

namespace {

// Every x and width in the form builders is measured from the left margin. A three-per-row header
// or summary cell is 190 / 3 ≈ 63.33 mm wide.
constexpr double kWidth = 190; // A4 less the margins

// decimals -1 means no fixed number of decimals. By default an item is left-aligned 9 pt text, not
// bold and not framed.
Item text(double x, double y, double w, double h, const QString &t, double size = 9, Align align = Align::Left,
          bool bold = false, bool frame = false, int decimals = -1)
{
    Item i;
    i.kind = Item::Kind::Text;
    i.rect = QRectF(x, y, w, h);
    i.text = t;
    i.font.size = size;
    i.font.bold = bold;
    i.align = align;
    i.frame = frame;
    i.decimals = decimals;
    return i;
}

// Takes the item by value and returns a copy carrying the name. The title, warehouse, capitals and
// stocktake placeholders are built with empty text and a name such as "Memo1".
Item named(Item i, const QString &name)
{
    i.name = name;
    return i;
}

// The rectangle has zero height, so the line runs level from x to x + w; its width is 0.3 mm.
Item line(double x, double y, double w)
{
    Item i;
    i.kind = Item::Kind::Line;
    i.rect = QRectF(x, y, w, 0);
    i.lineWidth = 0.3;
    return i;
}

// Before fit() the width is only a proportion. After fit() it is millimetres.
struct Column
{
    QString title;
    QString field; // a field of the line data set, or a literal text when it starts with "="
    double width;
    Align align = Align::Left;
    int decimals = -1;
};

// Giving decimals is what makes a column numeric: decimals ≥ 0 aligns it right, otherwise left.
// col("数量", "rkqty", 16, 2) is right-aligned with two decimals.
Column col(const char *title, const char *field, double width, int decimals = -1)
{
    return Column{QString::fromUtf8(title), QString::fromUtf8(field), width,
                  decimals >= 0 ? Align::Right : Align::Left, decimals};
}

// The label and the expression are joined into one text item, label first.
struct Field
{
    QString label, expression;
};

Field fld(const char *label, const char *expression)
{
    return Field{QString::fromUtf8(label), QString::fromUtf8(expression)};
}

// Columns scaled to the full width.
QList<Column> fit(QList<Column> columns)
{
    // The inbound columns sum to 160, so each width is multiplied by 190/160 and the 40 mm name
    // column becomes 47.5 mm. With VAT the sum is 196 and everything shrinks a little. An empty
    // list leaves the second loop unused.
    double total = 0;
    for (const Column &c : columns)
        total += c.width;
    for (Column &c : columns)
        c.width = c.width * kWidth / total;
    return columns;
}

// The band is 22 mm high: the company line in 14 pt at the top and the title in 18 pt at 9 mm,
// named Memo1. Only inbound asks for the empty right-aligned Memo4 at 14 mm.
Band titleBand(const QString &title, bool warehouse)
{
    Band b;
    b.kind = Band::Kind::ReportTitle;
    b.height = 22;
    b.items << text(0, 0, kWidth, 8, QStringLiteral("[frxgsxx.\"qymc\"]"), 14, Align::Center, true);
    b.items << named(text(0, 9, kWidth, 10, title, 18, Align::Center, true), QStringLiteral("Memo1"));
    if (warehouse)
        b.items << named(text(kWidth - 60, 14, 60, 6, QString(), 9, Align::Right), QStringLiteral("Memo4"));
    return b;
}

// Field i goes to row i / 3 and column i % 3. The height rounds rows up and adds 2 mm, so 7, 8 or
// 9 fields all take 3 rows and 20 mm.
Band headerBand(const QList<Field> &fields)
{
    Band b;
    b.kind = Band::Kind::PageHeader;
    const int perRow = 3;
    const double w = kWidth / perRow, h = 6;
    for (int i = 0; i < fields.size(); ++i)
        b.items << text((i % perRow) * w, (i / perRow) * h, w, h, fields.at(i).label + fields.at(i).expression);
    b.height = ((fields.size() + perRow - 1) / perRow) * h + 2;
    return b;
}

// The widths must already be fitted and must match the data band's list, or titles would not sit
// over their cells.
Band columnBand(const QList<Column> &columns)
{
    Band b;
    b.kind = Band::Kind::ColumnHeader;
    b.height = 7;
    double x = 0;
    for (const Column &c : columns) {
        b.items << text(x, 0, c.width, 7, c.title, 9, Align::Center, true, true);
        x += c.width;
    }
    return b;
}

Band dataBand(Band::Kind kind, const QString &dataset, const QList<Column> &columns)
{
    Band b;
    b.kind = kind;
    b.dataset = dataset;
    b.height = 6;
    double x = 0;
    for (const Column &c : columns) {
        // A field beginning with "=" prints the rest as literal text, so "=" alone gives an empty
        // cell. "#" prints the row number [Line#]. Any other field becomes [dataset."field"].
        const QString t = c.field.startsWith(QLatin1Char('=')) ? c.field.mid(1)
                          : c.field == QLatin1String("#")     ? QStringLiteral("[Line#]")
                                                                : QStringLiteral("[%1.\"%2\"]").arg(dataset, c.field);
        b.items << text(x, 0, c.width, 6, t, 9, c.align, false, true, c.decimals);
        x += c.width;
    }
    return b;
}

// `shape` 1: the figures as first shipped (shortest form); 2: money with two decimals.
Band summaryBand(const QList<Field> &totals, const QStringList &notes, bool capitals = true, int shape = 2)
{
    Band b;
    b.kind = Band::Kind::Summary;
    double y = 1;
    // Totals use the same three-per-row grid, starting 1 mm down. Shape 2 gives them two decimals,
    // and shape 1 leaves decimals at -1.
    for (int i = 0; i < totals.size(); ++i) {
        const double w = kWidth / 3;
        b.items << text((i % 3) * w, y + (i / 3) * 6, w, 6, totals.at(i).label + totals.at(i).expression, 9,
                        Align::Left, true, false, shape >= 2 ? 2 : -1);
    }
    // Rows are rounded up, so 6 totals make 2 rows and y becomes 13. With no totals y stays at 1.
    y += ((totals.size() + 2) / 3) * 6;
    // The amount-in-capitals row is a 30 mm label followed by the empty Memo28 across the rest, 7
    // mm in all.
    if (capitals) {
        b.items << text(0, y, 30, 6, QStringLiteral("金额大写："), 9, Align::Left, true);
        b.items << named(text(30, y, kWidth - 30, 6, QString(), 10, Align::Left, true), QStringLiteral("Memo28"));
        y += 7;
    }
    for (const QString &n : notes) {
        b.items << text(0, y, kWidth, 6, n);
        y += 6;
    }
    // The rule sits 1 mm below the notes, with two 8 pt company lines at +2 and +8. The height y +
    // 15 covers the second line's end at y + 14. For the settlement: 6 totals give y = 13,
    // capitals 20, two notes 32, height 47.
    b.items << line(0, y + 1, kWidth);
    b.items << text(0, y + 2, kWidth, 6,
                    QStringLiteral("地址：[frxgsxx.\"qydz\"]  电话：[frxgsxx.\"dh\"]  传真：[frxgsxx.\"chz\"]"), 8);
    b.items << text(0, y + 8, kWidth, 6,
                    QStringLiteral("开户行：[frxgsxx.\"khh\"]  帐号：[frxgsxx.\"yhzh\"]  税号：[frxgsxx.\"shh\"]"), 8);
    b.height = y + 15;
    return b;
}

Band footerBand()
{
    Band b;
    b.kind = Band::Kind::PageFooter;
    b.height = 7;
    // Print date on the left, and page "x of y" right-aligned in the last 60 mm.
    b.items << text(0, 1, 80, 6, QStringLiteral("打印日期：[Date]"), 8);
    b.items << text(kWidth - 60, 1, 60, 6, QStringLiteral("第 [Page#] 页 共 [TotalPages#] 页"), 8, Align::Right);
    return b;
}

Template document(const QString &title, bool warehouse, const QList<Field> &header, const QString &lines,
                  const QList<Column> &columns, const QList<Field> &totals, const QStringList &notes, int shape)
{
    Template t;
    // One fitted list feeds both the column band and the data band, keeping titles over their
    // cells. Capitals are always on here.
    const QList<Column> fitted = fit(columns);
    t.bands << titleBand(title, warehouse) << headerBand(header) << columnBand(fitted)
            << dataBand(Band::Kind::MasterData, lines, fitted) << summaryBand(totals, notes, true, shape) << footerBand();
    return t;
}

Template inbound(bool vat, int shape = 2)
{
    // Unfitted widths sum to 160; VAT adds tax and tax-inclusive columns and totals. This is the
    // only form that asks titleBand for the warehouse placeholder.
    QList<Column> cols = {col("序号", "#", 10),        col("配件编号", "pjcode", 28), col("配件名称", "pjname", 40),
                          col("产地", "parea", 18),    col("单位", "units", 10),      col("数量", "rkqty", 16, 2),
                          col("单价", "rkdj", 18, 2),  col("金额", "rkjine", 20, 2)};
    QList<Field> totals = {fld("合计金额：", "[frxsum.\"hjjine\"]")};
    if (vat) {
        cols << col("税额", "se", 16, 2) << col("价税合计", "rkjine_hs", 20, 2);
        totals << fld("税额：", "[frxsum.\"she\"]") << fld("价税合计：", "[frxsum.\"hjjine_hs\"]");
    }
    return document(QStringLiteral("入 库 单"), true,
                    {fld("单号：", "[frxsum.\"rk_no\"]"), fld("日期：", "[frxsum.\"rk_date\"]"),
                     fld("发票类别：", "[frxsum.\"fplb\"]"), fld("供应商：", "[frxsum.\"gname\"]"),
                     fld("联系人：", "[frxsum.\"glxr\"]"), fld("电话：", "[frxsum.\"glxphone\"]"),
                     fld("采购员：", "[frxsum.\"cg_name\"]"), fld("操作员：", "[frxsum.\"czy\"]"),
                     fld("备注：", "[frxsum.\"rkremark\"]")},
                    QStringLiteral("frxmx"), cols, totals, {QStringLiteral("仓管员：                送货人：                审核：")}, shape);
}

Template sales(bool vat, int shape = 2)
{
    // Same layout as inbound, with the sales fields and no warehouse placeholder.
    QList<Column> cols = {col("序号", "#", 10),         col("配件编号", "pjcode", 28), col("配件名称", "pjname", 40),
                          col("产地", "parea", 18),     col("单位", "units", 10),      col("数量", "xsqty", 16, 2),
                          col("单价", "xsprice", 18, 2), col("金额", "xsjine", 20, 2)};
    QList<Field> totals = {fld("合计金额：", "[frxsum.\"xsdjine\"]")};
    if (vat) {
        cols << col("税额", "se", 16, 2) << col("价税合计", "xsjine_hs", 20, 2);
        totals << fld("税额：", "[frxsum.\"she\"]") << fld("价税合计：", "[frxsum.\"xsdjine_hs\"]");
    }
    return document(QStringLiteral("销 售 单"), false,
                    {fld("单号：", "[frxsum.\"xs_no\"]"), fld("日期：", "[frxsum.\"xs_date\"]"),
                     fld("发票类型：", "[frxsum.\"fplx\"]"), fld("客户：", "[frxsum.\"khmc\"]"),
                     fld("业务员：", "[frxsum.\"jbr\"]"), fld("操作员：", "[frxsum.\"czy\"]"),
                     fld("备注：", "[frxsum.\"xsremark\"]")},
                    QStringLiteral("frxmx"), cols, totals, {QStringLiteral("客户签字：                经手人：")}, shape);
}

Template requisition(int shape = 2)
{
    // Uses the frxllsum and frxllmx data sets instead of frxsum and frxmx.
    return document(QStringLiteral("领 料 单"), false,
                    {fld("单号：", "[frxllsum.\"ll_no\"]"), fld("日期：", "[frxllsum.\"ll_date\"]"),
                     fld("维修单号：", "[frxllsum.\"wx_no\"]"), fld("客户：", "[frxllsum.\"khmc\"]"),
                     fld("车牌号：", "[frxllsum.\"cpcode\"]"), fld("领料人：", "[frxllsum.\"jbr\"]"),
                     fld("操作员：", "[frxllsum.\"czy\"]"), fld("备注：", "[frxllsum.\"llremark\"]")},
                    QStringLiteral("frxllmx"),
                    {col("序号", "#", 10), col("配件编号", "pjcode", 28), col("配件名称", "pjname", 42),
                     col("产地", "parea", 18), col("单位", "units", 10), col("数量", "llqty", 16, 2),
                     col("单价", "llprice", 18, 2), col("金额", "lljine", 20, 2)},
                    {fld("合计金额：", "[frxllsum.\"lldjine\"]")},
                    {QStringLiteral("领料人签字：                仓管员：")}, shape);
}

Template purchase(int shape = 2)
{
    // No notes, so the company lines follow the capitals row directly.
    return document(QStringLiteral("采 购 单"), false,
                    {fld("单号：", "[frxsum.\"cg_no\"]"), fld("日期：", "[frxsum.\"cg_date\"]"),
                     fld("供应商：", "[frxsum.\"gname\"]"), fld("联系人：", "[frxsum.\"glxr\"]"),
                     fld("电话：", "[frxsum.\"glxphone\"]"), fld("采购员：", "[frxsum.\"cg_name\"]"),
                     fld("操作员：", "[frxsum.\"czy\"]"), fld("备注：", "[frxsum.\"cgremark\"]")},
                    QStringLiteral("frxmx"),
                    {col("序号", "#", 10), col("配件编号", "pjcode", 28), col("配件名称", "pjname", 42),
                     col("产地", "parea", 18), col("单位", "units", 10), col("数量", "cgqty", 16, 2),
                     col("单价", "cgdj", 18, 2), col("金额", "cgjine", 20, 2)},
                    {fld("合计金额：", "[frxsum.\"cgdhj\"]")}, {}, shape);
}

Template quotation(int shape = 2)
{
    // The tax and tax-inclusive totals are always present here; there is no VAT switch.
    return document(QStringLiteral("报 价 单"), false,
                    {fld("单号：", "[frxsum.\"bj_no\"]"), fld("日期：", "[frxsum.\"bj_date\"]"),
                     fld("客户：", "[frxsum.\"khmc\"]"), fld("联系人：", "[frxsum.\"lxr1\"]"),
                     fld("电话：", "[frxsum.\"lxphone1\"]"), fld("发票类型：", "[frxsum.\"fplx\"]"),
                     fld("业务员：", "[frxsum.\"jbr\"]"), fld("备注：", "[frxsum.\"bjremark\"]")},
                    QStringLiteral("frxmx"),
                    {col("序号", "#", 10), col("配件编号", "pjcode", 28), col("配件名称", "pjname", 42),
                     col("产地", "parea", 18), col("单位", "units", 10), col("数量", "bjqty", 16, 2),
                     col("单价", "bjprice", 18, 2), col("金额", "bjjine", 20, 2)},
                    {fld("合计金额：", "[frxsum.\"bjdjine\"]"), fld("税额：", "[frxsum.\"she\"]"),
                     fld("含税合计：", "[frxsum.\"bjdjine_hs\"]")},
                    {QStringLiteral("本报价单有效期为十五天。")}, shape);
}

Template transfer(int shape = 2)
{
    // The totals are a record count and the money total.
    return document(QStringLiteral("调 拨 单"), false,
                    {fld("单号：", "[frxsum.\"db_no\"]"), fld("日期：", "[frxsum.\"db_date\"]"),
                     fld("源仓库：", "[frxsum.\"ykfname\"]"), fld("目标库：", "[frxsum.\"xkfname\"]"),
                     fld("操作员：", "[frxsum.\"czy\"]"), fld("备注：", "[frxsum.\"dbremark\"]")},
                    QStringLiteral("frxmx"),
                    {col("序号", "#", 10), col("配件编号", "pjcode", 28), col("配件名称", "pjname", 42),
                     col("产地", "parea", 18), col("单位", "units", 10), col("数量", "dbqty", 16, 2),
                     col("调拨价", "dbjg", 18, 2), col("调拨金额", "dbhj", 20, 2)},
                    {fld("记录数：", "[frxsum.\"jls\"]"), fld("金额合计：", "[frxsum.\"dbzje\"]")},
                    {QStringLiteral("调出人：                调入人：                审核：")}, shape);
}

QList<Field> repairHeader()
{
    // Shared by the settlement and the repair slips; its 9 fields fill exactly 3 header rows.
    return {fld("维修单号：", "[frxwxz.\"wx_no\"]"), fld("进厂日期：", "[frxwxz.\"wx_date\"]"),
            fld("车牌号：", "[frxwxz.\"cpcode\"]"),  fld("客户：", "[frxwxz.\"khmc\"]"),
            fld("联系人：", "[frxwxz.\"lxr1\"]"),    fld("电话：", "[frxwxz.\"lxphone1\"]"),
            fld("车型：", "[frxwxz.\"model\"]"),      fld("VIN：", "[frxwxz.\"vincode\"]"),
            fld("里程：", "[frxwxz.\"bclc\"]")};
}

// 结算单: labour items, then parts, under one set of columns (a part has no mechanic: its
// column stays empty; the first shipped shape put the unit there).
Template settlement(int shape = 2)
{
    // Both lists sum to 160 and are fitted on their own, so each part column has the same width as
    // the labour column above it. The one column header uses the labour titles.
    const QList<Column> labour = fit({col("类别", "=工时", 14), col("项目/配件", "xmmc", 60),
                                      col("工时/数量", "man_haur", 20, 2), col("单价", "gsfl", 20, 2),
                                      col("金额", "wxgsjine", 22, 2), col("维修工", "wx_man", 24)});
    // Shape 1 puts the part's unit in the last column; shape 2 prints nothing there through the
    // literal "=".
    const QList<Column> parts = fit({col("类别", "=配件", 14), col("项目/配件", "pjname", 60),
                                     col("工时/数量", "sl", 20, 2), col("单价", "wxpjdj", 20, 2),
                                     col("金额", "wxpjjine", 22, 2), shape >= 2 ? col("维修工", "=", 24) : col("单位", "units", 24)});
    Template t;
    // Part rows come from frxwxpj in a DetailData band after the frxwxxm labour rows. The six
    // totals take two summary rows.
    t.bands << titleBand(QStringLiteral("结 算 单"), false) << headerBand(repairHeader()) << columnBand(labour)
            << dataBand(Band::Kind::MasterData, QStringLiteral("frxwxxm"), labour)
            << dataBand(Band::Kind::DetailData, QStringLiteral("frxwxpj"), parts)
            << summaryBand({fld("工时费：", "[frxwxz.\"gsf\"]"), fld("材料费：", "[frxwxz.\"llf\"]"),
                            fld("税额：", "[frxwxz.\"she\"]"), fld("优惠：", "[frxwxz.\"yhjine\"]"),
                            fld("实收金额：", "[frxwxz.\"sjjine\"]"), fld("结算日期：", "[frxwxz.\"js_date\"]")},
                           {QStringLiteral("说明：[frxbz.\"jsxxbz\"]"), QStringLiteral("客户签字：")}, true, shape)
            << footerBand();
    return t;
}

// `fuelLabel` names the fuel level `yxyl`; the first shipped slips called it "故障描述：".
// Shape 2 lists the mechanics on the 接待单 too and adds the labour total.
Template repairSlip(const QString &title, bool withMechanic, const char *fuelLabel = "油量：", int shape = 2)
{
    // Shape 2 forces the mechanic and dispatch-time columns, so the 接待单 and 派工单 come out alike and
    // differ only in title. The widths are 134 without those two columns and 192 with them.
    withMechanic = withMechanic || shape >= 2;
    QList<Column> cols = {col("序号", "#", 10), col("项目代码", "xmdm", 24), col("维修项目", "xmmc", 60),
                          col("工时", "man_haur", 18, 2), col("金额", "wxgsjine", 22, 2)};
    if (withMechanic)
        cols << col("维修工", "wx_man", 24) << col("派工时间", "wxpg_date", 34);
    Template t;
    const QList<Column> fitted = fit(cols);
    // Shape 2 adds a labour total computed as a SUM over frxwxxm's wxgsjine. These slips have no
    // capitals row.
    t.bands << titleBand(title, false) << headerBand(repairHeader()) << columnBand(fitted)
            << dataBand(Band::Kind::MasterData, QStringLiteral("frxwxxm"), fitted)
            << summaryBand(shape >= 2 ? QList<Field>{fld(fuelLabel, "[frxwxz.\"yxyl\"]"), fld("工时费合计：", "[SUM(<frxwxxm.\"wxgsjine\">)]")}
                                      : QList<Field>{fld(fuelLabel, "[frxwxz.\"yxyl\"]")},
                           {QStringLiteral("接待员：[frxwxz.\"recname\"]        客户签字：")}, false, shape)
            << footerBand();
    return t;
}

Template stocktake()
{
    Template t;
    // 盘点数量 is given no decimals, so it stays left-aligned, leaving room to write by hand.
    const QList<Column> cols = fit({col("序号", "#", 10), col("配件编号", "pjcode", 28), col("配件名称", "pjname", 40),
                                    col("产地", "parea", 18), col("货位", "hplace", 16), col("账面数量", "qty", 18, 2),
                                    col("成本价", "costprice", 18, 2), col("盘点数量", "pds", 20)});
    Band header;
    header.kind = Band::Kind::PageHeader;
    header.height = 8;
    // Its own header replaces headerBand: three label and empty-placeholder pairs named Memo3,
    // Memo4 and Memo12.
    header.items << text(0, 1, 20, 6, QStringLiteral("仓库：")) << named(text(20, 1, 43, 6, QString()), QStringLiteral("Memo3"))
                 << text(64, 1, 20, 6, QStringLiteral("车系：")) << named(text(84, 1, 42, 6, QString()), QStringLiteral("Memo4"))
                 << text(127, 1, 20, 6, QStringLiteral("车型：")) << named(text(147, 1, 43, 6, QString()), QStringLiteral("Memo12"));
    // With no totals and no capitals, y stays 1 and the one note ends at 7, so the summary is 22
    // mm high.
    t.bands << titleBand(QStringLiteral("库 存 盘 点 表"), false) << header << columnBand(cols) << dataBand(Band::Kind::MasterData, QStringLiteral("frxpd"), cols)
            << summaryBand({}, {QStringLiteral("盘点人：                复核人：                日期：")}, false)
            << footerBand();
    return t;
}

} // namespace

Template listTemplate(QList<ListColumn> columns, bool chart)
{
    Template t;
    double total = 0;
    for (const ListColumn &c : columns)
        total += c.width;
    // Landscape is chosen by comparing the summed widths with the 190 mm portrait content width.
    // Otherwise the Template's own page size stays.
    if (total > kWidth) { // landscape
        t.pageWidth = 297;
        t.pageHeight = 210;
    }
    // The columns share the page's width in the proportions they had on screen.
    const double width = t.pageWidth - t.marginLeft - t.marginRight;
    // Columns are scaled to the printable width whether they were narrower or wider. Widths of 100
    // and 300 keep a 1:3 split. A zero total, from no columns or all zero widths, skips the
    // scaling.
    if (total > 0)
        for (ListColumn &c : columns)
            c.width = c.width * width / total;
    Band title;
    title.kind = Band::Kind::ReportTitle;
    title.items << text(0, 0, width, 8, QStringLiteral("[frxgsxx.\"qymc\"]"), 12, Align::Center, true);
    title.items << named(text(0, 8, width, 10, QString(), 16, Align::Center, true), QStringLiteral("Memo1"));
    title.items << named(text(0, 19, width, 6, QString(), 9), QStringLiteral("Memo2"));
    title.height = 27;
    // The Chart picture sits 85 mm tall under the three title rows at 27 mm, and the band grows to
    // 115 mm.
    if (chart) {
        Item picture;
        picture.kind = Item::Kind::Picture;
        picture.name = QStringLiteral("Chart");
        picture.rect = QRectF(0, 27, width, 85);
        title.items << picture;
        title.height = 115;
    }
    Band header, rows, sum, footer;
    header.kind = Band::Kind::ColumnHeader;
    header.height = 7;
    rows.kind = Band::Kind::MasterData;
    rows.dataset = QStringLiteral("frxlist");
    rows.height = 6;
    sum.kind = Band::Kind::Summary;
    sum.height = 6;
    double x = 0;
    for (const ListColumn &c : std::as_const(columns)) {
        // A column is right-aligned when flagged as a number or given decimals. Each column gets a
        // title, a frxlist cell and a bold frxtotal cell, all at the same x and width.
        const Align align = c.number || c.decimals >= 0 ? Align::Right : Align::Left;
        header.items << text(x, 0, c.width, 7, c.title, 9, Align::Center, true, true);
        rows.items << text(x, 0, c.width, 6, QStringLiteral("[frxlist.\"%1\"]").arg(c.field), 9, align, false, true, c.decimals);
        sum.items << text(x, 0, c.width, 6, QStringLiteral("[frxtotal.\"%1\"]").arg(c.field), 9, align, true, true, c.decimals);
        x += c.width;
    }
    footer.kind = Band::Kind::PageFooter;
    footer.height = 7;
    footer.items << text(0, 1, 80, 6, QStringLiteral("打印日期：[Date]"), 8);
    // Unlike footerBand, the page number is placed against the computed width, so it moves right
    // on a landscape page.
    footer.items << text(width - 60, 1, 60, 6, QStringLiteral("第 [Page#] 页 共 [TotalPages#] 页"), 8, Align::Right);
    t.bands << title << header << rows << sum << footer;
    return t;
}

QList<QPair<QString, Template>> baseTemplates()
{
    // Every builder runs with its default shape 2; there are twelve entries, one per name.
    return {
        {QStringLiteral("入库单（普通票）"), inbound(false)}, {QStringLiteral("入库单（增值票）"), inbound(true)},
        {QStringLiteral("销售单（普通票）"), sales(false)},   {QStringLiteral("销售单（增值票）"), sales(true)},
        {QStringLiteral("领料单"), requisition()},          {QStringLiteral("结算单"), settlement()},
        {QStringLiteral("采购单"), purchase()},             {QStringLiteral("报价单"), quotation()},
        {QStringLiteral("盘点表"), stocktake()},            {QStringLiteral("接待单"), repairSlip(QStringLiteral("接 待 单"), false)},
        {QStringLiteral("派工单"), repairSlip(QStringLiteral("派 工 单"), true)},
        {QStringLiteral("调拨单"), transfer()},
    };
}

// The names repeat: there are two 接待单 and two 派工单 entries, one per fuel label, so one name can
// match either of two earlier forms. The 盘点表 has no former entry.
QList<QPair<QString, Template>> formerTemplates()
{
    // Shape 1 is what was shipped before money totals had two decimals, the 结算单's part rows an
    // empty 维修工 and the 接待单 its mechanics and total; the slips before that named the fuel
    // level "故障描述：".
    return {
        {QStringLiteral("接待单"), repairSlip(QStringLiteral("接 待 单"), false, "故障描述：", 1)},
        {QStringLiteral("派工单"), repairSlip(QStringLiteral("派 工 单"), true, "故障描述：", 1)},
        {QStringLiteral("接待单"), repairSlip(QStringLiteral("接 待 单"), false, "油量：", 1)},
        {QStringLiteral("派工单"), repairSlip(QStringLiteral("派 工 单"), true, "油量：", 1)},
        {QStringLiteral("入库单（普通票）"), inbound(false, 1)}, {QStringLiteral("入库单（增值票）"), inbound(true, 1)},
        {QStringLiteral("销售单（普通票）"), sales(false, 1)},   {QStringLiteral("销售单（增值票）"), sales(true, 1)},
        {QStringLiteral("领料单"), requisition(1)},          {QStringLiteral("结算单"), settlement(1)},
        {QStringLiteral("采购单"), purchase(1)},             {QStringLiteral("报价单"), quotation(1)},
        {QStringLiteral("调拨单"), transfer(1)},
    };
}

const QStringList &protectedTemplateNames()
{
    // Built once on first call; 采购单, 报价单, 盘点表 and 调拨单 are not among these eight.
    static const QStringList names = {"接待单", "结算单", "领料单", "派工单", "入库单（普通票）", "入库单（增值票）",
                                      "销售单（普通票）", "销售单（增值票）"};
    return names;
}

} // namespace Report
