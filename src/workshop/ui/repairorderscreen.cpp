/*
 * Runs the repair order screen and the three dialogs it opens: vehicle lookup, plate entry for a
 * vehicle that has none, and the list of open orders. TWX_wxdFrm has two modes. In View mode it
 * shows one stored order read-only. In New mode, reset starts a blank order, and load turns the
 * screen into a change of an existing order, tracked by m_modifying. order() and setOrder() copy a
 * RepairOrder between the form's fields and combos, while item lines pass through RepairItem
 * lists. save checks the order, asks, writes through RepairOrders using the revision kept in
 * m_seen, and then calls the saved callback. The snapshot taken after reset and after load lets
 * reject ask before unsaved entries are dropped.
 */
#include "workshop/ui/repairorderscreen.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "core/prompt.h"
#include "core/revision.h"
#include "core/rowsmodel.h"
#include "core/session.h"
#include "masterdata/employees.h"
#include "masterdata/parties.h"
#include "masterdata/ui/vehiclescreens.h"
#include "masterdata/vehicles.h"
#include "printing/printing.h"
#include "printing/ui/documentprinter.h"
#include "widgets/busyload.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/linesmodel.h"
#include "widgets/stalenotice.h"
#include "widgets/shellopen.h"
#include "workshop/ledger.h"
#include "workshop/ui/historywindow.h"
#include "workshop/ui/labourpicker.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Creates a line edit named after its column; edit(), the filter map and snapshot all find fields
// by that object name.
QLineEdit *lineEdit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Reads a row field as trimmed text; a field missing from the row gives an empty string.
QString text(const QVariantMap &row, const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); }
} // namespace

// ---- 车辆查询 ----

TWX_clcxFrm::TWX_clcxFrm(const QString &plate, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TWX_clcxFrm"));
    setWindowTitle(QStringLiteral("车辆查询"));
    resize(820, 480);
    QList<QPair<QString, QWidget *>> fields;
    // The six filters are stored under their object names; refresh reads every one of them and
    // passes it to the vehicle query.
    for (const auto &[name, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"edtcpcode", "车牌号码："}, {"edtfdjcode", "发动机号："}, {"edtkhcode", "客户代码："},
             {"edtkhmc", "客户名称："}, {"edtvincode", "底盘号码："}, {"edtlxr1", "联系人："}}) {
        QLineEdit *e = lineEdit(name);
        m_filters.insert(QString::fromLatin1(name), e);
        fields << qMakePair(QString::fromUtf8(caption), static_cast<QWidget *>(e));
    }
    // The plate already typed on the order starts as the plate filter, so the first search is
    // narrowed by it.
    m_filters.value("edtcpcode")->setText(plate.trimmed());
    m_model = new RowsModel({{"cpcode", "车牌号"}, {"khcode", "客户代码"}, {"khmc", "客户名称"}, {"fdjcode", "发动机号"},
                             {"vincode", "VIN码"}, {"model", "车型"}},
                            this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("dbgcar"));
    GridView::setup(m_grid, m_model);
    auto *buttons = new QHBoxLayout;
    connect(addButton(buttons, "btnadd", QStringLiteral("增加")), &QPushButton::clicked, this, &TWX_clcxFrm::addVehicle);
    buttons->addStretch();
    connect(addButton(buttons, "btnok", QStringLiteral("确定")), &QPushButton::clicked, this, &TWX_clcxFrm::choose);
    connect(addButton(buttons, "btncancel", QStringLiteral("取消")), &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(FormGrid::rows(fields, 3));
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // Typing in any filter reloads the grid; the second callback hands focus to the grid.
    for (QLineEdit *e : std::as_const(m_filters))
        BusyLoad::onTyped(e, [this] { refresh(); }, [this] { m_grid->setFocus(); });
    connect(m_grid, &QTableView::doubleClicked, this, &TWX_clcxFrm::choose);
    onEnter(m_grid, [this] { choose(); });
    refresh();
    m_filters.value("edtcpcode")->setFocus();
}

QLineEdit *TWX_clcxFrm::filter(const char *name) const { return m_filters.value(QString::fromLatin1(name)); }

void TWX_clcxFrm::refresh()
{
    RepairOrders::VehicleLookup f;
    f.plate = filter("edtcpcode")->text();
    f.engine = filter("edtfdjcode")->text();
    f.customerCode = filter("edtkhcode")->text();
    f.customerName = filter("edtkhmc")->text();
    f.vin = filter("edtvincode")->text();
    f.contact = filter("edtlxr1")->text();
    BusyLoad::fill(m_grid, m_model, RepairOrders::vehicleLookupQuery(f));
}

