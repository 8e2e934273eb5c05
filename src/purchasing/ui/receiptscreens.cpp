#include "purchasing/ui/receiptscreens.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "core/money.h"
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

QList<LinesModel::Column> lineColumns(bool editable)
{
    return {{"pjcode", "配件编号"},          {"pjname", "配件名称"},          {"parea", "产地"},
            {"units", "单位"},              {"rkqty", "入库数量", editable, 2}, {"rkdj", "入库单价", editable, 2},
            {"rkjine", "入库金额", false, 2}, {"pfprice", "批发价", editable, 2}, {"xsprice", "零售价", editable, 2},
            {"llprice", "领料价", editable, 2}, {"dlprice", "代理价", editable, 2}, {"chexi", "车系"}, {"chexing", "车型"}};
}

int sellingRule() { return Sql::value(Connection::database(), QStringLiteral("SELECT rksjfs FROM softcheck"), {}, 0).toInt(); }

} // namespace

QVariantMap toRow(const ReceiptLine &l)
{
    return {{"pjcode", l.pjcode}, {"parea", l.parea}, {"pjname", l.pjname}, {"units", l.units}, {"chexi", l.chexi},
            {"chexing", l.chexing}, {"rkqty", l.rkqty}, {"rkdj", l.rkdj}, {"rkjine", Money::round2(l.rkqty * l.rkdj)},
            {"xsprice", l.prices.xsprice}, {"pfprice", l.prices.pfprice}, {"llprice", l.prices.llprice},
            {"dlprice", l.prices.dlprice}};
}

ReceiptLine fromRow(const QVariantMap &r)
{
    ReceiptLine l;
    l.pjcode = r.value("pjcode").toString();
    l.parea = r.value("parea").toString();
    l.pjname = r.value("pjname").toString();
    l.units = r.value("units").toString();
    l.chexi = r.value("chexi").toString();
    l.chexing = r.value("chexing").toString();
    l.rkqty = r.value("rkqty").toDouble();
    l.rkdj = r.value("rkdj").toDouble();
    l.prices = StockPrices{r.value("xsprice").toDouble(), r.value("pfprice").toDouble(), r.value("llprice").toDouble(),
                           r.value("dlprice").toDouble()};
    return l;
}

// ---- line editor ----

TJH_pjxzFrm::TJH_pjxzFrm(const QVariantMap &part, int kfcode, const QString &warehouse, const QList<ReceiptLine> &pending,
                         QWidget *parent)
    : QDialog(parent), m_pending(pending)
{
    setWindowTitle(QStringLiteral("入库配件编辑"));
    m_line.pjcode = part.value("pjcode").toString().trimmed();
    m_line.parea = part.value("parea").toString().trimmed();
    m_line.pjname = part.value("pjname").toString().trimmed();
    m_line.units = part.value("units").toString().trimmed();
    m_line.chexi = part.value("chexi").toString().trimmed();
    m_line.chexing = part.value("chexing").toString().trimmed();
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
        {QStringLiteral("当前库存："), QString::number(m_stock.qty)},
        {QStringLiteral("通用说明："), part.value("tongyong").toString().trimmed()},
        {QStringLiteral("入库仓库："), warehouse}};
    for (int i = 0; i < shown.size(); ++i) {
        info->addWidget(new QLabel(shown.at(i).first), i / 2, (i % 2) * 2);
        info->addWidget(FormGrid::readOnly(shown.at(i).second, "info"), i / 2, (i % 2) * 2 + 1);
    }
    auto *reference = new QLabel(QStringLiteral("当前库存价格参考：成本价 %1  批发价 %2  零售价 %3  领料价 %4  代理价 %5")
                                     .arg(m_stock.cost)
                                     .arg(m_stock.prices.pfprice)
                                     .arg(m_stock.prices.xsprice)
                                     .arg(m_stock.prices.llprice)
                                     .arg(m_stock.prices.dlprice));
    reference->setStyleSheet(QStringLiteral("color: #2f5280"));

    auto number = [](const char *name) {
        auto *e = new NumberEdit(2);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_qty = number("edtrkqty");
    m_price = number("edtrkdj");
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
    connect(m_price, &QLineEdit::editingFinished, this, &TJH_pjxzFrm::propose);
    new EnterNavigation({m_qty, m_price, m_pf, m_xs, m_ll, m_dl}, ok, this);
    m_qty->setFocus();
}

