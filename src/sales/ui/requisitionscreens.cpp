/*
 * Handles repair-order parts requisitions (领料) and their returns (退料). TXH_pjllFrm picks stock
 * rows for one order into pending lines, checked against the operator's price floor, stock and
 * duplicates. TXH_pjtlFrm searches earlier requisition lines and lists returns, each kept within
 * the quantity the order took. Both finish through TXH_lldFrm::run, which shows the document
 * dialog built by requisitionShape. That dialog stores through Requisitions::complete or
 * completeReturn and calls the caller's callback once the document is stored. TGX_wxlbFrm lists
 * repair orders from a saved query so one can be chosen.
 */
#include "sales/ui/requisitionscreens.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "core/savedqueries.h"
#include "core/session.h"
#include "inventory/ui/stocksearchpanel.h"
#include "masterdata/employees.h"
#include "printing/printing.h"
#include "sales/sales.h"
#include "sales/ui/salesscreens.h"
#include "widgets/busyload.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/linesmodel.h"
#include "widgets/numberedit.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Shared by the document dialog and the pending grid of TXH_pjllFrm, so rows from
// Requisitions::toRow fit both.
QList<LinesModel::Column> lineColumns()
{
    using F = RowsModel::Format;
    return {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"},   {"llprice", "单价", false, F::Money},
            {"llqty", "数量", false, F::Quantity}, {"units", "单位"}, {"lljine", "金额", false, F::Money},
            {"chexi", "车系"},     {"chexing", "车型"},   {"hplace", "货位"}};
}

// Adds up Requisitions::lineAmount over the lines. With two lines whose amounts are 30 and 5, the
// text is the caption, then "2 条，金额合计：", then Money::text(35) and "元。".
QString totalsLine(const QString &caption, const QList<RequisitionLine> &lines)
{
    double total = 0;
    for (const RequisitionLine &l : lines)
        total += Requisitions::lineAmount(l);
    return QStringLiteral("%1%2 条，金额合计：%3 元。").arg(caption).arg(lines.size()).arg(Money::text(total));
}

// Reads a field as trimmed text; a missing field gives an empty string.
QString trimmed(const QVariantMap &row, const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); }

} // namespace

// ---- 维修单列表 ----

TGX_wxlbFrm::TGX_wxlbFrm(const QString &wxNo, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TGX_wxlbFrm"));
    setWindowTitle(QStringLiteral("维修单列表"));
    resize(900, 420);
    m_model = new RowsModel({{"wx_no", "维修单号"}, {"cpcode", "车牌号"}, {"khmc", "客户名称"}, {"model", "车型"},
                             {"flmc", "维修单分类"}, {"ywflmc", "业务分类"}, {"vincode", "VIN码"}, {"fdjcode", "发动机号"},
                             {"recname", "接待人员"}},
                            this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("dbgwxd"));
    GridView::setup(m_grid, m_model);
    try {
        // Runs the saved query with the trimmed order number as @wxdh and copies every field it
        // returns. This keeps khcode, which choose reads although no column shows it.
        QSqlQuery q = SavedQueries::run(Connection::database(), QStringLiteral("wxllcx;1"), {{QStringLiteral("@wxdh"), wxNo.trimmed()}});
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.record().fieldName(i);
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < fields.size(); ++i)
                r << q.value(i);
            rows << r;
        }
        m_model->setRows(fields, rows);
    } catch (const SqlError &) {
        // On failure the list stays empty, and choose then has nothing to return.
        Prompt::information(QStringLiteral("查询失败。"));
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(new QLabel(QStringLiteral("      提示：双击记录 或 按Enter选定并返回，按ESC返回。")));
    connect(m_grid, &QTableView::doubleClicked, this, &TGX_wxlbFrm::choose);
    // Enter works like a double click.
    onEnter(m_grid, [this] { choose(); });
    // The first row is made current, so Enter chooses it at once.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
    m_grid->setFocus();
}

void TGX_wxlbFrm::choose()
{
    const int row = m_grid->currentIndex().row();
    // With no current row nothing is chosen and the dialog stays open.
    if (row < 0)
        return;
    const QVariantMap r = m_model->rowValues(row);
    // The fields go in WorkshopOrder's member order; the last one stays empty.
    m_chosen = {trimmed(r, "wx_no"), trimmed(r, "khmc"), trimmed(r, "khcode"), trimmed(r, "cpcode"), trimmed(r, "vincode"), {}};
    accept();
}

