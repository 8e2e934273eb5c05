/*
 * Puts a repair order through settlement, and also shows an order's stored settlement read-only.
 * TWX_jsxzpjFrm builds one typed SettlementPart and has Settlement::checkTyped vet it against the
 * parts already on the bill before it accepts. Outside View, TWX_jsdFrm::load keeps
 * Settlement::load's result in m_loaded. recalc then merges that result with the item grid, the
 * part grid and the typed fees in input(), and shows Settlement::bill. 收款, 收银 and 返修 write through
 * Settlement; after a successful settlement, settledNow sets m_completed, which locks the screen
 * and stops recalculation so the stored figures stay in view. View mode skips m_loaded and shows
 * the stored bill through showStored, and printing goes through DocumentPrinter in both modes.
 */
#include "workshop/ui/settlementscreen.h"

#include "admin/permissions.h"
#include "admin/systemsettings.h"
#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/revision.h"
#include "core/rowsmodel.h"
#include "printing/printing.h"
#include "printing/ui/documentprinter.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/linesmodel.h"
#include "widgets/numberedit.h"
#include "widgets/stalenotice.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Keys match the part grid's columns, plus parea, chexi, chexing, zt and cbe, which the grid does
// not show but carries in each row so partFromRow gets them back unchanged.
QVariantMap partRow(const SettlementPart &p)
{
    return {{"pjcode", p.pjcode}, {"parea", p.parea},     {"pjname", p.pjname}, {"units", p.units},   {"chexi", p.chexi},
            {"chexing", p.chexing}, {"zt", p.zt},         {"llqty", p.llqty},   {"llprice", p.llprice}, {"lljine", p.lljine},
            {"cbe", p.cbe}};
}

// Inverse of partRow; a missing key converts to an empty string or 0.
SettlementPart partFromRow(const QVariantMap &r)
{
    SettlementPart p;
    p.pjcode = r.value("pjcode").toString();
    p.parea = r.value("parea").toString();
    p.pjname = r.value("pjname").toString();
    p.units = r.value("units").toString();
    p.chexi = r.value("chexi").toString();
    p.chexing = r.value("chexing").toString();
    p.zt = r.value("zt").toString();
    p.llqty = r.value("llqty").toDouble();
    p.llprice = r.value("llprice").toDouble();
    p.lljine = r.value("lljine").toDouble();
    p.cbe = r.value("cbe").toDouble();
    return p;
}

// Starts at 0 and takes the name that the constructor also uses as its m_fees key, which fee()
// looks up.
NumberEdit *numberField(const char *name)
{
    auto *e = new NumberEdit(2);
    e->setObjectName(QString::fromLatin1(name));
    e->setValue(0);
    return e;
}
} // namespace

// ---- 配件编辑 ----

TWX_jsxzpjFrm::TWX_jsxzpjFrm(const QList<SettlementPart> &listed, QWidget *parent) : QDialog(parent), m_listed(listed)
{
    // m_listed holds the parts already on the bill, so confirm can check the typed part against
    // them.
    setObjectName(QStringLiteral("TWX_jsxzpjFrm"));
    setWindowTitle(QStringLiteral("配件编辑"));
    auto *form = new QFormLayout;
    const auto text = [this, form](const char *name, const QString &caption) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        m_fields.insert(QString::fromLatin1(name), e);
        form->addRow(caption, e);
        return e;
    };
    QLineEdit *code = text("edtpjcode", QStringLiteral("配件编号："));
    QLineEdit *name = text("edtpjname", QStringLiteral("配件名称："));
    QLineEdit *origin = text("edtparea", QStringLiteral("配件产地："));
    m_qty = new NumberEdit;
    m_qty->setObjectName(QStringLiteral("edtqty"));
    m_qty->setValue(0);
    m_price = new NumberEdit;
    m_price->setObjectName(QStringLiteral("edtprice"));
    m_price->setValue(0);
    form->addRow(QStringLiteral("数量："), m_qty);
    form->addRow(QStringLiteral("单价："), m_price);
    QLineEdit *series = text("edtchexi", QStringLiteral("车系："));
    QLineEdit *model = text("edtchexing", QStringLiteral("车型："));
    QLineEdit *unit = text("edtunits", QStringLiteral("单位："));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &TWX_jsxzpjFrm::confirm);
    // Enter walks the text fields first and the quantity and price last, then reaches OK, even
    // though the form shows quantity and price right after origin; setTabOrder makes Tab go from
    // unit to quantity the same way.
    new EnterNavigation({code, name, origin, series, model, unit, m_qty, m_price}, ok, this);
    setTabOrder(unit, m_qty);
    code->setFocus();
}