void TWX_clcxFrm::choose()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return;
    // The whole row is copied, so the order screen receives every column the lookup query
    // returned, not only the six shown.
    QVariantMap vehicle = m_model->rowValues(row);
    if (text(vehicle, "cpcode").isEmpty()) {
        // No plate, no order: the plate first, then the vehicle is taken with it.
        TWX_wxdcpFrm prompt(vehicle, this);
        if (prompt.exec() != QDialog::Accepted)
            return;
        // TWX_wxdcpFrm has already stored the plate through Vehicles::givePlate; here the same
        // trimmed plate goes into the row being taken.
        vehicle.insert(QStringLiteral("cpcode"), prompt.plate()->text().trimmed());
    }
    // m_chosen is set only on this accepting path, so a cancelled lookup leaves it unchanged.
    m_chosen = vehicle;
    accept();
}

void TWX_clcxFrm::addVehicle()
{
    TGX_carbjFrm editor(RecordEditor::Mode::Add, true, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    // The new vehicle is listed, ready to be taken (set quietly: typing would search again later).
    const QString plate = editor.vehicle().cpcode.trimmed();
    for (QLineEdit *e : std::as_const(m_filters)) {
        const QSignalBlocker quiet(e);
        // The plate filter gets the new plate and the customer code filter gets the owner code;
        // every other filter is cleared.
        e->setText(e == filter("edtcpcode") ? plate : e == filter("edtkhcode") ? editor.ownerCode().trimmed() : QString());
    }
    refresh();
    // A plate contained in others' lists them too: the new one is the current row.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->value(r, QStringLiteral("cpcode")).toString().trimmed() == plate)
            m_grid->setCurrentIndex(m_model->index(r, 0));
    // If several rows carry exactly the new plate, the last of them ends up current.
    m_grid->setFocus();
}

// ---- 请输入车牌号 ----

TWX_wxdcpFrm::TWX_wxdcpFrm(const QVariantMap &vehicle, QWidget *parent)
    : QDialog(parent), m_id(vehicle.value(QStringLiteral("id")).toLongLong())
{
    // m_id comes from the row's "id" field and is what givePlate uses to find the vehicle,
    // whatever the read-only fields show.
    setObjectName(QStringLiteral("TWX_wxdcpFrm"));
    setWindowTitle(QStringLiteral("请输入车牌号"));
    m_plate = lineEdit("edtcpcode");
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(FormGrid::rows({{QStringLiteral("客户名称："), FormGrid::readOnly(text(vehicle, "khmc"), "edtkhmc")},
                                      {QStringLiteral("底盘号码："), FormGrid::readOnly(text(vehicle, "vincode"), "edtvincode")},
                                      {QStringLiteral("发动机号："), FormGrid::readOnly(text(vehicle, "fdjcode"), "edtfdjcode")},
                                      {QStringLiteral("车牌号码："), m_plate}},
                                     1));
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &TWX_wxdcpFrm::confirm);
    new EnterNavigation({m_plate}, ok, this);
    m_plate->setFocus();
}

void TWX_wxdcpFrm::confirm()
{
    const Outcome o = Vehicles::givePlate(Connection::database(), m_id, m_plate->text());
    if (!o.ok) {
        // On a refused plate the dialog stays open with the cursor back in the plate field.
        Prompt::warning(o.message);
        m_plate->setFocus();
        return;
    }
    accept();
}

// ---- 维修单列表 ----

TWX_dkwxdFrm::TWX_dkwxdFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TWX_dkwxdFrm"));
    setWindowTitle(QStringLiteral("维修单列表"));
    resize(860, 480);
    m_filter = lineEdit("edtfilter");
    m_filter->setPlaceholderText(QStringLiteral("可输入 维修单号、车牌号、客户名称、拼音码  查询"));
    m_model = new RowsModel({{"wx_no", "维修单号"}, {"khmc", "客户名称"}, {"cpcode", "车牌号"}, {"model", "车型"},
                             {"wxcolor", "颜色"}, {"wx_date", "接待日期"}, {"recname", "接待人员"}, {"wxjd", "维修进度"}},
                            this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("dbgwxd"));
    GridView::setup(m_grid, m_model);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_grid, 1);
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &TWX_dkwxdFrm::choose);
    BusyLoad::onTyped(m_filter, [this] { refresh(); }, [this] { m_grid->setFocus(); });
    connect(m_grid, &QTableView::doubleClicked, this, &TWX_dkwxdFrm::choose);
    onEnter(m_grid, [this] { choose(); });
    refresh();
}

void TWX_dkwxdFrm::refresh()
{
    // The grid shows what RepairOrders::openOrdersQuery returns for the filter text.
    BusyLoad::fill(m_grid, m_model, RepairOrders::openOrdersQuery(m_filter->text()));
}

void TWX_dkwxdFrm::choose()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return;
    // The chosen number is trimmed and set only when the dialog is accepted.
    m_chosen = m_model->value(row, QStringLiteral("wx_no")).toString().trimmed();
    accept();
}

// ---- 维修单 ----

