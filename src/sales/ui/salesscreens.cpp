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

QList<LinesModel::Column> saleColumns()
{
    return {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"},  {"xsprice", "单价", false, 2},
            {"xsqty", "数量", false, 2}, {"units", "单位"},   {"xsjine", "金额", false, 2}, {"chexi", "车系"},
            {"chexing", "车型"},     {"hplace", "货位"}};
}

QStringList column(const char *sql)
{
    QStringList out;
    try {
        for (const QVariantList &r : Sql::rows(Connection::database(), QString::fromLatin1(sql)))
            out << r.at(0).toString().trimmed();
    } catch (const SqlError &) {
    }
    return out;
}

} // namespace

QVariantMap toRow(const SaleLine &l)
{
    return {{"kfcode", l.kfcode}, {"pjcode", l.pjcode}, {"parea", l.parea}, {"pjname", l.pjname}, {"units", l.units},
            {"chexi", l.chexi}, {"chexing", l.chexing}, {"hplace", l.hplace}, {"rk_no", l.rkNo}, {"xsqty", l.xsqty},
            {"xsprice", l.xsprice}, {"costprice", l.costprice}, {"xsjine", Money::round2(l.xsqty * l.xsprice)}};
}

SaleLine saleFromRow(const QVariantMap &r)
{
    SaleLine l;
    l.kfcode = r.value("kfcode").toInt();
    l.pjcode = r.value("pjcode").toString();
    l.parea = r.value("parea").toString();
    l.pjname = r.value("pjname").toString();
    l.units = r.value("units").toString();
    l.chexi = r.value("chexi").toString();
    l.chexing = r.value("chexing").toString();
    l.hplace = r.value("hplace").toString();
    l.rkNo = r.value("rk_no").toString();
    l.xsqty = r.value("xsqty").toDouble();
    l.xsprice = r.value("xsprice").toDouble();
    l.costprice = r.value("costprice").toDouble();
    l.xsjine = r.value("xsjine").toDouble();
    return l;
}

// ---- line dialog ----

