/*
 * Runs the repair ledger list. The filter widgets are gathered into a LedgerFilter, which search
 * hands to ListScreen as the query. Rows are coloured by their wxjd state, and a tab panel below
 * the list shows the current order's items and parts. The toolbar actions open the workshop
 * screens for the current order and bring the list up to date afterwards, by passing search or
 * showCurrent as a callback or by calling search once the screen closes. Actions that depend on an
 * order's state read wx_receive again instead of using the row on screen.
 */
#include "workshop/ui/ledgerscreen.h"

#include "admin/permissions.h"
#include "admin/systemsettings.h"
#include "core/colortext.h"
#include "core/connection.h"
#include "core/prompt.h"
#include "masterdata/parties.h"
#include "sales/ui/requisitionscreens.h"
#include "widgets/busyload.h"
#include "widgets/gridview.h"
#include "widgets/screenregistry.h"
#include "widgets/shellopen.h"
#include "widgets/formgrid.h"
#include "workshop/ledger.h"
#include "workshop/repairorders.h"
#include "workshop/ui/repairorderscreen.h"
#include "workshop/ui/settlementscreen.h"

#include <QAction>
#include <QDialog>

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

namespace {
// Turns a colour setting into an RGB integer, or gives the fallback when ColorText::toRgb does not
// accept the text, for example when the setting is blank.
int rgbOf(const QString &text, int fallback)
{
    unsigned rgb = 0;
    return ColorText::toRgb(text, &rgb) ? int(rgb) : fallback;
}
} // namespace

