/*
 * Builds, saves, reopens, previews and deletes parts quotations. TXH_bjFrm moves stock rows from
 * its StockSearchPanel, through an edit dialog and addLine, into a pending LinesModel. Completing
 * opens TXH_bjdFrm, whose form comes from quotationShape; it gathers the header, saves through
 * Quotations::save and prints from Quotations::printData. A saved quotation is reopened into
 * m_header and the pending list only by the operator who saved it, and the screen resets after a
 * save. TXH_bjdcxFrm lists saved quotations by number, customer and date, previews one with
 * previewQuotation and deletes through Quotations::remove.
 */
#include "sales/ui/quotationscreens.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "core/session.h"
#include "inventory/ui/stocksearchpanel.h"
#include "masterdata/employees.h"
#include "masterdata/parties.h"
#include "masterdata/ui/partycombo.h"
#include "printing/printing.h"
#include "printing/ui/documentprinter.h"
#include "sales/sales.h"
#include "sales/ui/salesscreens.h"
#include "widgets/busyload.h"
#include "widgets/documentview.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/linesmodel.h"
#include "widgets/numberedit.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
using F = RowsModel::Format;

// The pending grid of TXH_bjFrm and the line list of TXH_bjdFrm both use these columns, so rows
// built by Quotations::toRow show the same way in each.
QList<LinesModel::Column> quotationColumns()
{
    return {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"bjprice", "单价", false, F::Money},
            {"bjqty", "数量", false, F::Quantity}, {"units", "单位"}, {"bjjine", "金额", false, F::Money},
            {"chexi", "车系"}, {"chexing", "车型"}, {"hplace", "货位"}};
}

// Shared by the reopen dialog and the query screen; both use bj_no as the number a row stands for.
QList<RowsModel::Column> headerColumns()
{
    return {{"bj_no", "报价单号"}, {"khmc", "客户名称"}, {"bjdjine", "金额", true, F::Money}, {"she", "税额", true, F::Money},
            {"bjdjine_hs", "含税额", true, F::Money}, {"bj_date", "日期"}, {"jbr", "业务员"}, {"czy", "操作员"}};
}

DocumentDialog::Shape quotationShape(const QuotationHeader &h, const QList<QuotationLine> &lines)
{
    DocumentDialog::Shape shape;
    shape.title = QStringLiteral("报价单");
    shape.heading = QStringLiteral("报 价 单");
    // Only a new quotation gets the "BJ" prefix; a reopened one already shows its own number in
    // bjNo.
    shape.prefix = h.bjNo.isEmpty() ? QStringLiteral("BJ") : QString();
    shape.number = h.bjNo;
    shape.numberCaption = QStringLiteral("报价单号：");
    shape.numberName = "edtbjno";
    using Fd = DocumentDialog::Field;
    // The field gets a function rather than a list, so the employee names are read from the
    // database by the field and not while the shape is built.
    const auto employees = [] { return Employees::names(Connection::database()); };
    Fd customer{QStringLiteral("客户名称："), "cbkhmc", Fd::Custom};
    // The combo also offers add-customer and find-customer entries; reload fills it before the
    // dialog shows it.
    customer.make = [] {
        auto *box = new PartyCombo(Parties::customers(), QStringLiteral("  <新增客户......>"), QStringLiteral("  <查询客户......>"));
        box->reload();
        return box;
    };
    // The invoice type and tax rate fields get no value from h, so a reopened quotation shows its
    // customer but its invoice type must be chosen again.
    shape.header = {{QStringLiteral("报价日期："), "edtbjdate", Fd::Shown, h.bjDate},
                    customer,
                    {QStringLiteral("联系人："), "edtlxr1", Fd::Text, h.lxr1},
                    {QStringLiteral("电  话："), "edtlxphone1", Fd::Text, h.lxphone1},
                    {QStringLiteral("业务员："), "cbjbr", Fd::EditableList, h.jbr, {}, employees},
                    {QStringLiteral("发票类型："), "cbfplx", Fd::InvoiceType},
                    {QStringLiteral("税    率："), "edtshl", Fd::TaxRate},
                    {QStringLiteral("备注信息："), "edtremark", Fd::Text, h.remark}};
    // partyName names the combo that partyMissing refers to when no customer is chosen.
    shape.partyName = "cbkhmc";
    shape.partyMissing = QStringLiteral("客户名称、发票类型不能为空。");
    shape.columns = quotationColumns();
    for (const QuotationLine &l : lines)
        shape.rows << Quotations::toRow(l);
    shape.cancelCaption = QStringLiteral("取消");
    return shape;
}
} // namespace