// Text is trimmed, zt is always "XZ" for a part typed here, and the amount is rounded to two
// places, e.g. 3 × 12.5 gives 37.50.
SettlementPart TWX_jsxzpjFrm::part() const
{
    SettlementPart p;
    p.pjcode = field("edtpjcode")->text().trimmed();
    p.pjname = field("edtpjname")->text().trimmed();
    p.parea = field("edtparea")->text().trimmed();
    p.chexi = field("edtchexi")->text().trimmed();
    p.chexing = field("edtchexing")->text().trimmed();
    p.units = field("edtunits")->text().trimmed();
    p.zt = QStringLiteral("XZ");
    p.llqty = m_qty->value();
    p.llprice = m_price->value();
    p.lljine = Money::round2(p.llqty * p.llprice);
    return p;
}

void TWX_jsxzpjFrm::confirm()
{
    // The number check runs first so part() reads valid numbers; any non-empty problem text keeps
    // the dialog open.
    if (!NumberEdit::allNumbers(this))
        return;
    const QString problem = Settlement::checkTyped(m_listed, part());
    if (!problem.isEmpty()) {
        Prompt::warning(problem);
        return;
    }
    accept();
}

// ---- 维修结算单 / 维修单查看 ----

TWX_jsdFrm::TWX_jsdFrm(Mode mode, const QString &wxNo, std::function<void()> changed, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_wxNo(wxNo.trimmed()), m_changed(std::move(changed))
{
    // View shows a stored order; any other mode settles one, and the object name and title follow
    // the mode.
    const bool view = mode == Mode::View;
    setObjectName(view ? QStringLiteral("TWX_jsdckFrm") : QStringLiteral("TWX_jsdFrm"));
    setWindowTitle(view ? QStringLiteral("维修单查看") : QStringLiteral("维修结算单"));
    resize(1080, 760);
    auto *tools = new QToolBar;
    m_collect = GridView::addTool(tools, "tbsk", QStringLiteral("收款"), [this] { collect(); });
    m_cashier = GridView::addTool(tools, "tbsy", QStringLiteral("收银"), [this] { toCashier(); });
    m_rework = GridView::addTool(tools, "tbfx", QStringLiteral("返修"), [this] { rework(); });
    m_cancel = GridView::addTool(tools, "tbcancel", QStringLiteral("取消"), [this] { load(); });
    m_preview = GridView::addTool(tools, "tbpreview", QStringLiteral("预览"), [this] { print(true); });
    m_print = GridView::addTool(tools, "tbprint", QStringLiteral("打印"), [this] { print(); });
    GridView::addTool(tools, "tbexit", QStringLiteral("退出"), [this] { reject(); });

    // Each read-only edit is kept in m_header by its column name. load and showStored fill them by
    // that key, and js_date and shl are set separately from the order's other fields.
    QList<QPair<QString, QWidget *>> header;
    for (const auto &[column, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"wx_no", "维修单号："}, {"cpcode", "车牌号："}, {"khmc", "客户名称："}, {"model", "车型："},
             {"flmc", "派单分类："}, {"sfbzmc", "收费标准："}, {"recname", "接待员："}, {"wx_date", "接待日期："},
             {"bclc", "里程："}, {"js_date", "结算日期："}, {"shl", "税率："}}) {
        QLineEdit *e = FormGrid::readOnly(QString(), column);
        m_header.insert(QString::fromLatin1(column), e);
        header << qMakePair(QString::fromUtf8(caption), static_cast<QWidget *>(e));
    }
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("memremark"));
    m_remark->setMaximumHeight(60);
    m_keep = new QCheckBox(QStringLiteral("保存为默认"));
    m_keep->setObjectName(QStringLiteral("chcdefault"));
    connect(m_keep, &QCheckBox::clicked, this, &TWX_jsdFrm::keepRemark);
    auto *vehicleBox = new QGroupBox(QStringLiteral("车辆信息"));
    auto *vehicleLayout = new QVBoxLayout(vehicleBox);
    vehicleLayout->addLayout(FormGrid::rows(header, 4));
    auto *remarkRow = new QHBoxLayout;
    remarkRow->addWidget(new QLabel(QStringLiteral("备注：")));
    remarkRow->addWidget(m_remark, 1);
    auto *remarkSide = new QVBoxLayout;
    remarkSide->addWidget(new QLabel(QStringLiteral("（此备注信息打印在结算单中）")));
    remarkSide->addWidget(m_keep);
    remarkRow->addLayout(remarkSide);
    vehicleLayout->addLayout(remarkRow);

    QList<QPair<QString, QWidget *>> fees;
    for (const auto &[name, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"edtgsf", "工时费："}, {"edtllf", "材料费："}, {"edtwjgf", "外加工费："}, {"edtqtfy", "其它费用："},
             {"edtshe", "税额："}, {"edtsum", "合计金额："}, {"edtyhjine", "优惠金额："}}) {
        NumberEdit *e = numberField(name);
        m_fees.insert(QString::fromLatin1(name), e);
        fees << qMakePair(QString::fromUtf8(caption), static_cast<QWidget *>(e));
    }
    // Labour, material and total are only derived by the bill, so they take neither typing nor
    // focus.
    for (const char *readOnly : {"edtgsf", "edtllf", "edtsum"}) {
        fee(readOnly)->setReadOnly(true);
        fee(readOnly)->setFocusPolicy(Qt::NoFocus);
    }
    m_reason = new QComboBox;
    m_reason->setObjectName(QStringLiteral("cbyhyy"));
    m_reason->setEditable(true);
    fees << qMakePair(QStringLiteral("优惠原因："), static_cast<QWidget *>(m_reason));
    // Kept in m_fees so fee() and the View read-only loop reach it, but laid out with the 计算
    // button rather than in the fee loop.
    NumberEdit *collect = numberField("edtsjjine");
    collect->setReadOnly(true);
    m_fees.insert(QStringLiteral("edtsjjine"), collect);
    auto *recalcButton = new QPushButton(QStringLiteral("计算"));
    recalcButton->setObjectName(QStringLiteral("btncalc"));
    recalcButton->setAutoDefault(false);
    connect(recalcButton, &QPushButton::clicked, this, &TWX_jsdFrm::recalc);
    auto *collectBox = new QWidget;
    auto *collectRow = new QHBoxLayout(collectBox);
    collectRow->setContentsMargins(0, 0, 0, 0);
    collectRow->addWidget(collect, 1);
    collectRow->addWidget(recalcButton);
    fees << qMakePair(QStringLiteral("实收金额："), collectBox);
    auto *feeBox = new QGroupBox(QStringLiteral("结算费用信息"));
    feeBox->setLayout(FormGrid::rows(fees, 3));
    // Leaving a typed fee recalculates the bill.
    for (const char *typed : {"edtwjgf", "edtqtfy", "edtyhjine"})
        connect(fee(typed), &QLineEdit::editingFinished, this, &TWX_jsdFrm::recalc);

    using F = RowsModel::Format;
    // Hours and remark are editable only outside View; each row also carries gsfl from
    // RepairOrders::itemRow, which the edit handler needs.
    m_items = new LinesModel({{"xmdm", "维修项目代码"}, {"xmmc", "维修项目名称"}, {"man_haur", "收费工时", !view, F::Quantity},
                              {"wxgsjine", "金额", false, F::Money}, {"wx_man", "维修人"}, {"wxremark", "备注", !view}},
                             this);
    m_itemGrid = new QTableView;
    m_itemGrid->setObjectName(QStringLiteral("dbgxm"));
    GridView::setupLines(m_itemGrid, m_items);
    GridView::enterMovesOn(m_itemGrid);
    // Only an hours edit matters: the amount becomes RepairOrders::itemAmount(hours, gsfl) and the
    // whole bill is recalculated.
    connect(m_items, &LinesModel::edited, this, [this](int row, const QString &f) {
        if (f != QLatin1String("man_haur"))
            return;
        const QVariantMap r = m_items->row(row);
        m_items->setValue(row, "wxgsjine", RepairOrders::itemAmount(r.value("man_haur").toDouble(), r.value("gsfl").toDouble()));
        recalc();
    });
    // Permission T10 decides whether the price can be edited and whether the add and remove
    // buttons appear.
    const bool mayEdit = !view && Permissions::currentHolds(QStringLiteral("T10"));
    m_parts = new LinesModel({{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"llqty", "数量", false, F::Quantity}, {"units", "单位"},
                              {"llprice", "单价", mayEdit, F::Money}, {"lljine", "金额", false, F::Money}},
                             this);
    m_partGrid = new QTableView;
    m_partGrid->setObjectName(QStringLiteral("dbgpj"));
    GridView::setupLines(m_partGrid, m_parts);
    // Price is the only editable part column; any edit resets the amount to round2(qty × price),
    // e.g. 2 × 15.25 = 30.50, and recalculates.
    connect(m_parts, &LinesModel::edited, this, [this](int row, const QString &) {
        const QVariantMap r = m_parts->row(row);
        m_parts->setValue(row, "lljine", Money::round2(r.value("llqty").toDouble() * r.value("llprice").toDouble()));
        recalc();
    });
    m_addPart = new QPushButton(QStringLiteral("增加配件"));
    m_addPart->setObjectName(QStringLiteral("btnaddpart"));
    connect(m_addPart, &QPushButton::clicked, this, &TWX_jsdFrm::addPart);
    m_removePart = new QPushButton(QStringLiteral("删除配件"));
    m_removePart->setObjectName(QStringLiteral("btndelpart"));
    connect(m_removePart, &QPushButton::clicked, this, &TWX_jsdFrm::removePart);
    for (QPushButton *b : {m_addPart, m_removePart}) {
        b->setAutoDefault(false);
        b->setVisible(mayEdit);
    }
    auto *partButtons = new QVBoxLayout;
    partButtons->addWidget(m_addPart);
    partButtons->addWidget(m_removePart);
    partButtons->addStretch();
    auto *itemBox = new QGroupBox(QStringLiteral("维修项目"));
    (new QVBoxLayout(itemBox))->addWidget(m_itemGrid);
    auto *partBox = new QGroupBox(QStringLiteral("维修材料"));
    auto *partLayout = new QHBoxLayout(partBox);
    partLayout->addWidget(m_partGrid, 1);
    partLayout->addLayout(partButtons);
    auto *grids = new QHBoxLayout;
    grids->addWidget(itemBox, 1);
    grids->addWidget(partBox, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    if (!view) {
        // Reports that the order has moved since m_loaded was read, and never once the bill is
        // completed; this notice exists only outside View.
        m_stale = new StaleNotice([this] { return !m_completed && Settlement::moved(Connection::database(), m_loaded); });
        layout->addWidget(m_stale);
    }
    layout->addWidget(vehicleBox);
    layout->addWidget(feeBox);
    layout->addLayout(grids, 1);

    // A blank first entry allows no reason; if the query fails only that blank remains.
    try {
        m_reason->addItem(QString());
        m_reason->addItems(FormGrid::choices(QStringLiteral("SELECT yhmc FROM yhgl ORDER BY id")));
    } catch (const SqlError &) {
    }
    if (view) {
        // View can only look, preview, print and exit.
        for (QAction *a : {m_collect, m_cashier, m_rework, m_cancel})
            a->setVisible(false);
        for (NumberEdit *e : std::as_const(m_fees))
            e->setReadOnly(true);
        m_reason->setEnabled(false);
        m_remark->setReadOnly(true);
        m_keep->setEnabled(false);
        recalcButton->hide();
    } else {
        // Printing is for the settled bill.
        m_print->setVisible(false);
        m_preview->setVisible(false);
        // Permission T13 decides whether 返修 is available.
        m_rework->setEnabled(Permissions::currentHolds(QStringLiteral("T13")));
    }
    load();
}

