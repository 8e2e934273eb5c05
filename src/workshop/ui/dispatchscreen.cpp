/*
 * Lists the open repair orders that match a filter, shows the selected order's customer fields and
 * repair items, and applies dispatch commands such as dispatch, complete, stop, resume and delete
 * to them. Picking an order row fills the detail editors and loads the order into m_seen, which
 * holds its revision and items. Edits in the item grid set m_edited. Each command sends m_seen and
 * the grid's current items to Dispatch::run; on success the stored result becomes the new m_seen.
 * While m_edited is set, live refreshes are skipped and the stale notice appears if another
 * workstation changes the order's revision.
 */
#include "workshop/ui/dispatchscreen.h"

#include "core/changewatch.h"
#include "core/connection.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "core/session.h"
#include "masterdata/employees.h"
#include "printing/ui/documentprinter.h"
#include "widgets/busyload.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/linesmodel.h"
#include "widgets/stalenotice.h"
#include "workshop/ledger.h"
#include "workshop/ui/historywindow.h"
#include "workshop/ui/labourpicker.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// These convert between RepairItem and the item grid's row maps; setTyped uses toRow and typed
// uses fromRow, so grid edits come back as RepairItem values.
constexpr auto toRow = &RepairOrders::itemRow;
constexpr auto fromRow = &RepairOrders::itemFromRow;
} // namespace