// ---- 报价单 ----

TXH_bjdFrm::TXH_bjdFrm(const QuotationHeader &header, const QList<QuotationLine> &lines, QWidget *parent)
    : DocumentDialog(quotationShape(header, lines), parent), m_header(header), m_customers(static_cast<PartyCombo *>(field("cbkhmc")))
{
    setObjectName(QStringLiteral("TXH_bjdFrm"));
    // The chosen customer's contact and telephone come with him.
    connect(m_customers, &PartyCombo::partyChanged, this, [this] {
        // An empty party, with no customer chosen, leaves the contact and telephone fields as they
        // are.
        const QVariantMap &p = m_customers->party();
        if (p.isEmpty())
            return;
        static_cast<QLineEdit *>(field("edtlxr1"))->setText(p.value(QStringLiteral("lxr1")).toString().trimmed());
        static_cast<QLineEdit *>(field("edtlxphone1"))->setText(p.value(QStringLiteral("lxphone1")).toString().trimmed());
    });
    // A reopened quotation shows its customer; the invoice type is chosen again.
    if (!header.khcode.isEmpty()) {
        // A failed read only leaves the combo with no customer chosen; the dialog still opens.
        try {
            const QVariantMap party = Parties::read(Connection::database(), Parties::customers(), header.khcode);
            if (!party.isEmpty()) {
                // The blocker keeps partyChanged from firing, so the reopened quotation's saved
                // contact and telephone, already in their fields, are not overwritten with the
                // customer's current ones.
                QSignalBlocker block(m_customers);
                m_customers->choose(party);
            }
        } catch (const SqlError &) {
        }
    }
}

QString TXH_bjdFrm::invoiceTypeChosen(double rate)
{
    // The taxes are worked out on a typed copy of the dialog's lines; the result is only the
    // status text with totals and the record count.
    QList<QuotationLine> l = lines()->typed(&Quotations::fromRow);
    return Quotations::applyInvoiceType(l, rate).line(QStringLiteral("报价配件记录数："), l.size());
}

Completion TXH_bjdFrm::complete()
{
    // Starting from m_header keeps a reopened quotation's bjNo, so the save works on that
    // quotation.
    QuotationHeader h = m_header;
    // The form's date is read only when the header has none; completeQuotation stamps new
    // quotations before the dialog opens.
    if (h.bjDate.isEmpty())
        h.bjDate = text("edtbjdate");
    h.khcode = m_customers->code();
    // The customer's name is taken from the chosen party's record, not from the combo's text.
    h.khmc = m_customers->party().value(QStringLiteral("khmc")).toString().trimmed();
    h.lxr1 = text("edtlxr1");
    h.lxphone1 = text("edtlxphone1");
    h.jbr = text("cbjbr");
    h.fplx = invoiceType();
    h.shl = taxRate();
    h.remark = text("edtremark");
    // The lines are read back from the dialog's list, so they are saved as the dialog shows them.
    return Quotations::save(Connection::database(), h, lines()->typed(&Quotations::fromRow), Session::instance().currentOperatorName);
}

DocumentDialog::PrintJob TXH_bjdFrm::printJob()
{
    // number() is the number the dialog shows, so the sheet is printed from the rows just saved.
    const Report::DataSets data = Quotations::printData(Connection::database(), number());
    return {QStringLiteral("报价单"), data,
            {{"Memo1", QStringLiteral("报 价 单")},
             {"Memo28", Printing::capitalsLine(data.value("frxsum").value(0, "bjdjine").toDouble())}}};
}

// ---- 配件报价 ----