TWX_wxdFrm::TWX_wxdFrm(Mode mode, const QString &wxNo, std::function<void()> saved, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_saved(std::move(saved))
{
    setObjectName(QStringLiteral("TWX_wxdFrm"));
    setWindowTitle(QStringLiteral("维修单"));
    resize(1060, 760);
    auto *tools = new QToolBar;
    m_open = GridView::addTool(tools, "tbopen", QStringLiteral("打开单据"), [this] { openOrder(); });
    m_cancel = GridView::addTool(tools, "tbcancel", QStringLiteral("单据取消"), [this] { reset(); });
    // 完成制单 and 完成修改 both run save; setModifying shows only one of them, and save tells a new order
    // from a change by m_modifying.
    m_complete = GridView::addTool(tools, "tbcomplete", QStringLiteral("完成制单"), [this] { save(); });
    m_change = GridView::addTool(tools, "tbchange", QStringLiteral("完成修改"), [this] { save(); });
    m_print = GridView::addTool(tools, "tbprint", QStringLiteral("打印"), [this] { print(); });
    GridView::addTool(tools, "tbexit", QStringLiteral("退出制单"), [this] { reject(); });

    // Every field goes into m_edits. That lets edit(), reset's clearing pass, order() and View
    // mode's read-only pass all reach it.
    const auto field = [this](const char *column, bool readOnly = false) {
        QLineEdit *e = readOnly ? FormGrid::readOnly(QString(), column) : lineEdit(column);
        m_edits.insert(QString::fromLatin1(column), e);
        return e;
    };
    // Every combo goes into m_combos, which combo() and View mode's disabling pass rely on.
    const auto combo = [this](const char *name, bool editable) {
        auto *c = new QComboBox;
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        c->setMinimumWidth(110);
        m_combos.insert(QString::fromLatin1(name), c);
        return c;
    };

    m_state = new QLabel;
    m_state->setObjectName(QStringLiteral("labstate"));
    QFont big = m_state->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    m_state->setFont(big);
    m_state->setStyleSheet(QStringLiteral("color: #c00000"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("维修单号：")));
    top->addWidget(field("wx_no", true));
    top->addWidget(new QLabel(QStringLiteral("接待日期：")));
    top->addWidget(field("wx_date", true));
    top->addStretch();
    top->addWidget(m_state);

    // 车辆信息: the plate is typed or looked up; the rest comes with the vehicle.
    QLineEdit *plate = field("cpcode");
    plate->setPlaceholderText(QStringLiteral("点击查询车辆"));
    auto *lookup = new QToolButton;
    lookup->setObjectName(QStringLiteral("btncpcode"));
    lookup->setText(QStringLiteral("…"));
    lookup->setToolTip(QStringLiteral("点击查询车辆"));
    connect(lookup, &QToolButton::clicked, this, &TWX_wxdFrm::lookUpVehicle);
    onEnter(plate, [this] { lookUpVehicle(); });
    // A plate typed over a looked-up vehicle is another vehicle: what came with the old one goes.
    connect(plate, &QLineEdit::textEdited, this, [this] {
        // khcode is filled only when a vehicle was taken or an order loaded. Typing over an
        // unlooked-up plate therefore keeps the other fields.
        if (!edit("khcode")->text().isEmpty())
            clearVehicle();
    });
    auto *plateBox = new QWidget;
    auto *plateRow = new QHBoxLayout(plateBox);
    plateRow->setContentsMargins(0, 0, 0, 0);
    plateRow->addWidget(plate, 1);
    plateRow->addWidget(lookup);
    auto *vehicleBox = new QGroupBox(QStringLiteral("车辆信息"));
    vehicleBox->setLayout(FormGrid::rows({{QStringLiteral("车牌号："), plateBox},
                                          {QStringLiteral("VIN码："), field("vincode", true)},
                                          {QStringLiteral("发动机号："), field("fdjcode", true)},
                                          {QStringLiteral("颜色："), field("wxcolor", true)},
                                          {QStringLiteral("车型："), field("model", true)},
                                          {QStringLiteral("品牌："), field("pinpai", true)}},
                                         2));

    QLineEdit *qq = field("qq");
    auto *chat = new QPushButton(QStringLiteral("联系"));
    chat->setObjectName(QStringLiteral("btnchat"));
    chat->setAutoDefault(false);
    connect(chat, &QPushButton::clicked, this, [this] {
        const QString link = Parties::chatLink(edit("qq")->text());
        if (link.isEmpty())
            Prompt::warning(QStringLiteral("QQ号不存在。"));
        else
            ShellOpen::url(link);
    });
    auto *qqBox = new QWidget;
    auto *qqRow = new QHBoxLayout(qqBox);
    qqRow->setContentsMargins(0, 0, 0, 0);
    qqRow->addWidget(qq, 1);
    qqRow->addWidget(chat);
    auto *customerBox = new QGroupBox(QStringLiteral("客户信息"));
    customerBox->setLayout(FormGrid::rows({{QStringLiteral("客户代码："), field("khcode", true)},
                                           {QStringLiteral("客户名称："), field("khmc")},
                                           {QStringLiteral("客户地址："), field("kaddress")},
                                           {QStringLiteral("联系人："), field("lxr1")},
                                           {QStringLiteral("联系电话："), field("lxphone1")},
                                           {QStringLiteral("联系QQ号："), qqBox}},
                                          2));

    QComboBox *fuel = combo("cbyxyl", false);
    // The empty first entry lets the fuel level stay unset.
    fuel->addItems({QString(), QStringLiteral("空"), QStringLiteral("1/4"), QStringLiteral("1/2"), QStringLiteral("3/4"), QStringLiteral("满")});
    QComboBox *standard = combo("cbsfbz", false);
    // QComboBox::activated fires only on the user's choice. The rate therefore changes when the
    // operator picks a standard, not when setOrder selects one from a loaded order.
    connect(standard, &QComboBox::activated, this, &TWX_wxdFrm::chooseStandard);
    auto *otherBox = new QGroupBox(QStringLiteral("其它信息"));
    otherBox->setLayout(FormGrid::rows({{QStringLiteral("上次里程："), field("sclc", true)},
                                        {QStringLiteral("本次里程："), field("bclc")},
                                        {QStringLiteral("油量："), fuel},
                                        {QStringLiteral("送车来人："), field("motorman")},
                                        {QStringLiteral("证件号码："), field("papercode")},
                                        {QStringLiteral("维修分类："), combo("cbflmc", false)},
                                        {QStringLiteral("收费标准："), standard},
                                        {QStringLiteral("接待人员："), field("recname", true)},
                                        {QStringLiteral("业务人员："), combo("cbywname", true)}},
                                       3));

    using F = RowsModel::Format;
    m_items = new LinesModel({{"xmdm", "项目代码"}, {"xmmc", "维修项目名称", true}, {"man_haur", "工时", true, F::Quantity},
                              {"wxgsjine", "金额", false, F::Money}, {"wx_man", "维修人", true}, {"wxpg_date", "派工时间"},
                              {"wxwg_date", "完工时间"}, {"wxremark", "备注", true}},
                             this);
    m_itemGrid = new QTableView;
    m_itemGrid->setObjectName(QStringLiteral("dbgxm"));
    m_itemGrid->setToolTip(QStringLiteral("Insert 添加维修项目，单击右键调出菜单"));
    GridView::setupLines(m_itemGrid, m_items);
    // AnyKeyPressed lets typing start editing a cell straight away, without a double click first.
    m_itemGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The fifth column, 维修人, offers employee names through the function given.
    GridView::setChoices(m_itemGrid, 4, [] { return Employees::names(Connection::database()); });
    GridView::enterMovesOn(m_itemGrid);
    m_itemGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const auto &[name, caption, action] : std::initializer_list<std::tuple<const char *, const char *, void (TWX_wxdFrm::*)()>>{
             {"mnadd", "添加维修项目", &TWX_wxdFrm::addItems},
             {"mndelete", "删除维修项目", &TWX_wxdFrm::removeItem},
             {"mnrate", "重置工时费", &TWX_wxdFrm::resetRates}}) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        // Each menu entry calls its member function; the table's third element is a pointer to it.
        connect(a, &QAction::triggered, this, action);
        m_itemGrid->addAction(a);
    }
    // Insert adds items as the menu does.
    if (QAction *add = findChild<QAction *>(QStringLiteral("mnadd"))) {
        add->setShortcut(Qt::Key_Insert);
        add->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // Leaving 工时: the amount at the row's own rate.
    connect(m_items, &LinesModel::edited, this, [this](int row, const QString &f) {
        const QVariantMap r = m_items->row(row);
        // Only rows with a project code are recomputed, and they use the row's own gsfl, not
        // m_rate. A row stored at rate 50 keeps using 50 even after the standard is switched to
        // one at 60, until 重置工时费.
        if (f == QLatin1String("man_haur") && !r.value("xmdm").toString().trimmed().isEmpty())
            m_items->setValue(row, "wxgsjine", RepairOrders::itemAmount(r.value("man_haur").toDouble(), r.value("gsfl").toDouble()));
    });
    m_parts = new RowsModel(Ledger::partColumns(), this);
    m_parts->setTotalsRow(true);
    auto *partGrid = new QTableView;
    partGrid->setObjectName(QStringLiteral("dbgll"));
    GridView::setup(partGrid, m_parts);
    auto *lines = new QTabWidget;
    auto *itemPage = new QWidget;
    auto *itemLayout = new QVBoxLayout(itemPage);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    itemLayout->addWidget(m_itemGrid);
    auto *hint = new QLabel(QStringLiteral("按 Insert 添加维修项目，单击右键调出菜单"));
    hint->setObjectName(QStringLiteral("labhint"));
    hint->setStyleSheet(QStringLiteral("color: gray"));
    itemLayout->addWidget(hint);
    lines->addTab(itemPage, QStringLiteral("维修项目明细"));
    lines->addTab(partGrid, QStringLiteral("维修材料明细"));

    auto *reception = new QWidget;
    auto *receptionLayout = new QVBoxLayout(reception);
    auto *groups = new QHBoxLayout;
    groups->addWidget(vehicleBox);
    groups->addWidget(customerBox);
    receptionLayout->addLayout(groups);
    receptionLayout->addWidget(otherBox);
    receptionLayout->addWidget(lines, 1);
    m_historyPage = new QWidget;
    new QVBoxLayout(m_historyPage);
    m_pages = new QTabWidget;
    m_pages->addTab(reception, QStringLiteral("维修接待"));
    m_pages->addTab(m_historyPage, QStringLiteral("维修档案"));
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        // Page 1 is 维修档案; the history is rebuilt each time that tab is opened.
        if (page == 1)
            showHistory();
    });

    // An order opened for a change that another workstation changes meanwhile says so at once.
    m_stale = new StaleNotice([this] {
        const QString wxNo = edit("wx_no")->text().trimmed();
        // True only while an existing order is open for a change and its stored revision differs
        // from the one in m_seen. A blank new order never raises the notice.
        return m_modifying && !wxNo.isEmpty() && RepairOrders::revision(Connection::database(), wxNo) != m_seen.rev;
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_stale);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    // Enter moves through the reception fields.
    new EnterNavigation({edit("khmc"), edit("kaddress"), edit("lxr1"), edit("lxphone1"), edit("qq"), edit("bclc"), fuel,
                         edit("motorman"), edit("papercode"), m_combos.value("cbflmc"), standard, m_combos.value("cbywname"), m_itemGrid},
                        nullptr, this);

    // View mode hides every editing action and the lookup button, makes all fields read-only,
    // disables the combos and loads the order. New mode hides print and starts a blank order.
    if (m_mode == Mode::View) {
        for (QAction *a : {m_open, m_cancel, m_complete, m_change})
            a->setVisible(false);
        lookup->hide();
        for (QLineEdit *e : std::as_const(m_edits))
            e->setReadOnly(true);
        for (QComboBox *c : std::as_const(m_combos))
            c->setEnabled(false);
        m_itemGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_itemGrid->setContextMenuPolicy(Qt::NoContextMenu);
        load(wxNo);
    } else {
        m_print->setVisible(false);
        reset();
    }
}