// Also runs from 取消, so reloading throws away anything typed. A query error leaves the fields as
// they were and only reports 查询失败.
void TWX_jsdFrm::load()
{
    const QSqlDatabase db = Connection::database();
    try {
        bool found = false;
        const RepairOrder o = RepairOrders::read(db, m_wxNo, &found);
        const std::initializer_list<std::pair<const char *, QString>> texts = {
            {"wx_no", o.wxNo},     {"cpcode", o.cpcode},   {"khmc", o.khmc},       {"model", o.model},
            {"flmc", o.flmc},      {"sfbzmc", o.sfbzmc},   {"recname", o.recname}, {"wx_date", o.wxDate},
            {"bclc", o.bclc}};
        for (const auto &[column, value] : texts)
            m_header.value(QString::fromLatin1(column))->setText(value);
        // The default remark from softsetup is shown in both modes.
        const QString remark = Sql::value(db, QStringLiteral("SELECT jsxxbz FROM softsetup")).toString();
        if (m_mode == Mode::View) {
            m_remark->setPlainText(remark);
            showStored(db);
        } else {
            m_loaded = Settlement::load(db, m_wxNo);
            m_items->setTyped(m_loaded.items, &RepairOrders::itemRow);
            // Permission T06 decides whether a discount and its reason can be entered.
            const bool mayDiscount = Permissions::currentHolds(QStringLiteral("T06"));
            fee("edtyhjine")->setEnabled(mayDiscount);
            m_reason->setEnabled(mayDiscount);
            m_reason->setCurrentText(QString());
            // Typed fees restart at 0 so the first recalc uses only the loaded order.
            for (const char *typed : {"edtwjgf", "edtqtfy", "edtyhjine"})
                fee(typed)->setValue(0);
            // A non-zero jsbzbj means the remark is fixed: the checkbox shows it and the remark
            // becomes read-only.
            const bool fixed = Settings::integer(db, QStringLiteral("softsetup"), QStringLiteral("jsbzbj")) != 0;
            m_remark->setPlainText(remark);
            m_keep->setChecked(fixed);
            fixRemark(fixed);
            // The rate for the bill comes from xtsl and is shown in shl after the branch.
            m_rate = Settings::real(db, QStringLiteral("softsetup"), QStringLiteral("xtsl"));
            m_parts->setTyped(m_loaded.parts, partRow);
            // A fresh load matches the database, so the stale notice goes away.
            m_stale->hide();
            // Shows the current time; collect and toCashier pass their own current time when they
            // write.
            m_header.value("js_date")->setText(DateFmt::stampOf(QDateTime::currentDateTime()));
            recalc();
        }
        m_header.value("shl")->setText(Quantity::text(m_rate));
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
    }
}