TXH_bjFrm::TXH_bjFrm(QWidget *parent) : DocumentScreen(QStringLiteral("确定作废此报价单吗？"), parent)
{
    auto *tools = new QToolBar;
    GridView::addTool(tools, "tbsearch", QStringLiteral("开始查询"), [this] { m_search->search(); });
    GridView::addTool(tools, "tbopen", QStringLiteral("单据打开"), [this] { openSaved(); });
    GridView::addTool(tools, "tbinfo", QStringLiteral("配件信息"), [this] { TXH_pjxxFrm::showFor(m_search->current(), this); });
    GridView::addTool(tools, "tbdelete", QStringLiteral("入错删除"), [this] { removeLine(); });
    GridView::addTool(tools, "tbcomplete", QStringLiteral("完成报价"), [this] { completeQuotation(); });
    GridView::addTool(tools, "tbexit", QStringLiteral("退出查询"), [this] { close(); });
    StockSearchPanel::Setup setup;
    setup.zeroCaption = QStringLiteral("查询包括库存数量为零的");
    // PriceLevel lets the panel pick which price column, named by priceField, openLine proposes.
    setup.options = StockSearchPanel::Series | StockSearchPanel::Model | StockSearchPanel::PriceLevel | StockSearchPanel::ZeroStock |
                    StockSearchPanel::Cost;
    setup.textCaption = QStringLiteral("其他条件：");
    setup.columns = {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"qty", "数量", true, F::Quantity},
                     {"units", "单位"}, {"costprice", "成本价", true, F::Money}, {"xsprice", "零售价", true, F::Money},
                     {"pfprice", "批发价", true, F::Money}, {"dlprice", "代理价", true, F::Money}, {"chexi", "车系"},
                     {"chexing", "车型"}, {"hplace", "货位"}};
    m_search = new StockSearchPanel(setup);
    m_pending = new LinesModel(quotationColumns(), this);
    m_lineGrid = new QTableView;
    m_lineGrid->setObjectName(QStringLiteral("dbgbj"));
    GridView::setupLines(m_lineGrid, m_pending);
    auto *found = new QGroupBox(QStringLiteral("查询结果"));
    auto *foundLayout = new QVBoxLayout(found);
    foundLayout->addWidget(m_search);
    foundLayout->addWidget(new QLabel(QStringLiteral("     通过双击选定并打开编辑窗口")));
    auto *listed = new QGroupBox(QStringLiteral("已选择入报价单配件"));
    (new QVBoxLayout(listed))->addWidget(m_lineGrid);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(found, 3);
    layout->addWidget(listed, 2);
    // A double click or Enter on a found row, reported as picked, opens the edit dialog for that
    // row.
    connect(m_search, &StockSearchPanel::picked, this, &TXH_bjFrm::openLine);
    // The screen starts in new mode with nothing pending.
    reset();
}

// Any pending line counts, whether picked here or loaded with a reopened quotation.
bool TXH_bjFrm::holdsUnsavedWork() const { return m_pending->rowCount() > 0; }

void TXH_bjFrm::reset()
{
    // Clearing m_header puts the screen back into new mode, so the next save makes a new
    // quotation.
    m_header = QuotationHeader();
    m_pending->clear();
    m_search->textField()->clear();
    m_search->restart();
}

