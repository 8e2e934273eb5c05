/*
 * Builds the sale-lines and requisition-lines query screens and the read-only document viewers
 * they open for a chosen row. Each screen is a DocumentQueryScreen driven by a Setup that lists
 * its grid columns, filter text boxes, warehouse choices and summed fields, plus a query function
 * and a view callback. When a row is opened, the callback reads that document's lines by its
 * number, fills a DocumentView with header pairs, columns and a status line, and hands it a print
 * closure for reprinting through the document's report template.
 */
#include "sales/ui/salesqueries.h"

#include "core/connection.h"
#include "core/money.h"
#include "core/prompt.h"
#include "masterdata/warehouses.h"
#include "printing/printing.h"
#include "printing/ui/documentprinter.h"
#include "sales/requisitions.h"
#include "sales/sales.h"
#include "widgets/documentview.h"

namespace {
using F = RowsModel::Format;

// Warehouse choices for a filter; a failed query yields an empty list, so the screen is still
// built, just with no warehouses.
QList<QPair<int, QString>> warehouses()
{
    try {
        return Warehouses::names(Connection::database());
    } catch (const SqlError &) {
        return {};
    }
}

// Missing fields give an empty string, because an absent key yields an invalid QVariant; values
// are trimmed before display.
QString text(const QVariantMap &row, const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); }

// The query's row as the header data set the templates read.
Report::DataSet headerOf(const QVariantMap &row)
{
    // Names and values stay aligned because both come from keys() of the same map in the same
    // sorted order; every column of the row becomes a header field for the template.
    QVariantList values;
    for (const QString &k : row.keys())
        values << row.value(k);
    return Report::DataSet::fromRecord(row.keys(), values);
}

} // namespace

// Opens one sale or return document for a row that may be either a line or a whole document. If a
// line row has xsqty of -2, it is a return; if a document row has xsdjine of 0, it is a sale,
// since only the amount test uses >=.
void showSale(const QVariantMap &row, QWidget *parent)
{
    const QString xsNo = text(row, "xs_no");
    // A line tells by its quantity, a document by its amount.
    const bool sale = row.contains(QStringLiteral("xsqty")) ? row.value(QStringLiteral("xsqty")).toDouble() > 0
                                                             : row.value(QStringLiteral("xsdjine")).toDouble() >= 0;
    // Detail lines come from pjxsmx in id order; if the query fails, the user is told and no
    // viewer is shown.
    Report::DataSet lines;
    try {
        lines = Report::DataSet::fromQuery(Connection::database(), QStringLiteral("SELECT * FROM pjxsmx WHERE xs_no = ? ORDER BY id"), {xsNo});
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    DocumentView::Content c;
    c.title = QStringLiteral("单据查看");
    c.heading = sale ? QStringLiteral("销 售 单") : QStringLiteral("退 货 单");
    // The tax rate is both shown in the header and used to pick the invoice print template.
    const double rate = row.value(QStringLiteral("shl")).toDouble();
    c.header = {{QStringLiteral("销售单号："), xsNo},         {QStringLiteral("销售日期："), text(row, "xs_date")},
                {QStringLiteral("客户名称："), text(row, "khmc")}, {QStringLiteral("备注信息："), text(row, "xsremark")},
                {QStringLiteral("业务员："), text(row, "jbr")},    {QStringLiteral("发票类型："), text(row, "fplx")},
                {QStringLiteral("税    率："), Quantity::text(rate)}, {QStringLiteral("联系人："), text(row, "lxr1")},
                {QStringLiteral("电  话："), text(row, "lxphone1")}, {QStringLiteral("操作员："), text(row, "czy")}};
    c.columns = {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"xsprice", "单价", true, F::Money},
                 {"xsqty", "数量", true, F::Quantity}, {"units", "单位"}, {"xsjine", "金额", true, F::Money}, {"chexi", "车系"},
                 {"chexing", "车型"}, {"hplace", "货位"}};
    c.fields = lines.fields;
    c.rows = lines.rows;
    // The count comes from the fetched lines, but the three totals are read from the row, so they
    // match the stored document rather than a sum of the lines.
    c.status = QStringLiteral("%1配件记录数：%2条，合计金额：%3元，税额：%4元，总金额：%5元。")
                   .arg(sale ? QStringLiteral("销售") : QStringLiteral("退货"))
                   .arg(lines.rows.size())
                   .arg(Money::text(row.value(QStringLiteral("xsdjine")).toDouble()), Money::text(row.value(QStringLiteral("she")).toDouble()),
                        Money::text(row.value(QStringLiteral("xsdjine_hs")).toDouble()));
    c.printCaption = QStringLiteral("重印");
    // frxsum carries the whole row as the header and frxmx carries the lines; these are the data
    // set names the template reads.
    const Report::DataSets data = {{QStringLiteral("frxsum"), headerOf(row)}, {QStringLiteral("frxmx"), lines}};
    // The closure takes its values by copy. Memo1 gets the sale or return heading, and Memo28 gets
    // the capitals line of the net amount xsdjine.
    c.print = [data, rate, heading = c.heading, net = row.value(QStringLiteral("xsdjine")).toDouble()](QWidget *p) {
        DocumentPrinter::printOrOfferPreview(Printing::invoiceTemplate(QStringLiteral("销售单"), rate), data,
                                                 {{QStringLiteral("Memo1"), heading}, {QStringLiteral("Memo28"), Printing::capitalsLine(net)}}, p);
    };
    DocumentView view(c, parent);
    view.setObjectName(QStringLiteral("TXH_xsylFrm"));
    view.exec();
}

