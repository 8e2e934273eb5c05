/*
 * Enters goods receipts. TJH_rkFrm takes a supplier and a warehouse and finds parts in a
 * StockSearchPanel. Lines are gathered through the TJH_pjxzFrm editor, from a spreadsheet import,
 * or through TJH_djdkFrm, which opens either a held receipt (mode "XG") or the unreceived lines of
 * the operator's own purchase order (mode "CG"). Completing passes the header and lines to
 * TJH_rkdFrm, where quantities and prices stay editable. There, sell prices are proposed again
 * from warehouse bands and the rksjfs rule, TJH_rkjgtzFrm adjusts prices by cost range, and the
 * invoice type sets the totals. Receipts::completeChange saves mode "XG" and Receipts::complete
 * saves the rest.
 */
#include "purchasing/ui/receiptscreens.h"

#include "purchasing/inboundimport.h"
#include "widgets/importdialog.h"

#include "purchasing/purchaseorders.h"
#include <QDateEdit>
#include "widgets/busyload.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/revision.h"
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
#include "masterdata/ui/partscreens.h"
#include "masterdata/ui/partycombo.h"

#include <QCheckBox>
#include <QCloseEvent>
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

// The screen's pending grid passes false and TJH_rkdFrm passes true, so quantities and prices can
// be edited only in the document dialog. rkjine is never editable; lineEdited recomputes it.
QList<LinesModel::Column> lineColumns(bool editable)
{
    using F = RowsModel::Format;
    return {{"pjcode", "配件编号"},
            {"pjname", "配件名称"},
            {"parea", "产地"},
            {"units", "单位"},
            {"rkqty", "入库数量", editable, F::Quantity},
            {"rkdj", "入库单价", editable, F::Money},
            {"rkjine", "入库金额", false, F::Money},
            {"pfprice", "批发价", editable, F::Money},
            {"xsprice", "零售价", editable, F::Money},
            {"llprice", "领料价", editable, F::Money},
            {"dlprice", "代理价", editable, F::Money},
            {"chexi", "车系"},
            {"chexing", "车型"}};
}

// Reads rksjfs from softcheck, with 0 given to Sql::value as its default. Both the line editor and
// the document dialog pass this value to Receipts::proposePrices.
int sellingRule() { return Sql::value(Connection::database(), QStringLiteral("SELECT rksjfs FROM softcheck"), {}, 0).toInt(); }

} // namespace


// ---- line editor ----

TJH_pjxzFrm::TJH_pjxzFrm(const QVariantMap &part, int kfcode, const QString &warehouse, const QList<ReceiptLine> &pending,
                         QWidget *parent)
    : QDialog(parent), m_pending(pending)
{
    setWindowTitle(QStringLiteral("入库配件编辑"));
    // The line keeps the part's identity and descriptive fields. Quantity, price and sell prices
    // are set only by confirm.
    m_line.pjcode = part.value("pjcode").toString().trimmed();
    m_line.parea = part.value("parea").toString().trimmed();
    m_line.pjname = part.value("pjname").toString().trimmed();
    m_line.units = part.value("units").toString().trimmed();
    m_line.chexi = part.value("chexi").toString().trimmed();
    m_line.chexing = part.value("chexing").toString().trimmed();
    // If any read fails, the bands, stock row or rule keep what they held before the failing call.
    // The editor still opens and shows those defaults.
    try {
        m_bands = Receipts::bands(Connection::database(), kfcode);
        m_stock = Receipts::stockRow(Connection::database(), StockKey{m_line.pjcode, m_line.parea, kfcode});
        m_rule = sellingRule();
    } catch (const SqlError &) {
    }

    auto *info = new QGridLayout;
    const QList<QPair<QString, QString>> shown = {
        {QStringLiteral("配件编号："), m_line.pjcode},  {QStringLiteral("配件名称："), m_line.pjname},
        {QStringLiteral("配件产地："), m_line.parea},   {QStringLiteral("计量单位："), m_line.units},
        {QStringLiteral("配件车系："), m_line.chexi},   {QStringLiteral("配件车型："), m_line.chexing},
        {QStringLiteral("当前库存："), Quantity::text(m_stock.qty)},
        {QStringLiteral("通用说明："), part.value("tongyong").toString().trimmed()},
        {QStringLiteral("入库仓库："), warehouse}};
    // Two captions and values per grid row. For example, i = 5 goes to row 2, columns 2 and 3, and
    // the ninth item (入库仓库) stands alone at row 4, columns 0 and 1.
    for (int i = 0; i < shown.size(); ++i) {
        info->addWidget(new QLabel(shown.at(i).first), i / 2, (i % 2) * 2);
        info->addWidget(FormGrid::readOnly(shown.at(i).second, "info"), i / 2, (i % 2) * 2 + 1);
    }
    auto *reference = new QLabel(QStringLiteral("当前库存价格参考：成本价 ") + Money::text(m_stock.cost) +
                                 QStringLiteral("  批发价 ") + Money::text(m_stock.prices.pfprice) +
                                 QStringLiteral("  零售价 ") + Money::text(m_stock.prices.xsprice) +
                                 QStringLiteral("  领料价 ") + Money::text(m_stock.prices.llprice) +
                                 QStringLiteral("  代理价 ") + Money::text(m_stock.prices.dlprice));
    reference->setStyleSheet(QStringLiteral("color: #2f5280"));

    auto number = [](const char *name) {
        auto *e = new NumberEdit(2);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_qty = number("edtrkqty");
    m_price = number("edtrkdj");
    // The purchase price starts at the part's wdprice. The four sell prices start at the stock
    // row's current prices.
    m_price->setValue(part.value("wdprice").toDouble());
    m_pf = number("edtpf");
    m_xs = number("edtxs");
    m_ll = number("edtll");
    m_dl = number("edtdl");
    m_pf->setValue(m_stock.prices.pfprice);
    m_xs->setValue(m_stock.prices.xsprice);
    m_ll->setValue(m_stock.prices.llprice);
    m_dl->setValue(m_stock.prices.dlprice);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("入库数量："), m_qty);
    form->addRow(QStringLiteral("入库单价："), m_price);
    form->addRow(QStringLiteral("批发价格："), m_pf);
    form->addRow(QStringLiteral("零售价格："), m_xs);
    form->addRow(QStringLiteral("领料价格："), m_ll);
    form->addRow(QStringLiteral("代理价格："), m_dl);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(info);
    layout->addWidget(reference);
    layout->addLayout(form);
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &TJH_pjxzFrm::confirm);
    // Only finishing an edit of the price proposes sell prices; a quantity change alone does not.
    // The quantity in its box at that moment is passed along.
    connect(m_price, &QLineEdit::editingFinished, this, &TJH_pjxzFrm::propose);
    // Enter moves through the six number boxes in this order and ends on the OK button.
    new EnterNavigation({m_qty, m_price, m_pf, m_xs, m_ll, m_dl}, ok, this);
    m_qty->setFocus();
}