void TJH_pjxzFrm::propose()
{
    const StockPrices p = Receipts::proposePrices(m_rule, m_bands, m_price->value(), m_qty->value(), m_stock);
    m_pf->setValue(p.pfprice);
    m_xs->setValue(p.xsprice);
    m_ll->setValue(p.llprice);
    m_dl->setValue(p.dlprice);
}

void TJH_pjxzFrm::confirm()
{
    if (!(m_qty->value() > 0) || !(m_price->value() > 0)) {
        Prompt::information(QStringLiteral("入库数量、入库单价不能为0。"));
        return;
    }
    for (const ReceiptLine &l : m_pending)
        if (l.pjcode == m_line.pjcode && l.parea == m_line.parea) {
            Prompt::information(QStringLiteral("此配件已存在于入库单中。"));
            return;
        }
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
    for (NumberEdit *e : {m_low, m_high, m_retail, m_wholesale, m_agent})
        if (e->text().trimmed().isEmpty()) {
            Prompt::information(QStringLiteral("价格不能为空。"));
            return;
        }
    if (!m_useRetail->isChecked() && !m_useWholesale->isChecked() && !m_useAgent->isChecked()) {
        Prompt::information(QStringLiteral("至少选择一种调整方式。"));
        return;
    }
    if (m_high->value() < m_low->value()) {
        Prompt::information(QStringLiteral("起始金额不能大于截止金额。"));
        return;
    }
    m_adjustment = Receipts::PriceAdjustment{m_low->value(),          m_high->value(),      m_useRetail->isChecked(),
                                             m_useWholesale->isChecked(), m_useAgent->isChecked(), m_retail->value(),
                                             m_wholesale->value(),      m_agent->value()};
    accept();
}

// ---- document dialog ----

TJH_rkdFrm::TJH_rkdFrm(const ReceiptHeader &header, const QList<ReceiptLine> &lines, const QString &warehouse, QWidget *parent)
    : DocumentDialog(QStringLiteral("入库单"), lineColumns(true), parent), m_header(header), m_warehouse(warehouse)
{
    setObjectName(QStringLiteral("TJH_rkdFrm"));
    const QSqlDatabase db = Connection::database();
    QString forecast = header.rkNo;
    try {
        if (header.mode != QLatin1String("XG")) {
            m_header.rkDate = DateFmt::stampOf(QDateTime::currentDateTime());
            forecast = DocumentNumbers::next(db, QStringLiteral("RK")); // shown only; drawn again at completion
        }
        m_bands = Receipts::bands(db, header.kfcode);
        m_rule = sellingRule();
    } catch (const SqlError &) {
    }
    m_invoice = new QComboBox;
    m_invoice->setObjectName(QStringLiteral("cbfplb"));
    m_buyer = new QComboBox;
    m_buyer->setObjectName(QStringLiteral("cbcgy"));
    m_buyer->setEditable(true);
    try {
        for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT fplb FROM fplbxx ORDER BY id")))
            m_invoice->addItem(r.at(0).toString().trimmed());
        m_buyer->addItems(Employees::names(db));
    } catch (const SqlError &) {
    }
    m_invoice->setCurrentIndex(-1);
    m_buyer->setCurrentText(header.cgName);
    m_rate = FormGrid::readOnly(QString(), "edtshl");
    m_remark = new QLineEdit(header.rkremark);
    m_remark->setObjectName(QStringLiteral("edtremark"));

    const QList<QPair<QString, QWidget *>> fields = {
        {QStringLiteral("入库单号："), FormGrid::readOnly(forecast, "edtrkno")},
        {QStringLiteral("入库日期："), FormGrid::readOnly(m_header.rkDate, "edtrkdate")},
        {QStringLiteral("供应商："), FormGrid::readOnly(header.gname, "edtgys")},
        {QStringLiteral("联系人："), FormGrid::readOnly(header.glxr, "edtlxr")},
        {QStringLiteral("手  机："), FormGrid::readOnly(header.glxphone, "edtphone")},
        {QStringLiteral("仓库："), FormGrid::readOnly(warehouse, "edtck")},
        {QStringLiteral("发票类型："), m_invoice},
        {QStringLiteral("税率："), m_rate},
        {QStringLiteral("采 购 员："), m_buyer},
        {QStringLiteral("备  注："), m_remark}};
    this->header()->addRow(FormGrid::rows(fields));

    QList<QVariantMap> rows;
    for (const ReceiptLine &l : lines)
        rows << toRow(l);
    this->lines()->setRows(rows);
    auto *remove = new QShortcut(QKeySequence::Delete, this->grid());
    connect(remove, &QShortcut::activated, this, &TJH_rkdFrm::removeCurrent);
    this->grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *removeAction = new QAction(QStringLiteral("入错删除"), this);
    removeAction->setObjectName(QStringLiteral("mndelete"));
    connect(removeAction, &QAction::triggered, this, &TJH_rkdFrm::removeCurrent);
    this->grid()->addAction(removeAction);
    completeButton()->setText(QStringLiteral("单据完成"));
    connect(addButton("btndelete", QStringLiteral("入错删除")), &QPushButton::clicked, this, &TJH_rkdFrm::removeCurrent);
    connect(addButton("btnprices", QStringLiteral("价格调整")), &QPushButton::clicked, this, &TJH_rkdFrm::adjustPrices);
    if (header.mode == QLatin1String("XG"))
        question = QStringLiteral("确定完成修改吗？");

    connect(m_invoice, &QComboBox::activated, this, &TJH_rkdFrm::chooseInvoiceType);
    connect(this->lines(), &LinesModel::edited, this, &TJH_rkdFrm::lineEdited);
}