// ---- 领 料 单 / 退 料 单 ----

namespace {
// Both kinds use the LL prefix and differ only in captions and in the person and remark labels.
// The date field shows the time the dialog opens; complete stamps the time again when the document
// is stored.
DocumentDialog::Shape requisitionShape(TXH_lldFrm::Kind kind, const WorkshopOrder &o, const QList<RequisitionLine> &lines)
{
    const bool requisition = kind == TXH_lldFrm::Kind::Requisition;
    DocumentDialog::Shape shape;
    shape.title = requisition ? QStringLiteral("领料单") : QStringLiteral("退料单");
    shape.heading = requisition ? QStringLiteral("领 料 单") : QStringLiteral("退 料 单");
    shape.prefix = QStringLiteral("LL");
    shape.numberCaption = requisition ? QStringLiteral("领料单号：") : QStringLiteral("退料单号：");
    shape.numberName = "edtllno";
    using F = DocumentDialog::Field;
    const auto employees = [] { return Employees::names(Connection::database()); };
    // The customer, plate and order number only show the order; complete takes them from m_order,
    // and pickOrder changes both.
    shape.header = {{requisition ? QStringLiteral("领料日期：") : QStringLiteral("退料日期："), "edtlldate", F::Shown,
                     DateFmt::stampOf(QDateTime::currentDateTime())},
                    {QStringLiteral("客户名称："), "edtkhmc", F::Shown, o.khmc},
                    {QStringLiteral("车牌号："), "edtcpcode", F::Shown, o.cpcode},
                    {QStringLiteral("维修单号："), "edtwxno", F::Shown, o.wxNo},
                    {requisition ? QStringLiteral("领料人：") : QStringLiteral("退 料 人："), "cbjbr", F::List, QString(), {}, employees},
                    {requisition ? QStringLiteral("备注：") : QStringLiteral("备注信息："), "edtremark", F::Text}};
    shape.columns = lineColumns();
    for (const RequisitionLine &l : lines)
        shape.rows << Requisitions::toRow(l);
    shape.cancelCaption = QStringLiteral("取消");
    shape.fixedLines = true;
    return shape;
}
} // namespace

// Only a requisition can pick its order here; a return takes its order from its first pending
// line. The totals are filled at once because invoiceTypeChosen does not depend on a rate.
TXH_lldFrm::TXH_lldFrm(Kind kind, const WorkshopOrder &order, const QList<RequisitionLine> &lines, QWidget *parent)
    : DocumentDialog(requisitionShape(kind, order, lines), parent), m_kind(kind), m_order(order)
{
    setObjectName(kind == Kind::Requisition ? QStringLiteral("TXH_lldFrm") : QStringLiteral("TXH_tldFrm"));
    if (kind == Kind::Requisition)
        connect(addButton("btnwxlb", QStringLiteral("选择维修单")), &QPushButton::clicked, this, &TXH_lldFrm::pickOrder);
    setTotals(invoiceTypeChosen(0));
}

// The rate is ignored: requisition totals show the record count and amount, with no tax.
QString TXH_lldFrm::invoiceTypeChosen(double)
{
    return totalsLine(m_kind == Kind::Requisition ? QStringLiteral("领料配件记录数：") : QStringLiteral("退料配件记录数："),
                      DocumentDialog::lines()->typed(&Requisitions::fromRow));
}

// Shows the dialog and returns whether the document was stored, so the calling screen knows to
// close. A null callback is skipped.
bool TXH_lldFrm::run(Kind kind, const WorkshopOrder &order, const QList<RequisitionLine> &lines, const std::function<void()> &completed,
                     QWidget *parent)
{
    TXH_lldFrm dialog(kind, order, lines, parent);
    // The ledger shows the order's parts again before the print question.
    connect(&dialog, &DocumentDialog::documentCompleted, &dialog, [&completed] {
        if (completed)
            completed();
    });
    dialog.exec();
    return dialog.completed();
}

QString TXH_lldFrm::wxNo() const { return text("edtwxno").trimmed(); }

