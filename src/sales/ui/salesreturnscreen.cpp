#include "sales/ui/salesreturnscreen.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "masterdata/ui/warehousebox.h"
#include "sales/ui/salesscreens.h"
#include "widgets/busyload.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/linesmodel.h"
#include "widgets/numberedit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
using F = RowsModel::Format;

QString text(const QVariantMap &row, const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); }

} // namespace

// ---- 退货编辑 ----

TXH_thbjFrm::TXH_thbjFrm(const QVariantMap &line, double bought, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TXH_thbjFrm"));
    setWindowTitle(QStringLiteral("退货编辑"));
    auto *form = new QFormLayout;
    for (const auto &[field, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"kfname", "配件仓库："}, {"chexi", "配件车系："}, {"chexing", "配件车型："}, {"pjcode", "配件编号："},
             {"pjname", "配件名称："}, {"parea", "配件产地："}, {"units", "单位："}})
        form->addRow(QString::fromUtf8(caption), FormGrid::readOnly(text(line, field), field));
    form->addRow(QStringLiteral("购货总量："), FormGrid::readOnly(Quantity::text(bought), "edtbought"));
    m_qty = new NumberEdit;
    m_qty->setObjectName(QStringLiteral("edtqty"));
    m_qty->setValue(0);
    m_price = new NumberEdit;
    m_price->setObjectName(QStringLiteral("edtprice"));
    m_price->setValue(line.value(QStringLiteral("xsprice")).toDouble());
    form->addRow(QStringLiteral("退货数量："), m_qty);
    form->addRow(QStringLiteral("退货单价："), m_price);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    new EnterNavigation({m_qty, m_price}, ok, this);
    m_qty->setFocus();
}

// ---- 配件退货 ----

TXH_pjthFrm::TXH_pjthFrm(QWidget *parent) : DocumentScreen(QStringLiteral("确定作废此退货单吗？"), parent)
{
    auto *tools = new QToolBar;
    GridView::addTool(tools, "tbsearch", QStringLiteral("开始查询"), [this] { search(); });
    GridView::addTool(tools, "tbdelete", QStringLiteral("错误删除"), [this] { removeLine(); });
    GridView::addTool(tools, "tbcomplete", QStringLiteral("完成退货"), [this] { completeReturn(); });
    GridView::addTool(tools, "tbexit", QStringLiteral("退出查询"), [this] { close(); });

    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        connect(e, &QLineEdit::returnPressed, this, &TXH_pjthFrm::search);
        return e;
    };
    m_xsNo = edit("edtxsno");
    m_customer = edit("edtkhmc");
    m_customer->setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"] { background: palette(window); }"));
    m_pjcode = edit("edtpjcode");
    m_pjname = edit("edtpjname");
    m_from = FormGrid::optionalDayField("dtpfrom");
    m_to = FormGrid::optionalDayField("dtpto");
    m_warehouse = new QComboBox;
    m_warehouse->setObjectName(QStringLiteral("cbck"));
    auto *filterBox = new QGroupBox(QStringLiteral("查询条件"));
    filterBox->setLayout(FormGrid::rows({{QStringLiteral("销售单号："), m_xsNo},
                                         {QStringLiteral("客户名称："), m_customer},
                                         {QStringLiteral("配件编号："), m_pjcode},
                                         {QStringLiteral("配件名称："), m_pjname},
                                         {QStringLiteral("起始日期："), m_from},
                                         {QStringLiteral("至"), m_to},
                                         {QStringLiteral("仓库名称："), m_warehouse}},
                                        4));
    m_found = new RowsModel({{"kfname", "仓库"}, {"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"},
                             {"xsprice", "单价", true, F::Money}, {"xsqty", "数量", true, F::Quantity}, {"units", "单位"},
                             {"xsjine", "金额", true, F::Money}, {"xs_no", "单号"}, {"khmc", "客户名称"}, {"xs_date", "日期"},
                             {"chexing", "车型"}, {"chexi", "车系"}, {"jbr", "业务员"}, {"czy", "操作员"}},
                            this);
    GridView::colourBySign(m_found, QStringLiteral("xsqty"));
    m_foundGrid = new QTableView;
    m_foundGrid->setObjectName(QStringLiteral("dbgxs"));
    GridView::setup(m_foundGrid, m_found);
    m_pending = new LinesModel({{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"xsprice", "单价", false, F::Money},
                                {"xsqty", "数量", false, F::Quantity}, {"units", "单位"}, {"xsjine", "金额", false, F::Money},
                                {"chexing", "车型"}, {"chexi", "车系"}, {"hplace", "货位"}},
                               this);
    m_lineGrid = new QTableView;
    m_lineGrid->setObjectName(QStringLiteral("dbgth"));
    GridView::setupLines(m_lineGrid, m_pending);

    auto *foundBox = new QGroupBox(QStringLiteral("查询到的销售单"));
    auto *foundLayout = new QVBoxLayout(foundBox);
    foundLayout->addWidget(m_foundGrid);
    foundLayout->addWidget(new QLabel(QStringLiteral("  双击销售记录 或 按回车 进行退货编辑    点击标题排序")));
    auto *returnBox = new QGroupBox(QStringLiteral("已入退货单配件"));
    (new QVBoxLayout(returnBox))->addWidget(m_lineGrid);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(filterBox);
    layout->addWidget(foundBox, 3);
    layout->addWidget(returnBox, 2);
    connect(m_foundGrid, &QTableView::doubleClicked, this, &TXH_pjthFrm::openLine);
    onEnter(m_foundGrid, [this] { openLine(); });
    reset();
}

