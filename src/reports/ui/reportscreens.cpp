/*
 * Builds the report screens. Each page lays out a filter row, checks it in search, stores a query
 * closure with setQuery and calls refresh. DatedReport is the shared day-range page. The
 * repair-category, salesperson and parts-summary screens reuse it for tabs and for modal detail
 * dialogs: they hide its date fields and rewire toolbar actions found by object name. Details and
 * breakdowns open only from a group row (ord 0), never from the 合计 row. registerAll maps each
 * screen name to a factory.
 */
#include "reports/ui/reportscreens.h"

#include "core/connection.h"
#include "core/prompt.h"
#include "masterdata/ui/warehousebox.h"
#include "reports/catalog.h"
#include "reports/repairs.h"
#include "reports/summaries.h"
#include "widgets/exportrunner.h"
#include "widgets/gridview.h"
#include "widgets/formgrid.h"
#include "widgets/screenregistry.h"

#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
using F = RowsModel::Format;

// Columns and title come from the chosen report's catalog entry. Totals and chart labels use khmc
// for customers, and the part code and name for parts.
ReportPage::Setup outflowSetup(OutflowPage::By by)
{
    const ReportDefinition *d = ReportCatalog::find(by == OutflowPage::By::Customer ? QStringLiteral("jyrb") : QStringLiteral("pjxslrfx"));
    ReportPage::Setup s;
    s.list = {by == OutflowPage::By::Customer ? QStringLiteral("parts business") : QStringLiteral("sales profit"), QStringLiteral("查询到记录数："),
              d->columns, QString()};
    s.title = d->title;
    s.totalKey = by == OutflowPage::By::Customer ? QStringLiteral("khmc") : QStringLiteral("pjcode");
    s.labelFields = by == OutflowPage::By::Customer ? QStringList{QStringLiteral("khmc")} : QStringList{QStringLiteral("pjcode"), QStringLiteral("pjname")};
    s.bars = {{QStringLiteral("je"), QStringLiteral("出库金额")}, {QStringLiteral("lr"), QStringLiteral("利润")}};
    return s;
}

// A combo box with the given object name, a minimum width of 100 and the items in the given order.
QComboBox *choices(const char *name, const QStringList &items)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(100);
    c->addItems(items);
    return c;
}
} // namespace

// Filters are created in display order. Series, model and part fields exist only on the part page,
// so on the customer page those members stay null, and filter() and the returnPressed loop skip
// them.
OutflowPage::OutflowPage(By by, QWidget *parent) : ReportPage(outflowSetup(by), parent), m_by(by)
{
    setObjectName(by == By::Customer ? QStringLiteral("TBB_jybbFrm") : QStringLiteral("TBB_xslrFrm"));
    m_warehouse = warehouseBox();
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
        // The leading empty item means no series filter, which filter() passes on as empty text.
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
    // Pressing Enter in the customer or part field runs the search; m_part is null on the customer
    // page.
    for (QLineEdit *e : {m_customer, m_part})
        if (e)
            connect(e, &QLineEdit::returnPressed, this, &OutflowPage::search);
}

// A warehouse whose item data is 0 or not a number counts as unchosen, as does an empty or invalid
// day. In that case `f` is left partly filled when false returns.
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
    // The combo index becomes the Way value directly, so the items 销售+领料, 销售, 领料 must keep
    // Outflow::Way's order.
    f->way = Outflow::Way(m_way->currentIndex());
    return true;
}

// The filter and mode are copied into the closure, so later refreshes rerun this search even after
// the fields are edited.
void OutflowPage::search()
{
    Outflow::Filter f;
    if (!filter(&f))
        return;
    const By by = m_by;
    setQuery([f, by] { return by == By::Customer ? Outflow::byCustomer(f) : Outflow::byPart(f); });
    refresh();
}

// Warehouse, days and way always appear; the customer appears only when given. An unset day shows
// as empty text.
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

// ---- reports over a day range ----

DatedReport::DatedReport(Setup setup, const QString &fromCaption, const QString &toCaption, Query query, QWidget *parent)
    : ReportPage(std::move(setup), parent), m_query(std::move(query)), m_fromCaption(fromCaption)
{
    m_from = FormGrid::optionalDayField("dtpfrom");
    m_to = FormGrid::optionalDayField("dtpto");
    filters()->addWidget(new QLabel(fromCaption));
    filters()->addWidget(m_from);
    filters()->addWidget(new QLabel(toCaption));
    filters()->addWidget(m_to);
    // Screens that add filters insert them at count() - 1 so they stay in front of this stretch.
    filters()->addStretch();
}

