/*
 * Two tabbed query screens over stock movements. TKC_crhzFrm sums one warehouse's receipts, issues
 * and transfers per part over a period, and lists a single part's movements on a second tab.
 * TKC_zcxcxFrm lists parts received in one period that were issued seldom (slow tab) or often
 * (fast tab) in another. Each tab is a ListScreen with its own filter row; the query tool reads
 * and checks those inputs, then hands setQuery a lambda that builds the Movements query from
 * values captured at that moment, and refresh runs it. Choosing a part goes through pickPosition.
 */
#include "inventory/ui/movementscreens.h"

#include "core/connection.h"
#include "core/prompt.h"
#include "inventory/movements.h"
#include "inventory/ui/stockscreens.h"
#include "masterdata/ui/warehousebox.h"
#include "sales/ui/salesscreens.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/listscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using F = RowsModel::Format;

// Puts the caption label and then the input into the row, in that order.
void addLabelled(QHBoxLayout *row, const QString &caption, QWidget *w)
{
    row->addWidget(new QLabel(caption));
    row->addWidget(w);
}
} // namespace

// ---- 配件出入库汇总 ----

TKC_crhzFrm::TKC_crhzFrm(QWidget *parent) : QWidget(parent)
{
    // Quantity and money columns come in pairs, one pair for each of opening, in, out, transferred
    // out, transferred in and closing.
    m_summary = new ListScreen({QStringLiteral("movement summary"), QStringLiteral("查询到配件记录数："),
                                {{"ord", QString(), false}, {"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"},
                                 {"qcs", "期初数", true, F::Quantity}, {"qcje", "期初金额", true, F::Money},
                                 {"rks", "入库数", true, F::Quantity}, {"rkje", "入库金额", true, F::Money},
                                 {"cks", "出库数", true, F::Quantity}, {"ckje", "出库金额", true, F::Money},
                                 {"dcs", "调出数", true, F::Quantity}, {"dcje", "调出金额", true, F::Money},
                                 {"drs", "调入数", true, F::Quantity}, {"drje", "调入金额", true, F::Money},
                                 {"jcs", "结存数", true, F::Quantity}, {"jcje", "结存金额", true, F::Money}},
                                QString()});
    m_summary->setObjectName(QStringLiteral("pagesummary"));
    GridView::colourTotals(m_summary->model(), QStringLiteral("pjcode"));
    m_part = new ListScreen({QStringLiteral("part movements"), QStringLiteral("查询到记录数："),
                             {{"ord", QString(), false}, {"n", QString(), false}, {"dh", "单号"}, {"zy", "摘要"},
                              {"rsl", "入库数", true, F::Quantity}, {"csl", "出库数", true, F::Quantity},
                              {"jcs", "结存数", true, F::Quantity}, {"rq", "日期"}},
                             QString()});
    m_part->setObjectName(QStringLiteral("pagepart"));
    // Both tabs get the same tools; "查询汇总" calls search, which acts on whichever tab is showing.
    for (ListScreen *page : {m_summary, m_part}) {
        page->addTool("tbquery", QStringLiteral("查询汇总"), [this] { search(); });
        page->addExportTool(QStringLiteral("数据导出"));
        page->addTool("tbexit", QStringLiteral("退出维护"), [this] { close(); });
    }

    m_warehouse = warehouseBox("cbck");
    // addDays(1 - day) gives the first of the month: on the 17th, 1 - 17 = -16 days back lands on
    // the 1st.
    m_from = FormGrid::dayField("dtpfrom", QDate::currentDate().addDays(1 - QDate::currentDate().day()));
    m_to = FormGrid::dayField("dtpto", QDate::currentDate());
    m_range = new QCheckBox(QStringLiteral("按日期段查询"));
    m_range->setObjectName(QStringLiteral("chcrange"));
    // The range is checked at start, so the opening columns begin hidden once showOpening runs at
    // the end of construction.
    m_range->setChecked(true);
    connect(m_range, &QCheckBox::toggled, this, &TKC_crhzFrm::showOpening);
    QHBoxLayout *f = m_summary->filters();
    addLabelled(f, QStringLiteral("仓库："), m_warehouse);
    addLabelled(f, QStringLiteral("业务日期从："), m_from);
    addLabelled(f, QStringLiteral("至"), m_to);
    f->addWidget(m_range);
    f->addStretch();

    m_pjcode = new QLineEdit;
    m_pjcode->setObjectName(QStringLiteral("edtpjcode"));
    auto *lookup = new QToolButton;
    lookup->setObjectName(QStringLiteral("btnlookup"));
    lookup->setText(QStringLiteral("…"));
    connect(lookup, &QToolButton::clicked, this, &TKC_crhzFrm::lookUp);
    // Both Enter in the code field and the … button open the lookup, which is the only place the
    // name and origin fields are filled.
    onEnter(m_pjcode, [this] { lookUp(); });
    m_pjname = FormGrid::readOnly(QString(), "edtpjname");
    m_parea = FormGrid::readOnly(QString(), "edtparea");
    m_partWarehouse = warehouseBox("cbck2");
    QHBoxLayout *p = m_part->filters();
    addLabelled(p, QStringLiteral("配件编号："), m_pjcode);
    p->addWidget(lookup);
    addLabelled(p, QStringLiteral("配件名称："), m_pjname);
    addLabelled(p, QStringLiteral("产地："), m_parea);
    addLabelled(p, QStringLiteral("仓库名称："), m_partWarehouse);
    p->addStretch();

    m_pages = new QTabWidget;
    m_pages->addTab(m_summary, QStringLiteral("出入库明细"));
    m_pages->addTab(m_part, QStringLiteral("单一配件出入明细"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    // Sets the initial column visibility and end-date state to match the checkbox.
    showOpening();
}

void TKC_crhzFrm::showOpening()
{
    // Unchecking pins the end date to today and disables it, and it also shows qcs and qcje;
    // checking hides them, since setColumnHidden receives the checkbox state directly.
    const bool range = m_range->isChecked();
    if (!range)
        m_to->setDate(QDate::currentDate());
    m_to->setEnabled(range);
    // The opening values are worked back from today's stock: shown only for a range up to today.
    const QList<RowsModel::Column> &columns = m_summary->model()->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).field == QLatin1String("qcs") || columns.at(c).field == QLatin1String("qcje"))
            m_summary->grid()->setColumnHidden(c, range);
}

