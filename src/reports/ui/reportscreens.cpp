#include "reports/ui/reportscreens.h"

#include "core/connection.h"
#include "core/prompt.h"
#include "masterdata/warehouses.h"
#include "widgets/formgrid.h"
#include "widgets/screenregistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
using F = RowsModel::Format;

ReportPage::Setup outflowSetup(OutflowPage::By by)
{
    ReportPage::Setup s;
    const QList<RowsModel::Column> figures = {{"cb", "出库成本", true, F::Money}, {"je", "出库金额", true, F::Money},
                                              {"lr", "利润", true, F::Money}, {"lrl", "利润率%", true, F::Quantity}};
    if (by == OutflowPage::By::Customer) {
        s.list = {QStringLiteral("parts business"), QStringLiteral("查询到记录数："), {{"ord", QString(), false}, {"khmc", "客户名称"}, {"sl", QString(), false}}, QString()};
        s.title = QStringLiteral("配件经营报表");
        s.totalKey = QStringLiteral("khmc");
        s.labelFields = {QStringLiteral("khmc")};
    } else {
        s.list = {QStringLiteral("sales profit"), QStringLiteral("查询到记录数："),
                  {{"ord", QString(), false}, {"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"sl", "数量", true, F::Quantity}},
                  QString()};
        s.title = QStringLiteral("配件销售利润分析");
        s.totalKey = QStringLiteral("pjcode");
        s.labelFields = {QStringLiteral("pjcode"), QStringLiteral("pjname")};
    }
    s.list.columns << figures;
    s.bars = {{QStringLiteral("je"), QStringLiteral("出库金额")}, {QStringLiteral("lr"), QStringLiteral("利润")}};
    return s;
}

QComboBox *choices(const char *name, const QStringList &items)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(100);
    c->addItems(items);
    return c;
}
} // namespace

OutflowPage::OutflowPage(By by, QWidget *parent) : ReportPage(outflowSetup(by), parent), m_by(by)
{
    setObjectName(by == By::Customer ? QStringLiteral("TBB_jybbFrm") : QStringLiteral("TBB_xslrFrm"));
    m_warehouse = new QComboBox;
    m_warehouse->setObjectName(QStringLiteral("cbck"));
    m_warehouse->setMinimumWidth(110);
    m_warehouse->addItem(QString(), 0);
    try {
        for (const auto &[code, name] : Warehouses::names(Connection::database()))
            m_warehouse->addItem(name, code);
    } catch (const SqlError &) {
    }
    m_from = FormGrid::optionalDayField("dtpfrom");
    m_to = FormGrid::optionalDayField("dtpto");
    m_customer = new QLineEdit;
    m_customer->setObjectName(QStringLiteral("edtkhmc"));
    m_way = choices("cbfs", {QStringLiteral("销售+领料"), QStringLiteral("销售"), QStringLiteral("领料")});
    QHBoxLayout *row = filters();
    const auto add = [row](const QString &caption, QWidget *w) {
        row->addWidget(new QLabel(caption));
        row->addWidget(w);
    };
    add(by == By::Customer ? QStringLiteral("仓库名称：") : QStringLiteral("仓库："), m_warehouse);
    if (by == By::Part) {
        m_series = choices("cbchexi", QStringList{QString()} + FormGrid::choices(QStringLiteral("SELECT chexi FROM brandtab ORDER BY id")));
        m_model = choices("cbchexing", QStringList{QString()} + FormGrid::choices(QStringLiteral("SELECT chexing FROM modeltab ORDER BY id")));
        add(QStringLiteral("车系："), m_series);
        add(QStringLiteral("车型："), m_model);
    }
    add(QStringLiteral("出库日期："), m_from);
    add(QStringLiteral("至"), m_to);
    if (by == By::Part) {
        m_part = new QLineEdit;
        m_part->setObjectName(QStringLiteral("edtpjname"));
        add(QStringLiteral("配件名称："), m_part);
    }
    add(QStringLiteral("客户名称："), m_customer);
    add(by == By::Customer ? QStringLiteral("出库方式：") : QStringLiteral("方式："), m_way);
    row->addStretch();
    for (QLineEdit *e : {m_customer, m_part})
        if (e)
            connect(e, &QLineEdit::returnPressed, this, &OutflowPage::search);
}

bool OutflowPage::filter(Outflow::Filter *f) const
{
    f->kfcode = m_warehouse->currentData().toInt();
    f->from = FormGrid::dayOf(m_from);
    f->to = FormGrid::dayOf(m_to);
    if (f->kfcode == 0 || !f->from.isValid() || !f->to.isValid()) {
        Prompt::information(QStringLiteral("请选择仓库和日期段。"));
        return false;
    }
    f->customer = m_customer->text().trimmed();
    if (m_part) {
        f->part = m_part->text().trimmed();
        f->series = m_series->currentText().trimmed();
        f->model = m_model->currentText().trimmed();
    }
    f->way = Outflow::Way(m_way->currentIndex());
    return true;
}

void OutflowPage::search()
{
    Outflow::Filter f;
    if (!filter(&f))
        return;
    const By by = m_by;
    setQuery([f, by] { return by == By::Customer ? Outflow::byCustomer(f) : Outflow::byPart(f); });
    refresh();
}

QString OutflowPage::filterLine() const
{
    QStringList parts = {QStringLiteral("仓库：") + m_warehouse->currentText(),
                         QStringLiteral("出库日期：%1 至 %2").arg(FormGrid::dayOf(m_from).toString(QStringLiteral("yyyy-MM-dd")),
                                                              FormGrid::dayOf(m_to).toString(QStringLiteral("yyyy-MM-dd"))),
                         QStringLiteral("方式：") + m_way->currentText()};
    if (!m_customer->text().trimmed().isEmpty())
        parts << QStringLiteral("客户名称：") + m_customer->text().trimmed();
    return parts.join(QStringLiteral("  "));
}

namespace ReportsScreens {

void registerAll()
{
    Screens::add(QStringLiteral("TBB_jybbFrm"), [](QWidget *p) { return new TBB_jybbFrm(p); });
    Screens::add(QStringLiteral("TBB_xslrFrm"), [](QWidget *p) { return new TBB_xslrFrm(p); });
}

} // namespace ReportsScreens