// search treats an invalid date from either field as no day chosen.
QDate DatedReport::from() const { return FormGrid::dayOf(m_from); }
QDate DatedReport::to() const { return FormGrid::dayOf(m_to); }

void DatedReport::search()
{
    const QDate a = from(), b = to();
    if (!a.isValid() || !b.isValid()) {
        Prompt::information(QStringLiteral("请选择日期段。"));
        return;
    }
    // Pages built with an empty Query, such as detail dialogs and the parts-summary tabs, get rows
    // only through setQuery called elsewhere.
    if (!m_query)
        return;
    // The query and both days are copied in, so each refresh repeats this exact search.
    const Query q = m_query;
    setQuery([q, a, b] { return q(a, b); });
    refresh();
}

QString DatedReport::filterLine() const
{
    return QStringLiteral("%1%2 至 %3").arg(m_fromCaption, from().toString(QStringLiteral("yyyy-MM-dd")), to().toString(QStringLiteral("yyyy-MM-dd")));
}

// ---- 维修派单分类报表 ----

namespace {
// Open orders show counts and material figures for the range. Settled orders take their columns
// from the catalog's wxywflbb entry.
ReportPage::Setup categorySetup(bool open)
{
    ReportPage::Setup s;
    s.title = QStringLiteral("维修派单分类报表");
    s.totalKey = QStringLiteral("flmc");
    s.labelFields = {QStringLiteral("flmc")};
    if (open) {
        s.list = {QStringLiteral("open orders by category"), QStringLiteral("查询到记录数："),
                  {{"ord", QString(), false}, {"flmc", "维修单分类"}, {"lc", "辆次", true, F::Quantity},
                   {"llf", "日期段内材料费", true, F::Money}, {"cbe", "日期段内材料成本", true, F::Money}},
                  QString()};
        s.bars = {{QStringLiteral("llf"), QStringLiteral("材料费")}, {QStringLiteral("cbe"), QStringLiteral("材料成本")}};
    } else {
        s.list = {QStringLiteral("settled orders by category"), QStringLiteral("查询到记录数："), ReportCatalog::find(QStringLiteral("wxywflbb"))->columns,
                  QString()};
        s.bars = {{QStringLiteral("ysjine"), QStringLiteral("应收金额")}, {QStringLiteral("cbe"), QStringLiteral("成本额")},
                  {QStringLiteral("ssjine"), QStringLiteral("实收金额")}};
    }
    return s;
}
} // namespace

TBB_wxflFrm::TBB_wxflFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TBB_wxflFrm"));
    // RepairReports::settled and RepairReports::open serve directly as the two tabs' day-range
    // queries.
    m_settled = new DatedReport(categorySetup(false), QStringLiteral("结算日期："), QStringLiteral("至"), &RepairReports::settled);
    m_open = new DatedReport(categorySetup(true), QStringLiteral("领料日期："), QStringLiteral("至"), &RepairReports::open);
    m_pages = new QTabWidget;
    m_pages->addTab(m_settled, QStringLiteral("        已结维修单查询        "));
    m_pages->addTab(m_open, QStringLiteral("        未结维修单查询        "));
    for (DatedReport *p : {m_settled, m_open}) {
        p->addTool("tbdetail", QStringLiteral("查看明细"), [this] { showDetail(); });
    }
    // 退出查询 on a tab closes the page.
    for (DatedReport *p : {m_settled, m_open})
        if (QAction *exit = p->findChild<QAction *>(QStringLiteral("tbexit"))) {
            // disconnect() drops every connection on the action, including the page's own exit
            // handling, before it is tied to closing this whole widget.
            exit->disconnect();
            connect(exit, &QAction::triggered, this, &QWidget::close);
        }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