QLineEdit *TWX_wxdFrm::edit(const char *column) const { return m_edits.value(QString::fromLatin1(column)); }
QComboBox *TWX_wxdFrm::combo(const char *name) const { return m_combos.value(QString::fromLatin1(name)); }
QString TWX_wxdFrm::stateText() const { return m_state->text(); }

void TWX_wxdFrm::reset()
{
    // Back to the reception page, so the history page is never left showing a former vehicle.
    m_pages->setCurrentIndex(0);
    for (QLineEdit *e : std::as_const(m_edits))
        e->clear();
    // Each list is rebuilt as an empty first entry followed by the query's values, with the empty
    // entry chosen.
    const auto fill = [this](const char *name, const QString &sql) {
        QComboBox *c = combo(name);
        c->clear();
        c->addItem(QString());
        c->addItems(FormGrid::choices(sql));
        c->setCurrentIndex(0);
    };
    fill("cbflmc", QStringLiteral("SELECT flmc FROM wxdfl ORDER BY id"));
    fill("cbsfbz", QStringLiteral("SELECT sfbzmc FROM gssfbz ORDER BY id"));
    fill("cbywname", QStringLiteral("SELECT ryname FROM employee ORDER BY rycode"));
    // The salesperson combo is editable, so its text is also cleared after filling.
    combo("cbywname")->setCurrentText(QString());
    combo("cbyxyl")->setCurrentIndex(0);
    // Until a standard is chosen the rate is 0, and items added in the meantime are priced at it.
    m_rate = 0;
    m_ywflmc.clear();
    m_gzbj = 0;
    edit("recname")->setText(Session::instance().currentOperatorName);
    // A provisional number: the final one is drawn when the order is stored.
    try {
        // If no number can be drawn, the field stays empty.
        edit("wx_no")->setText(DocumentNumbers::next(Connection::database(), QStringLiteral("WX")));
    } catch (const SqlError &) {
    }
    edit("wx_date")->setText(DateFmt::stampOf(QDateTime::currentDateTime()));
    m_items->clear();
    m_parts->clear();
    // Back to the 新建 state, which also hides the stale notice.
    setModifying(false);
    edit("cpcode")->setFocus();
    // The baseline for reject: anything that differs from this counts as unsaved.
    m_clean = snapshot();
}

