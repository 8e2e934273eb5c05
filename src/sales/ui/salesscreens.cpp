/*
 * Implements the parts-sale screen and the dialogs it uses and shares. TXH_pjxsFrm searches stock
 * through a StockSearchPanel, opens TXH_xsbjFrm for the quantity and price of a picked row, checks
 * the entry in addLine and appends it to the pending LinesModel. completeSale() hands the header
 * and lines to TXH_xsdFrm, whose DocumentDialog shape comes from saleShape and whose completion
 * goes to Sales::complete, or to Sales::completeReturn in its return form. TXH_pjxxFrm shows one
 * part's data with its inbound lines and its outbound sale and requisition lines, the latter
 * filtered by customer.
 */
#include "sales/ui/salesscreens.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "core/money.h"
#include "admin/permissions.h"
#include "core/prompt.h"
#include "printing/printing.h"
#include "core/rowsmodel.h"
#include "core/session.h"
#include "core/sqlfilters.h"
#include "printing/ui/documentprinter.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/numberedit.h"
#include "widgets/shellopen.h"
#include "inventory/ui/stocksearchpanel.h"
#include "masterdata/employees.h"
#include "masterdata/parts.h"
#include "masterdata/ui/partycombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One column list serves both the screen's pending grid and the document dialog, so both show
// lines the same way and toRow/saleFromRow match either.
QList<LinesModel::Column> saleColumns()
{
    using F = RowsModel::Format;
    return {{"pjcode", "配件编号"},
            {"pjname", "配件名称"},
            {"parea", "产地"},
            {"xsprice", "单价", false, F::Money},
            {"xsqty", "数量", false, F::Quantity},
            {"units", "单位"},
            {"xsjine", "金额", false, F::Money},
            {"chexi", "车系"},
            {"chexing", "车型"},
            {"hplace", "货位"}};
}

} // namespace


// ---- line dialog ----

TXH_xsbjFrm::TXH_xsbjFrm(const QVariantMap &row, const QString &warehouse, double proposedPrice, double lastPrice, QWidget *parent,
                         const LineCaptions &captions)
    : QDialog(parent)
{
    setWindowTitle(captions.title);
    // The stock quantity is taken from the row's qty field and shown read-only; the dialog itself
    // does not limit the entered quantity by it.
    m_stock = row.value("qty").toDouble();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("配件仓库："), FormGrid::readOnly(warehouse, "edtck"));
    form->addRow(QStringLiteral("配件车系："), FormGrid::readOnly(row.value("chexi").toString().trimmed(), "edtchexi"));
    form->addRow(QStringLiteral("配件车型："), FormGrid::readOnly(row.value("chexing").toString().trimmed(), "edtchexing"));
    form->addRow(QStringLiteral("配件编号："), FormGrid::readOnly(row.value("pjcode").toString().trimmed(), "edtcode"));
    form->addRow(QStringLiteral("配件名称："), FormGrid::readOnly(row.value("pjname").toString().trimmed(), "edtname"));
    form->addRow(QStringLiteral("配件产地："), FormGrid::readOnly(row.value("parea").toString().trimmed(), "edtparea"));
    form->addRow(QStringLiteral("单位："), FormGrid::readOnly(row.value("units").toString().trimmed(), "edtunits"));
    form->addRow(QStringLiteral("当前库存："), FormGrid::readOnly(Quantity::text(m_stock), "edtqty"));
    m_qty = new NumberEdit;
    m_qty->setObjectName(QStringLiteral("edtxsqty"));
    m_price = new NumberEdit;
    m_price->setObjectName(QStringLiteral("edtxsprice"));
    // The price starts at the proposed price and the quantity starts empty.
    m_price->setValue(proposedPrice);
    form->addRow(captions.quantity, m_qty);
    form->addRow(captions.price, m_price);
    if (!captions.last.isEmpty()) // a quotation has no price history to show
        form->addRow(captions.last, FormGrid::readOnly(Money::text(lastPrice), "edtlast"));
    // finishEntryDialog completes the layout with the two edits, and the button it returns accepts
    // the dialog.
    connect(finishEntryDialog(this, form, {m_qty, m_price}), &QPushButton::clicked, this, &QDialog::accept);
}