// The category comes from the current row of the tab shown. The days are read from that tab's
// fields as they are now, not as at its last search. The query first runs wrapped in count(*), so
// an empty category or a failing query opens no dialog; it then runs again in the dialog's page.
void TBB_wxflFrm::showDetail()
{
    const bool open = m_pages->currentWidget() == m_open;
    DatedReport *page = open ? m_open : m_settled;
    if (page->currentRow() < 0)
        return;
    const QString flmc = page->current(QStringLiteral("flmc")).toString().trimmed();
    if (page->current(QStringLiteral("ord")).toInt() != 0)
        return; // 合计 finds no orders
    const QList<RowsModel::Column> columns =
        open ? QList<RowsModel::Column>{{"wx_no", "维修单号"}, {"cpcode", "车牌号"}, {"khmc", "客户名称"}, {"model", "车型"}, {"wx_date", "接待日期"},
                                        {"recname", "接待人员"}, {"llf", "材料费", true, F::Money}, {"cbe", "成本额", true, F::Money}}
             : QList<RowsModel::Column>{{"wx_no", "维修单号"},   {"cpcode", "车牌号"},  {"khmc", "客户名称"},   {"model", "车型"},
                                        {"wx_date", "接待日期"}, {"recname", "接待人员"}, {"js_date", "结算日期"},
                                        {"gsf", "工时费", true, F::Money}, {"llf", "材料费", true, F::Money}, {"wjgf", "外加工费", true, F::Money},
                                        {"qtfy", "其它费用", true, F::Money}, {"she", "税额", true, F::Money}, {"ysjine", "应收金额", true, F::Money},
                                        {"yhjine", "优惠金额", true, F::Money}, {"ssjine", "实收金额", true, F::Money}, {"cbe", "成本额", true, F::Money}};
    ReportPage::Setup setup;
    setup.title = QStringLiteral("维修分类明细");
    setup.totalKey = QStringLiteral("wx_no");
    setup.labelFields = {QStringLiteral("wx_no")};
    setup.list = {QStringLiteral("category orders"), QStringLiteral("查询到记录数："), columns, QString()};
    const QDate from = page->from(), to = page->to();
    const auto query = [open, flmc, from, to] {
        return open ? RepairReports::openOrders(flmc, from, to) : RepairReports::settledOrders(flmc, from, to);
    };
    try {
        const auto [sql, values] = query();
        if (Sql::value(Connection::database(), QStringLiteral("SELECT count(*) FROM (%1) x").arg(sql), values, 0).toInt() == 0)
            return; // the dialog opens only with orders to show
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TBB_wxflmxFrm"));
    dialog.setWindowTitle(QStringLiteral("维修分类明细"));
    dialog.resize(1100, 520);
    // The empty Query, hidden date fields and chart, and invisible tbquery and tbchart leave the
    // closure set below as this page's only source of rows.
    auto *details = new DatedReport(setup, QString(), QString(), {}, &dialog);
    details->fromField()->hide();
    details->toField()->hide();
    details->chart()->hide();
    details->filters()->insertWidget(0, new QLabel(QStringLiteral("维修单分类名称：")));
    details->filters()->insertWidget(1, FormGrid::readOnly(flmc, "edtflmc"));
    for (const char *name : {"tbquery", "tbchart"})
        if (QAction *a = details->findChild<QAction *>(QString::fromLatin1(name)))
            a->setVisible(false);
    if (QAction *e = details->findChild<QAction *>(QStringLiteral("tbexport")))
        e->setText(QStringLiteral("导出"));
    if (QAction *x = details->findChild<QAction *>(QStringLiteral("tbexit"))) {
        x->setText(QStringLiteral("退出"));
        x->disconnect();
        // Exit rejects the modal dialog. details belongs to the dialog on the stack and goes with
        // it once exec returns.
        connect(x, &QAction::triggered, &dialog, &QDialog::reject);
    }
    details->grid()->setObjectName(QStringLiteral("dbgmx"));
    details->setQuery(query);
    details->refresh();
    (new QVBoxLayout(&dialog))->addWidget(details);
    dialog.exec();
}

// ---- 维修工统计 ----

namespace {
ReportPage::Setup mechanicSetup()
{
    ReportPage::Setup s;
    s.title = QStringLiteral("维修工统计");
    s.totalKey = QStringLiteral("xm");
    s.labelFields = {QStringLiteral("xm")};
    // Columns come from the catalog's wxgbb entry; the chart plots gsfhj per mechanic.
    s.list = {QStringLiteral("mechanics"), QStringLiteral("查询到记录数："), ReportCatalog::find(QStringLiteral("wxgbb"))->columns, QString()};
    s.bars = {{QStringLiteral("gsfhj"), QStringLiteral("工时费合计")}};
    return s;
}
} // namespace

// The grid's selection model must already exist here, because showItems follows both current-row
// changes and each refresh.
TBB_wxgFrm::TBB_wxgFrm(QWidget *parent)
    : DatedReport(mechanicSetup(), QStringLiteral("起始日期："), QStringLiteral("截止日期："), &RepairReports::mechanics, parent)
{
    setObjectName(QStringLiteral("TBB_wxgFrm"));
    if (QAction *query = findChild<QAction *>(QStringLiteral("tbquery")))
        query->setText(QStringLiteral("开始汇总"));
    if (QAction *exit = findChild<QAction *>(QStringLiteral("tbexit")))
        exit->setText(QStringLiteral("退出汇总"));
    m_items = new RowsModel({{"xmdm", "维修项目编号"}, {"xmmc", "维修项目名称"}, {"man_haur", "工时", true, F::Quantity},
                             {"wxgsjine", "工时费", true, F::Money}, {"wxwg_date", "完工时间"}, {"wx_no", "维修单号"}, {"cpcode", "车牌号"}},
                            this);
    m_itemGrid = new QTableView;
    m_itemGrid->setObjectName(QStringLiteral("dbgmx"));
    GridView::setup(m_itemGrid, m_items);
    addPanel(m_itemGrid);
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TBB_wxgFrm::showItems);
    connect(this, &ListScreen::refreshed, this, &TBB_wxgFrm::showItems);
}