namespace {
// Views one requisition or return document. The kind is taken from llqty alone, so a row without
// that field reads as 0 and is shown as a return (退 料 单).
void showRequisition(const QVariantMap &row, QWidget *parent)
{
    const QString llNo = text(row, "ll_no");
    const bool taken = row.value(QStringLiteral("llqty")).toDouble() > 0;
    Report::DataSet lines;
    try {
        // Lines come from pjllmx for this ll_no in id order; if the query fails, a prompt is shown
        // and nothing opens.
        lines = Report::DataSet::fromQuery(Connection::database(), QStringLiteral("SELECT * FROM pjllmx WHERE ll_no = ? ORDER BY id"), {llNo});
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    DocumentView::Content c;
    c.title = QStringLiteral("单据查看");
    c.heading = taken ? QStringLiteral("领 料 单") : QStringLiteral("退 料 单");
    c.header = {{QStringLiteral("单号："), llNo},           {QStringLiteral("日期："), text(row, "ll_date")},
                {QStringLiteral("客户名称："), text(row, "khmc")}, {QStringLiteral("备注："), text(row, "llremark")},
                {QStringLiteral("领料人："), text(row, "jbr")},   {QStringLiteral("维修单号："), text(row, "wx_no")},
                {QStringLiteral("车牌号："), text(row, "cpcode")}};
    c.columns = {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"llprice", "单价", true, F::Money},
                 {"llqty", "数量", true, F::Quantity}, {"units", "单位"}, {"lljine", "金额", true, F::Money}, {"chexi", "车系"},
                 {"chexing", "车型"}, {"hplace", "货位"}};
    c.fields = lines.fields;
    c.rows = lines.rows;
    // The total in the status line and the capitals line both use the row's lldjine, not a sum of
    // the fetched lines.
    const double amount = row.value(QStringLiteral("lldjine")).toDouble();
    c.status = QStringLiteral("%1配件记录数：%2条，合计金额：%3元。")
                   .arg(taken ? QStringLiteral("领料") : QStringLiteral("退料"))
                   .arg(lines.rows.size())
                   .arg(Money::text(amount));
    const Report::DataSets data = {{QStringLiteral("frxllsum"), headerOf(row)}, {QStringLiteral("frxllmx"), lines}};
    // Both kinds print with the 领料单 template; only the Memo1 heading tells a requisition from a
    // return.
    c.print = [data, heading = c.heading, amount](QWidget *p) {
        DocumentPrinter::printOrOfferPreview(QStringLiteral("领料单"), data,
                                                 {{QStringLiteral("Memo1"), heading}, {QStringLiteral("Memo28"), Printing::capitalsLine(amount)}}, p);
    };
    DocumentView view(c, parent);
    view.setObjectName(QStringLiteral("TXH_llylFrm"));
    view.exec();
}
} // namespace