// Starts from m_loaded so the order's loaded data carries over, then replaces items, parts, typed
// fees, rate and reason with what is on screen.
SettlementInput TWX_jsdFrm::input() const
{
    SettlementInput in = m_loaded;
    in.items = m_items->typed(&RepairOrders::itemFromRow);
    in.parts = m_parts->typed(partFromRow);
    in.outsourced = fee("edtwjgf")->value();
    in.other = fee("edtqtfy")->value();
    in.discount = fee("edtyhjine")->value();
    in.rate = m_rate;
    in.reason = m_reason->currentText().trimmed();
    return in;
}

// Does nothing in View or after settlement, so the stored figures shown there are never replaced
// by a bill computed from the screen.
void TWX_jsdFrm::recalc()
{
    if (m_mode == Mode::View || m_completed)
        return;
    showBill(Settlement::bill(input()));
}

// Also writes the bill's outsourced, other and discount back into the typed fields, so they show
// the values Settlement::bill used.
void TWX_jsdFrm::showBill(const SettlementBill &b)
{
    fee("edtgsf")->setAmount(b.labour);
    fee("edtllf")->setAmount(b.material);
    fee("edtwjgf")->setAmount(b.outsourced);
    fee("edtqtfy")->setAmount(b.other);
    fee("edtshe")->setAmount(b.tax);
    fee("edtsum")->setAmount(b.total);
    fee("edtyhjine")->setAmount(b.discount);
    fee("edtsjjine")->setAmount(b.collect);
}

