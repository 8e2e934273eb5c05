/*
 * Shows receipts on screen. receiptView turns a receipt's print data into a read-only document
 * view that can optionally be printed. TJH_zxrkFrm lists the held receipts and executes, views or
 * deletes the current one, and receiptQuery builds the query screen over posted lines. The
 * screen's operator checks only spare the user a prompt, because Receipts::execute and removeHeld
 * repeat them inside their transactions. Each action refreshes the list afterwards, so rows
 * executed or deleted elsewhere drop out.
 */
#include "purchasing/ui/heldreceipts.h"

#include "core/connection.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/session.h"
#include "printing/printing.h"
#include "printing/ui/documentprinter.h"
#include "purchasing/receipts.h"
#include "masterdata/warehouses.h"
#include "purchasing/ui/receiptscreens.h"

#include <QTableView>

DocumentView::Content receiptView(const QSqlDatabase &db, const QString &rkNo, bool printable)
{
    const Report::DataSets data = Receipts::printData(db, rkNo);
    const Report::DataSet &h = data.value(QStringLiteral("frxsum"));
    const auto text = [&h](const char *field) { return h.value(0, QString::fromLatin1(field)).toString().trimmed(); };
    const double amount = h.value(0, QStringLiteral("hjjine")).toDouble();
    // Returns are written with negative totals, so a negative hjjine alone switches the title, the
    // labels and the extra price columns.
    const bool isReturn = amount < 0;
    // max() collapses the depot's one-row-per-band layout to a single name; an unknown code gives
    // an empty name.
    const QString warehouse =
        Sql::value(db, QStringLiteral("SELECT max(kfname) FROM depot WHERE kfcode = ?"), {h.value(0, QStringLiteral("kfcode"))}).toString().trimmed();
    DocumentView::Content c;
    c.title = isReturn ? QStringLiteral("退库单") : QStringLiteral("入库单");
    c.heading = isReturn ? QStringLiteral("退 库 单") : QStringLiteral("入 库 单");
    c.header = {{isReturn ? QStringLiteral("退库单号：") : QStringLiteral("入库单号："), rkNo},
                {QStringLiteral("供应商名称："), text("gname")},
                {QStringLiteral("联系人："), text("glxr")},
                {QStringLiteral("联系电话："), text("glxphone")},
                {QStringLiteral("采购员："), text("cg_name")},
                {QStringLiteral("仓库："), warehouse},
                {isReturn ? QStringLiteral("退库日期：") : QStringLiteral("入库日期："), text("rk_date")},
                {QStringLiteral("发票类型："), text("fplb")},
                {QStringLiteral("税率："), Quantity::text(h.value(0, QStringLiteral("shl")).toDouble())},
                {QStringLiteral("备注："), text("rkremark")}};
    using F = RowsModel::Format;
    c.columns = {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"},   {"rkqty", "数量", true, F::Quantity},
                 {"rkdj", "单价", true, F::Money}, {"rkjine", "金额", true, F::Money}, {"units", "单位"}, {"chexi", "车系"},
                 {"chexing", "车型"}};
    // A receipt's selling prices, the ones 执行入库 posts: checked before it runs.
    if (!isReturn) {
        // Inserted at positions 6 to 9, right after rkjine, so the order becomes amount, 批发价, 零售价,
        // 领料价, 代理价, then 单位.
        const QList<RowsModel::Column> prices = {{"pfprice", "批发价", true, F::Money}, {"xsprice", "零售价", true, F::Money},
                                                 {"llprice", "领料价", true, F::Money}, {"dlprice", "代理价", true, F::Money}};
        for (int i = 0; i < prices.size(); ++i)
            c.columns.insert(6 + i, prices.at(i));
    }
    const Report::DataSet &lines = data.value(QStringLiteral("frxmx"));
    // The rows carry every rkmx column from SELECT *, so the price fields are present whether or
    // not they are shown.
    c.fields = lines.fields;
    c.rows = lines.rows;
    // The count is of line rows, while the amounts come from the header rather than being summed
    // from the lines.
    c.status = QStringLiteral("%1配件记录数：%2条，合计金额：%3元，税额：%4元，总金额：%5元。")
                   .arg(isReturn ? QStringLiteral("退库") : QStringLiteral("入库"))
                   .arg(lines.rows.size())
                   .arg(Money::text(amount), Money::text(h.value(0, QStringLiteral("she")).toDouble()),
                        Money::text(h.value(0, QStringLiteral("hjjine_hs")).toDouble()));
    if (printable) {
        c.printCaption = QStringLiteral("单据打印");
        // The lambda captures copies because it runs after this function has returned; the 入库单
        // template and the stored rate are used for returns too.
        c.print = [data, heading = c.heading, warehouse, amount, rate = h.value(0, QStringLiteral("shl")).toDouble()](QWidget *parent) {
            DocumentPrinter::printOrOfferPreview(Printing::invoiceTemplate(QStringLiteral("入库单"), rate), data,
                                                 {{QStringLiteral("Memo1"), heading}, {QStringLiteral("Memo4"), warehouse},
                                                  {QStringLiteral("Memo28"), Printing::capitalsLine(amount)}},
                                                 parent);
        };
    }
    return c;
}

TJH_zxrkFrm::TJH_zxrkFrm(QWidget *parent) : ListScreen(Receipts::heldList(), parent)
{
    grid()->setObjectName(QStringLiteral("dbgrk"));
    addTool("tbexecute", QStringLiteral("执行入库"), [this] { executeCurrent(); });
    addTool("tbview", QStringLiteral("单据查看"), [this] { viewCurrent(); });
    addTool("tbdelete", QStringLiteral("单据删除"), [this] { removeCurrent(); });
    addTool("tbrefresh", QStringLiteral("刷新数据"), [this] { refresh(); });
    addCloseTool(QStringLiteral("退出编辑"));
    // Activating a row opens the same view as the 单据查看 tool.
    setActivate([this] { viewCurrent(); });
    refresh();
}