// Builds a line from the found row and the dialog's quantity and price, checks it, and appends it.
// On success it returns an empty string; otherwise it returns the message to show. The floor is
// the operator's markup applied to the cost: cost 100 with markup 20 gives a floor of 120, and
// markup 0 gives 0, which means no floor.
QString TXH_bjFrm::addLine(int row, double quantity, double price)
{
    const QVariantMap stock = m_search->model()->rowValues(row);
    QuotationLine l;
    // Only the part's common fields are copied from the stock row; the remaining fields are set
    // one by one below.
    static_cast<PartFields &>(l) = PartFields::from(stock);
    l.kfcode = m_search->kfcode();
    l.rkNo = stock.value(QStringLiteral("rk_no")).toString().trimmed();
    l.costprice = stock.value(QStringLiteral("costprice")).toDouble();
    l.bjqty = quantity;
    l.bjprice = price;
    double floor = 0;
    // If the markup cannot be read, floor stays 0 and the line is checked without a floor.
    try {
        floor = Sales::floorPrice(l.costprice, Sales::operatorMarkup(Connection::database(), Session::instance().currentOperatorNo));
    } catch (const SqlError &) {
    }
    // The current pending lines go to checkLine along with the row's stock quantity, so both
    // duplicates and stock limits are checked.
    const QString problem = Quotations::checkLine(m_pending->typed(&Quotations::fromRow), l, stock.value(QStringLiteral("qty")).toDouble(), floor);
    if (!problem.isEmpty())
        return problem;
    m_pending->append(Quotations::toRow(l));
    // The new line becomes current in the pending grid.
    m_lineGrid->setCurrentIndex(m_pending->index(m_pending->rowCount() - 1, 0));
    return {};
}