TWX_ywcxFrm::TWX_ywcxFrm(QWidget *parent) : ListScreen(Ledger::list(), parent)
{
    grid()->setObjectName(QStringLiteral("dbgwxd"));
    SystemSettings settings;
    try {
        // If the settings cannot be read, the defaults stay in place and the screen still opens
        // with them.
        settings = Settings::read(Connection::database());
    } catch (const SqlError &) {
    }
    // Adds a labelled line edit to the filter bar, capped at the given width (90 unless another is
    // passed); Enter in it starts a search.
    auto text = [this](const char *name, const QString &label, int width = 90) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(width);
        filters()->addWidget(new QLabel(label));
        filters()->addWidget(e);
        connect(e, &QLineEdit::returnPressed, this, &TWX_ywcxFrm::search);
        return e;
    };
    m_wxNo = text("edtwxno", QStringLiteral("维修单号："), 110);
    m_plate = text("edtcpcode", QStringLiteral("车牌号："));
    filters()->addWidget(new QLabel(QStringLiteral("维修分类：")));
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("cbflmc"));
    // An empty first entry comes before the categories read from wxdfl, and it is the one shown at
    // first. If that read fails, the empty entry is the only one.
    m_category->addItem(QString());
    try {
        for (const QVariantList &r : Sql::rows(Connection::database(), QStringLiteral("SELECT flmc FROM wxdfl ORDER BY id")))
            m_category->addItem(r.at(0).toString().trimmed());
    } catch (const SqlError &) {
    }
    filters()->addWidget(m_category);
    m_model = text("edtmodel", QStringLiteral("车型："));
    m_vin = text("edtvin", QStringLiteral("VIN码："));
    m_customer = text("edtkhmc", QStringLiteral("客户名称："));
    // The look-back in days comes from the tzts setting, or 30 when that is blank. For example "7"
    // starts the range a week before today. Text that QString::toInt cannot read gives 0, which
    // starts the range today.
    const int days = settings.tzts.trimmed().isEmpty() ? 30 : settings.tzts.trimmed().toInt();
    m_from = FormGrid::dayField("dtpfrom", QDate::currentDate().addDays(-days));
    m_to = FormGrid::dayField("dtpto", QDate::currentDate());
    filters()->addWidget(new QLabel(QStringLiteral("接待日期：")));
    filters()->addWidget(m_from);
    filters()->addWidget(new QLabel(QStringLiteral("至")));
    filters()->addWidget(m_to);
    // The state boxes in the colours the rows take.
    const int inRepair = rgbOf(settings.zx, 0x0000FF), settled = rgbOf(settings.yj, 0x008000), voided = rgbOf(settings.zf, 0xFF0000);
    auto state = [this](const char *name, const QString &caption, int rgb) {
        auto *b = new QCheckBox(caption);
        b->setObjectName(QString::fromLatin1(name));
        b->setChecked(true);
        // The colour is written as six zero-padded hex digits; the default for 已结, 0x008000, gives
        // "color: #008000".
        b->setStyleSheet(QStringLiteral("color: #%1").arg(rgb, 6, 16, QLatin1Char('0')));
        filters()->addWidget(b);
        // Every toggle of a state box runs a new search at once.
        connect(b, &QCheckBox::toggled, this, &TWX_ywcxFrm::search);
        return b;
    };
    m_inRepair = state("chczx", QStringLiteral("在修"), inRepair);
    m_settled = state("chcyj", QStringLiteral("已结"), settled);
    m_voided = state("chczf", QStringLiteral("作废"), voided);
    filters()->addStretch();
    // The three colours are captured by value when the screen is built. Any state other than the
    // three named here returns -1, which the parts grid below also uses for rows it leaves
    // uncoloured.
    model()->setRowColour([=](const RowStore &s, int row) {
        const QString st = s.value(row, s.fieldIndex(QStringLiteral("wxjd"))).toString().trimmed();
        if (st == RepairOrders::inRepair)
            return inRepair;
        if (st == QStringLiteral("已结"))
            return settled;
        if (st == RepairOrders::voided)
            return voided;
        return -1;
    });

    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbjdpg", QStringLiteral("接待派工"), [this] { receive(); });
    addTool("tbll", QStringLiteral("维修领料"), [this] { requisition(); });
    addTool("tbtl", QStringLiteral("维修退料"), [this] { returnParts(); });
    addTool("tbjs", QStringLiteral("维修结算"), [this] { settle(); });
    addTool("wxdpg", QStringLiteral("维修派工"), [this] {
        // The dispatch screen; what it changed shows here afterwards.
        std::unique_ptr<QWidget> w(Screens::create(QStringLiteral("TWX_wxpgFrm"), this));
        if (auto *dialog = qobject_cast<QDialog *>(w.get()))
            dialog->exec();
        search();
    });
    addTool("tbck", QStringLiteral("单据查看"), [this] { viewSettled(); });
    addTool("tbview", QStringLiteral("查看维修单"), [this] { viewCurrent(); });
    addTool("tbzf", QStringLiteral("单据作废"), [this] { voidCurrent(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出台账"));
    auto *chatAction = new QAction(QStringLiteral("QQ联系"), this);
    chatAction->setObjectName(QStringLiteral("mnchat"));
    connect(chatAction, &QAction::triggered, this, &TWX_ywcxFrm::chat);
    // The chat action appears only in the order grid's right-click menu.
    grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid()->addAction(chatAction);

    // Below: the current order's items and its parts with 领料合计, returns in red.
    m_items = new RowsModel(Ledger::itemColumns(), this);
    m_parts = new RowsModel(Ledger::partColumns(), this);
    // The totals row carries 领料合计 under the parts.
    m_parts->setTotalsRow(true);
    // A negative value in the fourth column turns the row red; every other row gets -1.
    m_parts->setRowColour([](const RowStore &s, int row) { return s.value(row, 3).toDouble() < 0 ? 0xFF0000 : -1; });
    auto *itemGrid = new QTableView;
    itemGrid->setObjectName(QStringLiteral("dbgxm"));
    GridView::setup(itemGrid, m_items);
    auto *partGrid = new QTableView;
    partGrid->setObjectName(QStringLiteral("dbgll"));
    GridView::setup(partGrid, m_parts);
    m_panel = new QTabWidget;
    m_panel->addTab(itemGrid, QStringLiteral("维修项目"));
    m_panel->addTab(partGrid, QStringLiteral("维修材料"));
    m_panel->setMaximumHeight(220);
    addPanel(m_panel);
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TWX_ywcxFrm::showCurrent);
    // Other workstations' orders, dispatch and parts show as they happen; the open order's items too.
    setLive(QStringLiteral("wx_no"));
    // After each refresh the panel is refilled only while it is visible. search hides it, so after
    // a new search it stays hidden until a current row brings it back.
    connect(this, &ListScreen::refreshed, this, [this] {
        if (m_panel->isVisible())
            showCurrent();
    });
    search();
}

QString TWX_ywcxFrm::currentOrder() const { return current(QStringLiteral("wx_no")).toString().trimmed(); }

void TWX_ywcxFrm::search()
{
    // Both date fields must hold valid dates before any query is built.
    if (!m_from->date().isValid() || !m_to->date().isValid()) {
        Prompt::information(QStringLiteral("请选择查询的日期段。"));
        return;
    }
    LedgerFilter f;
    f.wxNo = m_wxNo->text();
    f.plate = m_plate->text();
    f.category = m_category->currentText();
    f.model = m_model->text();
    f.vin = m_vin->text();
    f.customer = m_customer->text();
    f.from = m_from->date();
    f.to = m_to->date();
    f.inRepair = m_inRepair->isChecked();
    f.settled = m_settled->isChecked();
    f.voided = m_voided->isChecked();
    // The filter is captured by value, so later refreshes run the same query until the next
    // search, even if the fields are edited in the meantime.
    setQuery([f] { return Ledger::query(f); });
    refresh();
    // When an order number was given, the status line adds a note that the search is by order
    // number and is not limited to reception dates.
    if (!f.wxNo.trimmed().isEmpty())
        setStatus(Lists::statusText(definition(), model()->rowCount()) + QStringLiteral("（按维修单号查询，不限接待日期）"));
    // Hidden after every search; showCurrent shows it again once a current order loads.
    m_panel->hide();
}

void TWX_ywcxFrm::showCurrent()
{
    const QString wxNo = currentOrder();
    // A row without an order number, or no current row at all, hides the panel.
    if (wxNo.isEmpty()) {
        m_panel->hide();
        return;
    }
    try {
        const auto [sql, values] = Ledger::itemsQuery(wxNo);
        m_items->load(Connection::database(), sql, values);
        m_parts->setRows(Ledger::partFields(), Ledger::parts(Connection::database(), wxNo));
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    m_panel->show();
}

void TWX_ywcxFrm::receive()
{
    // New mode with no order number; each save on the order screen calls search, so the new order
    // appears in the list.
    TWX_wxdFrm screen(TWX_wxdFrm::Mode::New, {}, [this] { search(); }, this);
    screen.exec();
}

void TWX_ywcxFrm::viewCurrent()
{
    const QString wxNo = currentOrder();
    if (wxNo.isEmpty())
        return;
    // View mode passes no callback, since nothing is stored from a read-only order.
    TWX_wxdFrm screen(TWX_wxdFrm::Mode::View, wxNo, {}, this);
    screen.exec();
}

std::optional<WorkshopOrder> TWX_ywcxFrm::orderInRepair()
{
    const QString wxNo = currentOrder();
    if (wxNo.isEmpty())
        return std::nullopt;
    // The order as it stands now: another workstation may have moved it on.
    QList<QVariantList> rows;
    try {
        rows = Sql::rows(Connection::database(),
                         QStringLiteral("SELECT wx_no, khmc, khcode, cpcode, vincode, wx_date, wxjd FROM wx_receive WHERE wx_no = ?"), {wxNo});
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return std::nullopt;
    }
    // A missing row gives the same refusal as any state other than 在修.
    if (rows.isEmpty() || rows.first().at(6).toString().trimmed() != RepairOrders::inRepair) {
        Prompt::information(QStringLiteral("请选择维修状态为 在修 单据。"));
        return std::nullopt;
    }
    const QVariantList &r = rows.first();
    // The six columns are taken in the order of the SELECT above. Every one is trimmed except the
    // reception date.
    return WorkshopOrder{r.at(0).toString().trimmed(), r.at(1).toString().trimmed(), r.at(2).toString().trimmed(),
                         r.at(3).toString().trimmed(), r.at(4).toString().trimmed(), r.at(5).toString()};
}

void TWX_ywcxFrm::requisition()
{
    // The requisition and return windows get showCurrent as their callback, so the parts tab shows
    // what they wrote.
    if (const auto order = orderInRepair()) {
        TXH_pjllFrm window(*order, [this] { showCurrent(); }, this);
        window.exec();
    }
}

void TWX_ywcxFrm::returnParts()
{
    if (const auto order = orderInRepair()) {
        TXH_pjtlFrm window(*order, [this] { showCurrent(); }, this);
        window.exec();
    }
}

TWX_jsdFrm *TWX_ywcxFrm::settlementScreen(QWidget *parent)
{
    const QString wxNo = currentOrder();
    QString state;
    try {
        // A failed read leaves the state empty, which the check below refuses.
        state = Sql::value(Connection::database(), QStringLiteral("SELECT wxjd FROM wx_receive WHERE wx_no = ?"), {wxNo}).toString().trimmed();
    } catch (const SqlError &) {
    }
    // A finished order is settled as well as one still in repair.
    if (wxNo.isEmpty() || (state != RepairOrders::inRepair && state != RepairOrders::finished)) {
        Prompt::information(QStringLiteral("请选择维修状态为 在修 单据。"));
        return nullptr;
    }
    // The caller owns the returned screen; settle deletes it through the unique_ptr. Null is
    // returned only after the prompt.
    return new TWX_jsdFrm(TWX_jsdFrm::Mode::Settle, wxNo, [this] { search(); }, parent);
}

void TWX_ywcxFrm::settle()
{
    std::unique_ptr<TWX_jsdFrm> screen(settlementScreen(this));
    if (screen)
        screen->exec();
}

void TWX_ywcxFrm::viewSettled()
{
    // Nothing happens unless the row on screen is 已结. This checks the list's own value and does
    // not read the order again.
    if (currentOrder().isEmpty() || current(QStringLiteral("wxjd")).toString().trimmed() != QStringLiteral("已结"))
        return;
    TWX_jsdFrm view(TWX_jsdFrm::Mode::View, currentOrder(), {}, this);
    view.exec();
}

void TWX_ywcxFrm::voidCurrent()
{
    const QString wxNo = currentOrder();
    if (wxNo.isEmpty())
        return;
    // Every check before the irreversible question; the write checks again.
    const bool may = Permissions::currentHolds(QStringLiteral("T04"));
    QString refused;
    try {
        refused = RepairOrders::voidRefusal(Connection::database(), wxNo, may);
    } catch (const SqlError &) {
        // A failed check counts as a refusal with the void failure text, so the confirmation
        // question is never asked.
        refused = QStringLiteral("作废失败。");
    }
    if (!refused.isEmpty()) {
        Prompt::information(refused);
        return;
    }
    if (!Prompt::confirm(QStringLiteral("维修单作废，将清空当前单号的维修项目信息，且不能恢复，\r\r确定作废吗？")))
        return;
    const Outcome o = RepairOrders::voidOrder(Connection::database(), wxNo, may);
    if (!o.ok)
        Prompt::information(o.message);
    // The list is searched again whether the void succeeded or not, so it shows the order's state
    // as stored.
    search();
}

void TWX_ywcxFrm::chat()
{
    QString link;
    try {
        const QVariantMap customer = Parties::read(Connection::database(), Parties::customers(), current(QStringLiteral("khcode")).toString().trimmed());
        link = Parties::chatLink(customer.value(QStringLiteral("qqcode")).toString());
    } catch (const SqlError &) {
    }
    // An empty link, whether from a failed customer read or from a customer with no usable QQ
    // number, gives the warning and opens nothing.
    if (link.isEmpty())
        Prompt::warning(QStringLiteral("QQ号不存在。"));
    else
        ShellOpen::url(link);
}