// Opens the order list for the number now shown. If it is cancelled, nothing changes. If an order
// is chosen, its number, customer and plate replace those in m_order and in the fields; the VIN is
// not copied.
void TXH_lldFrm::pickOrder()
{
    TGX_wxlbFrm picker(wxNo(), this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const WorkshopOrder o = picker.chosen();
    m_order.wxNo = o.wxNo;
    m_order.khmc = o.khmc;
    m_order.khcode = o.khcode;
    m_order.cpcode = o.cpcode;
    static_cast<QLineEdit *>(field("edtwxno"))->setText(o.wxNo);
    static_cast<QLineEdit *>(field("edtkhmc"))->setText(o.khmc);
    static_cast<QLineEdit *>(field("edtcpcode"))->setText(o.cpcode);
}

// A requisition needs an order number and a person. A return needs only the person, since its
// order comes from its lines.
QString TXH_lldFrm::check()
{
    if (m_kind == Kind::Requisition && (wxNo().isEmpty() || text("cbjbr").trimmed().isEmpty()))
        return QStringLiteral("维修单号、领料人不能为空。");
    if (m_kind == Kind::Return && text("cbjbr").trimmed().isEmpty())
        return QStringLiteral("领料人不能为空。");
    return {};
}

Completion TXH_lldFrm::complete()
{
    RequisitionHeader h;
    // The date is stamped when the document is stored and written back into the field, so the
    // printed sheet matches the saved date.
    h.llDate = DateFmt::stampOf(QDateTime::currentDateTime());
    static_cast<QLineEdit *>(field("edtlldate"))->setText(h.llDate);
    h.wxNo = wxNo();
    h.khmc = m_order.khmc;
    h.khcode = m_order.khcode;
    h.cpcode = m_order.cpcode;
    h.jbr = text("cbjbr");
    h.remark = text("edtremark");
    const QList<RequisitionLine> l = lines()->typed(&Requisitions::fromRow);
    const QString who = Session::instance().currentOperatorName;
    // The kind alone decides whether the lines are stored as a requisition or as a return.
    return m_kind == Kind::Requisition ? Requisitions::complete(Connection::database(), h, l, who)
                                       : Requisitions::completeReturn(Connection::database(), h, l, who);
}

DocumentDialog::PrintJob TXH_lldFrm::printJob()
{
    const Report::DataSets data = Requisitions::printData(Connection::database(), number());
    // A return's amount is stored negative; the sheet shows it in words as a positive sum.
    const double total = qAbs(data.value("frxllsum").value(0, "lldjine").toDouble());
    // Both kinds print the same 领料单 report; only the Memo1 heading differs.
    return {QStringLiteral("领料单"), data,
            {{"Memo1", m_kind == Kind::Requisition ? QStringLiteral("领 料 单") : QStringLiteral("退 料 单")},
             {"Memo28", Printing::capitalsLine(total)}}};
}

// ---- 维修领料 ----

TXH_pjllFrm::TXH_pjllFrm(const WorkshopOrder &order, std::function<void()> completed, QWidget *parent)
    : QDialog(parent), m_order(order), m_completed(std::move(completed))
{
    setObjectName(QStringLiteral("TXH_pjllFrm"));
    setWindowTitle(QStringLiteral("维修领料"));
    resize(1100, 760);
    auto *tools = new QToolBar;
    GridView::addTool(tools, "tbsearch", QStringLiteral("开始查询"), [this] { m_search->search(); });
    GridView::addTool(tools, "tbinfo", QStringLiteral("配件信息"), [this] { showHistory(); });
    GridView::addTool(tools, "tbdelete", QStringLiteral("领错删除"), [this] { removeLine(); });
    GridView::addTool(tools, "tbcancelall", QStringLiteral("全部取消"), [this] { reset(); });
    // F12 is bound to the complete action, and its tooltip names the key.
    QAction *complete = GridView::addTool(tools, "tbcomplete", QStringLiteral("完成领料"), [this] { completeRequisition(); });
    complete->setShortcut(QKeySequence(Qt::Key_F12));
    complete->setToolTip(QStringLiteral("完成领料 (F12)"));
    GridView::addTool(tools, "tbexit", QStringLiteral("退出编辑"), [this] { reject(); });

    auto *orderBox = new QGroupBox(QStringLiteral("领料客户信息"));
    orderBox->setLayout(FormGrid::rows({{QStringLiteral("维修单号："), FormGrid::readOnly(order.wxNo, "edtwxno")},
                                        {QStringLiteral("客户名称："), FormGrid::readOnly(order.khmc, "edtkhmc")},
                                        {QStringLiteral("车牌号："), FormGrid::readOnly(order.cpcode, "edtcpcode")},
                                        {QStringLiteral("VIN码："), FormGrid::readOnly(order.vincode, "edtvincode")}},
                                       4));

    using F = RowsModel::Format;
    StockSearchPanel::Setup setup;
    setup.zeroCaption = QStringLiteral("查询包括库存数量为零的");
    setup.options = StockSearchPanel::Series | StockSearchPanel::Model | StockSearchPanel::ZeroStock | StockSearchPanel::Cost;
    setup.textCaption = QStringLiteral("其他条件：");
    // llprice is the claim price and dlprice the requisition price; showClaim keeps just one of
    // the two visible.
    setup.columns = {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"qty", "数量", true, F::Quantity},
                     {"units", "单位"}, {"costprice", "成本价", true, F::Money}, {"llprice", "索赔价", true, F::Money},
                     {"dlprice", "领料价", true, F::Money}, {"chexi", "车系"}, {"chexing", "车型"}, {"hplace", "货位"}};
    m_search = new StockSearchPanel(setup);
    m_claim = new QCheckBox(QStringLiteral("索赔领料"));
    m_claim->setObjectName(QStringLiteral("chcsp"));
    connect(m_claim, &QCheckBox::toggled, this, &TXH_pjllFrm::showClaim);
    m_note = new QLabel;
    m_note->setObjectName(QStringLiteral("labnote"));
    // The note follows the current found row and shows that part's tongyong text; with no row it
    // is cleared.
    connect(m_search->grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const QVariantMap row = m_search->current();
        m_note->setText(row.isEmpty() ? QString() : QStringLiteral("通用说明：") + trimmed(row, "tongyong"));
    });

    m_pending = new LinesModel(lineColumns(), this);
    m_lineGrid = new QTableView;
    m_lineGrid->setObjectName(QStringLiteral("dbgll"));
    GridView::setupLines(m_lineGrid, m_pending);

    auto *foundBox = new QGroupBox(QStringLiteral("查询结果"));
    auto *foundLayout = new QVBoxLayout(foundBox);
    auto *claimRow = new QHBoxLayout;
    claimRow->addWidget(m_claim);
    claimRow->addStretch();
    foundLayout->addLayout(claimRow);
    foundLayout->addWidget(m_search);
    auto *hints = new QHBoxLayout;
    hints->addWidget(new QLabel(QStringLiteral("  双击配件信息 或 按回车 进行领料编辑    点击标题排序")));
    hints->addStretch();
    hints->addWidget(m_note);
    foundLayout->addLayout(hints);
    auto *takenBox = new QGroupBox(QStringLiteral("已选择入领料单配件"));
    (new QVBoxLayout(takenBox))->addWidget(m_lineGrid);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(orderBox);
    layout->addWidget(foundBox, 3);
    layout->addWidget(takenBox, 2);

    connect(m_search, &StockSearchPanel::picked, this, &TXH_pjllFrm::openLine);
    auto *f3 = new QShortcut(Qt::Key_F3, this);
    // F3 is handed on to the search panel's own f3 handling.
    connect(f3, &QShortcut::activated, m_search, &StockSearchPanel::f3);
    reset();
}