// Shows the order's items and the stored parts, reason, date, rate and bill. View uses it, and so
// do collect and toCashier once the bill is stored.
void TWX_jsdFrm::showStored(const QSqlDatabase &db)
{
    m_items->setTyped(RepairOrders::items(db, m_wxNo), &RepairOrders::itemRow);
    const Settlement::Stored s = Settlement::stored(db, m_wxNo);
    m_rate = s.bill.rate;
    m_parts->setTyped(s.parts, partRow);
    m_reason->setCurrentText(s.reason);
    m_header.value("js_date")->setText(s.date);
    m_header.value("shl")->setText(Quantity::text(m_rate));
    showBill(s.bill);
}

// Only these two messages reload the screen; any other failure keeps what was typed.
void TWX_jsdFrm::reloadIfMoved(const Outcome &o)
{
    if (o.message == Revision::movedMessage || o.message == QStringLiteral("请选择维修状态为 在修 单据。"))
        load(); // moved on meanwhile: what it is now
}

// m_completed stops recalc and silences the stale notice, and m_changed lets the caller refresh.
void TWX_jsdFrm::settledNow()
{
    // Completed: print, preview and close only.
    m_completed = true;
    for (QAction *a : {m_collect, m_cashier, m_rework, m_cancel})
        a->setEnabled(false);
    m_print->setVisible(true);
    m_preview->setVisible(true);
    m_itemGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_partGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_addPart->setEnabled(false);
    m_removePart->setEnabled(false);
    for (NumberEdit *e : std::as_const(m_fees))
        e->setReadOnly(true);
    m_reason->setEnabled(false);
    if (m_changed)
        m_changed();
}