void TJH_pjxzFrm::propose()
{
    // The current boxes are passed as the existing prices. StockPrices is brace-built with retail
    // first: xs, pf, ll, dl, the order every StockPrices{...} in this file follows.
    const StockPrices p = Receipts::proposePrices(m_rule, m_bands, m_price->value(), m_qty->value(), m_stock,
                                                  StockPrices{m_xs->value(), m_pf->value(), m_ll->value(), m_dl->value()});
    m_pf->setValue(p.pfprice);
    m_xs->setValue(p.xsprice);
    m_ll->setValue(p.llprice);
    m_dl->setValue(p.dlprice);
}

void TJH_pjxzFrm::confirm()
{
    // Any box that is not a number stops the confirmation here.
    if (!NumberEdit::allNumbers(this))
        return;
    // Written as !(x > 0), so zero, negative and NaN values are all refused.
    if (!(m_qty->value() > 0) || !(m_price->value() > 0)) {
        Prompt::information(QStringLiteral("入库数量、入库单价不能为0。"));
        return;
    }
    // A part is a duplicate only when both pjcode and parea match a pending line. The same code
    // with another origin is allowed.
    for (const ReceiptLine &l : m_pending)
        if (l.pjcode == m_line.pjcode && l.parea == m_line.parea) {
            Prompt::information(QStringLiteral("此配件已存在于入库单中。"));
            return;
        }
    // The line is filled only after every check passes, so a refused confirm leaves m_line
    // unchanged.
    m_line.rkqty = m_qty->value();
    m_line.rkdj = m_price->value();
    m_line.prices = StockPrices{m_xs->value(), m_pf->value(), m_ll->value(), m_dl->value()};
    accept();
}

// ---- price adjustment ----

TJH_rkjgtzFrm::TJH_rkjgtzFrm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("价格调整"));
    auto number = [](const char *name) {
        auto *e = new NumberEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(90);
        return e;
    };
    m_low = number("edtlow");
    m_high = number("edthigh");
    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("将入库单价为：")));
    range->addWidget(m_low);
    range->addWidget(new QLabel(QStringLiteral("元 至：")));
    range->addWidget(m_high);
    range->addWidget(new QLabel(QStringLiteral("元，按如下设定调整：")));
    auto *form = new QFormLayout;
    // Each option adds a checkbox and its factor box on one form row, returned through the
    // out-pointers into the member fields.
    auto option = [&](const char *check, const QString &caption, const char *field, QCheckBox **box, NumberEdit **edit) {
        *box = new QCheckBox(caption);
        (*box)->setObjectName(QString::fromLatin1(check));
        *edit = number(field);
        form->addRow(*box, *edit);
    };
    option("chcxs", QStringLiteral("零售价 = 入库价格 ×"), "edtxs", &m_useRetail, &m_retail);
    option("chcpf", QStringLiteral("批发价 = 入库价格 ×"), "edtpf", &m_useWholesale, &m_wholesale);
    option("chcdl", QStringLiteral("代理价 = 入库价格 ×"), "edtdl", &m_useAgent, &m_agent);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addLayout(form);
    connect(addOkCancel(this, layout), &QPushButton::clicked, this, &TJH_rkjgtzFrm::confirm);
}