void TXH_pjllFrm::reset()
{
    m_pending->clear();
    m_search->textField()->clear();
    // setChecked(false) sends toggled only when the box was checked, so showClaim is called
    // directly to set the columns on the first reset as well.
    m_claim->setChecked(false);
    showClaim();
    m_search->restart();
}

// Finds the two price columns by field name rather than position. When claim is checked, llprice
// shows and dlprice is hidden; otherwise the reverse. Other columns are left as they are.
void TXH_pjllFrm::showClaim()
{
    const QList<RowsModel::Column> &columns = m_search->model()->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns.at(c).field == QLatin1String("llprice"))
            m_search->grid()->setColumnHidden(c, !m_claim->isChecked());
        else if (columns.at(c).field == QLatin1String("dlprice"))
            m_search->grid()->setColumnHidden(c, m_claim->isChecked());
    }
}

// Checks before building the line: checkStockLine applies the operator's markup on the row's cost
// as the floor, together with the stock quantity. A second line may not repeat the warehouse, part
// and origin. In cost-lot mode the cost must also match: lots costing 10 and 12 of the same part
// can both go in, but two lots at 10 cannot. An empty return means the line was taken.
QString TXH_pjllFrm::addLine(int row, double quantity, double price)
{
    const RowsModel *found = m_search->model();
    const double cost = found->value(row, "costprice").toDouble();
    const QString problem = Sales::checkStockLine(Connection::database(), Session::instance().currentOperatorNo, quantity, price,
                                                  found->value(row, "qty").toDouble(), cost);
    if (!problem.isEmpty())
        return problem;
    RequisitionLine l;
    static_cast<PartFields &>(l) = PartFields::from(found->rowValues(row));
    l.kfcode = m_search->kfcode();
    l.hplace = found->value(row, "hplace").toString().trimmed();
    l.rkNo = found->value(row, "rk_no").toString().trimmed();
    l.llqty = quantity;
    l.llprice = price;
    l.costprice = cost;
    for (const RequisitionLine &o : m_pending->typed(&Requisitions::fromRow))
        if (o.kfcode == l.kfcode && o.pjcode.trimmed() == l.pjcode.trimmed() && o.parea.trimmed() == l.parea.trimmed() &&
            (!m_search->costLot() || Money::same(o.costprice, l.costprice)))
            return QStringLiteral("此配件已存在销售单中。");
    m_pending->append(Requisitions::toRow(l));
    return {};
}