// ---- document dialog ----

namespace {
// isReturn only switches captions; sales and returns share the XS number prefix and all other
// fields.
DocumentDialog::Shape saleShape(const SaleHeader &h, const QList<SaleLine> &lines, bool isReturn)
{
    DocumentDialog::Shape shape;
    shape.title = isReturn ? QStringLiteral("退货单") : QStringLiteral("销售单");
    shape.heading = isReturn ? QStringLiteral("退 货 单") : QStringLiteral("销 售 单");
    shape.prefix = QStringLiteral("XS");
    shape.numberCaption = isReturn ? QStringLiteral("退货单号：") : QStringLiteral("销售单号：");
    shape.numberName = "edtxsno";
    using F = DocumentDialog::Field;
    // The employee names come from a callable, so they are read from the database by the dialog
    // rather than here.
    const auto employees = [] { return Employees::names(Connection::database()); };
    // Date and customer are shown only; the salesperson starts from h.jbr in an editable list;
    // invoice type, tax rate and remark are filled in the dialog.
    shape.header = {{isReturn ? QStringLiteral("退货日期：") : QStringLiteral("销售日期："), "edtxsdate", F::Shown, h.xsDate},
                   {QStringLiteral("客户名称："), "edtkhmc", F::Shown, h.khmc},
                   {QStringLiteral("业务员："), "cbjbr", F::EditableList, h.jbr, {}, employees},
                   {QStringLiteral("发票类型："), "cbfplx", F::InvoiceType},
                   {QStringLiteral("税    率："), "edtshl", F::TaxRate},
                   {QStringLiteral("备注信息："), "edtremark", F::Text}};
    // The customer field is the party checked with the invoice type before completion, with
    // partyMissing as the message.
    shape.partyName = "edtkhmc";
    shape.partyMissing = QStringLiteral("名称、发票类型不能为空。");
    shape.columns = saleColumns();
    for (const SaleLine &l : lines)
        shape.rows << toRow(l);
    shape.cancelCaption = QStringLiteral("取消");
    return shape;
}
} // namespace

TXH_xsdFrm::TXH_xsdFrm(const SaleHeader &header, const QList<SaleLine> &lines, QWidget *parent, std::optional<Return> isReturn)
    : DocumentDialog(saleShape(header, lines, isReturn.has_value()), parent), m_header(header), m_return(std::move(isReturn))
{
    // The object name tells the return form from the sale form.
    setObjectName(m_return ? QStringLiteral("TXH_thdFrm") : QStringLiteral("TXH_xsdFrm"));
}

QList<SaleLine> TXH_xsdFrm::saleLines() const
{
    // Reads the dialog's current lines model, so it gives the lines as they are when called, not
    // as they were passed in.
    return lines()->typed(saleFromRow);
}

// The invoice type is applied to a local copy of the lines; the result's line() gives a summary
// text with the record-count caption and count.
QString TXH_xsdFrm::invoiceTypeChosen(double rate)
{
    QList<SaleLine> l = saleLines();
    return Sales::applyInvoiceType(l, rate, !m_return).line(m_return ? QStringLiteral("退货配件记录数：") : QStringLiteral("销售配件记录数："),
                                                          l.size());
}

Completion TXH_xsdFrm::complete()
{
    // The header from the screen is completed with the salesperson, remark, invoice type and tax
    // rate chosen in the dialog.
    SaleHeader h = m_header;
    h.jbr = text("cbjbr");
    h.xsremark = text("edtremark");
    h.fplx = invoiceType();
    h.shl = taxRate();
    // The operator's name from the session is recorded on the document.
    const QString who = Session::instance().currentOperatorName;
    return m_return ? Sales::completeReturn(Connection::database(), h, saleLines(), m_return->hyNo, who)
                    : Sales::complete(Connection::database(), h, saleLines(), who);
}