void TWX_wxdFrm::setModifying(bool on)
{
    m_modifying = on;
    // Switching state hides any stale notice left from the previous order.
    if (m_stale)
        m_stale->hide();
    // The state label and the choice between 完成制单 and 完成修改 change only in New mode; View mode's
    // label is the stored state set by load.
    if (m_mode == Mode::New) {
        m_state->setText(on ? QStringLiteral("修改") : QStringLiteral("新建"));
        m_complete->setVisible(!on);
        m_change->setVisible(on);
    }
}

void TWX_wxdFrm::clearVehicle()
{
    // The plate stays as typed, along with the reception fields and combos not listed here.
    for (const char *c : {"vincode", "fdjcode", "wxcolor", "model", "pinpai", "khcode", "khmc", "kaddress", "qq", "lxr1",
                          "lxphone1", "sclc", "bclc"})
        edit(c)->clear();
}

void TWX_wxdFrm::lookUpVehicle()
{
    if (m_mode == Mode::View)
        return;
    // While a loaded order is being changed, its vehicle cannot be swapped; 单据取消 (reset) must come
    // first.
    if (m_modifying) {
        Prompt::information(QStringLiteral("请先取消当前单据。"));
        return;
    }
    TWX_clcxFrm lookup(edit("cpcode")->text(), this);
    if (lookup.exec() == QDialog::Accepted)
        takeVehicle(lookup.chosen());
}