void TXH_pjllFrm::openLine()
{
    const int row = m_search->grid()->currentIndex().row();
    // The same prompt covers a missing warehouse, no current row and an empty result list.
    if (m_search->kfcode() == 0 || row < 0 || m_search->model()->rowCount() == 0) {
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    const QVariantMap stock = m_search->current();
    double last = 0;
    // If the lookup fails, the last-price reference stays 0.
    try {
        last = Requisitions::lastPrice(Connection::database(), m_order.khcode, trimmed(stock, "pjcode"), trimmed(stock, "parea"));
    } catch (const SqlError &) {
    }
    // The proposed price follows the claim box: the claim price when it is checked, the
    // requisition price otherwise.
    const double proposed = stock.value(m_claim->isChecked() ? QStringLiteral("llprice") : QStringLiteral("dlprice")).toDouble();
    TXH_xsbjFrm dialog(stock, m_search->warehouseName(), proposed, last, this,
                       {QStringLiteral("领料编辑"), QStringLiteral("领料数量："), QStringLiteral("领料单价："),
                        QStringLiteral("此客户最近领料价格参考：")});
    dialog.setObjectName(QStringLiteral("TXH_llbjFrm"));
    if (execUntilTaken(dialog, [&] { return addLine(row, dialog.quantity()->value(), dialog.price()->value()); }))
        m_search->focusText();
}

void TXH_pjllFrm::removeLine() { GridView::removeCurrentLine(m_lineGrid, m_pending); }

void TXH_pjllFrm::completeRequisition()
{
    // With nothing pending nothing happens.
    if (m_pending->rowCount() == 0)
        return;
    if (TXH_lldFrm::run(TXH_lldFrm::Kind::Requisition, m_order, m_pending->typed(&Requisitions::fromRow), m_completed, this))
        accept(); // stored: the same lines can never go in twice
}

void TXH_pjllFrm::showHistory() { TXH_pjxxFrm::showFor(m_search->current(), this); }

// ---- 维修退料 ----

TXH_pjtlFrm::TXH_pjtlFrm(const WorkshopOrder &order, std::function<void()> completed, QWidget *parent)
    : QDialog(parent), m_order(order), m_completed(std::move(completed))
{
    setObjectName(QStringLiteral("TXH_pjtlFrm"));
    setWindowTitle(QStringLiteral("维修退料"));
    resize(1100, 720);
    auto *tools = new QToolBar;
    GridView::addTool(tools, "tbsearch", QStringLiteral("开始查询"), [this] { search(); });
    GridView::addTool(tools, "tbdelete", QStringLiteral("退错删除"), [this] { removeLine(); });
    GridView::addTool(tools, "tbcancelall", QStringLiteral("全部取消"), [this] { cancelAll(); });
    GridView::addTool(tools, "tbcomplete", QStringLiteral("完成退料"), [this] { completeReturn(); });
    GridView::addTool(tools, "tbexit", QStringLiteral("退料退出"), [this] { reject(); });

    const auto edit = [this](const char *name) { return ReturnPanel::searchField(name, this, [this] { search(); }); };
    m_llNo = edit("edtllno");
    m_pjcode = edit("edtpjcode");
    m_pjname = edit("edtpjname");
    m_wxNo = edit("edtwxno");
    // The order field is filled with this order's number and locked, so searches find only what
    // this order took.
    m_wxNo->setText(order.wxNo);
    m_wxNo->setReadOnly(true);
    m_wxNo->setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"] { background: palette(window); }"));
    m_khmc = FormGrid::readOnly(order.khmc, "edtkhmc");
    // The search starts one day before the order's received date, read from the first 19
    // characters of wxDate. If that date is not valid, it starts one day before today.
    const QDate received = QDateTime::fromString(order.wxDate.left(19), DateFmt::stamp).date();
    m_from = FormGrid::dayField("dtpfrom", (received.isValid() ? received : QDate::currentDate()).addDays(-1));
    m_to = FormGrid::dayField("dtpto", QDate::currentDate());

    using F = RowsModel::Format;
    ReturnPanel::Shape shape;
    shape.tools = tools;
    shape.conditionFields = {{QStringLiteral("领料单号："), m_llNo},   {QStringLiteral("配件编号："), m_pjcode},
                             {QStringLiteral("配件名称："), m_pjname}, {QStringLiteral("维修单号："), m_wxNo},
                             {QStringLiteral("客户名称："), m_khmc},   {QStringLiteral("领料日期："), m_from},
                             {QStringLiteral("至"), m_to}};
    shape.foundCaption = QStringLiteral("查询结果");
    shape.foundColumns = {{"kfname", "仓库"}, {"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"},
                          {"llprice", "单价", true, F::Money}, {"llqty", "数量", true, F::Quantity}, {"units", "单位"},
                          {"lljine", "金额", true, F::Money}, {"ll_no", "领料单号"}, {"ll_date", "日期"}, {"chexing", "车型"},
                          {"chexi", "车系"}, {"jbr", "业务员"}, {"czy", "操作员"}};
    shape.foundGridName = "dbgfound";
    shape.hint = QStringLiteral("  双击领料记录 或 按回车 进行退料编辑    点击标题排序");
    shape.lineColumns = {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"llprice", "单价", false, F::Money},
                         {"llqty", "数量", false, F::Quantity}, {"units", "单位"}, {"lljine", "金额", false, F::Money},
                         {"chexing", "车型"}, {"chexi", "车系"}, {"hplace", "货位"}};
    shape.lineGridName = "dbgtl";
    shape.linesCaption = QStringLiteral("已入退料单配件");
    // openLine runs when a found row is double-clicked or Enter is pressed.
    m_panel = new ReturnPanel(shape, [this] { openLine(); });
    // Earlier returns in red.
    GridView::colourBySign(found(), QStringLiteral("llqty"), false);
    (new QVBoxLayout(this))->addWidget(m_panel);
    // The screen opens already showing this order's requisition lines.
    search();
}

