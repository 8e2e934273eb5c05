/*
 * Builds two reconciliation screens. TCW_djdzFrm holds a receipts page and a sales page in tabs,
 * both made by one builder that picks columns, filter widgets and object names by a sales flag and
 * stores each page's filters in its own Fields; search and viewCurrent work on whichever tab is
 * shown. TCW_cbqdFrm lists settled repair orders by date and other filters, and whenever the
 * current row changes or the list refreshes it reloads that order's requisition lines and fills a
 * read-only summary from their totals row. Both searches refuse to run unless both dates are set.
 */
#include "finance/ui/reconciliationscreens.h"

#include "core/connection.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "finance/reconciliation.h"
#include "masterdata/ui/warehousebox.h"
#include "printing/reportlayout.h"
#include "purchasing/ui/heldreceipts.h"
#include "sales/ui/salesqueries.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using F = RowsModel::Format;

// Puts a caption label and then the widget into the row, so the filters read left to right in the
// order they are added.
void addLabelled(QHBoxLayout *row, const QString &caption, QWidget *w)
{
    row->addWidget(new QLabel(caption));
    row->addWidget(w);
}

// A named line edit capped at 130 pixels, so several fit in one filter row.
QLineEdit *edit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(130);
    return e;
}

// The first item is empty so the filter can be left open; search passes the trimmed text, so that
// item gives an empty invoice type. The rest come from fplbxx in id order.
QComboBox *invoiceTypes(const char *name)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(100);
    c->addItem(QString());
    c->addItems(FormGrid::choices(QStringLiteral("SELECT fplb FROM fplbxx ORDER BY id")));
    return c;
}
} // namespace

// ---- 进货/销货对账 ----