bool TXH_pjthFrm::holdsUnsavedWork() const { return m_pending->rowCount() > 0; }

void TXH_pjthFrm::reset()
{
    m_xsNo->clear();
    m_pjcode->clear();
    m_pjname->clear();
    m_customer->clear();
    m_customer->setReadOnly(false);
    m_khcode.clear();
    m_jbr.clear();
    m_hyNo.clear();
    fillWarehouses(m_warehouse);
    m_pending->clear();
}

void TXH_pjthFrm::search()
{
    const QDate from = FormGrid::dayOf(m_from), to = FormGrid::dayOf(m_to);
    if (!from.isValid() || !to.isValid()) {
        Prompt::information(QStringLiteral("请选择要查询的日期段。"));
        return;
    }
    const QList<QPair<QString, QString>> contains = {{QStringLiteral("m.xs_no"), m_xsNo->text().trimmed()},
                                                     {QStringLiteral("s.khmc"), m_customer->text().trimmed()},
                                                     {QStringLiteral("m.pjcode"), m_pjcode->text().trimmed()},
                                                     {QStringLiteral("m.pjname"), m_pjname->text().trimmed()}};
    const auto [sql, values] = Sales::soldQuery(contains, m_warehouse->currentData().toInt(), from, to);
    try {
        BusyLoad::run(m_found, m_foundGrid, Connection::database(), sql, values);
    } catch (const SqlError &) {
        m_found->clear();
        Prompt::information(QStringLiteral("查询错误。"));
    }
    if (m_found->rowCount() > 0)
        m_foundGrid->selectRow(0);
}

