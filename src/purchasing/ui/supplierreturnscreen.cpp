/*
 * Lets an operator send stock of one warehouse back to a supplier. The screen builds a toolbar, a
 * supplier bar, a stock search panel and a ReturnPanel. Picking a found row leads to openLine,
 * whose editor dialog calls addLine until the line is taken; taken lines collect in pending() and
 * lock the warehouse choice. completeReturn fills a ReceiptHeader and opens TJH_tkdFrm, which
 * turns header and lines into a DocumentDialog shape, saves them through Receipts::completeReturn
 * and prints. After a completed document the screen clears and searches again.
 */
#include "purchasing/ui/supplierreturnscreen.h"

#include "admin/permissions.h"
#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/session.h"
#include "inventory/ui/stocksearchpanel.h"
#include "masterdata/employees.h"
#include "masterdata/ui/partycombo.h"
#include "printing/printing.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/linesmodel.h"
#include "widgets/numberedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
using F = RowsModel::Format;

// The pending grid and the document dialog both use these columns, so the two list a line the same
// way.
QList<LinesModel::Column> returnColumns()
{
    return {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"rkqty", "退库数量", false, F::Quantity},
            {"units", "单位"},     {"rkdj", "退库单价", false, F::Money}, {"rkjine", "退库金额", false, F::Money},
            {"chexi", "车系"},     {"chexing", "车型"}};
}

// A missing field gives an invalid QVariant, so the result is an empty string rather than an
// error.
QString text(const QVariantMap &row, const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); }

// The header fields show values fixed by the screen (date, supplier, contact, warehouse). Invoice
// type, tax rate, buyer and remark are edited in the dialog. Each line becomes a row through
// Receipts::returnRow.
DocumentDialog::Shape returnShape(const ReceiptHeader &h, const QList<SupplierReturnLine> &lines, const QString &warehouse)
{
    DocumentDialog::Shape shape;
    shape.title = QStringLiteral("退库单");
    shape.heading = QStringLiteral("退 库 单");
    shape.prefix = QStringLiteral("RK");
    shape.numberCaption = QStringLiteral("退库单号：");
    shape.numberName = "edtrkno";
    using Fd = DocumentDialog::Field;
    // The names come from a function rather than a list, so the database is read when the field
    // calls it, not while the shape is built.
    const auto employees = [] { return Employees::names(Connection::database()); };
    shape.header = {{QStringLiteral("退库日期："), "edtrkdate", Fd::Shown, h.rkDate},
                    {QStringLiteral("供应商："), "edtgys", Fd::Shown, h.gname},
                    {QStringLiteral("联系人："), "edtlxr", Fd::Shown, h.glxr},
                    {QStringLiteral("手  机："), "edtphone", Fd::Shown, h.glxphone},
                    {QStringLiteral("仓库："), "edtck", Fd::Shown, warehouse},
                    {QStringLiteral("发票类型："), "cbfplb", Fd::InvoiceType},
                    {QStringLiteral("税率："), "edtshl", Fd::TaxRate},
                    {QStringLiteral("采 购 员："), "cbcgy", Fd::EditableList, QString(), {}, employees},
                    {QStringLiteral("备  注："), "edtremark", Fd::Text}};
    // This names the supplier field ("edtgys" above), which goes with the message shown when it or
    // the invoice type is empty.
    shape.partyName = "edtgys";
    shape.partyMissing = QStringLiteral("供应商、发票类型不能为空。");
    shape.columns = returnColumns();
    for (const SupplierReturnLine &l : lines)
        shape.rows << Receipts::returnRow(l);
    shape.cancelCaption = QStringLiteral("取消");
    return shape;
}
} // namespace

// ---- 退库单 ----

TJH_tkdFrm::TJH_tkdFrm(const ReceiptHeader &header, const QList<SupplierReturnLine> &lines, const QString &warehouse, QWidget *parent)
    : DocumentDialog(returnShape(header, lines, warehouse), parent), m_header(header), m_warehouse(warehouse)
{
    setObjectName(QStringLiteral("TJH_tkdFrm"));
}

// Totals are recomputed from the dialog's current rows at the chosen rate, followed by the line
// count.
QString TJH_tkdFrm::invoiceTypeChosen(double rate)
{
    return Receipts::returnTotals(lines()->typed(&Receipts::returnFromRow), rate).line(QStringLiteral("退库配件记录数："), lines()->rowCount());
}

// The copied header already holds what the screen set; only the dialog's choices are added here.
Completion TJH_tkdFrm::complete()
{
    ReceiptHeader h = m_header;
    h.fplb = invoiceType();
    h.shl = taxRate();
    // "cbcgy" and "edtremark" must match the object names given in returnShape, or these read
    // empty.
    h.cgName = text("cbcgy");
    h.rkremark = text("edtremark");
    return Receipts::completeReturn(Connection::database(), h, lines()->typed(&Receipts::returnFromRow), Session::instance().currentOperatorName);
}