void TWX_jsdFrm::collect()
{
    if (m_completed)
        return;
    if (m_wxNo.isEmpty()) {
        Prompt::information(QStringLiteral("请选择需结算的维修单。"));
        return;
    }
    if (!NumberEdit::allNumbers(this) || !Prompt::confirm(QStringLiteral("确定收款吗吗？")))
        return;
    // The bill is written from the screen as input() sees it at this moment.
    const Outcome o = Settlement::collect(Connection::database(), input(), QDateTime::currentDateTime());
    if (!o.ok) {
        Prompt::information(o.message);
        reloadIfMoved(o);
        return;
    }
    settledNow();
    try {
        showStored(Connection::database()); // the figures as stored and printed
    } catch (const SqlError &) {
    }
    if (Prompt::confirmWarning(QStringLiteral("是否打印?")))
        print(); // closes once printed; a failed print leaves it open, settled
    else
        accept();
}

// Same checks as collect, but a successful transfer leaves printing to the cashier.
void TWX_jsdFrm::toCashier()
{
    if (m_wxNo.isEmpty()) {
        Prompt::information(QStringLiteral("请选择需结算的维修单。"));
        return;
    }
    if (!NumberEdit::allNumbers(this) || !Prompt::confirm(QStringLiteral("确定转收银吗？")))
        return;
    const Outcome o = Settlement::toCashier(Connection::database(), input(), QDateTime::currentDateTime());
    if (!o.ok) {
        Prompt::information(o.message);
        reloadIfMoved(o);
        return;
    }
    // At the cashier now: the bill as stored, nothing more to settle here.
    settledNow();
    // settledNow made print and preview visible; here they are hidden again.
    m_print->setVisible(false);
    m_preview->setVisible(false);
    try {
        showStored(Connection::database());
    } catch (const SqlError &) {
    }
}