QString TXH_pjthFrm::addLine(int row, double quantity, double price)
{
    const QVariantMap source = m_found->rowValues(row);
    if (!m_khcode.isEmpty() && m_pending->rowCount() > 0 && text(source, "khcode") != m_khcode)
        return QStringLiteral("客户不同。");
    const int kfcode = source.value(QStringLiteral("kfcode")).toInt();
    // A part sold as it came in goes back on a return of its own, both ways.
    bool looseListed = false;
    for (const QVariantMap &p : m_pending->rows())
        looseListed = looseListed || p.value("kfcode").toInt() == -1;
    if (m_pending->rowCount() > 0 && (kfcode == -1 || looseListed))
        return QStringLiteral("随进随销配件需单独退货。");
    double bought = 0;
    try {
        bought = Sales::boughtTotal(Connection::database(), text(source, "khcode"), text(source, "pjcode"), text(source, "parea"));
    } catch (const SqlError &) {
        return QStringLiteral("查询错误。");
    }
    double listed = 0;
    for (const QVariantMap &p : m_pending->rows()) {
        if (p.value("pjcode").toString().trimmed() != text(source, "pjcode") || p.value("parea").toString().trimmed() != text(source, "parea"))
            continue;
        if (p.value("kfcode").toInt() == kfcode)
            return QStringLiteral("此配件已存在于退货单中。");
        listed += p.value("xsqty").toDouble();
    }
    if (!(quantity > 0) || quantity > bought - listed + 0.000001)
        return QStringLiteral("数量不能为零，且退货数量不能大于客户总购买数量：") + Quantity::text(bought - listed);
    SaleLine l;
    static_cast<PartFields &>(l) = PartFields::from(source);
    l.kfcode = kfcode;
    l.hplace = text(source, "hplace");
    l.rkNo = text(source, "rk_no");
    l.costprice = source.value(QStringLiteral("costprice")).toDouble();
    l.xsqty = quantity;
    l.xsprice = price;
    m_pending->append(toRow(l));
    m_lineGrid->setCurrentIndex(m_pending->index(m_pending->rowCount() - 1, 0));
    if (m_pending->rowCount() == 1) {
        m_khcode = text(source, "khcode");
        m_jbr = text(source, "jbr");
        m_hyNo = text(source, "hy_no");
    }
    m_customer->setText(text(source, "khmc"));
    m_customer->setReadOnly(true);
    return {};
}

void TXH_pjthFrm::openLine()
{
    const int row = m_foundGrid->currentIndex().row();
    if (row < 0 || !(m_found->value(row, QStringLiteral("xsqty")).toDouble() > 0))
        return;
    const QVariantMap source = m_found->rowValues(row);
    // The checks that need no quantity come before the dialog.
    if (!m_khcode.isEmpty() && m_pending->rowCount() > 0 && text(source, "khcode") != m_khcode) {
        Prompt::information(QStringLiteral("客户不同。"));
        return;
    }
    if (m_pending->rowCount() > 0 && source.value(QStringLiteral("kfcode")).toInt() == -1) {
        Prompt::information(QStringLiteral("随进随销配件需单独退货。"));
        return;
    }
    double bought = 0;
    try {
        bought = Sales::boughtTotal(Connection::database(), text(source, "khcode"), text(source, "pjcode"), text(source, "parea"));
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询错误。"));
        return;
    }
    TXH_thbjFrm dialog(source, bought, this);
    execUntilTaken(dialog, [&] { return addLine(row, dialog.quantity()->value(), dialog.price()->value()); });
}

void TXH_pjthFrm::removeLine()
{
    if (m_pending->rowCount() > 0 && GridView::removeCurrentLine(m_lineGrid, m_pending) && m_pending->rowCount() == 0) {
        m_customer->clear();
        m_customer->setReadOnly(false);
        m_khcode.clear();
    }
}

void TXH_pjthFrm::completeReturn()
{
    if (m_pending->rowCount() == 0)
        return;
    SaleHeader h;
    h.xsDate = DateFmt::stampOf(QDateTime::currentDateTime());
    h.khcode = m_khcode;
    h.khmc = m_customer->text().trimmed();
    h.jbr = m_jbr;
    TXH_xsdFrm dialog(h, m_pending->typed(saleFromRow), this, TXH_xsdFrm::Return{m_hyNo});
    dialog.exec();
    if (dialog.completed()) {
        reset();
        if (FormGrid::dayOf(m_from).isValid() && FormGrid::dayOf(m_to).isValid())
            search();
    }
}