void TJH_rkjgtzFrm::confirm()
{
    if (!NumberEdit::allNumbers(this))
        return;
    // All five boxes must hold text, even the factors of unchecked options.
    for (NumberEdit *e : {m_low, m_high, m_retail, m_wholesale, m_agent})
        if (e->text().trimmed().isEmpty()) {
            Prompt::information(QStringLiteral("价格不能为空。"));
            return;
        }
    if (!m_useRetail->isChecked() && !m_useWholesale->isChecked() && !m_useAgent->isChecked()) {
        Prompt::information(QStringLiteral("至少选择一种调整方式。"));
        return;
    }
    // Equal bounds pass. For example, 10 to 10 adjusts only lines whose price is 10 within
    // Receipts::adjustPrices.
    if (m_high->value() < m_low->value()) {
        Prompt::information(QStringLiteral("起始金额不能大于截止金额。"));
        return;
    }
    // Built in the order low, high, then the three flags, then the three factors, each group as
    // retail, wholesale, agent.
    m_adjustment = Receipts::PriceAdjustment{m_low->value(),          m_high->value(),      m_useRetail->isChecked(),
                                             m_useWholesale->isChecked(), m_useAgent->isChecked(), m_retail->value(),
                                             m_wholesale->value(),      m_agent->value()};
    accept();
}

// ---- document dialog ----

namespace {
// Builds the dialog shape. Mode "XG" keeps the held receipt's number with no prefix, and every
// other mode gets the "RK" prefix. Supplier, contact, phone and warehouse are shown read-only, so
// they can be changed only on the screen before completing.
DocumentDialog::Shape receiptShape(const ReceiptHeader &h, const QList<ReceiptLine> &lines, const QString &warehouse)
{
    DocumentDialog::Shape shape;
    shape.title = QStringLiteral("入库单");
    const bool change = h.mode == QLatin1String("XG");
    shape.prefix = change ? QString() : QStringLiteral("RK");
    shape.number = h.rkNo;
    shape.numberCaption = QStringLiteral("入库单号：");
    shape.numberName = "edtrkno";
    using F = DocumentDialog::Field;
    const auto employees = [] { return Employees::names(Connection::database()); };
    shape.header = {{QStringLiteral("入库日期："), "edtrkdate", F::Shown, h.rkDate},
                   {QStringLiteral("供应商："), "edtgys", F::Shown, h.gname},
                   {QStringLiteral("联系人："), "edtlxr", F::Shown, h.glxr},
                   {QStringLiteral("手  机："), "edtphone", F::Shown, h.glxphone},
                   {QStringLiteral("仓库："), "edtck", F::Shown, warehouse},
                   {QStringLiteral("发票类型："), "cbfplb", F::InvoiceType},
                   {QStringLiteral("税率："), "edtshl", F::TaxRate},
                   {QStringLiteral("采 购 员："), "cbcgy", F::EditableList, h.cgName, {}, employees},
                   {QStringLiteral("备  注："), "edtremark", F::Text, h.rkremark}};
    shape.partyName = "edtgys";
    shape.partyMissing = QStringLiteral("供应商、发票类型不能为空。");
    shape.columns = lineColumns(true);
    // Lines enter editable, using lineColumns(true).
    for (const ReceiptLine &l : lines)
        shape.rows << toRow(l);
    shape.deleteCaption = QStringLiteral("入错删除");
    shape.completeCaption = QStringLiteral("单据完成");
    shape.question = change ? QStringLiteral("确定完成修改吗？") : QStringLiteral("确定完成吗？");
    shape.closeWhenEmpty = true;
    return shape;
}

// Every mode except "XG" gets the current time as its receipt date. "XG" keeps the held receipt's
// date.
ReceiptHeader stamped(ReceiptHeader h)
{
    if (h.mode != QLatin1String("XG"))
        h.rkDate = DateFmt::stampOf(QDateTime::currentDateTime());
    return h;
}
} // namespace

TJH_rkdFrm::TJH_rkdFrm(const ReceiptHeader &header, const QList<ReceiptLine> &lines, const QString &warehouse, QWidget *parent)
    : DocumentDialog(receiptShape(stamped(header), lines, warehouse), parent), m_header(stamped(header)), m_warehouse(warehouse)
{
    setObjectName(QStringLiteral("TJH_rkdFrm"));
    // Bands and rule come from the header's warehouse. A read failure keeps the defaults, and
    // lineEdited then proposes prices with them.
    try {
        m_bands = Receipts::bands(Connection::database(), header.kfcode);
        m_rule = sellingRule();
    } catch (const SqlError &) {
    }
    connect(addButton("btndelete", QStringLiteral("入错删除")), &QPushButton::clicked, this, &TJH_rkdFrm::removeCurrent);
    connect(addButton("btnprices", QStringLiteral("价格调整")), &QPushButton::clicked, this, &TJH_rkdFrm::adjustPrices);
    // Every cell edit goes to lineEdited, which recomputes the amount and may propose prices
    // again.
    connect(this->lines(), &LinesModel::edited, this, &TJH_rkdFrm::lineEdited);

    // 当前库存价格参考: the current line's part in the receipt's warehouse.
    auto *panel = new QGroupBox(QStringLiteral("当前库存价格参考"));
    panel->setObjectName(QStringLiteral("gbreference"));
    auto *row = new QHBoxLayout(panel);
    // Each reference label is named "lab" plus its key and is stored in m_reference under that
    // key. showReference fills the labels by the same keys, so every key used there must appear
    // here.
    for (const auto &[key, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"tongyong", "通用说明："}, {"qty", "库存数："}, {"cost", "成本价："}, {"xsprice", "零售价："},
             {"pfprice", "批发价："}, {"dlprice", "代理价："}}) {
        row->addWidget(new QLabel(QString::fromUtf8(caption)));
        auto *value = new QLabel;
        value->setObjectName(QStringLiteral("lab") + QLatin1String(key));
        value->setMinimumWidth(60);
        row->addWidget(value);
        m_reference.insert(QString::fromLatin1(key), value);
    }
    row->addStretch();
    addPanel(panel);
    // The panel follows the current row. Selecting the first row at open fills it immediately.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TJH_rkdFrm::showReference);
    if (this->lines()->rowCount() > 0)
        grid()->setCurrentIndex(this->lines()->index(0, 0));
}