DocumentDialog::PrintJob TJH_tkdFrm::printJob()
{
    // The document is reloaded by its number, so the printout shows what was stored, not the rows
    // in the dialog.
    const Report::DataSets data = Receipts::printData(Connection::database(), number());
    const double amount = data.value("frxsum").value(0, "hjjine").toDouble(); // negative: shown without sign
    // The receipt template is reused; Memo1 overwrites its heading and Memo28 carries the amount
    // in capitals.
    return {Printing::invoiceTemplate(QStringLiteral("入库单"), taxRate()), data,
            {{"Memo1", QStringLiteral("退 库 单")}, {"Memo4", m_warehouse}, {"Memo28", Printing::capitalsLine(amount)}}};
}

// ---- 配件退库 ----

TJH_tkFrm::TJH_tkFrm(QWidget *parent) : DocumentScreen(QStringLiteral("确定作废此退库单吗？"), parent)
{
    // The tools carry object names, so they can be found by name like the grids.
    auto *tools = new QToolBar;
    GridView::addTool(tools, "tbsearch", QStringLiteral("开始查询"), [this] { m_search->search(); });
    GridView::addTool(tools, "tbdelete", QStringLiteral("退错删除"), [this] { removeLine(); });
    GridView::addTool(tools, "tbcomplete", QStringLiteral("完成退库"), [this] { completeReturn(); });
    GridView::addTool(tools, "tbexit", QStringLiteral("退出编辑"), [this] { close(); });

    // The supplier is looked up, never added, on a return.
    m_supplierBar = new PartyBar(Parties::suppliers(), QStringLiteral("供应商："), QString(), QStringLiteral("...< 查询供应商 >..."));
    // openLine and completeReturn read the chosen supplier's code from this combo; an empty code
    // means no supplier.
    m_suppliers = m_supplierBar->combo();
    m_suppliers->setObjectName(QStringLiteral("cbgys"));
    StockSearchPanel::Setup setup;
    setup.zeroCaption = QStringLiteral("查询包括数量为零的");
    setup.options = StockSearchPanel::Series | StockSearchPanel::Model | StockSearchPanel::ZeroStock | StockSearchPanel::Origin;
    setup.warehouseApart = true;
    setup.textCaption = QStringLiteral("其它条件：");
    setup.hint = QStringLiteral("输入配件编号、名称、产地、拼音码查询");
    // openLine and addLine read "qty" and "costprice" from these rows, so those keys must stay.
    setup.columns = {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"qty", "库存数", true, F::Quantity},
                     {"units", "单位"},     {"costprice", "成本价", true, F::Money}, {"chexi", "车系"}, {"chexing", "车型"}};
    m_search = new StockSearchPanel(setup);
    m_search->grid()->setObjectName(QStringLiteral("dbgkc"));
    auto *top = new QHBoxLayout;
    top->addWidget(m_supplierBar);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("仓库名称：")));
    top->addWidget(m_search->warehouses());
    top->addStretch();
    ReturnPanel::Shape shape;
    shape.tools = tools;
    shape.conditions = top;
    shape.foundCaption = QStringLiteral("库存配件");
    shape.foundWidget = m_search;
    shape.lineColumns = returnColumns();
    shape.lineGridName = "dbgtk";
    shape.linesCaption = QStringLiteral("已选择退库配件");
    // Both this callback and the search panel's picked signal lead to openLine.
    m_panel = new ReturnPanel(shape, [this] { openLine(); });
    (new QVBoxLayout(this))->addWidget(m_panel);
    connect(m_search, &StockSearchPanel::picked, this, &TJH_tkFrm::openLine);
    // The screen starts in the same cleared state it returns to after each completed return.
    reset();
}

// Only pending lines count; a chosen supplier alone is not unsaved work.
bool TJH_tkFrm::holdsUnsavedWork() const { return pending()->rowCount() > 0; }

void TJH_tkFrm::reset()
{
    pending()->clear();
    m_supplierBar->clear();
    m_search->textField()->clear();
    // With no lines left, nothing ties the screen to a warehouse any more.
    m_search->warehouses()->setEnabled(true);
    m_search->restart();
}