// Returns a new screen parented to `parent`. Its rows are fetched through Sales::linesQuery, and
// opening a row calls showSale.
DocumentQueryScreen *salesQuery(QWidget *parent)
{
    DocumentQueryScreen::Setup s;
    s.list = {QStringLiteral("sale lines"), QString(),
              {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"xsprice", "单价", true, F::Money},
               {"xsqty", "数量", true, F::Quantity}, {"units", "单位"}, {"xsjine", "金额", true, F::Money}, {"xs_no", "单号"},
               {"khmc", "客户名称"}, {"xs_date", "日期"}, {"chexi", "车系"}, {"chexing", "车型"}, {"jbr", "业务员"}, {"czy", "操作员"}},
              QString()};
    // Each entry gives a text box's object name, its label and the column it filters on; m. and s.
    // qualify the column as the query expects.
    s.texts = {{"edtxsno", QStringLiteral("销售单号："), QStringLiteral("m.xs_no")},
               {"edtkhmc", QStringLiteral("客户名称："), QStringLiteral("s.khmc")},
               {"edtczy", QStringLiteral("操作员："), QStringLiteral("s.czy")},
               {"edtjbr", QStringLiteral("业务员："), QStringLiteral("s.jbr")},
               {"edtpjcode", QStringLiteral("配件编号："), QStringLiteral("m.pjcode")},
               {"edtpjname", QStringLiteral("配件名称："), QStringLiteral("m.pjname")},
               {"edtparea", QStringLiteral("配件产地："), QStringLiteral("m.parea")}};
    s.warehouses = warehouses();
    s.seriesColumn = QStringLiteral("m.chexi");
    s.modelColumn = QStringLiteral("m.chexing");
    s.datesMissing = QStringLiteral("请选择要查询的日期段。");
    // The row fields used for the quantity and amount totals; they must match column names in the
    // list above.
    s.quantityField = QStringLiteral("xsqty");
    s.totalField = QStringLiteral("xsjine");
    s.query = &Sales::linesQuery;
    s.view = showSale;
    auto *screen = new DocumentQueryScreen(s, parent);
    screen->setObjectName(QStringLiteral("TXH_xscxFrm"));
    return screen;
}

// Mirrors salesQuery for requisition lines. It adds filters for plate number and repair order,
// sets no message for a missing date range, and turns blueGreen off.
DocumentQueryScreen *requisitionQuery(QWidget *parent)
{
    DocumentQueryScreen::Setup s;
    s.list = {QStringLiteral("requisition lines"), QString(),
              {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"llprice", "单价", true, F::Money},
               {"llqty", "数量", true, F::Quantity}, {"units", "单位"}, {"lljine", "金额", true, F::Money}, {"ll_no", "领料单号"},
               {"wx_no", "维修单号"}, {"khmc", "客户名称"}, {"ll_date", "日期"}, {"chexi", "车系"}, {"chexing", "车型"},
               {"jbr", "业务员"}, {"czy", "操作员"}},
              QString()};
    s.texts = {{"edtllno", QStringLiteral("领料单号："), QStringLiteral("m.ll_no")},
               {"edtkhmc", QStringLiteral("客户名称："), QStringLiteral("s.khmc")},
               {"edtczy", QStringLiteral("操作员："), QStringLiteral("s.czy")},
               {"edtjbr", QStringLiteral("领料人："), QStringLiteral("s.jbr")},
               {"edtpjcode", QStringLiteral("配件编号："), QStringLiteral("m.pjcode")},
               {"edtpjname", QStringLiteral("配件名称："), QStringLiteral("m.pjname")},
               {"edtparea", QStringLiteral("配件产地："), QStringLiteral("m.parea")},
               {"edtcpcode", QStringLiteral("车牌号："), QStringLiteral("s.cpcode")},
               {"edtwxno", QStringLiteral("维修单号："), QStringLiteral("s.wx_no")}};
    s.warehouses = warehouses();
    s.seriesColumn = QStringLiteral("m.chexi");
    s.modelColumn = QStringLiteral("m.chexing");
    s.quantityField = QStringLiteral("llqty");
    s.totalField = QStringLiteral("lljine");
    // Left false here while salesQuery keeps the Setup default.
    s.blueGreen = false;
    s.query = &Requisitions::linesQuery;
    s.view = showRequisition;
    auto *screen = new DocumentQueryScreen(s, parent);
    screen->setObjectName(QStringLiteral("TXH_llcxFrm"));
    return screen;
}