TCW_djdzFrm::TCW_djdzFrm(QWidget *parent) : QWidget(parent)
{
    // makePage writes into the Fields it is given, which is how search later finds each page's own
    // filter widgets.
    m_receipts = makePage(false, m_receiptFields);
    m_sales = makePage(true, m_saleFields);
    m_pages = new QTabWidget;
    m_pages->addTab(m_receipts, QStringLiteral("进货对账"));
    m_pages->addTab(m_sales, QStringLiteral("销货对账"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

ListScreen *TCW_djdzFrm::makePage(bool sales, Fields &f)
{
    // Both column sets begin with ord, shown without a caption; viewCurrent reads it to tell a
    // document row (0) from a total row. Only sales carry a cost column, and only receipts the
    // warehouse, buyer and remark.
    const QList<RowsModel::Column> columns =
        sales ? QList<RowsModel::Column>{{"ord", QString(), false},       {"xs_no", "单号"},      {"khmc", "客户名称"},
                                         {"fplx", "发票类型"},           {"shl", "税率", true, F::Quantity},
                                         {"xscbe", "成本", true, F::Money}, {"xsdjine", "金额", true, F::Money},
                                         {"she", "税额", true, F::Money},  {"xsdjine_hs", "含税额", true, F::Money},
                                         {"xs_date", "日期"},            {"jbr", "业务员"},      {"czy", "操作员"}}
              : QList<RowsModel::Column>{{"ord", QString(), false},        {"rk_no", "单号"},     {"gname", "供应商"},
                                         {"fplb", "发票类别"},            {"shl", "税率", true, F::Quantity},
                                         {"hjjine", "金额", true, F::Money}, {"she", "税额", true, F::Money},
                                         {"hjjine_hs", "含税额", true, F::Money}, {"rk_date", "日期"}, {"kfname", "仓库"},
                                         {"cg_name", "采购员"},           {"czy", "操作员"},      {"rkremark", "备注"}};
    auto *page = new ListScreen({sales ? QStringLiteral("sales reconciliation") : QStringLiteral("receipt reconciliation"), QString(),
                                 columns, QString()});
    page->setObjectName(sales ? QStringLiteral("pagesales") : QStringLiteral("pagereceipts"));
    // 合计 in maroon, returns in red.
    GridView::colourTotals(page->model(), sales ? QStringLiteral("xs_no") : QStringLiteral("rk_no"),
                           sales ? QStringLiteral("xsdjine") : QStringLiteral("hjjine"));
    // The tools call the screen's own search and viewCurrent, which pick the page from the current
    // tab; a tool can only be pressed on the tab shown, so the two agree.
    page->addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    page->addTool("tbview", QStringLiteral("单据查看"), [this] { viewCurrent(); });
    page->addExportTool(QStringLiteral("数据导出"));
    page->addTool("tbexit", QStringLiteral("退出查询"), [this] { close(); });
    // Activating a row does the same as 单据查看.
    page->setActivate([this] { viewCurrent(); });

    // search requires both of these to yield a valid day before it builds a query.
    f.from = FormGrid::optionalDayField(sales ? "dtpxsfrom" : "dtprkfrom");
    f.to = FormGrid::optionalDayField(sales ? "dtpxsto" : "dtprkto");
    f.invoiceType = invoiceTypes(sales ? "cbfplx" : "cbfplb");
    f.number = edit(sales ? "edtxsno" : "edtrkno");
    f.party = edit(sales ? "edtkhmc" : "edtgname");
    QHBoxLayout *row = page->filters();
    // Only receipts get a warehouse box; for sales it stays at the nullptr default of Fields,
    // which search checks before reading it.
    if (!sales) {
        f.warehouse = warehouseBox();
        addLabelled(row, QStringLiteral("仓库名称："), f.warehouse);
    }
    addLabelled(row, sales ? QStringLiteral("出库日期：") : QStringLiteral("入库日期："), f.from);
    addLabelled(row, QStringLiteral("至"), f.to);
    // The two rows differ in order: the customer comes before the invoice type on sales, and the
    // supplier after the number on receipts.
    if (sales)
        addLabelled(row, QStringLiteral("客户名称："), f.party);
    addLabelled(row, QStringLiteral("发票类型："), f.invoiceType);
    addLabelled(row, sales ? QStringLiteral("出库单号：") : QStringLiteral("入库单号："), f.number);
    if (!sales)
        addLabelled(row, QStringLiteral("供 应 商："), f.party);
    row->addStretch();
    // Enter in either text field runs the search of the tab shown.
    for (QLineEdit *e : {f.number, f.party})
        connect(e, &QLineEdit::returnPressed, this, &TCW_djdzFrm::search);
    return page;
}

void TCW_djdzFrm::search()
{
    // The page is chosen by comparing the current tab with m_sales, so the search follows
    // whichever tab is visible.
    const bool sales = m_pages->currentWidget() == m_sales;
    const Fields &f = sales ? m_saleFields : m_receiptFields;
    Reconciliation::Filter filter;
    filter.from = FormGrid::dayOf(f.from);
    filter.to = FormGrid::dayOf(f.to);
    if (!filter.from.isValid() || !filter.to.isValid()) {
        Prompt::information(QStringLiteral("请选择日期段。"));
        return;
    }
    filter.number = f.number->text().trimmed();
    filter.party = f.party->text().trimmed();
    filter.invoiceType = f.invoiceType->currentText().trimmed();
    // Read only where the box exists; an entry without item data gives 0.
    if (f.warehouse)
        filter.kfcode = f.warehouse->currentData().toInt();
    ListScreen *page = sales ? m_sales : m_receipts;
    // filter and sales are captured by value, so later edits to the fields change nothing until
    // search runs again.
    page->setQuery([filter, sales] { return sales ? Reconciliation::salesQuery(filter) : Reconciliation::receiptsQuery(filter); });
    page->refresh();
}

void TCW_djdzFrm::viewCurrent()
{
    const bool sales = m_pages->currentWidget() == m_sales;
    ListScreen *page = sales ? m_sales : m_receipts;
    // No current row, or a row whose ord is not 0, opens nothing.
    if (page->currentRow() < 0 || page->current(QStringLiteral("ord")).toInt() != 0)
        return; // the total is no document
    if (sales) {
        // The view shows the whole header, which the page does not carry.
        try {
            // The header is fetched by the row's xs_no; a failed query is caught below and only
            // prompts.
            const Report::DataSet head = Report::DataSet::fromQuery(Connection::database(), QStringLiteral("SELECT * FROM pjxsmxsum WHERE xs_no = ?"),
                                                                    {page->current(QStringLiteral("xs_no"))});
            QVariantMap row;
            // Pairs each field name with the first row's value; when no header row is found the
            // map stays empty and the view is not opened.
            for (int i = 0; i < head.fields.size() && !head.rows.isEmpty(); ++i)
                row.insert(head.fields.at(i), head.rows.first().value(i));
            if (!row.isEmpty())
                showSale(row, this);
        } catch (const SqlError &) {
            Prompt::information(QStringLiteral("查询失败。"));
        }
    } else
        showReceipt(page->current(QStringLiteral("rk_no")).toString().trimmed(), this);
}

// ---- 维修成本对账 ----

TCW_cbqdFrm::TCW_cbqdFrm(QWidget *parent)
    : ListScreen({QStringLiteral("repair cost check"), QStringLiteral("查询到维修单记录数："),
                  {{"wx_no", "维修单号"}, {"cpcode", "车牌号"}, {"khmc", "客户名称"}},
                  QString()},
                 parent)
{
    grid()->setObjectName(QStringLiteral("dbgwxd"));
    m_from = FormGrid::optionalDayField("dtpfrom");
    m_to = FormGrid::optionalDayField("dtpto");
    m_khmc = edit("edtkhmc");
    m_wxNo = edit("edtwxno");
    m_cpcode = edit("edtcpcode");
    QHBoxLayout *row = filters();
    addLabelled(row, QStringLiteral("结算日期："), m_from);
    addLabelled(row, QStringLiteral("至"), m_to);
    addLabelled(row, QStringLiteral("客户名称："), m_khmc);
    addLabelled(row, QStringLiteral("维修单号："), m_wxNo);
    addLabelled(row, QStringLiteral("车牌号码："), m_cpcode);
    row->addStretch();
    for (QLineEdit *e : {m_khmc, m_wxNo, m_cpcode})
        connect(e, &QLineEdit::returnPressed, this, &TCW_cbqdFrm::search);
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addCloseTool(QStringLiteral("退出对账"));

    // The summary fields start empty and are filled only by showOrder.
    m_shownPlate = FormGrid::readOnly(QString(), "edtcp");
    m_shownCustomer = FormGrid::readOnly(QString(), "edtkh");
    m_material = FormGrid::readOnly(QString(), "edtclf");
    m_cost = FormGrid::readOnly(QString(), "edtcb");
    m_settled = FormGrid::readOnly(QString(), "edtjsdate");
    // Like the lists above, the lines begin with a hidden ord column; showOrder takes the last row
    // as the total for the summary.
    m_lines = new RowsModel({{"ord", QString(), false}, {"ll_no", "领料单号"}, {"pjcode", "配件编号"}, {"pjname", "配件名称"},
                             {"parea", "产地"}, {"llqty", "数量", true, F::Quantity}, {"units", "单位"},
                             {"costprice", "成本", true, F::Money}, {"llprice", "单价", true, F::Money},
                             {"cbje", "成本额", true, F::Money}, {"lljine", "金额", true, F::Money}},
                            this);
    GridView::colourTotals(m_lines, QStringLiteral("ll_no"));
    m_lineGrid = new QTableView;
    m_lineGrid->setObjectName(QStringLiteral("dbgllmx"));
    GridView::setup(m_lineGrid, m_lines);
    auto *panel = new QGroupBox(QStringLiteral("领料明细"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addLayout(FormGrid::rows({{QStringLiteral("车牌号："), m_shownPlate},
                                           {QStringLiteral("客户名称："), m_shownCustomer},
                                           {QStringLiteral("材料费："), m_material},
                                           {QStringLiteral("成本："), m_cost},
                                           {QStringLiteral("结算日期："), m_settled}},
                                          5));
    panelLayout->addWidget(m_lineGrid, 1);
    addPanel(panel);
    // Both the row change and refreshed call showOrder, so the panel follows a new search even
    // when the current row index stays the same.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TCW_cbqdFrm::showOrder);
    connect(this, &ListScreen::refreshed, this, &TCW_cbqdFrm::showOrder);
}

void TCW_cbqdFrm::search()
{
    const QDate from = FormGrid::dayOf(m_from), to = FormGrid::dayOf(m_to);
    if (!from.isValid() || !to.isValid()) {
        Prompt::information(QStringLiteral("请选择日期段。"));
        return;
    }
    const QString khmc = m_khmc->text().trimmed(), wxNo = m_wxNo->text().trimmed(), cpcode = m_cpcode->text().trimmed();
    // The filter values are copied into the query, so the list refreshes with the values from this
    // search.
    setQuery([=] { return Reconciliation::ordersQuery(from, to, khmc, wxNo, cpcode); });
    refresh();
}

void TCW_cbqdFrm::showOrder()
{
    // Everything is cleared first, so no selection or a failed load leaves nothing from the
    // previous order.
    for (QLineEdit *e : {m_shownPlate, m_shownCustomer, m_material, m_cost, m_settled})
        e->clear();
    m_lines->clear();
    if (currentRow() < 0)
        return;
    // Plate, customer and settlement date come from the list row itself, so they show even if
    // loading the lines fails below.
    m_shownPlate->setText(current(QStringLiteral("cpcode")).toString().trimmed());
    m_shownCustomer->setText(current(QStringLiteral("khmc")).toString().trimmed());
    m_settled->setText(current(QStringLiteral("js_date")).toString().trimmed());
    try {
        const auto [sql, values] = Reconciliation::costLinesQuery(current(QStringLiteral("wx_no")).toString().trimmed());
        m_lines->load(Connection::database(), sql, values);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    // The last row is the total; without requisitions it is empty and so are both fields.
    const int total = m_lines->rowCount() - 1;
    if (total >= 0 && !m_lines->value(total, QStringLiteral("lljine")).isNull()) {
        m_material->setText(Money::text(m_lines->value(total, QStringLiteral("lljine")).toDouble()));
        m_cost->setText(Money::text(m_lines->value(total, QStringLiteral("cbje")).toDouble()));
    }
}