void TWX_wxdFrm::takeVehicle(const QVariantMap &row)
{
    // The form is read into a RepairOrder, the vehicle row is applied to it, and the result is
    // written back. Fields that RepairOrders::takeVehicle leaves alone keep what was typed.
    RepairOrder o = order();
    RepairOrders::takeVehicle(o, row);
    setOrder(o);
    // The cursor goes to 本次里程, with its text selected so the reading can be typed over.
    edit("bclc")->setFocus();
    edit("bclc")->selectAll();
}

RepairOrder TWX_wxdFrm::order() const
{
    RepairOrder o;
    const auto t = [this](const char *c) { return edit(c)->text().trimmed(); };
    o.wxNo = t("wx_no");
    o.wxDate = t("wx_date");
    o.cpcode = t("cpcode");
    o.vincode = t("vincode");
    o.fdjcode = t("fdjcode");
    o.wxcolor = t("wxcolor");
    o.model = t("model");
    o.pinpai = t("pinpai");
    o.khcode = t("khcode");
    o.khmc = t("khmc");
    o.kaddress = t("kaddress");
    o.qq = t("qq");
    o.lxr1 = t("lxr1");
    o.lxphone1 = t("lxphone1");
    o.sclc = t("sclc");
    o.bclc = t("bclc");
    o.motorman = t("motorman");
    o.papercode = t("papercode");
    o.recname = t("recname");
    o.yxyl = combo("cbyxyl")->currentText().trimmed();
    o.flmc = combo("cbflmc")->currentText().trimmed();
    o.sfbzmc = combo("cbsfbz")->currentText().trimmed();
    o.ywname = combo("cbywname")->currentText().trimmed();
    // These three values have no field on the form. ywflmc and gzbj are kept from the last loaded
    // order, and gsfl is the current rate.
    o.ywflmc = m_ywflmc;
    o.gzbj = m_gzbj;
    o.gsfl = m_rate;
    return o;
}

void TWX_wxdFrm::setOrder(const RepairOrder &o)
{
    const std::initializer_list<std::pair<const char *, const QString *>> texts = {
        {"wx_no", &o.wxNo},       {"wx_date", &o.wxDate},   {"cpcode", &o.cpcode},       {"vincode", &o.vincode},
        {"fdjcode", &o.fdjcode},  {"wxcolor", &o.wxcolor},  {"model", &o.model},         {"pinpai", &o.pinpai},
        {"khcode", &o.khcode},    {"khmc", &o.khmc},        {"kaddress", &o.kaddress},   {"qq", &o.qq},
        {"lxr1", &o.lxr1},        {"lxphone1", &o.lxphone1}, {"sclc", &o.sclc},          {"bclc", &o.bclc},
        {"motorman", &o.motorman}, {"papercode", &o.papercode}, {"recname", &o.recname}};
    // Every listed field is overwritten, including the order number and reception date.
    for (const auto &[column, value] : texts)
        edit(column)->setText(*value);
    const auto choose = [this](const char *name, const QString &value) {
        QComboBox *c = combo(name);
        if (m_mode == Mode::View) { // the stored name as the only choice
            c->clear();
            c->addItem(value);
            c->setCurrentIndex(0);
            return;
        }
        // An editable combo takes a value missing from its list as plain text. A fixed combo falls
        // back to its empty first entry, so a 收费标准 that has since left gssfbz shows blank.
        const int at = c->findText(value);
        if (at >= 0 || !c->isEditable())
            c->setCurrentIndex(at >= 0 ? at : 0);
        else
            c->setCurrentText(value);
    };
    choose("cbyxyl", o.yxyl);
    choose("cbflmc", o.flmc);
    choose("cbsfbz", o.sfbzmc);
    choose("cbywname", o.ywname);
    // m_rate is not set here; load sets it from the order after this call.
    m_ywflmc = o.ywflmc;
    m_gzbj = o.gzbj;
}