void TJH_zxrkFrm::executeCurrent()
{
    const QString rkNo = current(QStringLiteral("rk_no")).toString().trimmed();
    if (rkNo.isEmpty())
        return;
    // Compared on the list row, which may be stale; Receipts::execute checks the stored operator
    // again.
    if (current(QStringLiteral("czy")).toString().trimmed() != Session::instance().currentOperatorName.trimmed()) {
        Prompt::warning(QStringLiteral("非本单据操作员。"));
        return;
    }
    if (!Prompt::confirm(QStringLiteral("确定将入库单：%1 入库吗？").arg(rkNo)))
        return;
    const Completion c = Receipts::execute(Connection::database(), rkNo, Session::instance().currentOperatorName);
    if (!c.ok)
        Prompt::warning(c.message);
    // The list is refreshed on failure too, so a receipt executed or deleted elsewhere disappears.
    refresh();
}

void TJH_zxrkFrm::viewCurrent()
{
    const QString rkNo = current(QStringLiteral("rk_no")).toString().trimmed();
    if (rkNo.isEmpty())
        return;
    // Refused while a TJH_rkFrm is open among this window's children.
    if (window()->findChild<TJH_rkFrm *>()) {
        Prompt::warning(QStringLiteral("配件入库窗口已打开，请关闭后再执行单据修改操作。"));
        return;
    }
    try {
        // Opened without printing; showReceipt is the printable variant.
        DocumentView view(receiptView(Connection::database(), rkNo, false), this);
        view.setObjectName(QStringLiteral("TJH_rkdFrm"));
        view.exec();
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
    }
}

void TJH_zxrkFrm::removeCurrent()
{
    const QString rkNo = current(QStringLiteral("rk_no")).toString().trimmed();
    if (rkNo.isEmpty())
        return;
    if (current(QStringLiteral("czy")).toString().trimmed() != Session::instance().currentOperatorName.trimmed()) {
        Prompt::warning(QStringLiteral("非本单据操作员。"));
        return;
    }
    // The prompt warns that a gap in the numbers will remain, because the number was drawn when
    // the receipt was completed.
    if (!Prompt::confirm(QStringLiteral("删除后单号将不连续。\r\r确定将：%1删除吗？").arg(rkNo)))
        return;
    const Outcome o = Receipts::removeHeld(Connection::database(), rkNo, Session::instance().currentOperatorName);
    if (!o.ok)
        Prompt::warning(o.message);
    // Refreshed whatever the outcome, as after execution.
    refresh();
}

void showReceipt(const QString &rkNo, QWidget *parent)
{
    try {
        // The printable view, used by the query screen's row action.
        DocumentView view(receiptView(Connection::database(), rkNo, true), parent);
        view.setObjectName(QStringLiteral("TJH_rkylFrm"));
        view.exec();
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
    }
}

DocumentQueryScreen *receiptQuery(QWidget *parent)
{
    using F = RowsModel::Format;
    DocumentQueryScreen::Setup s;
    s.list = {QStringLiteral("receipt lines"), QString(),
              {{"rk_no", "单号"}, {"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"rkdj", "单价", true, F::Money},
               {"rkqty", "数量", true, F::Quantity}, {"units", "单位"}, {"rkjine", "金额", true, F::Money}, {"gname", "供应商"},
               {"rk_date", "入库日期"}, {"chexi", "车系"}, {"chexing", "车型"}, {"cg_name", "采购员"}, {"czy", "操作员"}},
              QString()};
    // Each entry pairs an edit box and its label with the column it filters on.
    s.texts = {{"edtrkno", QStringLiteral("入库单号："), QStringLiteral("m.rk_no")},
               {"edtgname", QStringLiteral("供 应 商："), QStringLiteral("s.gname")},
               {"edtpjcode", QStringLiteral("配件编号："), QStringLiteral("m.pjcode")},
               {"edtpjname", QStringLiteral("配件名称："), QStringLiteral("m.pjname")},
               {"edtparea", QStringLiteral("配件产地："), QStringLiteral("m.parea")},
               {"edtcgname", QStringLiteral("采购员："), QStringLiteral("s.cg_name")},
               {"edtczy", QStringLiteral("操作员："), QStringLiteral("s.czy")}};
    try {
        // A failed warehouse lookup is ignored and leaves the list empty rather than stopping the
        // screen.
        s.warehouses = Warehouses::names(Connection::database());
    } catch (const SqlError &) {
    }
    s.seriesColumn = QStringLiteral("m.chexi");
    s.modelColumn = QStringLiteral("m.chexing");
    s.datesMissing = QStringLiteral("请选择日期段。");
    s.quantityField = QStringLiteral("rkqty");
    s.totalField = QStringLiteral("rkjine");
    s.totalFormat = QStringLiteral("记录数：%1 条，总金额：%2 元");
    // linesQuery covers posted documents only, so held receipts never appear here while negative
    // returns do.
    s.query = &Receipts::linesQuery;
    // Opens the printable view for the row's trimmed document number.
    s.view = [](const QVariantMap &row, QWidget *p) { showReceipt(row.value(QStringLiteral("rk_no")).toString().trimmed(), p); };
    auto *screen = new DocumentQueryScreen(s, parent);
    screen->setObjectName(QStringLiteral("TJH_rkcxFrm"));
    return screen;
}