TWX_wxpgFrm::TWX_wxpgFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TWX_wxpgFrm"));
    setWindowTitle(QStringLiteral("维修派工"));
    resize(1100, 720);
    using D = Dispatch::Command;
    auto *tools = new QToolBar;
    GridView::addTool(tools, "tbrefresh", QStringLiteral("数据刷新"), [this] { refresh(); });
    GridView::addTool(tools, "tbhistory", QStringLiteral("历史档案"), [this] {
        // Opens the history only when an order is shown, passing the plate, VIN, customer and
        // contact taken from the detail editors.
        if (!currentOrder().isEmpty())
            TWX_wxdaFrm::showFor({m_detail.value("cpcode")->text(), m_detail.value("vincode")->text(),
                                  m_detail.value("khmc")->text(), m_detail.value("lxr1")->text()},
                                 this);
    });
    GridView::addTool(tools, "tbparts", QStringLiteral("查看领料"), [this] { showParts(); });
    GridView::addTool(tools, "tbadd", QStringLiteral("项目增加"), [this] { addItems(); });
    GridView::addTool(tools, "tbdispatch", QStringLiteral("维修派工"), [this] { command(Dispatch::Command::DispatchAll); });
    GridView::addTool(tools, "tbfinish", QStringLiteral("维修竣工"), [this] { command(Dispatch::Command::CompleteAll); });
    GridView::addTool(tools, "tbprint", QStringLiteral("派工打印"), [this] { printSlip(); });
    GridView::addTool(tools, "tbexit", QStringLiteral("退出派工"), [this] { reject(); });

    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("edtfilter"));
    m_filter->setPlaceholderText(QStringLiteral("查询条件可以是维修单号或车牌号"));
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("查询条件：")));
    filterRow->addWidget(m_filter, 1);

    auto *detail = new QGroupBox(QStringLiteral("客户详细信息"));
    QList<QPair<QString, QWidget *>> fields;
    // Each column name becomes the key in m_detail, and showCurrent reads the same name from the
    // orders model, so each name here must be a column of the open-orders query.
    for (const auto &[column, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"wx_no", "维修单号："}, {"cpcode", "车辆牌照："}, {"khmc", "客户名称："}, {"kaddress", "客户地址："},
             {"lxr1", "联系人："},    {"lxphone1", "联系电话："}, {"kpostalcode", "邮政编码："}, {"motorman", "送车来人："},
             {"vincode", "底盘号码："}, {"fdjcode", "发动机号："}, {"wxcolor", "车辆颜色："}, {"model", "车辆型号："}}) {
        QLineEdit *e = FormGrid::readOnly(QString(), column);
        m_detail.insert(QString::fromLatin1(column), e);
        fields << qMakePair(QString::fromUtf8(caption), static_cast<QWidget *>(e));
    }
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->addLayout(FormGrid::rows(fields, 4));

    m_orders = new RowsModel({{"wx_no", "维修单号"}, {"cpcode", "车牌号"}, {"khmc", "客户名称"}, {"wx_date", "接待日期"},
                              {"wxjd", "维修进度"}, {"flmc", "维修分类"}, {"ywflmc", "业务类别"}},
                             this);
    m_orderGrid = new QTableView;
    m_orderGrid->setObjectName(QStringLiteral("dbgorders"));
    GridView::setup(m_orderGrid, m_orders);

    using F = RowsModel::Format;
    m_items = new LinesModel({{"xmdm", "项目代码"}, {"xmmc", "维修项目名称", true}, {"man_haur", "工时", true, F::Quantity},
                              {"wxgsjine", "金额", false, F::Money}, {"wx_man", "维修人", true}, {"dxwxjd", "单项进度"},
                              {"wxpg_date", "派工时间"}, {"wxwg_date", "完工时间"}},
                             this);
    // Progress in colour: not dispatched or stopped red, working blue, done green.
    m_items->setRowColour([](const QVariantMap &r) {
        const QString s = r.value("dxwxjd").toString().trimmed();
        return s == RepairOrders::itemWorking ? QColor(Qt::blue) : s == RepairOrders::finished ? QColor(0, 128, 0) : QColor(Qt::red);
    });
    m_itemGrid = new QTableView;
    m_itemGrid->setObjectName(QStringLiteral("dbgitems"));
    GridView::setupLines(m_itemGrid, m_items);
    // 维修人 from the employees, as on the repair order (free text still goes).
    GridView::setChoices(m_itemGrid, 4, [] { return Employees::names(Connection::database()); });
    GridView::enterMovesOn(m_itemGrid);
    m_itemGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_itemGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *add = new QAction(QStringLiteral("增加维修项目"), this);
    add->setObjectName(QStringLiteral("mnadd"));
    connect(add, &QAction::triggered, this, &TWX_wxpgFrm::addItems);
    m_itemGrid->addAction(add);
    for (const auto &[name, caption, cmd] : std::initializer_list<std::tuple<const char *, const char *, D>>{
             {"mndelete", "删除维修项目", D::DeleteItem}, {"mndispatch", "单项派工", D::DispatchItem},
             {"mnfinish", "单项竣工", D::CompleteItem},    {"mndispatchall", "完全派工", D::DispatchAll},
             {"mnfinishall", "完全竣工", D::CompleteAll},  {"mnresume", "复修", D::ResumeItem},
             {"mnstop", "停工", D::StopItem}}) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        // The command is copied so that each action's lambda captures its own value.
        const D c = cmd;
        connect(a, &QAction::triggered, this, [this, c] { command(c); });
        m_itemGrid->addAction(a);
    }
    auto *ordersBox = new QGroupBox(QStringLiteral("客户信息"));
    (new QVBoxLayout(ordersBox))->addWidget(m_orderGrid);
    auto *itemsBox = new QGroupBox(QStringLiteral("维修信息（单击右键调出菜单）"));
    (new QVBoxLayout(itemsBox))->addWidget(m_itemGrid);
    // The check queries the stored revision and shows the notice only while unsaved edits exist
    // for a shown order whose revision differs from the one loaded.
    m_stale = new StaleNotice([this] {
        return m_edited && !currentOrder().isEmpty() && RepairOrders::revision(Connection::database(), currentOrder()) != m_seen.rev;
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_stale);
    layout->addLayout(filterRow);
    layout->addWidget(detail);
    layout->addWidget(ordersBox, 2);
    layout->addWidget(itemsBox, 2);

    BusyLoad::onTyped(m_filter, [this] { refresh(); }, [this] { m_orderGrid->setFocus(); });
    connect(m_orderGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TWX_wxpgFrm::showCurrent);
    connect(m_items, &LinesModel::edited, this, &TWX_wxpgFrm::itemEdited);
    // Any change reported by ChangeWatch reloads the list through liveRefresh, which does nothing
    // while edits are pending.
    connect(ChangeWatch::instance(), &ChangeWatch::changed, this, &TWX_wxpgFrm::liveRefresh);
    refresh();
}