void TBB_wxgFrm::showItems()
{
    // Clearing first means that no row, the 合计 row or a failed query all leave the items empty.
    // Otherwise the row's xm and the page's days pick that mechanic's items.
    m_items->clear();
    if (currentRow() < 0 || current(QStringLiteral("ord")).toInt() != 0)
        return; // 合计 lists nothing
    try {
        const auto [sql, values] = RepairReports::mechanicItems(current(QStringLiteral("xm")).toString(), from(), to());
        m_items->load(Connection::database(), sql, values);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
    }
}

void TBB_wxgFrm::exportCurrent()
{
    // Export follows focus: the items grid when it has focus, otherwise the main list.
    if (m_itemGrid->hasFocus())
        ExportRunner::run(this, *m_items);
    else
        exportRows();
}

// ---- 配件业务员销售报表 ----

namespace {
// The four figures salesSql returns after the label columns, in the same order.
const QList<RowsModel::Column> kSalesFigures = {{"xscb", "销售成本", true, F::Money}, {"xsje", "销售金额", true, F::Money},
                                                {"lr", "利润", true, F::Money}, {"lrl", "利润率%", true, F::Money}};

ReportPage::Setup salespeopleSetup()
{
    ReportPage::Setup s;
    s.title = QStringLiteral("配件业务员销售报表");
    s.totalKey = QStringLiteral("jbr");
    s.labelFields = {QStringLiteral("jbr")};
    s.list = {QStringLiteral("salespeople"), QStringLiteral("查询到记录数："), ReportCatalog::find(QStringLiteral("pjxsywy"))->columns, QString()};
    s.bars = {{QStringLiteral("xsje"), QStringLiteral("销售金额")}, {QStringLiteral("lr"), QStringLiteral("利润")}};
    return s;
}
} // namespace

// The lambda reads m_name when a search runs, since m_name is created only in the body below,
// after the base constructor stored the lambda. The empty first choice matches every salesperson.
TBB_ywyFrm::TBB_ywyFrm(QWidget *parent)
    : DatedReport(salespeopleSetup(), QStringLiteral("起始日期："), QStringLiteral("结束日期："),
                  [this](const QDate &a, const QDate &b) { return Summaries::salespeople(m_name->currentText(), a, b); }, parent)
{
    setObjectName(QStringLiteral("TBB_ywyFrm"));
    m_name = new QComboBox;
    m_name->setObjectName(QStringLiteral("cbywy"));
    m_name->setEditable(true);
    m_name->setMinimumWidth(110);
    m_name->addItem(QString());
    m_name->addItems(FormGrid::choices(QStringLiteral("SELECT ryname FROM employee ORDER BY id")));
    m_name->setCurrentIndex(0);
    // Inserting at count() - 1 keeps the salesperson field in front of DatedReport's trailing
    // stretch.
    filters()->insertWidget(filters()->count() - 1, new QLabel(QStringLiteral("业务员：")));
    filters()->insertWidget(filters()->count() - 1, m_name);
    addTool("tbchexi", QStringLiteral("车系查看"), [this] { showBreakdown(false); });
    addTool("tbchexing", QStringLiteral("车型查看"), [this] { showBreakdown(true); });
}