// The row indexes the search model. A duplicate is refused before the amounts are checked, so its
// message comes first.
QString TJH_tkFrm::addLine(int row, double quantity, double price)
{
    const QVariantMap stock = m_search->model()->rowValues(row);
    SupplierReturnLine l;
    static_cast<PartFields &>(l) = PartFields::from(stock);
    l.cost = stock.value(QStringLiteral("costprice")).toDouble();
    // The same stock row twice: in cost-lot mode a row is a part at one cost.
    for (const SupplierReturnLine &o : pending()->typed(&Receipts::returnFromRow))
        if (o.pjcode.trimmed() == l.pjcode.trimmed() && o.parea.trimmed() == l.parea.trimmed() &&
            (!m_search->costLot() || Money::same(o.cost, l.cost)))
            return QStringLiteral("此配件已存在退库单中。");
    // The negated comparisons also refuse NaN. The small tolerance lets a quantity equal to the
    // stock pass despite rounding: with a stock of 3, a quantity of 3 is accepted and 3.01 is
    // refused.
    if (!(quantity > 0) || !(price > 0) || quantity > stock.value(QStringLiteral("qty")).toDouble() + 0.000001)
        return QStringLiteral("退库数量、退库单价不能为零，且退库数量不能大于库存数。");
    l.rkqty = quantity;
    l.rkdj = price;
    m_panel->append(Receipts::returnRow(l));
    m_search->warehouses()->setEnabled(false); // the lines are of this warehouse
    return {};
}

void TJH_tkFrm::openLine()
{
    // A kfcode of 0 is taken as no warehouse chosen.
    if (m_suppliers->code().isEmpty() || m_search->kfcode() == 0) {
        Prompt::information(QStringLiteral("请选择供应商、仓库。"));
        m_search->warehouses()->setFocus();
        return;
    }
    const int row = m_search->grid()->currentIndex().row();
    // Nothing is selected in the found grid.
    if (row < 0)
        return;
    const QVariantMap stock = m_search->current();
    ReturnLineDialog::Shape shape;
    shape.objectName = "TJH_tkbjFrm";
    shape.title = QStringLiteral("退库编辑");
    shape.shown = {{QStringLiteral("配件编号："), FormGrid::readOnly(text(stock, "pjcode"), "edtpjcode")},
                   {QStringLiteral("配件名称："), FormGrid::readOnly(text(stock, "pjname"), "edtpjname")},
                   {QStringLiteral("配件产地："), FormGrid::readOnly(text(stock, "parea"), "edtparea")},
                   {QStringLiteral("当前库存："), FormGrid::readOnly(Quantity::text(stock.value("qty").toDouble()), "edtqty0")},
                   {QStringLiteral("参 考 价："), FormGrid::readOnly(Money::text(stock.value("wdprice").toDouble()), "edtwdprice")},
                   {QStringLiteral("成 本 价："), FormGrid::readOnly(Money::text(stock.value("costprice").toDouble()), "edtcost")}};
    shape.quantityCaption = QStringLiteral("退库数量：");
    shape.priceCaption = QStringLiteral("退库单价：");
    // The suggested price is the stock row's cost price.
    shape.price = stock.value(QStringLiteral("costprice")).toDouble();
    // The operator who holds T11 returns at cost.
    shape.priceFixed = Permissions::currentHolds(QStringLiteral("T11"));
    ReturnLineDialog dialog(shape, this);
    // addLine returns an empty string when it takes the line and a message when it refuses it.
    // Once the line is taken, focus goes back to the search text for the next part.
    if (execUntilTaken(dialog, [&] { return addLine(row, dialog.quantity()->value(), dialog.price()->value()); }))
        m_search->focusText();
}

void TJH_tkFrm::removeLine()
{
    // The warehouse combo is enabled again whenever removeCurrent reports a removal.
    if (m_panel->removeCurrent(QStringLiteral("确定删除此记录吗？")))
        m_search->warehouses()->setEnabled(true);
}

void TJH_tkFrm::completeReturn()
{
    // The dialog is never opened without both a supplier and at least one line.
    if (pending()->rowCount() == 0 || m_suppliers->code().isEmpty()) {
        Prompt::warning(QStringLiteral("请选择供应商，并且退库数据不能为空。"));
        return;
    }
    ReceiptHeader h;
    // The return is dated when the document dialog opens, not when the lines were added.
    h.rkDate = DateFmt::stampOf(QDateTime::currentDateTime());
    h.gcode = m_suppliers->code();
    h.gname = m_suppliers->party().value(QStringLiteral("gname")).toString().trimmed();
    h.glxr = m_supplierBar->contact();
    h.glxphone = m_supplierBar->phone();
    h.kfcode = m_search->kfcode();
    // The pending rows are converted back into typed lines, so the dialog sees exactly what the
    // grid holds.
    TJH_tkdFrm dialog(h, pending()->typed(&Receipts::returnFromRow), m_search->warehouseName(), this);
    dialog.exec();
    // Cancelling keeps the pending lines. Only a completed document clears them and reloads the
    // stock figures.
    if (dialog.completed()) {
        reset();
        m_search->search();
    }
}