TXH_xsbjFrm::TXH_xsbjFrm(const QVariantMap &row, const QString &warehouse, double proposedPrice, double lastPrice, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("销售编辑"));
    m_stock = row.value("qty").toDouble();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("配件仓库："), FormGrid::readOnly(warehouse, "edtck"));
    form->addRow(QStringLiteral("配件车系："), FormGrid::readOnly(row.value("chexi").toString().trimmed(), "edtchexi"));
    form->addRow(QStringLiteral("配件车型："), FormGrid::readOnly(row.value("chexing").toString().trimmed(), "edtchexing"));
    form->addRow(QStringLiteral("配件编号："), FormGrid::readOnly(row.value("pjcode").toString().trimmed(), "edtcode"));
    form->addRow(QStringLiteral("配件名称："), FormGrid::readOnly(row.value("pjname").toString().trimmed(), "edtname"));
    form->addRow(QStringLiteral("配件产地："), FormGrid::readOnly(row.value("parea").toString().trimmed(), "edtparea"));
    form->addRow(QStringLiteral("单位："), FormGrid::readOnly(row.value("units").toString().trimmed(), "edtunits"));
    form->addRow(QStringLiteral("当前库存："), FormGrid::readOnly(QString::number(m_stock), "edtqty"));
    m_qty = new NumberEdit;
    m_qty->setObjectName(QStringLiteral("edtxsqty"));
    m_price = new NumberEdit;
    m_price->setObjectName(QStringLiteral("edtxsprice"));
    m_price->setValue(proposedPrice);
    form->addRow(QStringLiteral("销售数量："), m_qty);
    form->addRow(QStringLiteral("销售单价："), m_price);
    form->addRow(QStringLiteral("此客户最近销售价格参考："), FormGrid::readOnly(QString::number(lastPrice), "edtlast"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    new EnterNavigation({m_qty, m_price}, ok, this);
    m_qty->setFocus();
}

// ---- document dialog ----

TXH_xsdFrm::TXH_xsdFrm(const SaleHeader &header, const QList<SaleLine> &lines, QWidget *parent)
    : DocumentDialog(QStringLiteral("销 售 单"), saleColumns(), parent), m_header(header)
{
    setObjectName(QStringLiteral("TXH_xsdFrm"));
    QString forecast;
    try {
        forecast = DocumentNumbers::next(Connection::database(), QStringLiteral("XS")); // shown only
    } catch (const SqlError &) {
    }
    m_invoice = new QComboBox;
    m_invoice->setObjectName(QStringLiteral("cbfplx"));
    m_invoice->addItems(column("SELECT fplb FROM fplbxx ORDER BY id"));
    m_invoice->setCurrentIndex(-1);
    m_seller = new QComboBox;
    m_seller->setObjectName(QStringLiteral("cbjbr"));
    m_seller->setEditable(true);
    m_seller->addItems(Employees::names(Connection::database()));
    m_seller->setCurrentIndex(-1);
    m_rate = FormGrid::readOnly(QString(), "edtshl");
    m_remark = new QLineEdit;
    m_remark->setObjectName(QStringLiteral("edtremark"));
    const QList<QPair<QString, QWidget *>> fields = {
        {QStringLiteral("销售单号："), FormGrid::readOnly(forecast, "edtxsno")},
        {QStringLiteral("销售日期："), FormGrid::readOnly(header.xsDate, "edtxsdate")},
        {QStringLiteral("客户名称："), FormGrid::readOnly(header.khmc, "edtkhmc")},
        {QStringLiteral("业务员："), m_seller},
        {QStringLiteral("发票类型："), m_invoice},
        {QStringLiteral("税    率："), m_rate},
        {QStringLiteral("备注信息："), m_remark}};
    this->header()->addRow(FormGrid::rows(fields));
    QList<QVariantMap> rows;
    for (const SaleLine &l : lines)
        rows << toRow(l);
    this->lines()->setRows(rows);
    grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *remove = new QAction(QStringLiteral("删除当前行配件"), this);
    remove->setObjectName(QStringLiteral("mndelete"));
    connect(remove, &QAction::triggered, this, &TXH_xsdFrm::removeCurrent);
    grid()->addAction(remove);
    connect(m_invoice, &QComboBox::activated, this, &TXH_xsdFrm::chooseInvoiceType);
}

QList<SaleLine> TXH_xsdFrm::saleLines() const
{
    QList<SaleLine> out;
    for (const QVariantMap &r : lines()->rows())
        out << saleFromRow(r);
    return out;
}

void TXH_xsdFrm::chooseInvoiceType(int index)
{
    if (index < 0)
        return;
    m_invoice->setCurrentIndex(index);
    m_header.fplx = m_invoice->itemText(index);
    m_header.shl = Sql::value(Connection::database(), QStringLiteral("SELECT shl FROM fplbxx WHERE fplb = ?"), {m_header.fplx}, 0).toDouble();
    m_rate->setText(QString::number(m_header.shl));
    QList<SaleLine> l = saleLines();
    setTotals(Sales::statusText(l, Sales::applyInvoiceType(l, m_header.shl)));
}

void TXH_xsdFrm::removeCurrent()
{
    const int row = grid()->currentIndex().row();
    if (completed() || row < 0 || !Prompt::confirm(QStringLiteral("确定删除吗？")))
        return;
    lines()->removeAt(row);
    setTotals(QString());
    m_invoice->setCurrentIndex(-1);
    m_rate->clear();
}

QString TXH_xsdFrm::check()
{
    if (m_header.khmc.trimmed().isEmpty() || m_invoice->currentIndex() < 0)
        return QStringLiteral("名称、发票类型不能为空。");
    return {};
}

Completion TXH_xsdFrm::complete()
{
    SaleHeader h = m_header;
    h.jbr = m_seller->currentText();
    h.xsremark = m_remark->text();
    return Sales::complete(Connection::database(), h, saleLines(), Session::instance().currentOperatorName);
}

bool TXH_xsdFrm::print()
{
    try {
        const Report::DataSets data = Sales::printData(Connection::database(), number());
        const double total = data.value("frxsum").value(0, "xsdjine_hs").toDouble();
        return DocumentPrinter::print(Printing::invoiceTemplate(QStringLiteral("销售单"), m_header.shl), data,
                                      {{"Memo1", QStringLiteral("销 售 单")}, {"Memo28", Printing::capitalsLine(total)}}, this);
    } catch (const SqlError &) {
        return false;
    }
}

// ---- part history ----

TXH_pjxxFrm::TXH_pjxxFrm(const QString &pjcode, const QString &parea, QWidget *parent)
    : QDialog(parent), m_pjcode(pjcode), m_parea(parea)
{
    setWindowTitle(QStringLiteral("配件基本信息"));
    resize(820, 560);
    const QSqlDatabase db = Connection::database();
    const QList<QVariantList> part = Sql::rows(
        db, QStringLiteral("SELECT pjcode, pjname, parea, sastock, units, chexi, chexing, tongyong, wdprice, weight FROM pjdata "
                           "WHERE pjcode = ? AND parea = ?"),
        {pjcode, parea});
    const QStringList labels = {"配件编号：", "配件名称：", "产地：", "安全库存：", "单位：", "车系：", "车型：", "通用说明：", "参考价：", "重量："};
    auto *info = new QGridLayout;
    for (int i = 0; i < labels.size(); ++i) {
        info->addWidget(new QLabel(labels.at(i)), i / 2, (i % 2) * 2);
        info->addWidget(FormGrid::readOnly(part.isEmpty() ? QString() : part.first().at(i).toString().trimmed(), "info"), i / 2, (i % 2) * 2 + 1);
    }
    // Purchase prices are cost information: only for operators allowed to see cost.
    const bool cost = Permissions::currentHolds(QStringLiteral("T01"));
    m_in = new RowsModel({{"rk_no", "入库单号"}, {"gname", "供应商"}, {"rk_date", "入库日期"}, {"rkqty", "入库数"},
                          {"rkdj", "进价", cost}, {"hsdj", "含税价", cost}},
                         this);
    m_in->load(db,
               QStringLiteral("SELECT m.rk_no, s.gname, s.rk_date, m.rkqty, m.rkdj, CASE WHEN m.rkdj * coalesce(m.sl, 0) = 0 "
                              "THEN m.rkdj ELSE round(CAST(m.rkdj + m.rkdj * m.sl AS numeric), 2) END AS hsdj FROM rkmx m "
                              "JOIN rkmxsum s ON s.rk_no = m.rk_no WHERE m.pjcode = ? AND m.parea = ? ORDER BY s.rk_date"),
               {pjcode, parea});
    m_out = new RowsModel({{"ck_no", "出库单号"}, {"khmc", "客户名称"}, {"ck_date", "出库日期"}, {"ckqty", "出库数"}, {"ckdj", "出库价格"}}, this);
    auto *inGrid = new QTableView;
    inGrid->setObjectName(QStringLiteral("dbgin"));
    GridView::setup(inGrid, m_in);
    auto *outGrid = new QTableView;
    outGrid->setObjectName(QStringLiteral("dbgout"));
    GridView::setup(outGrid, m_out);
    m_customer = new QLineEdit;
    m_customer->setObjectName(QStringLiteral("edtkhmc"));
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
    filterOutbound();
}

void TXH_pjxxFrm::filterOutbound()
{
    const QString pattern = QLatin1Char('%') + m_customer->text().trimmed() + QLatin1Char('%');
    m_out->load(Connection::database(),
                QStringLiteral("SELECT * FROM (SELECT m.xs_no AS ck_no, s.khmc, s.xs_date AS ck_date, m.xsqty AS ckqty, m.xsprice AS ckdj "
                               "FROM pjxsmx m JOIN pjxsmxsum s ON s.xs_no = m.xs_no WHERE m.pjcode = ? AND m.parea = ? "
                               "UNION ALL SELECT m.ll_no, s.khmc, s.ll_date, m.llqty, m.llprice FROM pjllmx m JOIN pjllmxsum s "
                               "ON s.ll_no = m.ll_no WHERE m.pjcode = ? AND m.parea = ?) h WHERE coalesce(khmc, '') LIKE ? ORDER BY ck_date"),
                {m_pjcode, m_parea, m_pjcode, m_parea, pattern});
}

bool TXH_pjxxFrm::hasHistory() const { return m_in->rowCount() > 0 || m_out->rowCount() > 0; }

// ---- screen ----

TXH_pjxsFrm::TXH_pjxsFrm(QWidget *parent) : QWidget(parent)
{
    auto *tools = new QToolBar;
    auto tool = [&](const char *name, const QString &caption, std::function<void()> f) {
        QAction *a = tools->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
    };
    tool("tbsearch", QStringLiteral("开始查询"), [this] { search(); });
    tool("tbcancelall", QStringLiteral("全部取消"), [this] { reset(); });
    tool("tbinfo", QStringLiteral("配件信息"), [this] { showHistory(); });
    tool("tbdelete", QStringLiteral("售错删除"), [this] { removeLine(); });
    tool("tbcomplete", QStringLiteral("完成销售"), [this] { completeSale(); });
    tool("tbexit", QStringLiteral("退出编辑"), [this] { close(); });

    m_customerBar = new PartyBar(Parties::customers(), QStringLiteral("客户名称："), QStringLiteral("  <新增客户......>"),
                                 QStringLiteral("  <查询客户......>"));
    m_customers = m_customerBar->combo();
    m_customers->setObjectName(QStringLiteral("cbkhmc"));
    auto *customerBox = new QGroupBox(QStringLiteral("客户信息"));
    auto *customerRow = new QHBoxLayout(customerBox);
    customerRow->addWidget(m_customerBar);
    customerRow->addStretch();

    auto combo = [](const char *name) {
        auto *c = new QComboBox;
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(100);
        return c;
    };
    m_warehouses = combo("cbck");
    m_series = combo("cbchexi");
    m_models = combo("cbchexing");
    m_level = combo("cbprice");
    m_level->addItems({QStringLiteral("零售价"), QStringLiteral("批发价"), QStringLiteral("代理价")});
    m_other = new QLineEdit;
    m_other->setObjectName(QStringLiteral("edtother"));
    m_zero = new QCheckBox(QStringLiteral("包括库存数量为零的"));
    m_zero->setObjectName(QStringLiteral("chczero"));
    m_cost = new QCheckBox(QStringLiteral("查看成本价"));
    m_cost->setObjectName(QStringLiteral("chccost"));
    auto *queryBox = new QGroupBox(QStringLiteral("查询条件"));
    auto *query = new QHBoxLayout(queryBox);
    for (const auto &[label, w] : std::initializer_list<std::pair<QString, QWidget *>>{
             {QStringLiteral("仓库名称："), m_warehouses}, {QStringLiteral("配件车系："), m_series},
             {QStringLiteral("配件车型："), m_models},     {QStringLiteral("默认价格："), m_level},
             {QStringLiteral("其他条件："), m_other}}) {
        query->addWidget(new QLabel(label));
        query->addWidget(w);
    }
    query->addWidget(m_zero);
    query->addWidget(m_cost);

    m_found = new RowsModel({{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"},  {"qty", "数量"},
                             {"units", "单位"},      {"costprice", "成本价"}, {"xsprice", "零售价"}, {"pfprice", "批发价"},
                             {"dlprice", "代理价"},  {"chexing", "车型"},    {"chexi", "车系"},    {"hplace", "货位"}},
                            this);
    m_foundGrid = new QTableView;
    m_foundGrid->setObjectName(QStringLiteral("dbgcx"));
    GridView::setup(m_foundGrid, m_found);
    m_pending = new LinesModel(saleColumns(), this);
    m_lineGrid = new QTableView;
    m_lineGrid->setObjectName(QStringLiteral("dbgxs"));
    m_lineGrid->setModel(m_pending);
    m_lineGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lineGrid->verticalHeader()->hide();
    m_lineGrid->horizontalHeader()->setStretchLastSection(true);

    auto *foundBox = new QGroupBox(QStringLiteral("查询结果"));
    auto *foundLayout = new QVBoxLayout(foundBox);
    foundLayout->addWidget(m_foundGrid);
    foundLayout->addWidget(new QLabel(QStringLiteral("  双击配件信息 或 按回车 进行销售编辑")));
    auto *soldBox = new QGroupBox(QStringLiteral("已销售配件"));
    auto *soldLayout = new QVBoxLayout(soldBox);
    soldLayout->addWidget(m_lineGrid);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(customerBox);
    layout->addWidget(queryBox);
    layout->addWidget(foundBox, 3);
    layout->addWidget(soldBox, 2);

    connect(m_warehouses, &QComboBox::activated, this, [this](int i) {
        m_kfcode = i < 0 ? 0 : m_warehouses->itemData(i).toInt();
        search();
    });
    for (QComboBox *c : {m_series, m_models})
        connect(c, &QComboBox::activated, this, &TXH_pjxsFrm::search);
    connect(m_other, &QLineEdit::textChanged, this, &TXH_pjxsFrm::search);
    connect(m_zero, &QCheckBox::toggled, this, &TXH_pjxsFrm::search);
    connect(m_level, &QComboBox::currentIndexChanged, this, &TXH_pjxsFrm::priceLevelChosen);
    connect(m_cost, &QCheckBox::toggled, this, [this](bool on) { m_foundGrid->setColumnHidden(5, !on); });
    connect(m_foundGrid, &QTableView::doubleClicked, this, &TXH_pjxsFrm::openLine);
    onEnter(m_foundGrid, [this] { openLine(); });
    reset();
}

void TXH_pjxsFrm::reset()
{
    m_pending->clear();
    m_customerBar->clear();
    try {
        m_costLot = Parts::costLotMode(Connection::database());
    } catch (const SqlError &) {
    }
    m_cost->setChecked(false);
    m_cost->setVisible(Permissions::currentHolds(QStringLiteral("T01")));
    m_foundGrid->setColumnHidden(5, true);
    const int keep = m_kfcode;
    m_warehouses->clear();
    try {
        for (const auto &[code, name] : Warehouses::names(Connection::database()))
            m_warehouses->addItem(name, code);
    } catch (const SqlError &) {
    }
    m_warehouses->setCurrentIndex(m_warehouses->findData(keep));
    m_kfcode = m_warehouses->currentIndex() < 0 ? 0 : keep;
    m_series->clear();
    m_series->addItem(QString());
    m_series->addItems(column("SELECT chexi FROM brandtab ORDER BY id"));
    m_models->clear();
    m_models->addItem(QString());
    m_models->addItems(column("SELECT chexing FROM modeltab ORDER BY id"));
    priceLevelChosen();
    if (m_kfcode)
        search();
    else
        m_found->clear();
}

QString TXH_pjxsFrm::priceField() const
{
    static const QString fields[3] = {QStringLiteral("xsprice"), QStringLiteral("pfprice"), QStringLiteral("dlprice")};
    return fields[qBound(0, m_level->currentIndex(), 2)];
}

void TXH_pjxsFrm::priceLevelChosen()
{
    for (int c = 6; c <= 8; ++c)
        m_foundGrid->setColumnHidden(c, c - 6 != m_level->currentIndex());
}

void TXH_pjxsFrm::search()
{
    if (m_kfcode == 0) {
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    SqlFilter f;
    f.add(QStringLiteral("k.kfcode = ?"), {m_kfcode});
    f.contains(QStringLiteral("d.chexi"), m_series->currentText());
    f.contains(QStringLiteral("d.chexing"), m_models->currentText());
    f.contains({QStringLiteral("d.pjcode"), QStringLiteral("d.pjname"), QStringLiteral("d.pjnamepy")}, m_other->text());
    if (!m_zero->isChecked())
        f.add(QStringLiteral("k.qty > 0"));
    try {
        m_found->load(Connection::database(),
                      QStringLiteral("SELECT d.pjcode, d.pjname, d.parea, d.chexi, d.chexing, d.units, d.hplace, d.tongyong, k.qty, "
                                     "k.costprice, k.xsprice, k.pfprice, k.dlprice, k.llprice, k.rk_no FROM pjdata d JOIN pjkctabx k "
                                     "ON k.pjcode = d.pjcode AND k.parea = d.parea") +
                          f.where() + QStringLiteral(" ORDER BY d.pjcode, k.id"),
                      f.values());
    } catch (const SqlError &) {
        m_found->clear();
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    if (m_found->rowCount() > 0)
        m_foundGrid->selectRow(0);
}

QList<SaleLine> TXH_pjxsFrm::lines() const
{
    QList<SaleLine> out;
    for (const QVariantMap &r : m_pending->rows())
        out << saleFromRow(r);
    return out;
}

QString TXH_pjxsFrm::addLine(int row, double quantity, double price)
{
    const int markup = Sales::operatorMarkup(Connection::database(), Session::instance().currentOperatorNo);
    const double cost = m_found->value(row, "costprice").toDouble();
    const QString problem =
        Sales::checkLine(quantity, price, m_found->value(row, "qty").toDouble(), Sales::floorPrice(cost, markup), markup);
    if (!problem.isEmpty())
        return problem;
    SaleLine l;
    l.kfcode = m_kfcode;
    for (const auto &[field, target] : std::initializer_list<std::pair<const char *, QString *>>{
             {"pjcode", &l.pjcode}, {"parea", &l.parea}, {"pjname", &l.pjname}, {"units", &l.units}, {"chexi", &l.chexi},
             {"chexing", &l.chexing}, {"hplace", &l.hplace}, {"rk_no", &l.rkNo}})
        *target = m_found->value(row, QString::fromLatin1(field)).toString().trimmed();
    l.xsqty = quantity;
    l.xsprice = price;
    l.costprice = cost;
    if (Sales::alreadyListed(lines(), l, m_costLot))
        return QStringLiteral("此配件已存在销售单中。");
    m_pending->append(toRow(l));
    return {};
}

void TXH_pjxsFrm::openLine()
{
    if (m_customers->code().isEmpty() || m_kfcode == 0) {
        Prompt::information(QStringLiteral("请选择客户名称、仓库。"));
        m_warehouses->setFocus();
        return;
    }
    const int row = m_foundGrid->currentIndex().row();
    if (row < 0 || m_found->rowCount() == 0) {
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    QVariantMap stock;
    for (const QString &f : m_found->fields())
        stock.insert(f, m_found->value(row, f));
    const double last = Sales::lastPrice(Connection::database(), m_customers->code(), stock.value("pjcode").toString().trimmed(),
                                         stock.value("parea").toString().trimmed());
    TXH_xsbjFrm dialog(stock, m_warehouses->currentText(), stock.value(priceField()).toDouble(), last, this);
    // Asked again until the line goes in or the dialog is cancelled.
    while (dialog.exec() == QDialog::Accepted) {
        const QString problem = addLine(row, dialog.quantity()->value(), dialog.price()->value());
        if (problem.isEmpty())
            return;
        Prompt::information(problem);
    }
}

void TXH_pjxsFrm::removeLine()
{
    const int row = m_lineGrid->currentIndex().row();
    if (row < 0 || !Prompt::confirm(QStringLiteral("确定删除吗？")))
        return;
    m_pending->removeAt(row);
}

void TXH_pjxsFrm::completeSale()
{
    if (m_pending->rowCount() == 0)
        return;
    if (m_kfcode == 0) {
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    SaleHeader h;
    h.xsDate = DateFmt::stampOf(QDateTime::currentDateTime());
    h.khcode = m_customers->code();
    h.khmc = m_customers->party().value("khmc").toString().trimmed();
    TXH_xsdFrm dialog(h, lines(), this);
    dialog.exec();
    if (dialog.completed()) {
        reset();
        return;
    }
    QList<QVariantMap> rows;
    for (const SaleLine &l : dialog.saleLines())
        rows << toRow(l);
    m_pending->setRows(rows);
}

void TXH_pjxsFrm::showHistory()
{
    const int row = m_foundGrid->currentIndex().row();
    if (row < 0 || m_found->rowCount() == 0)
        return;
    try {
        TXH_pjxxFrm history(m_found->value(row, "pjcode").toString().trimmed(), m_found->value(row, "parea").toString().trimmed(), this);
        if (history.hasHistory())
            history.exec();
    } catch (const SqlError &) {
    }
}