void TWX_wxdFrm::openOrder()
{
    TWX_dkwxdFrm list(this);
    // The order is loaded only when the list was accepted with a number.
    if (list.exec() == QDialog::Accepted && !list.chosen().isEmpty())
        load(list.chosen());
}

void TWX_wxdFrm::load(const QString &wxNo)
{
    const QSqlDatabase db = Connection::database();
    try {
        bool found = false;
        const OrderItems seen = RepairOrders::loaded(db, wxNo); // the revision before anything else is read
        RepairOrder o = RepairOrders::read(db, wxNo, &found);
        if (!found) {
            Prompt::information(QStringLiteral("此单据不存在。"));
            return;
        }
        // In New mode reset clears the screen and refills the lists first. The provisional number
        // it draws is then replaced by the loaded order's own.
        if (m_mode == Mode::New)
            reset(); // the lists filled afresh
        // The customer's messaging number as it is today.
        o.qq = Sql::value(db, QStringLiteral("SELECT qqcode FROM khinfo WHERE khcode = ?"), {o.khcode}).toString().trimmed();
        setOrder(o);
        // The loaded order's rate becomes the current one, so items added and 重置工时费 use it.
        m_rate = o.gsfl;
        m_seen = seen;
        m_items->setTyped(seen.items, &RepairOrders::itemRow);
        m_parts->setRows(Ledger::partFields(), Ledger::parts(db, wxNo));
        // View mode shows the order's stored state. New mode switches to changing this order,
        // which later sends save to completeChange with the revision in m_seen.
        if (m_mode == Mode::View)
            m_state->setText(Sql::value(db, QStringLiteral("SELECT wxjd FROM wx_receive WHERE wx_no = ?"), {wxNo}).toString().trimmed());
        else
            setModifying(true);
        // Taken after everything is shown, so opening an order does not count as an unsaved
        // change.
        m_clean = snapshot();
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
    }
}

void TWX_wxdFrm::chooseStandard()
{
    try {
        // A standard name not found in gssfbz gives rate 0 through the default. A failed read
        // keeps the previous rate. Lines already present keep their amounts until 重置工时费.
        m_rate = Sql::value(Connection::database(), QStringLiteral("SELECT gsfl FROM gssfbz WHERE sfbzmc = ?"),
                            {combo("cbsfbz")->currentText().trimmed()}, 0)
                     .toDouble();
    } catch (const SqlError &) {
    }
}

QList<RepairItem> TWX_wxdFrm::itemList() const { return m_items->typed(&RepairOrders::itemFromRow); }

void TWX_wxdFrm::addItems()
{
    // View mode never opens the picker; the context menu that leads here is also removed in that
    // mode.
    if (m_mode == Mode::View)
        return;
    TWX_wxxmlbFrm picker(
        [this](const QVariantMap &item) {
            QList<RepairItem> items = itemList();
            // The picker inserts at or near the current row and returns the new row's index. A
            // negative index means RepairOrders::addItem refused the item, and the picker is told
            // false.
            const int row = RepairOrders::addItem(items, m_itemGrid->currentIndex().row(), item, m_rate);
            if (row < 0)
                return false;
            m_items->setTyped(items, &RepairOrders::itemRow);
            // The third column is 工时, so the hours of the new line can be typed next.
            m_itemGrid->setCurrentIndex(m_items->index(row, 2));
            return true;
        },
        this);
    picker.exec();
    m_itemGrid->setFocus();
}

void TWX_wxdFrm::removeItem()
{
    const int row = m_itemGrid->currentIndex().row();
    // The question is asked only when there is a row that can be removed.
    if (m_mode == Mode::View || row < 0 || !Prompt::confirm(QStringLiteral("确实删除吗？")))
        return;
    m_items->removeAt(row);
}

void TWX_wxdFrm::resetRates()
{
    // Every row at the current rate, its amount rounded like any other.
    QList<RepairItem> items = itemList();
    for (RepairItem &i : items) {
        i.gsfl = m_rate;
        // Each row is repriced at the screen's rate. For example, 3 hours with m_rate 50 gives
        // itemAmount(3, 50), stored in the row as its amount along with the new gsfl.
        i.amount = RepairOrders::itemAmount(i.manHaur, m_rate);
    }
    m_items->setTyped(items, &RepairOrders::itemRow);
}