void TBB_ywyFrm::showBreakdown(bool byModel)
{
    // The query returns its 合计 row even when there are no sales, so one row or fewer means nothing
    // to break down. With two salespeople there are three rows, and only the first two open the
    // dialog.
    if (model()->rowCount() <= 1 || currentRow() < 0 || current(QStringLiteral("ord")).toInt() != 0)
        return; // nothing, or 合计
    const QString jbr = current(QStringLiteral("jbr")).toString();
    ReportPage::Setup s;
    s.title = byModel ? QStringLiteral("业务员车型销售") : QStringLiteral("业务员车系销售");
    s.totalKey = byModel ? QStringLiteral("chexing") : QStringLiteral("chexi");
    s.labelFields = {s.totalKey};
    // Both key columns hold the same key; the flag marks chexi for series and chexing for model.
    s.list = {QStringLiteral("salesperson breakdown"), QStringLiteral("查询到记录数："),
              {{"ord", QString(), false}, {"chexi", "车系", !byModel}, {"chexing", "车型", byModel}},
              QString()};
    s.list.columns << kSalesFigures;
    s.bars = {{QStringLiteral("xsje"), QStringLiteral("销售金额")}, {QStringLiteral("lr"), QStringLiteral("利润")}};
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TBB_ywyckFrm"));
    dialog.setWindowTitle(QStringLiteral("业务员查看"));
    dialog.resize(1000, 520);
    // The days are those on the main page when the dialog opens.
    const QDate a = from(), b = to();
    auto *page = new DatedReport(s, QString(), QString(), {}, &dialog);
    page->fromField()->hide();
    page->toField()->hide();
    page->filters()->insertWidget(0, new QLabel(QStringLiteral("业务员姓名：")));
    page->filters()->insertWidget(1, FormGrid::readOnly(jbr, "edtywy"));
    for (const char *name : {"tbquery", "tbchart"})
        if (QAction *a = page->findChild<QAction *>(QString::fromLatin1(name)))
            a->setVisible(false);
    if (QAction *e = page->findChild<QAction *>(QStringLiteral("tbexport")))
        e->setText(QStringLiteral("导出"));
    if (QAction *x = page->findChild<QAction *>(QStringLiteral("tbexit"))) {
        x->setText(QStringLiteral("退出"));
        x->disconnect();
        connect(x, &QAction::triggered, &dialog, &QDialog::reject);
    }
    page->setQuery([jbr, byModel, a, b] { return Summaries::salespersonBreakdown(jbr, byModel, a, b); });
    page->refresh();
    (new QVBoxLayout(&dialog))->addWidget(page);
    dialog.exec();
}

// ---- 配件汇总分析报表 ----

namespace {
ReportPage::Setup partsSetup(Summaries::By by)
{
    ReportPage::Setup s;
    s.title = QStringLiteral("配件汇总分析报表");
    // The label column and caption follow the grouping. Only the warehouse query supplies kfcode,
    // which tabShown reads.
    const char *key = by == Summaries::By::Warehouse ? "ckmc" : by == Summaries::By::Series ? "cx" : "cxing";
    const char *caption = by == Summaries::By::Warehouse ? "仓库名称" : by == Summaries::By::Series ? "车系名称" : "车型名称";
    s.totalKey = QString::fromLatin1(key);
    s.labelFields = {s.totalKey};
    s.list = {QStringLiteral("parts summary"), QStringLiteral("查询到记录数："),
              {{"ord", QString(), false}, {key, caption}, {"kfcode", QString(), false}, {"rkcb", "入库金额", true, F::Money},
               {"xscb", "销售成本", true, F::Money}, {"xsje", "销售金额", true, F::Money}, {"llcb", "领料成本", true, F::Money},
               {"llje", "领料金额", true, F::Money}, {"lr", "利润", true, F::Money}, {"lrl", "利润率%", true, F::Money}},
              QString()};
    s.bars = {{QStringLiteral("xsje"), QStringLiteral("销售金额")}, {QStringLiteral("llje"), QStringLiteral("领料金额")},
              {QStringLiteral("lr"), QStringLiteral("利润")}};
    return s;
}
} // namespace