QList<ReceiptLine> TJH_rkdFrm::receiptLines() const
{
    QList<ReceiptLine> out;
    for (const QVariantMap &r : lines()->rows())
        out << fromRow(r);
    return out;
}

void TJH_rkdFrm::clearInvoiceType()
{
    m_invoice->setCurrentIndex(-1);
    m_rate->clear();
    setTotals(QString());
}

void TJH_rkdFrm::lineEdited(int row, const QString &field)
{
    QVariantMap r = lines()->row(row);
    if (field == QLatin1String("rkdj") || field == QLatin1String("rkqty")) {
        lines()->setValue(row, "rkjine", Money::round2(r.value("rkqty").toDouble() * r.value("rkdj").toDouble()));
        if (field == QLatin1String("rkdj") && r.value("rkqty").toDouble() > 0) {
            const Receipts::StockRow stock =
                Receipts::stockRow(Connection::database(), StockKey{r.value("pjcode").toString(), r.value("parea").toString(), m_header.kfcode});
            const StockPrices p = Receipts::proposePrices(m_rule, m_bands, r.value("rkdj").toDouble(), r.value("rkqty").toDouble(), stock);
            lines()->setValue(row, "xsprice", p.xsprice);
            lines()->setValue(row, "pfprice", p.pfprice);
            lines()->setValue(row, "llprice", p.llprice);
            lines()->setValue(row, "dlprice", p.dlprice);
        }
    }
    clearInvoiceType(); // amounts changed: the invoice type must be chosen again
}

void TJH_rkdFrm::chooseInvoiceType(int index)
{
    if (index < 0)
        return;
    m_invoice->setCurrentIndex(index);
    m_header.fplb = m_invoice->itemText(index);
    m_header.shl = Sql::value(Connection::database(), QStringLiteral("SELECT shl FROM fplbxx WHERE fplb = ?"), {m_header.fplb}, 0).toDouble();
    m_rate->setText(QString::number(m_header.shl));
    QList<ReceiptLine> kept = receiptLines();
    const DocumentTotals t = Receipts::applyInvoiceType(kept, m_header.shl);
    QList<QVariantMap> rows;
    for (const ReceiptLine &l : kept)
        rows << toRow(l);
    lines()->setRows(rows);
    setTotals(Receipts::statusText(kept, t));
}

void TJH_rkdFrm::removeCurrent()
{
    const int row = grid()->currentIndex().row();
    if (completed() || row < 0 || !Prompt::confirm(QStringLiteral("确定删除吗？")))
        return;
    lines()->removeAt(row);
    clearInvoiceType();
    if (lines()->rowCount() == 0)
        reject();
}

void TJH_rkdFrm::adjustPrices()
{
    if (completed())
        return;
    TJH_rkjgtzFrm dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<ReceiptLine> l = receiptLines();
    Receipts::adjustPrices(l, dialog.adjustment());
    QList<QVariantMap> rows;
    for (const ReceiptLine &line : l)
        rows << toRow(line);
    lines()->setRows(rows);
}

QString TJH_rkdFrm::check()
{
    if (lines()->rowCount() == 0)
        return QStringLiteral("请输入配件信息。");
    if (m_header.gname.trimmed().isEmpty() || m_invoice->currentIndex() < 0 || m_rate->text().isEmpty())
        return QStringLiteral("供应商、发票类型不能为空。");
    return {};
}