DocumentDialog::PrintJob TXH_xsdFrm::printJob()
{
    // The print data is loaded again from the database by the document's number.
    const Report::DataSets data = Sales::printData(Connection::database(), number());
    const double total = data.value("frxsum").value(0, "xsdjine_hs").toDouble(); // a return's is negative: shown without sign
    // The template is chosen by tax rate; Memo1 gets the heading and Memo28 the total written in
    // capitals.
    return {Printing::invoiceTemplate(QStringLiteral("销售单"), taxRate()), data,
            {{"Memo1", m_return ? QStringLiteral("退 货 单") : QStringLiteral("销 售 单")}, {"Memo28", Printing::capitalsLine(total)}}};
}

// ---- part history ----

TXH_pjxxFrm::TXH_pjxxFrm(const QString &pjcode, const QString &parea, QWidget *parent)
    : QDialog(parent), m_pjcode(pjcode), m_parea(parea)
{
    setWindowTitle(QStringLiteral("配件信息"));
    resize(820, 560);
    const QSqlDatabase db = Connection::database();
    // The ten selected columns line up by position with the ten labels below, so the two lists
    // must keep the same order and count.
    const QList<QVariantList> part = Sql::rows(
        db, QStringLiteral("SELECT pjcode, pjname, parea, sastock, units, chexi, chexing, tongyong, wdprice, weight FROM pjdata "
                           "WHERE pjcode = ? AND parea = ?"),
        {pjcode, parea});
    const QStringList labels = {"配件编号：", "配件名称：", "产地：", "安全库存：", "单位：", "车系：", "车型：", "通用说明：", "参考价：", "重量："};
    auto *info = new QGridLayout;
    // Two label/value pairs go on each grid row: i = 3 lands on row 1 with its label in column 2
    // and its value in column 3.
    for (int i = 0; i < labels.size(); ++i) {
        info->addWidget(new QLabel(labels.at(i)), i / 2, (i % 2) * 2);
        // An unknown part leaves all values empty.
        info->addWidget(FormGrid::readOnly(part.isEmpty() ? QString() : part.first().at(i).toString().trimmed(), "info"), i / 2, (i % 2) * 2 + 1);
    }
    // Purchase prices are cost information: only for operators allowed to see cost.
    const bool cost = Permissions::currentHolds(QStringLiteral("T01"));
    // The cost flag is given to both price columns; the tax-included price is rkdj when rkdj times
    // sl is zero (a null sl counts as 0), else rkdj plus tax, rounded to 2 places: rkdj 10 with sl
    // 0.13 gives 11.30.
    m_in = new RowsModel({{"rk_no", "入库单号"}, {"gname", "供应商"}, {"rk_date", "入库日期"}, {"rkqty", "入库数"},
                          {"rkdj", "进价", cost}, {"hsdj", "含税价", cost}},
                         this);
    m_in->load(db,
               QStringLiteral("SELECT m.rk_no, s.gname, s.rk_date, m.rkqty, m.rkdj, CASE WHEN m.rkdj * coalesce(m.sl, 0) = 0 "
                              "THEN m.rkdj ELSE round(CAST(m.rkdj + m.rkdj * m.sl AS numeric), 2) END AS hsdj FROM rkmx m "
                              "JOIN rkmxsum s ON s.rk_no = m.rk_no WHERE m.pjcode = ? AND m.parea = ? ORDER BY s.rk_date"),
               {pjcode, parea});
    // The outbound model stays empty until filterOutbound() loads it.
    m_out = new RowsModel({{"ck_no", "出库单号"}, {"khmc", "客户名称"}, {"ck_date", "出库日期"}, {"ckqty", "出库数"}, {"ckdj", "出库价格"}}, this);
    auto *inGrid = new QTableView;
    inGrid->setObjectName(QStringLiteral("dbgin"));
    GridView::setup(inGrid, m_in);
    auto *outGrid = new QTableView;
    outGrid->setObjectName(QStringLiteral("dbgout"));
    GridView::setup(outGrid, m_out);
    m_customer = new QLineEdit;
    m_customer->setObjectName(QStringLiteral("edtkhmc"));
    // Pressing Enter in the customer field reloads the outbound list with the new filter.
    connect(m_customer, &QLineEdit::returnPressed, this, &TXH_pjxxFrm::filterOutbound);
    auto *outPage = new QWidget;
    auto *outLayout = new QVBoxLayout(outPage);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("客户名称：")));
    filterRow->addWidget(m_customer);
    outLayout->addLayout(filterRow);
    outLayout->addWidget(outGrid);
    auto *tabs = new QTabWidget;
    tabs->addTab(inGrid, QStringLiteral("入库信息"));
    tabs->addTab(outPage, QStringLiteral("出库信息"));
    auto *close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("btnclose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(info);
    layout->addWidget(tabs, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    // The first load uses an empty filter, so the pattern is "%%" and every outbound line shows.
    filterOutbound();
}

void TXH_pjxxFrm::filterOutbound()
{
    // Typing a name fragment builds a contains pattern: 张 becomes %张%.
    const QString pattern = QLatin1Char('%') + m_customer->text().trimmed() + QLatin1Char('%');
    // Sale and requisition lines are merged under the shared names ck_no, khmc, ck_date, ckqty and
    // ckdj and sorted by date; coalesce lets rows without a customer name still match the empty
    // filter.
    m_out->load(Connection::database(),
                QStringLiteral("SELECT * FROM (SELECT m.xs_no AS ck_no, s.khmc, s.xs_date AS ck_date, m.xsqty AS ckqty, m.xsprice AS ckdj "
                               "FROM pjxsmx m JOIN pjxsmxsum s ON s.xs_no = m.xs_no WHERE m.pjcode = ? AND m.parea = ? "
                               "UNION ALL SELECT m.ll_no, s.khmc, s.ll_date, m.llqty, m.llprice FROM pjllmx m JOIN pjllmxsum s "
                               "ON s.ll_no = m.ll_no WHERE m.pjcode = ? AND m.parea = ?) h WHERE coalesce(khmc, '') LIKE ? ORDER BY ck_date"),
                {m_pjcode, m_parea, m_pjcode, m_parea, pattern});
}

// A part with neither inbound nor outbound lines has no history.
bool TXH_pjxxFrm::hasHistory() const { return m_in->rowCount() > 0 || m_out->rowCount() > 0; }

void TXH_pjxxFrm::showFor(const QVariantMap &row, QWidget *parent)
{
    // An empty row, when no stock row is current, opens nothing.
    if (row.isEmpty())
        return;
    TXH_pjxxFrm history(row.value("pjcode").toString().trimmed(), row.value("parea").toString().trimmed(), parent);
    // The dialog is loaded in any case but shown only when it has history; otherwise nothing is
    // shown.
    if (history.hasHistory())
        history.exec();
}

// ---- screen ----

TXH_pjxsFrm::TXH_pjxsFrm(QWidget *parent) : DocumentScreen(QStringLiteral("确定作废此销售单吗？"), parent)
{
    auto *tools = new QToolBar;
    GridView::addTool(tools, "tbsearch", QStringLiteral("开始查询"), [this] { search(); });
    GridView::addTool(tools, "tbcancelall", QStringLiteral("全部取消"), [this] {
        // All lines are dropped only after mayDiscard() agrees.
        if (mayDiscard())
            reset();
    });
    GridView::addTool(tools, "tbinfo", QStringLiteral("配件信息"), [this] { showHistory(); });
    GridView::addTool(tools, "tbdelete", QStringLiteral("售错删除"), [this] { removeLine(); });
    QAction *complete = GridView::addTool(tools, "tbcomplete", QStringLiteral("完成销售"), [this] { completeSale(); });
    // With this shortcut context and the action added to the screen itself, F12 completes the sale
    // from anywhere inside the screen, not only from the toolbar.
    complete->setShortcut(QKeySequence(Qt::Key_F12));
    complete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(complete);
    complete->setToolTip(QStringLiteral("完成销售 (F12)"));
    GridView::addTool(tools, "tbexit", QStringLiteral("退出编辑"), [this] { close(); });

    // The customer bar's list carries entries for adding and for looking up customers besides the
    // customers themselves.
    m_customerBar = new PartyBar(Parties::customers(), QStringLiteral("客户名称："), QStringLiteral("  <新增客户......>"),
                                 QStringLiteral("  <查询客户......>"));
    m_customers = m_customerBar->combo();
    m_customers->setObjectName(QStringLiteral("cbkhmc"));
    auto *customerBox = new QGroupBox(QStringLiteral("客户信息"));
    auto *customerRow = new QHBoxLayout(customerBox);
    customerRow->addWidget(m_customerBar);
    customerRow->addStretch();

    using F = RowsModel::Format;
    StockSearchPanel::Setup setup;
    // Adds series, model and price-level conditions, a zero-stock option and cost to the stock
    // search.
    setup.options = StockSearchPanel::Series | StockSearchPanel::Model | StockSearchPanel::PriceLevel |
                    StockSearchPanel::ZeroStock | StockSearchPanel::Cost;
    setup.textCaption = QStringLiteral("其他条件：");
    setup.columns = {{"pjcode", "配件编号"},
                     {"pjname", "配件名称"},
                     {"parea", "产地"},
                     {"qty", "数量", true, F::Quantity},
                     {"units", "单位"},
                     {"costprice", "成本价", true, F::Money},
                     {"xsprice", "零售价", true, F::Money},
                     {"pfprice", "批发价", true, F::Money},
                     {"dlprice", "代理价", true, F::Money},
                     {"chexing", "车型"},
                     {"chexi", "车系"},
                     {"hplace", "货位"}};
    m_search = new StockSearchPanel(setup);
    m_pending = new LinesModel(saleColumns(), this);
    m_lineGrid = new QTableView;
    m_lineGrid->setObjectName(QStringLiteral("dbgxs"));
    GridView::setupLines(m_lineGrid, m_pending);

    auto *foundBox = new QGroupBox(QStringLiteral("查询结果"));
    auto *foundLayout = new QVBoxLayout(foundBox);
    foundLayout->addWidget(m_search);
    foundLayout->addWidget(new QLabel(QStringLiteral("  双击配件信息 或 按回车 进行销售编辑    点击标题排序")));
    auto *soldBox = new QGroupBox(QStringLiteral("已销售配件"));
    auto *soldLayout = new QVBoxLayout(soldBox);
    soldLayout->addWidget(m_lineGrid);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(customerBox);
    layout->addWidget(foundBox, 3);
    layout->addWidget(soldBox, 2);

    // Picking a stock row opens the line dialog for it; F3 is passed to the search panel.
    connect(m_search, &StockSearchPanel::picked, this, &TXH_pjxsFrm::openLine);
    auto *f3 = new QShortcut(Qt::Key_F3, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, m_search, &StockSearchPanel::f3);
    // Tab moves from the customer straight to the warehouse choice.
    setTabOrder(m_customers, m_search->warehouses());
    reset();
}

bool TXH_pjxsFrm::holdsUnsavedWork() const { return m_pending->rowCount() > 0; }

RowsModel *TXH_pjxsFrm::found() const { return m_search->model(); }

// The customer and the stock search are cleared together with the lines.
void TXH_pjxsFrm::reset()
{
    m_pending->clear();
    m_customerBar->clear();
    m_search->restart();
}

void TXH_pjxsFrm::search() { m_search->search(); }

// lines() and setLines() convert between the pending rows and SaleLine values with saleFromRow and
// toRow.
QList<SaleLine> TXH_pjxsFrm::lines() const
{
    return m_pending->typed(saleFromRow);
}

void TXH_pjxsFrm::setLines(const QList<SaleLine> &l)
{
    m_pending->setTyped(l, toRow);
}

QString TXH_pjxsFrm::addLine(int row, double quantity, double price)
{
    const RowsModel *found = m_search->model();
    const double cost = found->value(row, "costprice").toDouble();
    // Sales::checkStockLine judges the quantity and price against the row's stock and cost for the
    // current operator and returns a message, empty when the line is acceptable.
    const QString problem = Sales::checkStockLine(Connection::database(), Session::instance().currentOperatorNo, quantity, price,
                                                  found->value(row, "qty").toDouble(), cost);
    if (!problem.isEmpty())
        return problem;
    SaleLine l;
    // The warehouse code comes from the search panel's current choice, not from the row.
    l.kfcode = m_search->kfcode();
    // Each listed text field is copied trimmed from the found row into the line.
    for (const auto &[field, target] : std::initializer_list<std::pair<const char *, QString *>>{
             {"pjcode", &l.pjcode}, {"parea", &l.parea}, {"pjname", &l.pjname}, {"units", &l.units}, {"chexi", &l.chexi},
             {"chexing", &l.chexing}, {"hplace", &l.hplace}, {"rk_no", &l.rkNo}})
        *target = found->value(row, QString::fromLatin1(field)).toString().trimmed();
    l.xsqty = quantity;
    l.xsprice = price;
    l.costprice = cost;
    // The duplicate check runs on the filled line together with the panel's cost lot.
    if (Sales::alreadyListed(lines(), l, m_search->costLot()))
        return QStringLiteral("此配件已存在销售单中。");
    m_pending->append(toRow(l));
    return {};
}

void TXH_pjxsFrm::openLine()
{
    // A customer and a warehouse must both be chosen before a line is opened; focus then goes to
    // the warehouse choice.
    if (m_customers->code().isEmpty() || m_search->kfcode() == 0) {
        Prompt::information(QStringLiteral("请选择客户名称、仓库。"));
        m_search->warehouses()->setFocus();
        return;
    }
    const int row = m_search->grid()->currentIndex().row();
    if (row < 0 || m_search->model()->rowCount() == 0) {
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    const QVariantMap stock = m_search->current();
    // The customer's last price for this part and origin is shown in the dialog for reference.
    const double last = Sales::lastPrice(Connection::database(), m_customers->code(), stock.value("pjcode").toString().trimmed(),
                                         stock.value("parea").toString().trimmed());
    // The proposed price is read from the row's field for the price level the panel has selected.
    TXH_xsbjFrm dialog(stock, m_search->warehouseName(), stock.value(m_search->priceField()).toDouble(), last, this);
    // After a line is taken, focus returns to the search text for the next part.
    if (execUntilTaken(dialog, [&] { return addLine(row, dialog.quantity()->value(), dialog.price()->value()); }))
        m_search->focusText(); // on to the next part
}

void TXH_pjxsFrm::removeLine() { GridView::removeCurrentLine(m_lineGrid, m_pending); }

void TXH_pjxsFrm::completeSale()
{
    if (m_pending->rowCount() == 0)
        return;
    // The warehouse is checked again because it may have been cleared since lines were added.
    if (m_search->kfcode() == 0) {
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    SaleHeader h;
    // The sale is dated now and carries the chosen customer's code and name.
    h.xsDate = DateFmt::stampOf(QDateTime::currentDateTime());
    h.khcode = m_customers->code();
    h.khmc = m_customers->party().value("khmc").toString().trimmed();
    TXH_xsdFrm dialog(h, lines(), this);
    dialog.exec();
    if (dialog.completed()) {
        reset();
        return;
    }
    // When the dialog is left without completing, the screen takes back the dialog's lines, so the
    // pending list shows the lines as the dialog last held them.
    setLines(dialog.saleLines());
}

// The history is shown for the current stock row; without one, nothing opens.
void TXH_pjxsFrm::showHistory() { TXH_pjxxFrm::showFor(m_search->current(), this); }