// Shows the stock and the 通用说明 note of the current line's part in the receipt's warehouse. With no
// current line the row map is empty, and every label is cleared.
void TJH_rkdFrm::showReference()
{
    const QVariantMap r = lines()->row(grid()->currentIndex().row());
    Receipts::StockRow stock;
    QString note;
    if (!r.isEmpty()) {
        const QString code = r.value("pjcode").toString(), origin = r.value("parea").toString();
        try {
            stock = Receipts::stockRow(Connection::database(), StockKey{code, origin, m_header.kfcode});
            note = Sql::value(Connection::database(), QStringLiteral("SELECT tongyong FROM pjdata WHERE pjcode = ? AND parea = ?"),
                              {code, origin})
                       .toString()
                       .trimmed();
        } catch (const SqlError &) {
            // Only a reference: an empty panel says it could not be read.
        }
    }
    // On a failed read the note stays empty, and the numbers show the default-built stock row.
    m_reference.value("tongyong")->setText(note);
    m_reference.value("qty")->setText(r.isEmpty() ? QString() : Quantity::text(stock.qty));
    const QList<QPair<const char *, double>> money = {{"cost", stock.cost},
                                                      {"xsprice", stock.prices.xsprice},
                                                      {"pfprice", stock.prices.pfprice},
                                                      {"dlprice", stock.prices.dlprice}};
    for (const auto &[key, v] : money)
        m_reference.value(QString::fromLatin1(key))->setText(r.isEmpty() ? QString() : Money::text(v));
}

// Converts grid rows to receipt lines with fromRow, so values edited in the grid reach completion,
// printing and pricing.
QList<ReceiptLine> TJH_rkdFrm::receiptLines() const
{
    return lines()->typed(fromRow);
}

void TJH_rkdFrm::setLines(const QList<ReceiptLine> &l)
{
    lines()->setTyped(l, toRow);
}

// A change to quantity or price recomputes the amount, for example 3 × 12.5 gives 37.5 after
// Money::round2. A price change with a positive quantity also proposes sell prices again, passing
// the line's own current prices as the existing ones.
void TJH_rkdFrm::lineEdited(int row, const QString &field)
{
    QVariantMap r = lines()->row(row);
    if (field == QLatin1String("rkdj") || field == QLatin1String("rkqty")) {
        lines()->setValue(row, "rkjine", Money::round2(r.value("rkqty").toDouble() * r.value("rkdj").toDouble()));
        if (field == QLatin1String("rkdj") && r.value("rkqty").toDouble() > 0) {
            const ReceiptLine l = fromRow(r);
            // Unlike showReference, this stock read is not wrapped in a try block.
            const Receipts::StockRow stock =
                Receipts::stockRow(Connection::database(), StockKey{l.pjcode, l.parea, m_header.kfcode});
            const StockPrices p = Receipts::proposePrices(m_rule, m_bands, l.rkdj, l.rkqty, stock, l.prices);
            lines()->setValue(row, "xsprice", p.xsprice);
            lines()->setValue(row, "pfprice", p.pfprice);
            lines()->setValue(row, "llprice", p.llprice);
            lines()->setValue(row, "dlprice", p.dlprice);
        }
    }
    clearInvoiceType(); // amounts changed: the invoice type must be chosen again
}

// Receipts::applyInvoiceType changes the lines for the chosen rate. They are written back to the
// grid, so completion saves the lines as priced here. The returned totals give the status line.
QString TJH_rkdFrm::invoiceTypeChosen(double rate)
{
    QList<ReceiptLine> kept = receiptLines();
    const DocumentTotals t = Receipts::applyInvoiceType(kept, rate);
    setLines(kept);
    return t.line(QStringLiteral("入库配件记录数："), kept.size());
}

void TJH_rkdFrm::adjustPrices()
{
    // Once the receipt is completed, prices can no longer be adjusted.
    if (completed())
        return;
    TJH_rkjgtzFrm dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<ReceiptLine> l = receiptLines();
    // Adjusts the lines as the grid holds them and writes them back, which fires no lineEdited for
    // these changes.
    Receipts::adjustPrices(l, dialog.adjustment());
    setLines(l);
}

Completion TJH_rkdFrm::complete()
{
    // m_header already carries the stamped date, mode, supplier and warehouse. Only the remark,
    // purchaser, invoice type and tax rate come from the dialog.
    ReceiptHeader h = m_header;
    h.rkremark = text("edtremark");
    h.cgName = text("cbcgy");
    h.fplb = invoiceType();
    h.shl = taxRate();
    const QString op = Session::instance().currentOperatorName;
    return h.mode == QLatin1String("XG") ? Receipts::completeChange(Connection::database(), h, receiptLines(), op)
                                         : Receipts::complete(Connection::database(), h, receiptLines(), op);
}