void TXH_pjtlFrm::search()
{
    // Both ends of the date range must be valid before a search runs.
    if (!m_from->date().isValid() || !m_to->date().isValid()) {
        Prompt::information(QStringLiteral("请选择要查询的日期段。"));
        return;
    }
    Requisitions::ReturnFilter f;
    f.wxNo = m_wxNo->text();
    f.khmc = m_khmc->text();
    f.llNo = m_llNo->text();
    f.pjcode = m_pjcode->text();
    f.pjname = m_pjname->text();
    f.from = m_from->date();
    f.to = m_to->date();
    // Every filter field is passed; Requisitions::returnableQuery turns them into the SQL and its
    // values.
    BusyLoad::fill(foundGrid(), found(), Requisitions::returnableQuery(f));
}

// Limits a return to what the order took, net of earlier returns. Example: 5 taken, with 2 of the
// same part and origin already listed from another warehouse, allows at most 3. The 0.000001 lets
// a quantity that differs from the limit only by floating-point rounding still pass. A query
// failure returns its message, and the dialog keeps the entry.
QString TXH_pjtlFrm::addLine(int row, double quantity, double price)
{
    const QVariantMap source = found()->rowValues(row);
    RequisitionLine l = Requisitions::fromRow(source);
    double taken = 0;
    try {
        taken = Requisitions::netQuantity(Connection::database(), trimmed(source, "wx_no"), l.pjcode, l.parea);
    } catch (const SqlError &) {
        return QStringLiteral("查询失败。");
    }
    // The same part from another warehouse counts against the same total.
    const ReturnPanel::Listed listed = m_panel->listed(l.pjcode, l.parea, l.kfcode, QStringLiteral("llqty"));
    if (listed.sameRow)
        return QStringLiteral("此配件已存在于退料单中。");
    // A zero, negative or non-numeric quantity fails the first test.
    if (!(quantity > 0) || quantity > taken - listed.quantity + 0.000001)
        return QStringLiteral("数量不能为零，且退料数量不能大于总领料数量");
    l.llqty = quantity;
    l.llprice = price;
    QVariantMap line = Requisitions::toRow(l);
    // The order the line belongs to: the document takes its number, customer and plate from here.
    for (const char *f : {"wx_no", "khcode", "khmc", "cpcode"})
        line.insert(QString::fromLatin1(f), source.value(QString::fromLatin1(f)));
    m_panel->append(line);
    m_wxNo->setText(trimmed(source, "wx_no"));
    m_wxNo->setReadOnly(true);
    // After the first line the order field holds that line's order number and stays locked, so
    // later searches remain on that order.
    return {};
}