Completion TJH_rkdFrm::complete()
{
    ReceiptHeader h = m_header;
    h.rkremark = m_remark->text();
    h.cgName = m_buyer->currentText();
    const QString op = Session::instance().currentOperatorName;
    return h.mode == QLatin1String("XG") ? Receipts::completeChange(Connection::database(), h, receiptLines(), op)
                                         : Receipts::complete(Connection::database(), h, receiptLines(), op);
}

bool TJH_rkdFrm::print()
{
    try {
        const Report::DataSets data = Receipts::printData(Connection::database(), number());
        const double amount = data.value("frxsum").value(0, "hjjine").toDouble();
        return DocumentPrinter::print(Printing::invoiceTemplate(QStringLiteral("入库单"), m_header.shl), data,
                                      {{"Memo1", QStringLiteral("入 库 单")}, {"Memo4", m_warehouse},
                                       {"Memo28", Printing::capitalsLine(amount)}},
                                      this);
    } catch (const SqlError &) {
        return false;
    }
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
    m_held->load(Connection::database(),
                 QStringLiteral("SELECT DISTINCT s.rk_no, s.gname, s.fplb, s.hjjine, s.she, s.hjjine_hs, s.rk_date, s.cg_name, s.czy, "
                                "d.kfname, s.rkremark FROM rkmxsum s LEFT JOIN depot d ON d.kfcode = s.kfcode WHERE s.rkjd = 1 "
                                "ORDER BY s.rk_no"));
    m_heldGrid = new QTableView;
    m_heldGrid->setObjectName(QStringLiteral("dbgheld"));
    GridView::setup(m_heldGrid, m_held);
    auto *tabs = new QTabWidget;
    tabs->addTab(m_heldGrid, QStringLiteral("由入库单打开"));
    auto *orders = new QLabel(QStringLiteral("采购单将在采购管理中提供。"));
    orders->setAlignment(Qt::AlignCenter);
    tabs->addTab(orders, QStringLiteral("由采购单打开"));
    tabs->setTabEnabled(1, false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    connect(m_heldGrid, &QTableView::doubleClicked, this, &TJH_djdkFrm::take);
    onEnter(m_heldGrid, [this] { take(); });
}

void TJH_djdkFrm::take()
{
    const int row = m_heldGrid->currentIndex().row();
    if (row < 0)
        return;
    if (m_held->value(row, "czy").toString().trimmed() != Session::instance().currentOperatorName) {
        Prompt::information(QStringLiteral("非本操作员。"));
        return;
    }
    m_chosen = m_held->value(row, "rk_no").toString().trimmed();
    accept();
}

// ---- screen ----

TJH_rkFrm::TJH_rkFrm(QWidget *parent) : QWidget(parent)
{
    auto *tools = new QToolBar;
    auto tool = [&](const char *name, const QString &caption, std::function<void()> f) {
        QAction *a = tools->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
        return a;
    };
    tool("tbopen", QStringLiteral("单据打开"), [this] { openDocument(); });
    tool("tbnewpart", QStringLiteral("新增配件"), [this] { addPart(); });
    tool("tbdelete", QStringLiteral("入错删除"), [this] { removeLine(); });
    tool("tbimport", QStringLiteral("数据导入"), [] {})->setEnabled(false);
    tool("tbcomplete", QStringLiteral("完成入库"), [this] { completeReceipt(); });
    tool("tbcancel", QStringLiteral("单据取消"), [this] { reset(); });
    tool("tbexit", QStringLiteral("退出编辑"), [this] { close(); });

    m_supplierBar = new PartyBar(Parties::suppliers(), QStringLiteral("供应商："), QStringLiteral("...< 新增供应商 >..."),
                                 QStringLiteral("...< 查询供应商 >..."));
    m_suppliers = m_supplierBar->combo();
    m_suppliers->setObjectName(QStringLiteral("cbgys"));
    m_warehouses = new QComboBox;
    m_warehouses->setObjectName(QStringLiteral("cbck"));
    m_warehouses->setMinimumWidth(140);
    auto *top = new QHBoxLayout;
    top->addWidget(m_supplierBar);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("需入库仓库：")));
    top->addWidget(m_warehouses);
    top->addStretch();

    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("edtcx"));
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("查询条件(F3)：")));
    searchRow->addWidget(m_filter, 1);
    searchRow->addWidget(new QLabel(QStringLiteral("条件可以是：配件编号、名称、型号、规格。")));
    m_parts = new RowsModel({{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"qty", "当前库存"},
                             {"costprice", "成本价"}, {"wdprice", "参考价"}, {"chexi", "车系"}, {"chexing", "车型"}},
                            this);
    m_partGrid = new QTableView;
    m_partGrid->setObjectName(QStringLiteral("dbgpj"));
    GridView::setup(m_partGrid, m_parts);
    m_pending = new LinesModel(lineColumns(false), this);
    m_lineGrid = new QTableView;
    m_lineGrid->setObjectName(QStringLiteral("dbgrk"));
    m_lineGrid->setModel(m_pending);
    m_lineGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lineGrid->verticalHeader()->hide();
    m_lineGrid->horizontalHeader()->setStretchLastSection(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(top);
    auto *found = new QGroupBox(QStringLiteral("配件查询"));
    auto *foundLayout = new QVBoxLayout(found);
    foundLayout->addLayout(searchRow);
    foundLayout->addWidget(m_partGrid);
    auto *listed = new QGroupBox(QStringLiteral("入库配件"));
    auto *listedLayout = new QVBoxLayout(listed);
    listedLayout->addWidget(m_lineGrid);
    layout->addWidget(found, 3);
    layout->addWidget(listed, 2);

    connect(m_warehouses, &QComboBox::activated, this, &TJH_rkFrm::warehouseChosen);
    connect(m_filter, &QLineEdit::textChanged, this, &TJH_rkFrm::search);
    connect(m_filter, &QLineEdit::returnPressed, this, [this] { m_partGrid->setFocus(); });
    connect(m_partGrid, &QTableView::doubleClicked, this, &TJH_rkFrm::openLine);
    auto *f3 = new QShortcut(Qt::Key_F3, this);
    connect(f3, &QShortcut::activated, m_filter, [this] { m_filter->setFocus(); });
    onEnter(m_partGrid, [this] { openLine(); });
    reset();
}