DocumentDialog::PrintJob TJH_rkdFrm::printJob()
{
    // The print template depends on the tax rate. Memo4 carries the warehouse name given at
    // construction, and Memo28 carries the capitals line of hjjine from the first "frxsum" row.
    const Report::DataSets data = Receipts::printData(Connection::database(), number());
    const double amount = data.value("frxsum").value(0, "hjjine").toDouble();
    return {Printing::invoiceTemplate(QStringLiteral("入库单"), taxRate()), data,
            {{"Memo1", QStringLiteral("入 库 单")}, {"Memo4", m_warehouse}, {"Memo28", Printing::capitalsLine(amount)}}};
}

// ---- open a document ----

TJH_djdkFrm::TJH_djdkFrm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("单据打开"));
    resize(900, 480);
    m_held = new RowsModel({{"rk_no", "入库单号"}, {"gname", "供应商名称"}, {"fplb", "发票类型"}, {"hjjine", "入库金额"},
                            {"she", "税额"}, {"hjjine_hs", "总金额"}, {"rk_date", "日期"}, {"cg_name", "采购员"},
                            {"czy", "操作员"}, {"kfname", "仓库"}, {"rkremark", "备注"}},
                           this);
    // Held receipts are loaded once, when the dialog opens. The subquery takes max(kfname) so each
    // receipt row gets a single warehouse name.
    m_held->load(Connection::database(),
                 QStringLiteral("SELECT s.rk_no, s.gname, s.fplb, s.hjjine, s.she, s.hjjine_hs, s.rk_date, s.cg_name, s.czy, "
                                "(SELECT max(d.kfname) FROM depot d WHERE d.kfcode = s.kfcode) AS kfname, s.rkremark FROM rkmxsum s "
                                "WHERE s.rkjd = 1 ORDER BY s.rk_no"));
    m_heldGrid = new QTableView;
    m_heldGrid->setObjectName(QStringLiteral("dbgheld"));
    GridView::setup(m_heldGrid, m_held);
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(m_heldGrid, QStringLiteral("由入库单打开"));
    // 由采购单打开: orders of a supplier in the last week.
    m_supplier = new QLineEdit;
    m_supplier->setObjectName(QStringLiteral("edtgname"));
    // The order tab covers a window from a week back to tomorrow by default.
    m_from = FormGrid::dayField("dtpfrom", QDate::currentDate().addDays(-7));
    m_to = FormGrid::dayField("dtpto", QDate::currentDate().addDays(1));
    m_orders = new RowsModel({{"cg_no", "采购单号"}, {"gname", "供应商名称"}, {"glxr", "联系人"}, {"glxphone", "联系电话"},
                              {"cgdhj", "采购金额", true, RowsModel::Format::Money}, {"cg_date", "采购日期"}, {"cg_name", "采购员"},
                              {"czy", "操作员"}, {"cgremark", "备注信息"}},
                             this);
    m_orderGrid = new QTableView;
    m_orderGrid->setObjectName(QStringLiteral("dbgcg"));
    GridView::setup(m_orderGrid, m_orders);
    auto *ordersPage = new QWidget;
    auto *ordersLayout = new QVBoxLayout(ordersPage);
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("供应商名：")));
    filters->addWidget(m_supplier);
    filters->addWidget(new QLabel(QStringLiteral("查询日期：")));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("至")));
    filters->addWidget(m_to);
    filters->addStretch();
    ordersLayout->addLayout(filters);
    ordersLayout->addWidget(m_orderGrid);
    tabs->addTab(ordersPage, QStringLiteral("由采购单打开"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    connect(m_heldGrid, &QTableView::doubleClicked, this, &TJH_djdkFrm::take);
    onEnter(m_heldGrid, [this] { take(); });
    // Any change to the supplier text or either date runs the order query again.
    connect(m_supplier, &QLineEdit::textChanged, this, &TJH_djdkFrm::refreshOrders);
    connect(m_from, &QDateEdit::dateChanged, this, &TJH_djdkFrm::refreshOrders);
    connect(m_to, &QDateEdit::dateChanged, this, &TJH_djdkFrm::refreshOrders);
    connect(m_orderGrid, &QTableView::doubleClicked, this, &TJH_djdkFrm::takeOrder);
    onEnter(m_orderGrid, [this] { takeOrder(); });
    refreshOrders();
}

void TJH_djdkFrm::refreshOrders()
{
    BusyLoad::fill(m_orderGrid, m_orders, PurchaseOrders::query({}, {}, m_supplier->text(), m_from->date(), m_to->date()));
}

void TJH_djdkFrm::takeOrder()
{
    const int row = m_orderGrid->currentIndex().row();
    if (row < 0)
        return;
    // Both sides are trimmed. Only the current operator's own orders can be imported.
    if (m_orders->value(row, "czy").toString().trimmed() != Session::instance().currentOperatorName.trimmed()) {
        Prompt::warning(QStringLiteral("非本操作员。"));
        return;
    }
    const QString cgNo = m_orders->value(row, "cg_no").toString().trimmed();
    if (!Prompt::confirm(QStringLiteral("确定将：%1 导入到入库单吗？").arg(cgNo)))
        return;
    // Only m_order is set, so TJH_rkFrm::openDocument takes the order branch.
    m_order = cgNo;
    accept();
}

void TJH_djdkFrm::take()
{
    const int row = m_heldGrid->currentIndex().row();
    if (row < 0)
        return;
    // Only the row's operator is trimmed here before comparing.
    if (m_held->value(row, "czy").toString().trimmed() != Session::instance().currentOperatorName) {
        Prompt::information(QStringLiteral("非本操作员。"));
        return;
    }
    // Only m_chosen is set. openDocument checks it first, so a held receipt takes precedence over
    // an order.
    m_chosen = m_held->value(row, "rk_no").toString().trimmed();
    accept();
}

// ---- screen ----

TJH_rkFrm::TJH_rkFrm(QWidget *parent) : DocumentScreen(QStringLiteral("确定作废此入库单吗？"), parent)
{
    auto *tools = new QToolBar;
    GridView::addTool(tools, "tbopen", QStringLiteral("单据打开"), [this] { openDocument(); });
    GridView::addTool(tools, "tbnewpart", QStringLiteral("新增配件"), [this] { addPart(); });
    GridView::addTool(tools, "tbdelete", QStringLiteral("入错删除"), [this] { removeLine(); });
    GridView::addTool(tools, "tbimport", QStringLiteral("数据导入"), [this] { importLines(); });
    // The action is also added to the screen itself, so F12 works with focus anywhere inside the
    // screen and not only on the toolbar.
    QAction *complete = GridView::addTool(tools, "tbcomplete", QStringLiteral("完成入库"), [this] { completeReceipt(); });
    complete->setShortcut(QKeySequence(Qt::Key_F12));
    complete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(complete);
    complete->setToolTip(QStringLiteral("完成入库 (F12)"));
    GridView::addTool(tools, "tbcancel", QStringLiteral("单据取消"), [this] {
        if (mayDiscard())
            reset();
    });
    GridView::addTool(tools, "tbexit", QStringLiteral("退出编辑"), [this] { close(); });

    // The bar supplies the contact and phone that completeReceipt uses in mode "RK". m_suppliers
    // is its combo, which gives the supplier code and party.
    m_supplierBar = new PartyBar(Parties::suppliers(), QStringLiteral("供应商："), QStringLiteral("...< 新增供应商 >..."),
                                 QStringLiteral("...< 查询供应商 >..."));
    m_suppliers = m_supplierBar->combo();
    m_suppliers->setObjectName(QStringLiteral("cbgys"));

    // The search panel lists catalog parts and keeps its own warehouse box, which is placed in the
    // top row here.
    StockSearchPanel::Setup setup;
    setup.catalog = true;
    setup.warehouseApart = true;
    setup.textCaption = QStringLiteral("查询条件(F3)：");
    setup.hint = QStringLiteral("条件可以是：配件编号、名称、型号、规格。");
    setup.columns = {{"pjcode", "配件编号"},
                     {"pjname", "配件名称"},
                     {"parea", "产地"},
                     {"qty", "当前库存", true, RowsModel::Format::Quantity},
                     {"costprice", "成本价", true, RowsModel::Format::Money},
                     {"wdprice", "参考价", true, RowsModel::Format::Money},
                     {"chexi", "车系"},
                     {"chexing", "车型"}};
    m_search = new StockSearchPanel(setup);
    m_search->grid()->setObjectName(QStringLiteral("dbgpj"));
    // The warehouse box stands beside the supplier, as "需入库仓库：".
    auto *top = new QHBoxLayout;
    top->addWidget(m_supplierBar);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("需入库仓库：")));
    top->addWidget(m_search->warehouses());
    top->addStretch();

    m_pending = new LinesModel(lineColumns(false), this);
    m_lineGrid = new QTableView;
    m_lineGrid->setObjectName(QStringLiteral("dbgrk"));
    GridView::setupLines(m_lineGrid, m_pending);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(top);
    auto *found = new QGroupBox(QStringLiteral("配件查询"));
    auto *foundLayout = new QVBoxLayout(found);
    foundLayout->addWidget(m_search);
    auto *listed = new QGroupBox(QStringLiteral("入库配件"));
    auto *listedLayout = new QVBoxLayout(listed);
    listedLayout->addWidget(m_lineGrid);
    layout->addWidget(found, 3);
    layout->addWidget(listed, 2);

    // Choosing a warehouse prices the pending lines again from its bands, and picking a part opens
    // the line editor.
    connect(m_search, &StockSearchPanel::warehouseChosen, this, &TJH_rkFrm::reprice);
    connect(m_search, &StockSearchPanel::picked, this, &TJH_rkFrm::openLine);
    // F3 reaches the search panel from anywhere inside the screen.
    auto *f3 = new QShortcut(Qt::Key_F3, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, m_search, &StockSearchPanel::f3);
    setTabOrder(m_suppliers, m_search->warehouses());
    setTabOrder(m_search->warehouses(), m_search->textField());
    reset();
}