// Needs no number check, since the bill is not written. load runs whether or not it succeeded, so
// the screen shows the order's current state.
void TWX_jsdFrm::rework()
{
    if (m_wxNo.isEmpty()) {
        Prompt::information(QStringLiteral("请选择需结算的维修单。"));
        return;
    }
    if (!Prompt::confirm(QStringLiteral("确定返修吗？")))
        return;
    const Outcome o = Settlement::rework(Connection::database(), m_wxNo);
    if (!o.ok)
        Prompt::information(o.message);
    else if (m_changed)
        m_changed();
    load();
}

// The editor gets the parts now in the grid to check against; an accepted part is appended and the
// bill recalculated.
void TWX_jsdFrm::addPart()
{
    if (m_wxNo.isEmpty()) {
        Prompt::information(QStringLiteral("请选择需结算的维修单。"));
        return;
    }
    TWX_jsxzpjFrm editor(m_parts->typed(partFromRow), this);
    if (editor.exec() != QDialog::Accepted)
        return;
    m_parts->append(partRow(editor.part()));
    recalc();
}

// With no current row the index is -1 and nothing is removed.
void TWX_jsdFrm::removePart()
{
    if (m_wxNo.isEmpty()) {
        Prompt::information(QStringLiteral("请选择需结算的维修单。"));
        return;
    }
    const int row = m_partGrid->currentIndex().row();
    if (row < 0)
        return;
    m_parts->removeAt(row);
    recalc();
}

// printed starts as a failure, so a query error takes the failure path below with a read-error
// message.
void TWX_jsdFrm::print(bool preview)
{
    const QSqlDatabase db = Connection::database();
    Outcome printed{false, QStringLiteral("打印失败：单据读取失败。")};
    try {
        // The bill prints the remark as it stands on screen; the view prints the stored one.
        const Report::DataSets data = m_mode == Mode::View ? Printing::repairData(db, m_wxNo)
                                                           : Settlement::printData(db, m_wxNo, m_remark->toPlainText());
        // The amount collected comes from the first row of the frxwxz data set and is printed in
        // capitals into Memo28.
        const double collect = data.value(QStringLiteral("frxwxz")).value(0, QStringLiteral("sjjine")).toDouble();
        printed = DocumentPrinter::print(QStringLiteral("结算单"), data, {{QStringLiteral("Memo28"), Printing::capitalsLine(collect)}}, this,
                                         preview ? DocumentPrinter::Target::Preview : DocumentPrinter::Target::Printer);
    } catch (const SqlError &) {
    }
    if (!printed.ok) {
        // Stays open, settled; the preview prints from its own dialog.
        if (preview)
            Prompt::information(printed.message);
        else if (Prompt::confirm(printed.message + QStringLiteral("\n是否打印预览？")))
            print(true);
        return;
    }
    // Closes only after a real print of a completed bill; a preview, or a print from an unsettled
    // screen, keeps the dialog open.
    if (m_completed && !preview)
        accept();
}

// Stores the flag with the remark text as it stands. setChecked does not emit clicked, so
// reverting the box after a failure does not call this again.
void TWX_jsdFrm::keepRemark(bool fixed)
{
    const Outcome o = Settlement::saveDefaultRemark(Connection::database(), fixed, m_remark->toPlainText());
    if (!o.ok) {
        Prompt::information(o.message);
        m_keep->setChecked(!fixed);
        return;
    }
    fixRemark(fixed);
}

// Turns the remark read-only and gives it the window background when fixed, and reverses both
// otherwise.
void TWX_jsdFrm::fixRemark(bool fixed)
{
    // A fixed remark is read-only and looks it.
    m_remark->setReadOnly(fixed);
    m_remark->setStyleSheet(fixed ? QStringLiteral("QPlainTextEdit { background: palette(window); }") : QString());
}