void TKC_crhzFrm::search()
{
    if (m_pages->currentWidget() == m_part)
        searchPart();
    else
        searchSummary();
}

void TKC_crhzFrm::searchSummary()
{
    const int kfcode = m_warehouse->currentData().toInt();
    // Without a range, the end is today whatever the date field holds.
    const QDate from = FormGrid::dayOf(m_from), to = m_range->isChecked() ? FormGrid::dayOf(m_to) : QDate::currentDate();
    if (kfcode == 0 || !from.isValid() || !to.isValid()) {
        Prompt::information(QStringLiteral("请选择仓库和日期段。"));
        return;
    }
    // The [=] capture fixes the warehouse and dates at search time; later edits to the fields take
    // effect only on the next search.
    m_summary->setQuery([=] { return Movements::summaryQuery(kfcode, from, to); });
    m_summary->refresh();
}

void TKC_crhzFrm::searchPart()
{
    const int kfcode = m_partWarehouse->currentData().toInt();
    const QString code = m_pjcode->text().trimmed(), origin = m_parea->text().trimmed();
    // The origin is filled only by lookUp, so requiring it means a part must have been looked up
    // first; the code itself is not checked here.
    if (kfcode == 0 || origin.isEmpty()) {
        Prompt::warning(QStringLiteral("请选择仓库、配件信息。"));
        return;
    }
    m_part->setQuery([=] { return Movements::partQuery(kfcode, code, origin); });
    m_part->refresh();
}

void TKC_crhzFrm::lookUp()
{
    // An empty map means the dialog found nothing, failed, or was closed without a choice, and the
    // fields stay as they were.
    const QVariantMap chosen = pickPosition(Movements::catalogQuery(m_pjcode->text()), this);
    if (chosen.isEmpty())
        return;
    m_pjcode->setText(chosen.value(QStringLiteral("pjcode")).toString().trimmed());
    m_pjname->setText(chosen.value(QStringLiteral("pjname")).toString().trimmed());
    m_parea->setText(chosen.value(QStringLiteral("parea")).toString().trimmed());
}

// ---- 配件滞销/畅销分析 ----