void TJH_rkFrm::reset()
{
    // Clears the header, so the next completion has no mode, number or purchase order left from
    // before. Choosing warehouse 0 leaves no warehouse, which openLine, addPart, importLines and
    // completeReceipt all refuse.
    m_header = ReceiptHeader();
    m_pending->clear();
    m_supplierBar->clear();
    m_search->refill();
    m_search->chooseWarehouse(0);
}

void TJH_rkFrm::openDocument()
{
    TJH_djdkFrm dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A held receipt is checked first, so the order branch runs only when no held number was
    // chosen.
    if (!dialog.heldReceipt().isEmpty())
        loadHeld(dialog.heldReceipt());
    else if (!dialog.order().isEmpty())
        takeOrder(dialog.order());
}

// Replaces the pending lines with the order's unreceived lines, without asking. Each becomes a
// receipt line with the ordered quantity and price, and its PartFields are copied from the order
// line.
void TJH_rkFrm::takeOrder(const QString &cgNo)
{
    const QSqlDatabase db = Connection::database();
    QList<PurchaseLine> rest;
    PurchaseHeader order;
    try {
        rest = PurchaseOrders::toReceive(db, cgNo);
        order = PurchaseOrders::read(db, cgNo, nullptr);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    // An order with nothing left to receive changes neither the header nor the lines.
    if (rest.isEmpty()) {
        Prompt::information(QStringLiteral("此采购单已全部入库。"));
        return; // the pending list stays as it was
    }
    QList<ReceiptLine> received;
    for (const PurchaseLine &p : rest) {
        ReceiptLine l;
        static_cast<PartFields &>(l) = p;
        l.rkqty = p.cgqty;
        l.rkdj = p.cgdj;
        received << l;
    }
    m_header = ReceiptHeader();
    // Mode "CG" keeps the order's contact and phone at completion, and cgNo ties the receipt to
    // the order.
    m_header.mode = QStringLiteral("CG");
    m_header.cgNo = cgNo;
    m_header.glxr = order.glxr;
    m_header.glxphone = order.glxphone;
    m_header.cgName = order.cgName;
    try {
        // A failed supplier read leaves the combo empty, and completeReceipt then refuses until a
        // supplier is chosen.
        m_suppliers->choose(Parties::read(db, Parties::suppliers(), order.gcode));
    } catch (const SqlError &) {
    }
    setLines(received);
    // A warehouse is chosen afresh: its bands price the lines.
    m_search->chooseWarehouse(0);
}

void TJH_rkFrm::loadHeld(const QString &rkNo)
{
    const QSqlDatabase db = Connection::database();
    // The held receipt's revision is read and kept in m_header.rev.
    const qlonglong rev = Revision::read(db, QStringLiteral("rkmxsum"), QStringLiteral("rk_no"), rkNo); // before the rest
    const QList<QVariantList> head = Sql::rows(
        db, QStringLiteral("SELECT rk_date, gcode, gname, glxr, glxphone, rkremark, cg_name, kfcode FROM rkmxsum WHERE rk_no = ?"), {rkNo});
    // An unknown number leaves the screen as it was.
    if (head.isEmpty())
        return;
    // Columns by position: 0 date, 1 supplier code, 3 contact, 4 phone, 5 remark, 6 purchaser, 7
    // warehouse code. The stored gname at position 2 is not used; completeReceipt takes the name
    // from the chosen party.
    const QVariantList &h = head.first();
    m_header = ReceiptHeader();
    m_header.mode = QStringLiteral("XG");
    m_header.rkNo = rkNo;
    m_header.rev = rev;
    m_header.rkDate = h.at(0).toString();
    m_header.glxr = h.at(3).toString().trimmed(); // contact and telephone as the held receipt has them
    m_header.glxphone = h.at(4).toString().trimmed();
    m_header.rkremark = h.at(5).toString().trimmed();
    m_header.cgName = h.at(6).toString().trimmed();
    m_suppliers->choose(Parties::read(db, Parties::suppliers(), h.at(1).toString().trimmed()));
    QList<ReceiptLine> held;
    // Held lines are read in id order, with the four sell prices given in StockPrices order: xs,
    // pf, ll, dl.
    for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT pjcode, parea, pjname, units, chexi, chexing, rkqty, rkdj, xsprice, "
                                                              "pfprice, llprice, dlprice FROM rkmx WHERE rk_no = ? ORDER BY id"),
                                           {rkNo})) {
        ReceiptLine l;
        l.pjcode = r.at(0).toString().trimmed();
        l.parea = r.at(1).toString().trimmed();
        l.pjname = r.at(2).toString().trimmed();
        l.units = r.at(3).toString().trimmed();
        l.chexi = r.at(4).toString().trimmed();
        l.chexing = r.at(5).toString().trimmed();
        l.rkqty = r.at(6).toDouble();
        l.rkdj = r.at(7).toDouble();
        l.prices = StockPrices{r.at(8).toDouble(), r.at(9).toDouble(), r.at(10).toDouble(), r.at(11).toDouble()};
        held << l;
    }
    setLines(held);
    // The receipt's warehouse, whose bands price the lines again.
    m_search->chooseWarehouse(h.at(7).toInt());
}