void TWX_wxpgFrm::liveRefresh()
{
    if (m_edited)
        return; // the notice speaks; the operator's changes are not thrown away
    const QString order = currentOrder();
    // Both the order number and the item row are taken before the reload, because the reload
    // resets the selection and the items.
    const int itemRow = m_itemGrid->currentIndex().row();
    try {
        const auto [sql, values] = RepairOrders::openOrdersQuery(m_filter->text());
        BusyLoad::run(m_orders, m_orderGrid, Connection::database(), sql, values);
    } catch (const SqlError &) {
        // A failed query leaves the screen as it was; the next change notification tries again.
        return; // tried again at the next change
    }
    // The first row is the default, and the previously shown order wins if it is still listed. For
    // example, if the order now sits on row 3, row becomes 3; if it has left the list, row 0 is
    // chosen.
    int row = m_orders->rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < m_orders->rowCount(); ++r)
        if (m_orders->value(r, QStringLiteral("wx_no")).toString().trimmed() == order)
            row = r;
    // Setting the same row again would not emit currentRowChanged, so showCurrent is called
    // directly to reload that order's items.
    if (row >= 0 && row == m_orderGrid->currentIndex().row())
        showCurrent(); // the same row: its items as they are now
    else if (row >= 0)
        m_orderGrid->setCurrentIndex(m_orders->index(row, 0));
    else
        showCurrent();
    // The item row is restored only if the reloaded items still have that many rows.
    if (itemRow >= 0 && itemRow < m_items->rowCount())
        m_itemGrid->setCurrentIndex(m_items->index(itemRow, 0));
}

// This reads the detail editor, so it stays empty until showCurrent fills it; every action checks
// for that empty value first.
QString TWX_wxpgFrm::currentOrder() const { return m_detail.value("wx_no")->text().trimmed(); }

void TWX_wxpgFrm::refresh()
{
    try {
        const auto [sql, values] = RepairOrders::openOrdersQuery(m_filter->text());
        BusyLoad::run(m_orders, m_orderGrid, Connection::database(), sql, values);
    } catch (const SqlError &) {
        m_orders->clear();
        Prompt::information(QStringLiteral("查询失败。"));
    }
    // Selecting row 0 fills the details through the currentRowChanged connection. With no rows,
    // showCurrent is called directly to clear the details and items.
    if (m_orders->rowCount() > 0)
        m_orderGrid->setCurrentIndex(m_orders->index(0, 0));
    else
        showCurrent();
}

void TWX_wxpgFrm::showCurrent()
{
    const int row = m_orderGrid->currentIndex().row();
    // The details are filled before loading, because currentOrder() reads the wx_no editor filled
    // here.
    for (auto it = m_detail.begin(); it != m_detail.end(); ++it)
        it.value()->setText(row < 0 ? QString() : m_orders->value(row, it.key()).toString().trimmed());
    // m_seen is reset first, so a failed load leaves the grid with no items and no revision
    // instead of the previous order's items.
    m_seen = {};
    m_edited = false;
    m_stale->hide();
    if (row >= 0) {
        try {
            m_seen = RepairOrders::loaded(Connection::database(), currentOrder());
        } catch (const SqlError &) {
            Prompt::information(QStringLiteral("查询失败。"));
        }
    }
    m_items->setTyped(m_seen.items, toRow);
}

void TWX_wxpgFrm::itemEdited(int row, const QString &field)
{
    m_edited = true;
    // Leaving 工时: the amount at the row's own rate.
    if (field == QLatin1String("man_haur")) {
        const QVariantMap r = m_items->row(row);
        // The amount uses the row's own gsfl rate, carried in the row map, not the order's rate.
        m_items->setValue(row, "wxgsjine", RepairOrders::itemAmount(r.value("man_haur").toDouble(), r.value("gsfl").toDouble()));
    }
}