void TXH_pjtlFrm::openLine()
{
    const int row = foundGrid()->currentIndex().row();
    // Only rows with a positive quantity can be returned; rows that are earlier returns (negative)
    // are ignored.
    if (row < 0 || !(found()->value(row, QStringLiteral("llqty")).toDouble() > 0))
        return;
    const QVariantMap source = found()->rowValues(row);
    double taken = 0;
    try {
        taken = Requisitions::netQuantity(Connection::database(), trimmed(source, "wx_no"), trimmed(source, "pjcode"),
                                          trimmed(source, "parea"));
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    ReturnLineDialog::Shape shape;
    shape.objectName = "TXH_tlbjFrm";
    shape.title = QStringLiteral("退料编辑");
    shape.shown = ReturnLineDialog::partRows(source);
    // The dialog shows the net quantity taken, the same value addLine checks the entry against.
    shape.shown.append({QStringLiteral("领料总量："), FormGrid::readOnly(Quantity::text(taken), "edttaken")});
    shape.quantityCaption = QStringLiteral("退料数量：");
    shape.priceCaption = QStringLiteral("退料单价：");
    shape.price = source.value(QStringLiteral("llprice")).toDouble();
    ReturnLineDialog dialog(shape, this);
    execUntilTaken(dialog, [&] { return addLine(row, dialog.quantity()->value(), dialog.price()->value()); });
}

void TXH_pjtlFrm::listEmptied()
{
    // Another order (of the same customer) may be typed and searched now.
    m_wxNo->clear();
    m_wxNo->setReadOnly(false);
}

void TXH_pjtlFrm::removeLine()
{
    // When removeCurrent returns true, the order field is cleared and unlocked.
    if (m_panel->removeCurrent(QStringLiteral("确定删除吗？")))
        listEmptied();
}

void TXH_pjtlFrm::cancelAll()
{
    // The question is asked only when there are lines to lose.
    if (pending()->rowCount() == 0 || !Prompt::confirm(QStringLiteral("确定全部取消吗？")))
        return;
    pending()->clear();
    listEmptied();
}

void TXH_pjtlFrm::completeReturn()
{
    if (pending()->rowCount() == 0)
        return;
    // The order's number, customer and plate come from the first line, which carries them from
    // addLine; the VIN and date stay empty.
    const QVariantMap first = pending()->row(0);
    const WorkshopOrder o{trimmed(first, "wx_no"), trimmed(first, "khmc"), trimmed(first, "khcode"), trimmed(first, "cpcode"), {}, {}};
    // The screen closes only when the return was stored, so the same lines cannot be stored twice.
    if (TXH_lldFrm::run(TXH_lldFrm::Kind::Return, o, pending()->typed(&Requisitions::fromRow), m_completed, this))
        accept();
}