void TJH_rkFrm::reset()
{
    m_header = ReceiptHeader();
    m_pending->clear();
    m_supplierBar->clear();
    m_warehouses->clear();
    m_kfcode = 0;
    try {
        for (const auto &[code, name] : Warehouses::names(Connection::database()))
            m_warehouses->addItem(name, code);
    } catch (const SqlError &) {
    }
    m_warehouses->setCurrentIndex(-1);
    search();
}

void TJH_rkFrm::warehouseChosen(int index)
{
    m_kfcode = index < 0 ? 0 : m_warehouses->itemData(index).toInt();
    reprice();
    search();
}

void TJH_rkFrm::openDocument()
{
    TJH_djdkFrm dialog(this);
    if (dialog.exec() == QDialog::Accepted && !dialog.heldReceipt().isEmpty())
        loadHeld(dialog.heldReceipt());
}

void TJH_rkFrm::loadHeld(const QString &rkNo)
{
    const QSqlDatabase db = Connection::database();
    const QList<QVariantList> head = Sql::rows(
        db, QStringLiteral("SELECT rk_date, gcode, gname, glxr, glxphone, rkremark, cg_name, kfcode FROM rkmxsum WHERE rk_no = ?"), {rkNo});
    if (head.isEmpty())
        return;
    const QVariantList &h = head.first();
    m_header = ReceiptHeader();
    m_header.mode = QStringLiteral("XG");
    m_header.rkNo = rkNo;
    m_header.rkDate = h.at(0).toString();
    m_header.rkremark = h.at(5).toString().trimmed();
    m_header.cgName = h.at(6).toString().trimmed();
    m_suppliers->choose(Parties::read(db, Parties::suppliers(), h.at(1).toString().trimmed()));
    QList<QVariantMap> rows;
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
        rows << toRow(l);
    }
    m_pending->setRows(rows);
    // The receipt's warehouse, whose bands price the lines again.
    const int index = m_warehouses->findData(h.at(7).toInt());
    m_warehouses->setCurrentIndex(index);
    warehouseChosen(index);
}

void TJH_rkFrm::reprice()
{
    if (m_pending->rowCount() == 0 || m_kfcode == 0)
        return;
    const QList<WarehouseBand> bands = Receipts::bands(Connection::database(), m_kfcode);
    for (int r = 0; r < m_pending->rowCount(); ++r) {
        const ReceiptLine l = fromRow(m_pending->row(r));
        const StockPrices p = Receipts::bandPrices(bands, l.rkdj, l.rkdj, l.prices);
        m_pending->setValue(r, "xsprice", p.xsprice);
        m_pending->setValue(r, "pfprice", p.pfprice);
        m_pending->setValue(r, "llprice", p.llprice);
        m_pending->setValue(r, "dlprice", p.dlprice);
    }
}