void TJH_rkFrm::importLines()
{
    // The warehouse must be chosen before importing, because takeImported prices the lines from
    // its bands.
    if (m_search->kfcode() == 0) {
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    ImportDialog::Setup s;
    s.name = "TJH_rkdrFrm";
    s.title = QStringLiteral("入库数据导入");
    s.instructions = {QStringLiteral("要导入的信息文件必须为Excel电子表格格式。"),
                      QStringLiteral("将要导入的Excel文件的列标题编辑为软件要求格式，标题顺序与样本必须一致。"),
                      QStringLiteral("配件编号、配件名称、产地不能为空；数量和各价格必须为数值，无用的价格可设置为0。"),
                      QStringLiteral("选择编辑完的Excel文件位置：")};
    s.sample = InboundImport::sampleName();
    s.question = QStringLiteral("存在 配件编号 和 产地 完全相同的配件，\r\r成本价为先出现的配件价格，数量累加，确定导入吗？");
    // Runs inside the import dialog. The progress callback shows one status while checking and a
    // progress count while processing.
    s.run = [this](ImportDialog *d, const QString &path) {
        const auto progress = [d](InboundImport::Stage stage, int done, int total) {
            if (stage == InboundImport::Stage::Checking)
                d->setStatus(QStringLiteral("检测需导入的Excel表格数据完整性……"));
            else
                d->setProgress(done, total, QStringLiteral("导入完毕，正在处理数据："));
        };
        const InboundImport::Result r = InboundImport::run(Connection::database(), Spreadsheet::read(path), progress);
        if (!r.status.isEmpty())
            d->setStatus(r.status);
        if (!r.ok) {
            // Messages that begin with 数据导入失败 are shown as errors, and all other refusals as
            // information.
            if (r.message.startsWith(QStringLiteral("数据导入失败")))
                Prompt::error(r.message);
            else
                Prompt::information(r.message, QStringLiteral("提示信息"));
            return; // nothing reached the pending list
        }
        // Imported lines are merged only after a successful run. The dialog then closes itself.
        takeImported(r.lines);
        d->setStatus(QStringLiteral("数据处理完成。"));
        Prompt::information(QStringLiteral("数据导入成功!"));
        d->accept();
    };
    ImportDialog dialog(s, this);
    dialog.exec();
}

void TJH_rkFrm::takeImported(const QList<InboundImport::Line> &imported)
{
    // InboundImport::merge combines the imported lines with those already pending. The merged
    // lines are then priced from the warehouse bands, and the search is rerun.
    setLines(InboundImport::merge(lines(), imported));
    reprice();
    m_search->search();
}

void TJH_rkFrm::reprice()
{
    const int kfcode = m_search->kfcode();
    // No pending lines or no warehouse leaves the prices untouched.
    if (m_pending->rowCount() == 0 || kfcode == 0)
        return;
    const QList<WarehouseBand> bands = Receipts::bands(Connection::database(), kfcode);
    QList<ReceiptLine> l = lines();
    for (ReceiptLine &line : l)
        line.prices = Receipts::bandPrices(bands, line.rkdj, line.rkdj, line.prices);
    setLines(l);
}

QList<ReceiptLine> TJH_rkFrm::lines() const
{
    return m_pending->typed(fromRow);
}

void TJH_rkFrm::setLines(const QList<ReceiptLine> &l)
{
    m_pending->setTyped(l, toRow);
}

void TJH_rkFrm::editLine(const QVariantMap &part)
{
    // Passes the pending lines, so the editor can refuse a part that is already listed.
    TJH_pjxzFrm editor(part, m_search->kfcode(), m_search->warehouseName(), lines(), this);
    if (editor.exec() == QDialog::Accepted)
        m_pending->append(toRow(editor.line()));
    // Focus returns to the search text whether the editor was accepted or not.
    m_search->focusText(); // on to the next part
}

void TJH_rkFrm::openLine()
{
    // Lines can be added only after a supplier and a warehouse are chosen. Focus then moves to the
    // warehouse box.
    if (m_suppliers->code().isEmpty() || m_search->kfcode() == 0) {
        Prompt::information(QStringLiteral("请选择供应商、仓库。"));
        m_search->warehouses()->setFocus();
        return;
    }
    const QVariantMap part = m_search->current();
    if (!part.isEmpty())
        editLine(part);
}

void TJH_rkFrm::addPart()
{
    if (m_search->kfcode() == 0) {
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    // The catalog editor opens in Add mode with "RK". After a save the search runs again, so the
    // new part appears before its line editor opens.
    TGX_pjbjFrm editor(RecordEditor::Mode::Add, QStringLiteral("RK"), this);
    QVariantMap saved;
    connect(&editor, &RecordEditor::saved, this, [&] {
        saved = editor.values();
        editor.accept();
    });
    editor.exec();
    if (saved.isEmpty())
        return;
    m_search->search();
    editLine(saved); // the new part goes straight to the line editor
}

void TJH_rkFrm::removeLine() { GridView::removeCurrentLine(m_lineGrid, m_pending); }

void TJH_rkFrm::completeReceipt()
{
    // Completion needs at least one line, a supplier code and a warehouse.
    if (m_pending->rowCount() == 0 || m_suppliers->code().isEmpty() || m_search->kfcode() == 0) {
        Prompt::information(QStringLiteral("请选择供应商、仓库，并且入库信息不能为空。"));
        return;
    }
    ReceiptHeader h = m_header; // keeps the mode, and for XG the held receipt's number, date, contact and telephone
    const QVariantMap &p = m_suppliers->party();
    h.gcode = m_suppliers->code();
    h.gname = p.value("gname").toString().trimmed();
    // Only mode "RK" takes the contact and phone from the supplier bar. A held or order-based
    // receipt keeps the values it was loaded with.
    if (h.mode == QLatin1String("RK")) { // XG and CG keep the document's contact and telephone
        h.glxr = m_supplierBar->contact();
        h.glxphone = m_supplierBar->phone();
    }
    // The warehouse is taken from the search panel at this moment. TJH_rkdFrm reads its bands and
    // stock by this kfcode.
    h.kfcode = m_search->kfcode();
    TJH_rkdFrm dialog(h, lines(), m_search->warehouseName(), this);
    dialog.exec();
    if (dialog.completed()) {
        reset();
        return;
    }
    setLines(dialog.receiptLines()); // 取消返回: the lines as the dialog left them stay pending
}

// Any pending line counts as unsaved work.
bool TJH_rkFrm::holdsUnsavedWork() const { return m_pending->rowCount() > 0; }