TKC_zcxcxFrm::TKC_zcxcxFrm(QWidget *parent) : QWidget(parent)
{
    // Each page gets its own Fields struct, so the two tabs keep separate warehouse, date and
    // count inputs.
    m_slow = makePage(false, m_slowFields);
    m_fast = makePage(true, m_fastFields);
    m_pages = new QTabWidget;
    m_pages->addTab(m_slow, QStringLiteral("配件滞销分析"));
    m_pages->addTab(m_fast, QStringLiteral("配件畅销分析"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

ListScreen *TKC_zcxcxFrm::makePage(bool fast, Fields &f)
{
    auto *page = new ListScreen({fast ? QStringLiteral("fast-moving parts") : QStringLiteral("slow-moving parts"), QStringLiteral("查询到配件记录数："),
                                 {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"parea", "产地"}, {"qty", "库存数", true, F::Quantity},
                                  {"costprice", "成本价", true, F::Money}, {"chexing", "车型"}, {"chexi", "车系"}, {"hplace", "货位"},
                                  {"kfname", "仓库"}},
                                 QString()});
    page->setObjectName(fast ? QStringLiteral("pagefast") : QStringLiteral("pageslow"));
    page->addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    // Passes the current row's values to TXH_pjxxFrm::showFor; with no current row, nothing
    // happens. The lambda captures the page pointer, not this.
    page->addTool("tbhistory", QStringLiteral("出入明细"), [page] {
        if (page->currentRow() >= 0)
            TXH_pjxxFrm::showFor(page->model()->rowValues(page->currentRow()), page);
    });
    page->addExportTool(QStringLiteral("数据导出"));
    page->addTool("tbexit", QStringLiteral("退出查询"), [this] { close(); });
    const QDate today = QDate::currentDate();
    // The default periods are receipts from six to three months ago and issues from three months
    // ago to today.
    f.warehouse = warehouseBox("cbck");
    f.inFrom = FormGrid::dayField("dtprkfrom", today.addMonths(-6));
    f.inTo = FormGrid::dayField("dtprkto", today.addMonths(-3));
    f.outFrom = FormGrid::dayField("dtpckfrom", today.addMonths(-3));
    f.outTo = FormGrid::dayField("dtpckto", today);
    f.count = new QLineEdit;
    f.count->setObjectName(QStringLiteral("edtcl"));
    // The validator still accepts 0, but search refuses any count that is not above 0.
    f.count->setValidator(new QIntValidator(0, 999999, f.count));
    f.count->setMaximumWidth(60);
    QHBoxLayout *row = page->filters();
    addLabelled(row, QStringLiteral("仓库："), f.warehouse);
    addLabelled(row, QStringLiteral("在区间："), f.inFrom);
    addLabelled(row, QStringLiteral("至"), f.inTo);
    addLabelled(row, QStringLiteral("内入库，而在区间："), f.outFrom);
    addLabelled(row, QStringLiteral("至"), f.outTo);
    addLabelled(row, fast ? QStringLiteral("内出库次数高于") : QStringLiteral("内出库次数低于"), f.count);
    row->addWidget(new QLabel(fast ? QStringLiteral("的畅销配件。") : QStringLiteral("的滞销配件。")));
    row->addStretch();
    // Activating a row does the same as the 出入明细 tool.
    page->setActivate([page] {
        if (page->currentRow() >= 0)
            TXH_pjxxFrm::showFor(page->model()->rowValues(page->currentRow()), page);
    });
    return page;
}

void TKC_zcxcxFrm::search()
{
    // The tab that is showing decides both which filter set is read and which page receives the
    // query.
    const bool fast = m_pages->currentWidget() == m_fast;
    const Fields &f = fast ? m_fastFields : m_slowFields;
    const int kfcode = f.warehouse->currentData().toInt();
    bool whole = false;
    // whole stays false for empty or non-numeric text, which the check below refuses.
    const int count = f.count->text().trimmed().toInt(&whole);
    const QDate inFrom = FormGrid::dayOf(f.inFrom), inTo = FormGrid::dayOf(f.inTo), outFrom = FormGrid::dayOf(f.outFrom),
                outTo = FormGrid::dayOf(f.outTo);
    if (kfcode == 0 || !inFrom.isValid() || !inTo.isValid() || !outFrom.isValid() || !outTo.isValid() || !whole || count <= 0) {
        Prompt::warning(QStringLiteral("请选择仓库，日期段，输入次数。"));
        return;
    }
    ListScreen *page = fast ? m_fast : m_slow;
    // fast picks between "issued more often than count" and "issued less often than count" inside
    // slowFastQuery; all inputs are captured by value.
    page->setQuery([=] { return Movements::slowFastQuery(kfcode, inFrom, inTo, outFrom, outTo, count, fast); });
    page->refresh();
}