void TJH_rkFrm::search()
{
    SqlFilter f;
    f.contains({"d.pjcode", "d.pjname", "d.pjnamepy", "d.parea"}, m_filter->text());
    const QString sql = QStringLiteral(
        "SELECT d.pjcode, d.pjname, d.parea, k.qty, k.costprice, d.wdprice, d.chexi, d.chexing, d.units, d.tongyong "
        "FROM pjdata d LEFT JOIN pjkctabx k ON k.pjcode = d.pjcode AND k.parea = d.parea AND k.kfcode = ?");
    QVariantList params = {m_kfcode};
    params << f.values();
    try {
        m_parts->load(Connection::database(), sql + f.where() + QStringLiteral(" ORDER BY d.pjcode"), params);
    } catch (const SqlError &) {
        m_parts->clear();
    }
}

QList<ReceiptLine> TJH_rkFrm::lines() const
{
    QList<ReceiptLine> out;
    for (const QVariantMap &r : m_pending->rows())
        out << fromRow(r);
    return out;
}

void TJH_rkFrm::addLine(const ReceiptLine &line) { m_pending->append(toRow(line)); }

void TJH_rkFrm::openLine()
{
    const int row = m_partGrid->currentIndex().row();
    if (m_suppliers->code().isEmpty() || m_kfcode == 0) {
        Prompt::information(QStringLiteral("请选择供应商、仓库。"));
        m_warehouses->setFocus();
        return;
    }
    if (row < 0)
        return;
    QVariantMap part;
    for (const QString &f : m_parts->fields())
        part.insert(f, m_parts->value(row, f));
    TJH_pjxzFrm editor(part, m_kfcode, m_warehouses->currentText(), lines(), this);
    if (editor.exec() == QDialog::Accepted)
        addLine(editor.line());
}

void TJH_rkFrm::addPart()
{
    if (m_kfcode == 0) {
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    TGX_pjbjFrm editor(RecordEditor::Mode::Add, QStringLiteral("RK"), this);
    QVariantMap saved;
    connect(&editor, &RecordEditor::saved, this, [&] {
        saved = editor.values();
        editor.accept();
    });
    editor.exec();
    if (saved.isEmpty())
        return;
    search();
    if (m_suppliers->code().isEmpty())
        return;
    TJH_pjxzFrm line(saved, m_kfcode, m_warehouses->currentText(), lines(), this);
    if (line.exec() == QDialog::Accepted)
        addLine(line.line());
}

void TJH_rkFrm::removeLine()
{
    const int row = m_lineGrid->currentIndex().row();
    if (row < 0 || !Prompt::confirm(QStringLiteral("确定删除吗？")))
        return;
    m_pending->removeAt(row);
}

void TJH_rkFrm::completeReceipt()
{
    if (m_pending->rowCount() == 0 || m_suppliers->code().isEmpty() || m_kfcode == 0) {
        Prompt::information(QStringLiteral("请选择供应商、仓库，并且入库信息不能为空。"));
        return;
    }
    ReceiptHeader h = m_header; // keeps the mode, and for XG the held receipt's number and date
    const QVariantMap &p = m_suppliers->party();
    h.gcode = m_suppliers->code();
    h.gname = p.value("gname").toString().trimmed();
    h.glxr = m_supplierBar->contact();
    h.glxphone = m_supplierBar->phone();
    h.kfcode = m_kfcode;
    TJH_rkdFrm dialog(h, lines(), m_warehouses->currentText(), this);
    if (dialog.exec() == QDialog::Accepted || dialog.completed()) {
        if (dialog.completed()) {
            reset();
            return;
        }
    }
    // 取消返回: the lines as the dialog left them stay pending.
    QList<QVariantMap> rows;
    for (const ReceiptLine &l : dialog.receiptLines())
        rows << toRow(l);
    m_pending->setRows(rows);
}

void TJH_rkFrm::closeEvent(QCloseEvent *event)
{
    if (m_pending->rowCount() > 0 && !Prompt::confirmWarning(QStringLiteral("确定作废此入库单吗？"))) {
        event->ignore();
        return;
    }
    event->accept();
}