void TXH_bjFrm::openLine()
{
    const int row = m_search->grid()->currentIndex().row();
    // The warehouse is checked first, so the prompt appears even when no row is current.
    if (m_search->kfcode() == 0) {
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    if (row < 0)
        return;
    const QVariantMap stock = m_search->current();
    // The proposed price is the column chosen by the panel's price level. The 0 and the empty last
    // caption mean no last-price reference is shown for quotations.
    TXH_xsbjFrm dialog(stock, m_search->warehouseName(), stock.value(m_search->priceField()).toDouble(), 0, this,
                       {QStringLiteral("报价编辑"), QStringLiteral("报价数量："), QStringLiteral("报价单价："), QString()});
    dialog.setObjectName(QStringLiteral("TXH_bjbjFrm"));
    // Each entry from the dialog goes through addLine. Focus goes back to the search text only
    // when execUntilTaken reports that a line was taken.
    if (execUntilTaken(dialog, [&] { return addLine(row, dialog.quantity()->value(), dialog.price()->value()); }))
        m_search->focusText();
}

void TXH_bjFrm::removeLine() { GridView::removeCurrentLine(m_lineGrid, m_pending); }

void TXH_bjFrm::openSaved()
{
    // The question is asked only when there are pending lines that would be lost.
    if (m_pending->rowCount() > 0 && !Prompt::confirmWarning(QStringLiteral("打开报价单将清空现有编辑，确定打开已保存报价单吗？")))
        return;
    // The list is emptied before the opener shows, so cancelling the opener leaves the screen with
    // no lines.
    m_pending->clear();
    // The query gets empty number, customer code and name, so it lists every quotation in the
    // chosen date range.
    SavedDocumentOpener opener({QStringLiteral("报价单打开"), "TXH_bjddkFrm", headerColumns(), QStringLiteral("bj_no"), false,
                                [](const QDate &from, const QDate &to) { return Quotations::query({}, {}, {}, from, to); }},
                               this);
    if (opener.exec() == QDialog::Accepted)
        load(opener.chosen());
}

// Reads a saved quotation. It is loaded only if found and saved by the current operator, comparing
// trimmed names. Otherwise, or on a query failure, a prompt shows and the screen is left
// unchanged.
void TXH_bjFrm::load(const QString &bjNo)
{
    try {
        QString czy;
        const QuotationHeader h = Quotations::read(Connection::database(), bjNo, &czy);
        // An empty bjNo means nothing was found under that number.
        if (h.bjNo.isEmpty() || czy != Session::instance().currentOperatorName.trimmed()) {
            Prompt::information(QStringLiteral("非本操作员。"));
            return;
        }
        // The header is stored before the lines, so reopened() reports the number while the lines
        // are shown.
        m_header = h;
        m_pending->setTyped(Quotations::lines(Connection::database(), bjNo), &Quotations::toRow);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
    }
}

void TXH_bjFrm::completeQuotation()
{
    if (m_pending->rowCount() == 0)
        return;
    QuotationHeader h = m_header;
    // Only a new quotation is dated now; a reopened one keeps its saved date.
    if (h.bjNo.isEmpty())
        h.bjDate = DateFmt::stampOf(QDateTime::currentDateTime());
    TXH_bjdFrm dialog(h, m_pending->typed(&Quotations::fromRow), this);
    dialog.exec();
    // Saved: the page starts afresh, so the same lines cannot be saved twice.
    if (dialog.completed())
        reset();
}

// ---- 报价单查询 ----

namespace {
// Shows a saved quotation from a query-screen row. The lines come from its print data, while the
// header and totals come from the row's stored columns and are not worked out again. A failed read
// shows a prompt, and no view opens.
void previewQuotation(const QVariantMap &row, QWidget *parent)
{
    const QString bjNo = row.value(QStringLiteral("bj_no")).toString().trimmed();
    Report::DataSets data;
    try {
        data = Quotations::printData(Connection::database(), bjNo);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    const auto text = [&row](const char *f) { return row.value(QString::fromLatin1(f)).toString().trimmed(); };
    DocumentView::Content c;
    c.title = QStringLiteral("报价单预览");
    c.heading = QStringLiteral("报 价 单");
    c.header = {{QStringLiteral("报价单号："), bjNo},          {QStringLiteral("报价日期："), text("bj_date")},
                {QStringLiteral("客户名称："), text("khmc")},    {QStringLiteral("联系人："), text("lxr1")},
                {QStringLiteral("电  话："), text("lxphone1")},  {QStringLiteral("业务员："), text("jbr")},
                {QStringLiteral("发票类型："), text("fplx")},    {QStringLiteral("税    率："), Quantity::text(row.value("shl").toDouble())},
                {QStringLiteral("备注信息："), text("bjremark")}};
    c.columns = {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"bjprice", "单价", true, F::Money},
                 {"bjqty", "数量", true, F::Quantity}, {"units", "单位"}, {"bjjine", "金额", true, F::Money}, {"chexi", "车系"},
                 {"chexing", "车型"}, {"hplace", "货位"}};
    // frxmx holds the lines; the grid shows its rows with all of its fields.
    const Report::DataSet &lines = data.value(QStringLiteral("frxmx"));
    c.fields = lines.fields;
    c.rows = lines.rows;
    DocumentTotals t;
    t.amount = row.value(QStringLiteral("bjdjine")).toDouble();
    t.tax = row.value(QStringLiteral("she")).toDouble();
    t.total = row.value(QStringLiteral("bjdjine_hs")).toDouble();
    c.status = t.line(QStringLiteral("报价配件记录数："), lines.rows.size());
    // data and the net amount are captured by value, so the print button works from the view
    // without reading the database again.
    c.print = [data, net = t.amount](QWidget *p) {
        DocumentPrinter::printOrOfferPreview(QStringLiteral("报价单"), data,
                                                 {{QStringLiteral("Memo1"), QStringLiteral("报 价 单")},
                                                  {QStringLiteral("Memo28"), Printing::capitalsLine(net)}},
                                                 p);
    };
    DocumentView view(c, parent);
    view.setObjectName(QStringLiteral("TXH_bjdylFrm"));
    view.exec();
}

} // namespace

TXH_bjdcxFrm::TXH_bjdcxFrm(QWidget *parent)
    : SavedDocumentsScreen({{QStringLiteral("quotations"), QStringLiteral("查询到记录："), headerColumns(), QString()},
                            {{"edtbjno", QStringLiteral("报价单号：")}, {"edtkhcode", QStringLiteral("客户代码：")}, {"edtkhmc", QStringLiteral("客户名称：")}},
                            QStringLiteral("起始日期："),
                            QStringLiteral("结束日期："),
                            QStringLiteral("bj_no"),
                            QStringLiteral("确定删除此报价单吗？"),
                            [](const QStringList &t, const QDate &from, const QDate &to) { return Quotations::query(t.at(0), t.at(1), t.at(2), from, to); },
                            previewQuotation,
                            [](const QString &number, const QString &who) { return Quotations::remove(Connection::database(), number, who); }},
                           parent)
{
    // The result grid gets the same object name as the pending grid on the quotation screen.
    grid()->setObjectName(QStringLiteral("dbgbj"));
}