TBB_pjfxFrm::TBB_pjfxFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TBB_pjfxFrm"));
    m_tabs = new QTabWidget;
    const QStringList captions = {QStringLiteral("        按仓库汇总        "), QStringLiteral("        按车系汇总        "),
                                  QStringLiteral("        按车型汇总        ")};
    // Pages are created in By order and captions are indexed by int(by), so m_pages holds
    // warehouse, series and model at 0, 1 and 2.
    for (Summaries::By by : {Summaries::By::Warehouse, Summaries::By::Series, Summaries::By::Model}) {
        auto *page = new DatedReport(partsSetup(by), QStringLiteral("经营日期从："), QStringLiteral("至"), {});
        if (by != Summaries::By::Warehouse) {
            // One range for all three: the warehouse tab's.
            page->fromField()->setEnabled(false);
            page->toField()->setEnabled(false);
        }
        if (QAction *q = page->findChild<QAction *>(QStringLiteral("tbquery"))) {
            q->setText(QStringLiteral("查询汇总"));
            // tbquery is moved from the page's own search to this screen's search, which fills
            // only the warehouse tab.
            q->disconnect();
            connect(q, &QAction::triggered, this, &TBB_pjfxFrm::search);
        }
        if (QAction *p = page->findChild<QAction *>(QStringLiteral("tbprint")))
            p->setText(QStringLiteral("打印报表"));
        if (QAction *x = page->findChild<QAction *>(QStringLiteral("tbexit"))) {
            x->setText(QStringLiteral("退出汇总"));
            x->disconnect();
            connect(x, &QAction::triggered, this, &QWidget::close);
        }
        m_pages << page;
        m_tabs->addTab(page, captions.at(int(by)));
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, &TBB_pjfxFrm::tabShown);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
}

// Queries every warehouse (code 0) over the warehouse tab's range; the other tabs are filled by
// tabShown.
void TBB_pjfxFrm::search()
{
    DatedReport *warehouses = m_pages.first();
    const QDate a = warehouses->from(), b = warehouses->to();
    if (!a.isValid() || !b.isValid()) {
        Prompt::information(QStringLiteral("请选择日期段。"));
        return;
    }
    warehouses->setQuery([a, b] { return Summaries::parts(Summaries::By::Warehouse, 0, a, b); });
    warehouses->refresh();
}

void TBB_pjfxFrm::tabShown(int index)
{
    DatedReport *warehouses = m_pages.first();
    // 查询汇总 is live whenever the warehouse tab shows.
    for (int i = 0; i < m_pages.size(); ++i)
        if (QAction *q = m_pages.at(i)->findChild<QAction *>(QStringLiteral("tbquery")))
            q->setEnabled(i == 0);
    if (index == 0)
        return;
    // No current row, or the 合计 row (ord 1), gives 0. A warehouse row with kfcode 3 requeries both
    // breakdowns with @kfh 3.
    const int kfcode = warehouses->currentRow() < 0 || warehouses->current(QStringLiteral("ord")).toInt() != 0
                           ? 0
                           : warehouses->current(QStringLiteral("kfcode")).toInt();
    if (kfcode == 0) {
        // Switching back emits currentChanged again, and that call stops at the index-0 return
        // above.
        m_tabs->setCurrentIndex(0);
        Prompt::information(QStringLiteral("请选择仓库。"));
        return;
    }
    const QDate a = warehouses->from(), b = warehouses->to();
    // Both breakdown tabs take the warehouse tab's days and refresh together, whichever tab was
    // opened.
    for (int i = 1; i < m_pages.size(); ++i) {
        m_pages.at(i)->fromField()->setDate(a);
        m_pages.at(i)->toField()->setDate(b);
        const Summaries::By by = i == 1 ? Summaries::By::Series : Summaries::By::Model;
        m_pages.at(i)->setQuery([by, kfcode, a, b] { return Summaries::parts(by, kfcode, a, b); });
        m_pages.at(i)->refresh();
    }
}

namespace ReportsScreens {

// Maps each screen name to a factory that builds the screen under the given parent.
void registerAll()
{
    Screens::add(QStringLiteral("TBB_jybbFrm"), [](QWidget *p) { return new TBB_jybbFrm(p); });
    Screens::add(QStringLiteral("TBB_xslrFrm"), [](QWidget *p) { return new TBB_xslrFrm(p); });
    Screens::add(QStringLiteral("TBB_wxflFrm"), [](QWidget *p) { return new TBB_wxflFrm(p); });
    Screens::add(QStringLiteral("TBB_wxgFrm"), [](QWidget *p) { return new TBB_wxgFrm(p); });
    Screens::add(QStringLiteral("TBB_ywyFrm"), [](QWidget *p) { return new TBB_ywyFrm(p); });
    Screens::add(QStringLiteral("TBB_pjfxFrm"), [](QWidget *p) { return new TBB_pjfxFrm(p); });
}

} // namespace ReportsScreens