void TWX_wxdFrm::save()
{
    const RepairOrder o = order();
    const QList<RepairItem> items = itemList();
    // RepairOrders::missing names the first gap in the order or its items; a non-empty result
    // stops the save before any question.
    const QString missing = RepairOrders::missing(o, items);
    if (!missing.isEmpty()) {
        Prompt::information(missing);
        return;
    }
    // A missing mechanic or hours is said before the question, not after it.
    const int incomplete = RepairOrders::firstIncomplete(items);
    if (incomplete >= 0) {
        Prompt::information(QStringLiteral("请输入工时，并指定维修人员。"));
        m_pages->setCurrentIndex(0);
        // The cursor lands on the incomplete row's hours cell, on the reception page.
        m_itemGrid->setCurrentIndex(m_items->index(incomplete, 2));
        m_itemGrid->setFocus();
        return;
    }
    if (!Prompt::confirm(QStringLiteral("确定完成吗？")))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    if (m_modifying) {
        // The change is written against the revision in m_seen, so a write made meanwhile at
        // another workstation is detected rather than overwritten.
        const Outcome done = RepairOrders::completeChange(Connection::database(), o, m_seen, items, now);
        if (!done.ok) {
            Prompt::information(done.message);
            // When the order moved, the screen reloads what is stored now, and the operator's
            // unsaved edits are replaced.
            if (done.message == Revision::movedMessage) {
                load(o.wxNo); // what the other workstation left
                return;
            }
            // Moved on at another workstation: what the screen holds can no longer be stored.
            const QString state = Sql::value(Connection::database(), QStringLiteral("SELECT wxjd FROM wx_receive WHERE wx_no = ?"), {o.wxNo})
                                      .toString()
                                      .trimmed();
            // If the order is still 在修 or waiting, the screen stays as it is. For any other state
            // it goes back to a blank order.
            if (state != RepairOrders::inRepair && state != RepairOrders::waiting)
                reset();
            return;
        }
    } else {
        const Completion done = RepairOrders::complete(Connection::database(), o, items, now);
        if (!done.ok) {
            Prompt::information(done.message);
            return;
        }
        // The provisional number is replaced by the stored one, so print reads the order that was
        // written.
        edit("wx_no")->setText(done.number); // the stored number
    }
    // The saved callback runs before the print question, so the caller's list already holds the
    // order.
    if (m_saved)
        m_saved();
    if (Prompt::confirmWarning(QStringLiteral("是否打印?")))
        print();
    // The dialog closes after a successful save whether or not printing was chosen.
    accept();
}

void TWX_wxdFrm::print()
{
    // The order is printed by the number on screen, as stored; edits not yet saved do not appear.
    const QString wxNo = edit("wx_no")->text().trimmed();
    Report::DataSets data;
    try {
        data = Printing::repairData(Connection::database(), wxNo);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("打印失败：单据读取失败。"));
        return;
    }
    DocumentPrinter::printOrOfferPreview(QStringLiteral("接待单"), data, {}, this);
}

void TWX_wxdFrm::showHistory()
{
    // The previous page's window goes; the vehicle's history is read afresh.
    qDeleteAll(m_historyPage->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    const TWX_wxdaFrm::Vehicle v{edit("cpcode")->text().trimmed(), edit("vincode")->text().trimmed(), edit("khmc")->text().trimmed(),
                                 edit("lxr1")->text().trimmed()};
    // Without a plate there is no history to read, and the screen quietly goes back to the
    // reception page.
    if (v.plate.isEmpty()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    try {
        auto *history = new TWX_wxdaFrm(v, m_historyPage);
        // With the Qt::Widget flag the history is embedded in the page instead of opening as its
        // own window.
        history->setWindowFlags(Qt::Widget);
        m_historyPage->layout()->addWidget(history);
        // A vehicle without history still leaves the window in the page, but the screen returns to
        // reception and says so.
        if (history->orders()->rowCount() == 0) {
            m_pages->setCurrentIndex(0);
            Prompt::information(QStringLiteral("此车没有维修档案。"));
        }
    } catch (const SqlError &) {
        m_pages->setCurrentIndex(0);
        Prompt::information(QStringLiteral("查询失败。"));
    }
}

QStringList TWX_wxdFrm::snapshot() const
{
    QStringList s;
    for (const QLineEdit *e : findChildren<QLineEdit *>())
        if (e->objectName() != QLatin1String("qt_spinbox_lineedit"))
            s << e->objectName() + QLatin1Char('=') + e->text();
    for (const QComboBox *c : findChildren<QComboBox *>())
        s << c->objectName() + QLatin1Char('=') + c->currentText();
    // Every item row's fields are added too, so editing, adding or removing a line counts as an
    // unsaved change.
    for (const QVariantMap &r : m_items->rows())
        for (auto it = r.begin(); it != r.end(); ++it)
            s << it.key() + QLatin1Char('=') + it.value().toString();
    return s;
}

void TWX_wxdFrm::reject()
{
    // What was entered and not saved is let go only when the user says so.
    if (m_mode != Mode::View && snapshot() != m_clean && !Prompt::confirmWarning(QStringLiteral("维修单尚未保存，确定退出吗？")))
        return;
    // QDialog's Escape also comes here, as does 退出制单, so both pass the unsaved-entry question;
    // View mode never asks.
    QDialog::reject();
}