void TWX_wxpgFrm::command(Dispatch::Command c)
{
    using D = Dispatch::Command;
    if (currentOrder().isEmpty())
        return;
    if (c == D::CompleteAll && !Prompt::confirm(QStringLiteral("确定全部竣工吗？")))
        return;
    // Deleting needs a selected item and a confirmation; the other single-item commands receive
    // row -1 when nothing is selected, and Dispatch::run decides what that means.
    if (c == D::DeleteItem && (m_itemGrid->currentIndex().row() < 0 || !Prompt::confirm(QStringLiteral("确实删除吗？"))))
        return;
    const int row = m_itemGrid->currentIndex().row();
    // The revision in m_seen lets the write detect another workstation's change. The grid's items
    // carry unsaved hours, workers and added rows.
    const Dispatch::Result r = Dispatch::run(Connection::database(), currentOrder(), m_seen, m_items->typed(fromRow), row, c,
                                             QDateTime::currentDateTime(), Session::instance().currentOperatorName);
    if (!r.ok) {
        // A failure may come without a message, and then nothing is prompted.
        if (!r.message.isEmpty())
            Prompt::information(r.message);
        // On a revision clash, the order is reloaded and the operator's unsaved edits are
        // discarded.
        if (r.moved)
            showCurrent(); // the order as the other workstation left it
        if (row >= 0 && row < m_items->rowCount())
            m_itemGrid->setCurrentIndex(m_items->index(row, 0));
        return;
    }
    if (r.orderFinished) {
        // Once the order is finished it no longer matches the open-orders query, so the whole list
        // is reloaded and the first remaining order is selected.
        refresh(); // the order leaves the list
        return;
    }
    // The stored order becomes the new baseline, so the next command and the stale check compare
    // against its revision.
    m_seen = r.stored;
    m_edited = false;
    m_items->setTyped(m_seen.items, toRow);
    if (row >= 0 && row < m_items->rowCount())
        m_itemGrid->setCurrentIndex(m_items->index(row, 0));
}

void TWX_wxpgFrm::addItems()
{
    if (currentOrder().isEmpty())
        return;
    // Added rows take the order's own rate and are written by the next command.
    const double rate = m_orders->value(m_orderGrid->currentIndex().row(), QStringLiteral("gsfl")).toDouble();
    TWX_wxxmlbFrm picker(
        [this, rate](const QVariantMap &item) {
            QList<RepairItem> items = m_items->typed(fromRow);
            const int row = RepairOrders::addItem(items, m_itemGrid->currentIndex().row(), item, rate);
            // When addItem returns a negative row, the item is refused and the picker callback
            // returns false; the grid is left unchanged.
            if (row < 0)
                return false;
            m_items->setTyped(items, toRow);
            m_itemGrid->setCurrentIndex(m_items->index(row, 0));
            // Added rows exist only in the grid until the next command sends them, so the flag
            // also holds off live refreshes that would drop them.
            m_edited = true; // written by the next command
            return true;
        },
        this);
    picker.exec();
}

void TWX_wxpgFrm::printSlip()
{
    if (currentOrder().isEmpty())
        return;
    Report::DataSets data;
    try {
        // A read failure stops before printing, so a partial slip is never offered.
        data = Printing::repairData(Connection::database(), currentOrder());
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("打印失败：单据读取失败。"));
        return;
    }
    DocumentPrinter::printOrOfferPreview(QStringLiteral("派工单"), data, {}, this);
}

void TWX_wxpgFrm::showParts()
{
    if (currentOrder().isEmpty())
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TWX_pgllFrm"));
    dialog.setWindowTitle(QStringLiteral("领料明细"));
    dialog.resize(760, 400);
    // The model is parented to the stack dialog and goes away with it when this method returns.
    auto *model = new RowsModel(Ledger::partColumns(), &dialog);
    model->setTotalsRow(true);
    try {
        model->setRows(Ledger::partFields(), Ledger::parts(Connection::database(), currentOrder()));
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    auto *grid = new QTableView;
    grid->setObjectName(QStringLiteral("dbgll"));
    GridView::setup(grid, model);
    auto *layout = new QVBoxLayout(&dialog);
    // The header takes its values from the detail editors, so it matches what the screen shows
    // rather than a fresh read.
    layout->addWidget(new QLabel(QStringLiteral("维修单号：%1    车牌号：%2    客户名称：%3")
                                     .arg(currentOrder(), m_detail.value("cpcode")->text(), m_detail.value("khmc")->text())));
    layout->addWidget(grid);
    dialog.exec();
}
