/*
 * Builds the customer-care screens: dialogs that book an appointment, record a follow-up visit,
 * enter a complaint and process one; list screens for visits due, visit records, appointments and
 * complaints; and a reminder popup. The list screens copy their filter widgets into a Care filter
 * or arguments, hand a Care query builder to setQuery and refresh, then write a count line. Each
 * entry dialog checks its input with Care::problem (or a blank check), asks for confirmation,
 * calls a Care complete or process function, and on success stores any returned number and
 * accepts. Callers usually search again after an accepted dialog. The visit dialog can chain into
 * the booking dialog, which can open a vehicle picker.
 */
#include "care/ui/carescreens.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "core/session.h"
#include "printing/reportlayout.h"
#include "widgets/documentview.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/screenregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
using F = RowsModel::Format;

// Looks the field up by its Latin-1 name and returns its text trimmed; a missing key gives an
// empty string, so callers test isEmpty() rather than presence.
QString text(const QVariantMap &row, const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); }

// Asks DocumentNumbers for the next number under the given prefix, only to show it in a read-only
// header field. A SqlError leaves the field blank. The number the dialogs keep afterwards is the
// one returned in Completion, not this displayed one.
QString forecast(const char *prefix)
{
    try {
        return DocumentNumbers::next(Connection::database(), QString::fromLatin1(prefix));
    } catch (const SqlError &) {
        return {};
    }
}

// The dialog's date and time of now, read-only and wide enough to read whole.
QLineEdit *nowField(const char *name)
{
    QLineEdit *e = FormGrid::readOnly(DateFmt::stampOf(QDateTime::currentDateTime()), name);
    // The text is stamped once at construction, so the width is sized to that text plus 16 pixels
    // of room, and the whole stamp shows without scrolling.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(e->text()) + 16);
    return e;
}

// The object name lets field() and findChild locate the edit later; it must match the name used at
// each lookup. The value defaults to empty.
QLineEdit *edit(const char *name, const QString &value = {})
{
    auto *e = new QLineEdit(value);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Puts a caption label and its widget side by side; used both for dialog headers and for the list
// screens' filter bars.
void addLabelled(QHBoxLayout *row, const QString &caption, QWidget *w)
{
    row->addWidget(new QLabel(caption));
    row->addWidget(w);
}

QPushButton *button(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false); // Enter in a field moves on; it never presses a button by itself
    return b;
}
} // namespace

// ---- 维修预约客户查询 ----

TWX_yykhcxFrm::TWX_yykhcxFrm(const QString &plate, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TWX_yykhcxFrm"));
    setWindowTitle(QStringLiteral("维修预约客户查询"));
    resize(800, 400);
    // Each entry is a field name and its column caption; the grid shows the vehicles that match
    // the plate passed in.
    m_model = new RowsModel({{"cpcode", "车牌号"}, {"khmc", "客户名称"}, {"lxr1", "联系人"}, {"lxphone1", "联系电话"}, {"model", "车型"},
                             {"vincode", "VIN码"}, {"fdjcode", "发动机号"}},
                            this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("dbgcar"));
    GridView::setup(m_grid, m_model);
    // vehiclesQuery returns the SQL and its bound values built from the plate. A failure is
    // reported and leaves the grid empty, but the dialog still opens.
    try {
        const auto [sql, values] = Care::vehiclesQuery(plate);
        m_model->load(Connection::database(), sql, values);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
    }
    // Preselecting the first row lets Enter pick it without a click. On an empty result there is
    // no current row, so take() returns without closing.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
    (new QVBoxLayout(this))->addWidget(m_grid);
    connect(m_grid, &QTableView::doubleClicked, this, &TWX_yykhcxFrm::take);
    onEnter(m_grid, [this] { take(); });
}

// Reads the current row; row is -1 when the grid has no current index, and the dialog then stays
// open. Otherwise the whole row is copied into m_chosen, which the caller reads through chosen()
// after exec() returns Accepted.
void TWX_yykhcxFrm::take()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return;
    m_chosen = m_model->rowValues(row);
    accept();
}

// ---- 维修客户预约 ----

TWX_ksyyFrm::TWX_ksyyFrm(const Care::Appointment &fromVisit, QWidget *parent)
    : QDialog(parent), m_appointment(fromVisit), m_fromVisit(!fromVisit.hfNo.isEmpty())
{
    // m_appointment keeps everything passed in (khcode, hfNo, wxNo), and finish() starts from it.
    // m_fromVisit is true when the appointment carries a visit number; this hides the lookup and
    // keeps khcode when the plate is retyped.
    setObjectName(QStringLiteral("TWX_ksyyFrm"));
    setWindowTitle(QStringLiteral("维修客户预约"));
    auto *head = new QHBoxLayout;
    // Number preview under the "YY" prefix, blank if the database cannot be read.
    addLabelled(head, QStringLiteral("预约单号："), FormGrid::readOnly(forecast("YY"), "edtyyno"));
    addLabelled(head, QStringLiteral("预约日期："), nowField("edtyydate"));
    auto *customer = new QGroupBox(QStringLiteral("客户信息"));
    auto *plateRow = new QHBoxLayout;
    plateRow->setContentsMargins(0, 0, 0, 0);
    auto *plate = edit("edtcpcode", fromVisit.cpcode);
    auto *lookup = button("btnlookup", QStringLiteral("…"));
    // When booking from a visit, the vehicle is already fixed by that visit's order, so no picker
    // is offered.
    lookup->setVisible(!m_fromVisit);
    plateRow->addWidget(plate);
    plateRow->addWidget(lookup);
    auto *plateBox = new QWidget;
    plateBox->setLayout(plateRow);
    auto *form = new QFormLayout(customer);
    form->addRow(QStringLiteral("车牌号："), plateBox);
    form->addRow(QStringLiteral("客户名称："), edit("edtkhmc", fromVisit.khmc));
    form->addRow(QStringLiteral("车型："), edit("edtmodel", fromVisit.model));
    form->addRow(QStringLiteral("联系人："), edit("edtlxr", fromVisit.lxr1));
    form->addRow(QStringLiteral("电话："), edit("edtphone", fromVisit.lxphone1));
    auto *booking = new QGroupBox(QStringLiteral("预约信息"));
    auto *bform = new QFormLayout(booking);
    m_content = new QPlainTextEdit;
    m_content->setObjectName(QStringLiteral("memyynr"));
    // Tab leaves the content box instead of inserting a tab character; Enter is left to the
    // plain-text edit.
    m_content->setTabChangesFocus(true);
    // Read back in finish() through FormGrid::dayOf rather than date(), the same way the
    // appointment screen reads its optional date filters.
    m_arrival = FormGrid::optionalDayField("dtpdz");
    bform->addRow(QStringLiteral("预约内容："), m_content);
    bform->addRow(QStringLiteral("预约来站日期："), m_arrival);
    bform->addRow(QStringLiteral("预约人："), edit("edtyyr", fromVisit.yyr));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = button("btnok", QStringLiteral("完成预约"));
    auto *cancel = button("btncancel", QStringLiteral("取消预约"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(customer);
    layout->addWidget(booking);
    layout->addLayout(buttons);
    connect(lookup, &QPushButton::clicked, this, &TWX_ksyyFrm::lookUp);
    connect(ok, &QPushButton::clicked, this, &TWX_ksyyFrm::finish);
    // Enter moves through the fields and, from 预约人, completes; the lookup is its button.
    const QList<QWidget *> chain = {plate, field("edtkhmc"), field("edtmodel"), field("edtlxr"), field("edtphone"), m_content};
    // Links each widget to the one after it. The six widgets listed get five handlers, plate to
    // 客户名称 through 电话 to content. m_content, being last, gets no handler of its own.
    for (int i = 0; i + 1 < chain.size(); ++i)
        onEnter(chain.at(i), [next = chain.at(i + 1)] { next->setFocus(Qt::TabFocusReason); });
    // 预约来站日期 and 预约人 are handed to EnterNavigation with ok as the end point, so Enter in 预约人
    // presses 完成预约.
    new EnterNavigation({m_arrival, field("edtyyr")}, ok, this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A plate typed after a pick is no longer the picked vehicle's.
    connect(plate, &QLineEdit::textEdited, this, [this] {
        // When the booking comes from a visit, the visit's khcode stays even if the plate text
        // changes. QLineEdit::textEdited fires only on user typing, so lookUp()'s setText calls do
        // not clear it.
        if (!m_fromVisit)
            m_appointment.khcode.clear();
    });
    // Focus starts in the content box rather than the plate, since a booking from a visit already
    // has its customer fields filled.
    m_content->setFocus();
}

// findChild by object name; the result is used without a null check at every call, so the names
// must match those given to edit().
QLineEdit *TWX_ksyyFrm::field(const char *name) const { return findChild<QLineEdit *>(QString::fromLatin1(name)); }

// Opens the picker seeded with whatever plate text is typed. Cancelling leaves the form untouched.
// Accepting overwrites the five customer fields and sets khcode from the chosen row.
void TWX_ksyyFrm::lookUp()
{
    TWX_yykhcxFrm picker(field("edtcpcode")->text(), this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QVariantMap v = picker.chosen();
    field("edtcpcode")->setText(text(v, "cpcode"));
    field("edtmodel")->setText(text(v, "model"));
    field("edtkhmc")->setText(text(v, "khmc"));
    field("edtlxr")->setText(text(v, "lxr1"));
    field("edtphone")->setText(text(v, "lxphone1"));
    m_appointment.khcode = text(v, "khcode");
}

void TWX_ksyyFrm::finish()
{
    // Starting from m_appointment carries khcode, hfNo and wxNo through; only the on-screen fields
    // are overwritten below.
    Care::Appointment a = m_appointment;
    a.cpcode = field("edtcpcode")->text();
    a.khmc = field("edtkhmc")->text();
    a.model = field("edtmodel")->text();
    a.lxr1 = field("edtlxr")->text();
    a.lxphone1 = field("edtphone")->text();
    a.yyr = field("edtyyr")->text();
    a.yynr = m_content->toPlainText();
    a.dzDate = FormGrid::dayOf(m_arrival);
    // Care::problem returns an empty string when the appointment is acceptable against today's
    // date, and otherwise a message. The message is shown and the dialog stays open for
    // correction.
    if (const QString p = Care::problem(a, QDate::currentDate()); !p.isEmpty()) {
        Prompt::information(p);
        return;
    }
    if (!Prompt::confirm(QStringLiteral("确定预约此客户吗？")))
        return;
    // Saved with the current date-time. On failure the message is shown and the dialog stays open
    // to try again. On success the returned number is kept for the caller and the dialog closes.
    const Completion c = Care::completeAppointment(Connection::database(), a, QDateTime::currentDateTime());
    if (!c.ok) {
        Prompt::information(c.message);
        return;
    }
    m_number = c.number;
    accept();
}

// ---- 客户回访 ----

TWX_kshfFrm::TWX_kshfFrm(const QVariantMap &order, QWidget *parent) : QDialog(parent), m_order(order)
{
    // m_order is the due-visit row passed in. Every customer field is read-only and filled from
    // it, and the settled amount is formatted through Money::text.
    setObjectName(QStringLiteral("TWX_kshfFrm"));
    setWindowTitle(QStringLiteral("客户回访"));
    resize(900, 640);
    auto *head = new QHBoxLayout;
    addLabelled(head, QStringLiteral("回访单号："), FormGrid::readOnly(forecast("HF"), "edthfno"));
    addLabelled(head, QStringLiteral("回访日期："), nowField("edthfdate"));
    head->addStretch();
    auto *customer = new QGroupBox(QStringLiteral("客户信息"));
    customer->setLayout(FormGrid::rows({{QStringLiteral("维修单号："), FormGrid::readOnly(text(order, "wx_no"), "edtwxno")},
                                        {QStringLiteral("客户名称："), FormGrid::readOnly(text(order, "khmc"), "edtkhmc")},
                                        {QStringLiteral("车牌号码："), FormGrid::readOnly(text(order, "cpcode"), "edtcpcode")},
                                        {QStringLiteral("联系人："), FormGrid::readOnly(text(order, "lxr1"), "edtlxr")},
                                        {QStringLiteral("车型："), FormGrid::readOnly(text(order, "model"), "edtmodel")},
                                        {QStringLiteral("联系电话："), FormGrid::readOnly(text(order, "lxphone1"), "edtphone")},
                                        {QStringLiteral("结算金额："),
                                         FormGrid::readOnly(Money::text(order.value(QStringLiteral("sjjine")).toDouble()), "edtsjjine")},
                                        {QStringLiteral("里程："), FormGrid::readOnly(text(order, "bclc"), "edtbclc")}},
                                       4));
    auto *visit = new QGroupBox(QStringLiteral("回访信息"));
    auto *form = new QFormLayout(visit);
    m_content = edit("edthfnr");
    m_opinion = edit("edtkhyj");
    m_result = new QPlainTextEdit;
    m_result->setObjectName(QStringLiteral("memhfjg"));
    m_result->setTabChangesFocus(true);
    m_result->setMaximumHeight(70);
    m_satisfaction = new QComboBox;
    m_satisfaction->setObjectName(QStringLiteral("cbmyd"));
    m_satisfaction->addItems({QStringLiteral("满意"), QStringLiteral("不满意")});
    // Defaults to the logged-in operator's name from Session, but stays editable.
    m_visitor = edit("edthfr", Session::instance().currentOperatorName);
    form->addRow(QStringLiteral("回访内容："), m_content);
    form->addRow(QStringLiteral("客户意见及建议："), m_opinion);
    form->addRow(QStringLiteral("回访结果："), m_result);
    form->addRow(QStringLiteral("满意度："), m_satisfaction);
    form->addRow(QStringLiteral("回访人："), m_visitor);
    // The order's labour and parts.
    auto *items = new RowsModel({{"xmdm", "项目代码"}, {"xmmc", "维修项目名称"}, {"man_haur", "收费工时", true, F::Quantity},
                                 {"wxgsjine", "金额", true, F::Money}, {"wx_man", "维修人"}, {"wxremark", "备注"}},
                                this);
    auto *parts = new RowsModel({{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"sl", "数量", true, F::Quantity}, {"units", "单位"},
                                 {"wxpjdj", "单价", true, F::Money}, {"wxpjjine", "金额", true, F::Money}},
                                this);
    // Both grids are loaded by the order's wx_no. A SqlError is swallowed here without a prompt,
    // leaving the grids empty. If the items query throws, the parts query is never run.
    try {
        items->load(Connection::database(), QStringLiteral("SELECT * FROM wx_xmtab WHERE wx_no = ? ORDER BY id"), {text(order, "wx_no")});
        parts->load(Connection::database(), QStringLiteral("SELECT * FROM wx_pjmx WHERE wx_no = ? ORDER BY id"), {text(order, "wx_no")});
    } catch (const SqlError &) {
    }
    auto *itemGrid = new QTableView;
    itemGrid->setObjectName(QStringLiteral("dbgxm"));
    GridView::setup(itemGrid, items);
    auto *partGrid = new QTableView;
    partGrid->setObjectName(QStringLiteral("dbgpj"));
    GridView::setup(partGrid, parts);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = button("btnok", QStringLiteral("完成回访"));
    auto *cancel = button("btncancel", QStringLiteral("取消回访"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(customer);
    layout->addWidget(visit);
    layout->addWidget(itemGrid, 1);
    layout->addWidget(partGrid, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TWX_kshfFrm::finish);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves on through the texts (in 回访结果 it starts a new line; Tab moves on), and from
    // 回访人 completes.
    onEnter(m_content, [this] { m_opinion->setFocus(); });
    onEnter(m_opinion, [this] { m_result->setFocus(); });
    // m_result is not in any Enter chain; Tab leaves it because setTabChangesFocus is on.
    new EnterNavigation({m_satisfaction, m_visitor}, ok, this);
    m_content->setFocus();
}

void TWX_kshfFrm::finish()
{
    // satisfied is true only for index 0 (满意). Index 1 (不满意) makes it false, and that drives the
    // booking offer below.
    Care::Visit v;
    v.order = m_order;
    v.hfr = m_visitor->text();
    v.hfnr = m_content->text();
    v.khyj = m_opinion->text();
    v.hfjg = m_result->toPlainText();
    v.satisfied = m_satisfaction->currentIndex() == 0;
    // Care::problem decides what a complete visit needs; an empty string means none is missing.
    if (const QString p = Care::problem(v); !p.isEmpty()) {
        Prompt::information(p);
        return;
    }
    if (!Prompt::confirm(QStringLiteral("确定完成吗？")))
        return;
    // The visit is saved with the current date-time. If it fails, the dialog stays open and
    // nothing is booked.
    const Completion c = Care::completeVisit(Connection::database(), v, QDateTime::currentDateTime());
    if (!c.ok) {
        Prompt::information(c.message);
        return;
    }
    m_number = c.number;
    // Offered only after the visit is saved and only when the customer was unsatisfied. Because
    // hfNo is set to the new visit number, the booking dialog opens in from-visit mode, with the
    // lookup hidden and khcode kept.
    if (!v.satisfied && Prompt::confirm(QStringLiteral("回访客户不满意，是否同时预约？"))) {
        Care::Appointment a;
        a.cpcode = text(m_order, "cpcode");
        a.model = text(m_order, "model");
        a.khmc = text(m_order, "khmc");
        a.lxr1 = text(m_order, "lxr1");
        a.lxphone1 = text(m_order, "lxphone1");
        // In the due-visit list, khcode is a hidden column, so the row handed to this dialog
        // carries it.
        a.khcode = text(m_order, "khcode");
        a.yyr = v.hfr.trimmed();
        a.hfNo = c.number;
        a.wxNo = text(m_order, "wx_no");
        TWX_ksyyFrm booking(a, this);
        // The booking result is not checked. The visit dialog accepts whether or not a booking was
        // made.
        booking.exec();
    }
    accept();
}

// ---- 维修客户回访 ----

TWX_hfFrm::TWX_hfFrm(QWidget *parent)
    : ListScreen({QStringLiteral("visits due"), QStringLiteral("需回访用户："),
                  {{"cpcode", "车牌号"}, {"model", "车型"}, {"khmc", "客户名称"}, {"lxr1", "联系人"}, {"lxphone1", "联系电话"},
                   {"bclc", "里程", true, F::Quantity}, {"wx_date", "接待日期"}, {"wx_no", "维修单号"}, {"js_date", "结算日期"},
                   {"sjjine", "结算金额", true, F::Money}, {"recname", "接待员"}, {"vincode", "VIN码"}, {"fdjcode", "发动机号"},
                   {"khcode", QString(), false}},
                  QString()},
                 parent)
{
    // The due-visit list. Its column set ends with a hidden khcode so rows passed to the visit
    // dialog can carry the customer code.
    setObjectName(QStringLiteral("TWX_hfFrm"));
    m_plate = edit("edtcpcode");
    m_customer = edit("edtkhmc");
    m_vin = edit("edtvin");
    // Defaults to the settlement window from 30 days before today up to today.
    m_from = FormGrid::dayField("dtpfrom", QDate::currentDate().addDays(-30));
    m_to = FormGrid::dayField("dtpto", QDate::currentDate());
    addLabelled(filters(), QStringLiteral("车牌号："), m_plate);
    addLabelled(filters(), QStringLiteral("客户名称："), m_customer);
    addLabelled(filters(), QStringLiteral("底盘号："), m_vin);
    addLabelled(filters(), QStringLiteral("结算日期："), m_from);
    addLabelled(filters(), QStringLiteral("至"), m_to);
    filters()->addStretch();
    // 开始查询 and 数据刷新 both rerun search(), which rereads the filters and the band width each time.
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbvisit", QStringLiteral("开始回访"), [this] { startVisit(); });
    addTool("tbrefresh", QStringLiteral("数据刷新"), [this] { search(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出回访"));
    // The list's activate action opens the visit dialog, the same as 开始回访.
    setActivate([this] { startVisit(); });
    // Late visits (settled more than three days ago) in red.
    model()->setRowColour([](const RowStore &s, int row) {
        const QDateTime settled = QDateTime::fromString(s.value(row, s.fieldIndex(QStringLiteral("js_date"))).toString().left(19),
                                                        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return Care::late(settled, QDateTime::currentDateTime()) ? 0xFF0000 : -1;
    });
    // Mileage-band tree. The root 全部 carries -1 in UserRole, and each child carries its lc value
    // from bylc in ascending order; search() passes that value on as milestone.
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("tvlc"));
    m_tree->setHeaderLabel(QStringLiteral("里程段列表"));
    auto *all = new QTreeWidgetItem(m_tree, {QStringLiteral("全部")});
    all->setData(0, Qt::UserRole, -1);
    // If bylc cannot be read, the tree holds only 全部 and every search runs with -1.
    try {
        for (const QVariantList &r : Sql::rows(Connection::database(), QStringLiteral("SELECT lc FROM bylc ORDER BY lc")))
            (new QTreeWidgetItem(all, {QString::number(r.at(0).toInt())}))->setData(0, Qt::UserRole, r.at(0).toInt());
    } catch (const SqlError &) {
    }
    m_tree->expandAll();
    m_tree->setCurrentItem(all);
    auto *split = new QSplitter;
    // The grid is swapped for the splitter in its parent's layout while it is still there, and
    // only then moved into the splitter. Reversing the order would take the grid out of the layout
    // before replaceWidget could find it.
    grid()->parentWidget()->layout()->replaceWidget(grid(), split);
    split->addWidget(m_tree);
    split->addWidget(grid());
    split->setStretchFactor(1, 1);
    // The tree starts 180 wide and the grid 900. The stretch factor on index 1 gives any extra
    // width to the grid.
    split->setSizes({180, 900});
    // Picking another band reruns the query at once.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { search(); });
    setLive(QStringLiteral("wx_no"));
    // The count line is written on each refreshed signal, so it follows refreshes from any source.
    connect(this, &ListScreen::refreshed, this, [this] { setStatus(QStringLiteral("需回访用户：%1 个。").arg(model()->rowCount())); });
    search();
}

// milestone is -1 when no tree item is current, the same value as 全部. bandWidth comes from
// softcheck.bylc, with 0 passed as the fallback value. If that read throws, bandWidth keeps the
// filter's own default.
void TWX_hfFrm::search()
{
    Care::VisitFilter f;
    f.plate = m_plate->text();
    f.customer = m_customer->text();
    f.vin = m_vin->text();
    f.from = m_from->date();
    f.to = m_to->date();
    f.milestone = m_tree->currentItem() ? m_tree->currentItem()->data(0, Qt::UserRole).toInt() : -1;
    try {
        f.bandWidth = Sql::value(Connection::database(), QStringLiteral("SELECT bylc FROM softcheck"), {}, 0).toInt();
    } catch (const SqlError &) {
    }
    // The filter is captured by value, so later edits to the filter widgets only take effect at
    // the next search().
    setQuery([f] { return Care::dueQuery(f); });
    // The failure text depends on whether 全部 (-1) or a specific band is selected.
    setFailureText(f.milestone < 0 ? QStringLiteral("请正确输入查询条件。") : QStringLiteral("请查询后，再进行此操作。"));
    refresh(); // its count line follows every refresh
}

// Does nothing without a current row. After the dialog closes, accepted or cancelled, the list is
// searched again.
void TWX_hfFrm::startVisit()
{
    if (currentRow() < 0)
        return;
    TWX_kshfFrm dialog(model()->rowValues(currentRow()), this);
    dialog.exec();
    search();
}

// ---- 维修客户回访查询及预约 ----

TWX_hfcxFrm::TWX_hfcxFrm(QWidget *parent)
    : ListScreen({QStringLiteral("visits"), QStringLiteral("查询到回访记录："),
                  {{"hf_no", "回访单号"}, {"hf_date", "回访日期"}, {"cpcode", "车牌号"}, {"khmc", "客户名称"}, {"lxphone1", "联系电话"},
                   {"wx_no", "维修单号"}, {"myd", "满意度"}, {"hfjg", "回访结果"}, {"hfr", "回访人"}, {"yy_no", "预约单号"}},
                  QString()},
                 parent)
{
    setObjectName(QStringLiteral("TWX_hfcxFrm"));
    // Defaults to visits from the last 30 days up to today.
    m_from = FormGrid::dayField("dtpfrom", QDate::currentDate().addDays(-30));
    m_to = FormGrid::dayField("dtpto", QDate::currentDate());
    m_plate = edit("edtcpcode");
    m_customer = edit("edtkhmc");
    m_satisfaction = new QComboBox;
    m_satisfaction->setObjectName(QStringLiteral("cbmyd"));
    // The first choice is an empty string, and it is passed as is to visitsQuery when nothing is
    // chosen.
    m_satisfaction->addItems({QString(), QStringLiteral("满意"), QStringLiteral("不满意")});
    addLabelled(filters(), QStringLiteral("回访日期："), m_from);
    addLabelled(filters(), QStringLiteral("至"), m_to);
    addLabelled(filters(), QStringLiteral("车牌号："), m_plate);
    addLabelled(filters(), QStringLiteral("客户名称："), m_customer);
    addLabelled(filters(), QStringLiteral("满意度："), m_satisfaction);
    filters()->addStretch();
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbbook", QStringLiteral("开始预约"), [this] { book(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出查询"));
    search();
}

void TWX_hfcxFrm::search()
{
    const QDate a = m_from->date(), b = m_to->date();
    const QString plate = m_plate->text(), customer = m_customer->text(), satisfaction = m_satisfaction->currentText();
    // Copies of the dates and texts are captured, so the query reflects the filters as they were
    // at this search.
    setQuery([=] { return Care::visitsQuery(a, b, plate, customer, satisfaction); });
    refresh();
}

// Refuses a row that already has a 预约单号. Otherwise it fills an appointment from the visit row with
// hfNo set, so the booking dialog opens in from-visit mode. The list is searched again only if a
// booking was completed.
void TWX_hfcxFrm::book()
{
    if (currentRow() < 0)
        return;
    const QVariantMap v = model()->rowValues(currentRow());
    if (!text(v, "yy_no").isEmpty()) {
        Prompt::information(QStringLiteral("此回访已预约。"));
        return;
    }
    Care::Appointment a;
    a.cpcode = text(v, "cpcode");
    a.model = text(v, "model");
    a.khmc = text(v, "khmc");
    a.lxr1 = text(v, "lxr1");
    a.lxphone1 = text(v, "lxphone1");
    a.khcode = text(v, "khcode");
    a.yyr = text(v, "hfr");
    a.hfNo = text(v, "hf_no");
    a.wxNo = text(v, "wx_no");
    TWX_ksyyFrm dialog(a, this);
    if (dialog.exec() == QDialog::Accepted)
        search();
}

// ---- 维修客户预约管理 ----

TWX_khyyFrm::TWX_khyyFrm(QWidget *parent)
    : ListScreen({QStringLiteral("appointments"), QString(),
                  {{"yy_no", "预约单号"}, {"khmc", "客户名称"}, {"lxr1", "联系人"}, {"lxphone1", "联系电话"}, {"cpcode", "车牌号"},
                   {"model", "车型"}, {"yynr", "预约内容"}, {"yy_date", "预约日期"}, {"dz_date", "预约到站日期"},
                   {"sjdz_date", "实际到站日期"}, {"hf_no", "回访单号"}, {"wx_no", "维修单号"}},
                  QString()},
                 parent)
{
    setObjectName(QStringLiteral("TWX_khyyFrm"));
    m_number = edit("edtyyno");
    m_customer = edit("edtkhmc");
    m_plate = edit("edtcpcode");
    // Optional day fields, so the appointment list is not limited by date until one is set; both
    // are read through FormGrid::dayOf.
    m_from = FormGrid::optionalDayField("dtpfrom");
    m_to = FormGrid::optionalDayField("dtpto");
    addLabelled(filters(), QStringLiteral("预约单号："), m_number);
    addLabelled(filters(), QStringLiteral("客户名称："), m_customer);
    addLabelled(filters(), QStringLiteral("车牌号："), m_plate);
    addLabelled(filters(), QStringLiteral("预约日期："), m_from);
    addLabelled(filters(), QStringLiteral("至"), m_to);
    filters()->addStretch();
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbadd", QStringLiteral("新增预约"), [this] { add(); });
    addTool("tbrefresh", QStringLiteral("数据刷新"), [this] { search(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出预约"));
    search();
}

void TWX_khyyFrm::search()
{
    Care::AppointmentFilter f;
    f.number = m_number->text();
    f.customer = m_customer->text();
    f.plate = m_plate->text();
    f.from = FormGrid::dayOf(m_from);
    f.to = FormGrid::dayOf(m_to);
    setQuery([f] { return Care::appointmentsQuery(f); });
    refresh();
    // Counted after refresh() so it reads the freshly loaded rows. A row counts as arrived when
    // sjdz_date is not null. For example, 10 rows with 4 arrival dates give 10, 4 and 6 in the
    // status line.
    int came = 0;
    for (int r = 0; r < model()->rowCount(); ++r)
        if (!model()->value(r, QStringLiteral("sjdz_date")).isNull())
            ++came;
    setStatus(QStringLiteral("预约客户：%1 个，其中到站客户：%2 个，未到站客户：%3 个")
                  .arg(model()->rowCount())
                  .arg(came)
                  .arg(model()->rowCount() - came));
}

void TWX_khyyFrm::add()
{
    // An empty appointment has no hfNo, so the booking dialog shows its lookup and starts without
    // a customer.
    TWX_ksyyFrm dialog({}, this);
    if (dialog.exec() == QDialog::Accepted)
        search();
}

// ---- 维修客户投诉 ----

namespace {
// Labour columns shared by the complaint dialog and the complaint document view.
QList<RowsModel::Column> itemColumns()
{
    return {{"xmdm", "项目代码"}, {"xmmc", "维修项目名称"}, {"man_haur", "收费工时", true, F::Quantity}, {"wxgsjine", "金额", true, F::Money},
            {"wx_man", "维修人"}, {"wxremark", "备注"}};
}
// Parts columns, shared the same way as the labour columns.
QList<RowsModel::Column> partColumns()
{
    return {{"pjcode", "配件编号"}, {"pjname", "配件名称"}, {"sl", "数量", true, F::Quantity}, {"units", "单位"},
            {"wxpjdj", "单价", true, F::Money}, {"wxpjjine", "金额", true, F::Money}};
}
// Loads both grids for one order. A failure is reported, and if the items query throws, the parts
// grid keeps its previous rows.
void loadOrder(RowsModel *items, RowsModel *parts, const QString &wxNo)
{
    try {
        items->load(Connection::database(), QStringLiteral("SELECT * FROM wx_xmtab WHERE wx_no = ? ORDER BY id"), {wxNo});
        parts->load(Connection::database(), QStringLiteral("SELECT * FROM wx_pjmx WHERE wx_no = ? ORDER BY id"), {wxNo});
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
    }
}
// Field name and caption pairs. The constructor makes one read-only field per entry, named after
// the field, and take() fills each by that same name. Both sides rely on this single list, so an
// entry added here appears in both.
const std::initializer_list<std::pair<const char *, const char *>> kComplaintFields = {
    {"cpcode", "车牌号："}, {"model", "车型："},       {"vincode", "VIN码："},    {"fdjcode", "发动机号："},
    {"khmc", "客户名称："}, {"lxr1", "联系人："},      {"lxphone1", "联系电话："}, {"wx_no", "维修单号："},
    {"wx_date", "接待日期："}, {"js_date", "结算日期："}, {"sjjine", "结算金额："}};
} // namespace

TWX_kstsFrm::TWX_kstsFrm(QWidget *parent) : QDialog(parent)
{
    // The complaint dialog starts empty; m_order stays empty until an order is picked through
    // lookUp().
    setObjectName(QStringLiteral("TWX_kstsFrm"));
    setWindowTitle(QStringLiteral("维修客户投诉"));
    resize(900, 640);
    auto *head = new QHBoxLayout;
    addLabelled(head, QStringLiteral("投诉单号："), FormGrid::readOnly(forecast("TS"), "edttsno"));
    addLabelled(head, QStringLiteral("投诉日期："), nowField("edttsdate"));
    head->addStretch();
    auto *customer = new QGroupBox(QStringLiteral("客户信息"));
    QList<QPair<QString, QWidget *>> fields;
    for (const auto &[name, caption] : kComplaintFields) {
        // Named after its field so that field(name) in take() finds it.
        QWidget *w = FormGrid::readOnly(QString(), name);
        if (QByteArray(name) == "cpcode") {
            // A plate typed narrows the order picker (Enter opens it); the picked order fills the
            // rest, and typing over it lets that order go.
            auto *plate = static_cast<QLineEdit *>(w);
            plate->setReadOnly(false);
            plate->setFocusPolicy(Qt::StrongFocus);
            plate->setStyleSheet(QString());
            // textEdited fires only on typing, so the setText in take() does not clear the order
            // it has just stored. Typing afterwards does, and finish() then sees an empty order.
            connect(plate, &QLineEdit::textEdited, this, [this] { m_order.clear(); });
            onEnter(plate, [this] { lookUp(); });
            auto *box = new QWidget;
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(w);
            auto *lookup = button("btnlookup", QStringLiteral("…"));
            connect(lookup, &QPushButton::clicked, this, &TWX_kstsFrm::lookUp);
            row->addWidget(lookup);
            // The row then shows the plate edit and its … button as one cell.
            w = box;
        }
        // Pairs are collected in kComplaintFields order and laid out together by FormGrid::rows.
        fields << qMakePair(QString::fromUtf8(caption), w);
    }
    customer->setLayout(FormGrid::rows(fields, 4));
    m_content = new QPlainTextEdit;
    m_content->setObjectName(QStringLiteral("memtsnr"));
    m_content->setTabChangesFocus(true);
    m_content->setMaximumHeight(90);
    m_items = new RowsModel(itemColumns(), this);
    m_parts = new RowsModel(partColumns(), this);
    auto *itemGrid = new QTableView;
    itemGrid->setObjectName(QStringLiteral("dbgxm"));
    GridView::setup(itemGrid, m_items);
    auto *partGrid = new QTableView;
    partGrid->setObjectName(QStringLiteral("dbgpj"));
    GridView::setup(partGrid, m_parts);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = button("btnok", QStringLiteral("完成投诉"));
    auto *cancel = button("btncancel", QStringLiteral("取消投诉"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(customer);
    layout->addWidget(new QLabel(QStringLiteral("投诉内容：")));
    layout->addWidget(m_content);
    layout->addWidget(itemGrid, 1);
    layout->addWidget(partGrid, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TWX_kstsFrm::finish);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit *TWX_kstsFrm::field(const char *name) const { return findChild<QLineEdit *>(QString::fromLatin1(name)); }

// Builds a one-off order picker on the stack. The model is parented to the picker and the grid
// goes into its layout, so both go away when the function returns. A query failure is reported and
// no picker is shown.
void TWX_kstsFrm::lookUp()
{
    QDialog picker(this);
    picker.setObjectName(QStringLiteral("TWX_tsclcxFrm"));
    picker.setWindowTitle(QStringLiteral("车辆查询"));
    picker.resize(800, 400);
    auto *found = new RowsModel({{"cpcode", "车牌号"}, {"khmc", "客户名称"}, {"wx_no", "维修单号"}, {"recname", "接待员"}, {"js_date", "结算日期"},
                                 {"sjjine", "结算金额", true, F::Money}},
                                &picker);
    try {
        // The query is built from the plate text as typed, so an empty plate is passed through
        // unchanged.
        const auto [sql, values] = Care::complaintOrdersQuery(field("cpcode")->text());
        found->load(Connection::database(), sql, values);
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    auto *grid = new QTableView;
    grid->setObjectName(QStringLiteral("dbgwxd"));
    GridView::setup(grid, found);
    if (found->rowCount() > 0)
        grid->selectRow(0);
    (new QVBoxLayout(&picker))->addWidget(grid);
    // Captures by reference, which holds because exec() below blocks until the picker closes
    // within this function. Returns without closing when no row is current.
    const auto pick = [&] {
        const int row = grid->currentIndex().row();
        if (row < 0)
            return;
        // The chosen row is applied before the picker closes, so the exec() result needs no check.
        take(found->rowValues(row));
        picker.accept();
    };
    connect(grid, &QTableView::doubleClicked, &picker, pick);
    onEnter(grid, pick);
    picker.exec();
}

// Stores the whole order, then fills every listed field. sjjine is formatted as money and the rest
// are trimmed text. The order's labour and parts are loaded and focus moves to the complaint text.
void TWX_kstsFrm::take(const QVariantMap &order)
{
    m_order = order;
    for (const auto &[name, caption] : kComplaintFields)
        field(name)->setText(QByteArray(name) == "sjjine" ? Money::text(order.value(QStringLiteral("sjjine")).toDouble()) : text(order, name));
    loadOrder(m_items, m_parts, text(order, "wx_no"));
    m_content->setFocus();
}

void TWX_kstsFrm::finish()
{
    // The complaint is the picked order plus the typed text. Care::problem decides whether either
    // is missing. Unlike the other dialogs, no number is kept after saving.
    Care::Complaint c;
    c.order = m_order;
    c.tsnr = m_content->toPlainText();
    if (const QString p = Care::problem(c); !p.isEmpty()) {
        Prompt::information(p);
        return;
    }
    if (!Prompt::confirm(QStringLiteral("确定完成投诉吗？")))
        return;
    const Completion done = Care::completeComplaint(Connection::database(), c, QDateTime::currentDateTime());
    if (!done.ok) {
        Prompt::information(done.message);
        return;
    }
    accept();
}

// ---- 投诉处理 ----

TWX_tsclFrm::TWX_tsclFrm(const QVariantMap &complaint, QWidget *parent) : QDialog(parent), m_number(text(complaint, "ts_no"))
{
    // m_number is the complaint's ts_no, taken once from the row passed in. The six listed fields
    // are read-only, and each is named after its field.
    setObjectName(QStringLiteral("TWX_tsclFrm"));
    setWindowTitle(QStringLiteral("投诉处理"));
    auto *form = new QFormLayout;
    for (const auto &[name, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"khmc", "客户名称："}, {"lxr1", "联系人："}, {"lxphone1", "联系电话："}, {"ts_date", "投诉日期："}, {"cpcode", "车牌号："},
             {"tsnr", "投诉内容："}})
        form->addRow(QString::fromUtf8(caption), FormGrid::readOnly(text(complaint, name), name));
    auto *processing = new QGroupBox(QStringLiteral("处理信息"));
    auto *pform = new QFormLayout(processing);
    m_solution = edit("edttscl");
    m_remark = edit("edttsremark");
    // The processing date defaults to today and stays editable.
    m_day = FormGrid::dayField("dtpcl", QDate::currentDate());
    pform->addRow(QStringLiteral("处理方案："), m_solution);
    pform->addRow(QStringLiteral("处理备注："), m_remark);
    pform->addRow(QStringLiteral("处理日期："), m_day);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = button("btnok", QStringLiteral("完成处理"));
    auto *cancel = button("btncancel", QStringLiteral("取消处理"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(processing);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TWX_tsclFrm::finish);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_solution->setFocus();
}

void TWX_tsclFrm::finish()
{
    // Whitespace-only text counts as empty. This is the only check made before confirming.
    if (m_solution->text().trimmed().isEmpty()) {
        Prompt::information(QStringLiteral("请输入处理方案。"));
        return;
    }
    if (!Prompt::confirm(QStringLiteral("确定处理吗？")))
        return;
    // Sends the complaint number, both texts as typed and the chosen day. On failure the message
    // is shown and the dialog stays open.
    const Outcome o = Care::processComplaint(Connection::database(), m_number, m_solution->text(), m_remark->text(), m_day->date());
    if (!o.ok) {
        Prompt::information(o.message);
        return;
    }
    accept();
}

// ---- 维修客户投诉管理 ----

TWX_khtsFrm::TWX_khtsFrm(QWidget *parent)
    : ListScreen({QStringLiteral("complaints"), QString(),
                  {{"cpcode", "车牌号"}, {"model", "车型"}, {"khmc", "客户名称"}, {"lxr1", "联系人"}, {"lxphone1", "联系电话"},
                   {"vincode", "VIN码"}, {"fdjcode", "发动机号"}, {"ts_no", "投诉单号"}, {"ts_date", "投诉日期"}, {"tsnr", "投诉内容"},
                   {"wx_no", "维修单号"}, {"wx_date", "接待日期"}, {"recname", "接待员"}, {"js_date", "结算日期"},
                   {"sjjine", "结算金额", true, F::Money}, {"tscl", "处理方案"}, {"cl_date", "处理日期"}, {"tsremark", "备注"},
                   {"tsbj", QString(), false}},
                  QString()},
                 parent)
{
    // The complaint list. tsbj is a hidden column that marks whether a complaint is still open
    // (1).
    setObjectName(QStringLiteral("TWX_khtsFrm"));
    m_number = edit("edttsno");
    m_plate = edit("edtcpcode");
    m_customer = edit("edtkhmc");
    // Defaults to complaints from the last 30 days up to today.
    m_from = FormGrid::dayField("dtpfrom", QDate::currentDate().addDays(-30));
    m_to = FormGrid::dayField("dtpto", QDate::currentDate());
    m_open = new QCheckBox(QStringLiteral("只查询未处理的投诉"));
    m_open->setObjectName(QStringLiteral("chcopen"));
    addLabelled(filters(), QStringLiteral("投诉单号："), m_number);
    addLabelled(filters(), QStringLiteral("车牌号："), m_plate);
    addLabelled(filters(), QStringLiteral("客户名称："), m_customer);
    addLabelled(filters(), QStringLiteral("投诉日期："), m_from);
    addLabelled(filters(), QStringLiteral("至"), m_to);
    filters()->addWidget(m_open);
    filters()->addStretch();
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbview", QStringLiteral("单据查看"), [this] { view(); });
    addTool("tbadd", QStringLiteral("新增投诉"), [this] { add(); });
    addTool("tbprocess", QStringLiteral("投诉处理"), [this] { process(); });
    addTool("tbrefresh", QStringLiteral("数据刷新"), [this] { search(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出投诉"));
    setActivate([this] { view(); });
    search();
}

void TWX_khtsFrm::search()
{
    Care::ComplaintFilter f;
    f.number = m_number->text();
    f.plate = m_plate->text();
    f.customer = m_customer->text();
    f.from = m_from->date();
    f.to = m_to->date();
    f.unprocessedOnly = m_open->isChecked();
    setQuery([f] { return Care::complaintsQuery(f); });
    refresh();
    // Rows with tsbj equal to 1 count as unprocessed. For example, 8 rows with 3 such rows show 8
    // total, 5 processed and 3 unprocessed.
    int open = 0;
    for (int r = 0; r < model()->rowCount(); ++r)
        if (model()->value(r, QStringLiteral("tsbj")).toInt() == 1)
            ++open;
    setStatus(QStringLiteral("投诉客户：%1 个，其中处理：%2 个，未处理：%3 个。").arg(model()->rowCount()).arg(model()->rowCount() - open).arg(open));
}

void TWX_khtsFrm::add()
{
    TWX_kstsFrm dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        search();
}

void TWX_khtsFrm::process()
{
    // Only a current row whose tsbj is 1 can be processed.
    if (currentRow() < 0 || current(QStringLiteral("tsbj")).toInt() != 1)
        return; // processed already: nothing to do
    TWX_tsclFrm dialog(model()->rowValues(currentRow()), this);
    if (dialog.exec() == QDialog::Accepted)
        search();
}

// Shows the current complaint as a document: 17 caption and value header lines, with the amount
// formatted as money, then the order's labour and parts tables. A SqlError is swallowed. If the
// items load but the parts query fails, the labour table shows and the parts table stays empty.
void TWX_khtsFrm::view()
{
    if (currentRow() < 0)
        return;
    const QVariantMap row = model()->rowValues(currentRow());
    DocumentView::Content c;
    c.title = QStringLiteral("单据明细");
    c.heading = QStringLiteral("客户投诉");
    for (const auto &[name, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"ts_no", "投诉单号："}, {"ts_date", "投诉日期："}, {"cpcode", "车牌号："}, {"model", "车型："}, {"khmc", "客户名称："},
             {"lxr1", "联系人："}, {"lxphone1", "联系电话："}, {"vincode", "VIN码："}, {"fdjcode", "发动机号："}, {"wx_no", "维修单号："},
             {"wx_date", "接待日期："}, {"js_date", "结算日期："}, {"sjjine", "结算金额："}, {"tsnr", "投诉内容："},
             {"tscl", "处理方案："}, {"tsremark", "处理备注："}, {"cl_date", "处理日期："}})
        c.header << qMakePair(QString::fromUtf8(caption), QByteArray(name) == "sjjine" ? Money::text(row.value(QStringLiteral("sjjine")).toDouble())
                                                                                         : text(row, name));
    // The order's labour, and its parts below.
    c.columns = itemColumns();
    c.moreColumns = partColumns();
    try {
        const Report::DataSet items = Report::DataSet::fromQuery(Connection::database(), QStringLiteral("SELECT * FROM wx_xmtab WHERE wx_no = ? ORDER BY id"),
                                                                 {text(row, "wx_no")});
        c.fields = items.fields;
        c.rows = items.rows;
        const Report::DataSet parts = Report::DataSet::fromQuery(Connection::database(), QStringLiteral("SELECT * FROM wx_pjmx WHERE wx_no = ? ORDER BY id"),
                                                                 {text(row, "wx_no")});
        c.moreFields = parts.fields;
        c.moreRows = parts.rows;
    } catch (const SqlError &) {
    }
    DocumentView dialog(c, this);
    dialog.setObjectName(QStringLiteral("TWX_tsmxFrm"));
    dialog.exec();
}

// ---- 客户关怀提醒 ----

TWX_gxtxFrm::TWX_gxtxFrm(const Care::Reminder &r, QWidget *parent) : QDialog(parent, Qt::Tool)
{
    // A tool window that deletes itself on close, so it has to be created with new, not as a stack
    // object.
    setObjectName(QStringLiteral("TWX_gxtxFrm"));
    setWindowTitle(QStringLiteral("客户关怀提醒"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *grid = new QGridLayout;
    int row = 0;
    // Adds a label and button row only when shown is true. The row counter advances only for added
    // rows, so hidden lines leave no gap. Each button emits openCommand with its command string;
    // command is a captured pointer, and every call here passes a string literal.
    const auto line = [&](bool shown, const QString &text, const char *name, const QString &caption, const char *command) {
        if (!shown)
            return;
        auto *label = new QLabel(text);
        label->setObjectName(QStringLiteral("lab") + QString::fromLatin1(name));
        auto *open = button(name, caption);
        connect(open, &QPushButton::clicked, this, [this, command] { Q_EMIT openCommand(QString::fromLatin1(command)); });
        grid->addWidget(label, row, 0);
        grid->addWidget(open, row, 1);
        ++row;
    };
    // With no due visits this line is skipped entirely. If all counts are zero, only the 退出 button
    // remains.
    line(r.due > 0, QStringLiteral("需回访用户：%1 个，其中超过3天未回访：%2 个。").arg(r.due).arg(r.late), "btnhf", QStringLiteral("开始回访"), "khhf");
    // Shown when there are appointments due today, overdue ones, or both.
    line(r.today > 0 || r.overdue > 0, QStringLiteral("今日预约到站客户：%1 个，逾期未到站客户：%2 个。").arg(r.today).arg(r.overdue), "btnyy",
         QStringLiteral("预约管理"), "khyy");
    line(r.complaints > 0, QStringLiteral("未处理投诉：%1 个。").arg(r.complaints), "btnts", QStringLiteral("投诉管理"), "khts");
    auto *close = button("btnclose", QStringLiteral("退出"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

namespace CareScreens {

// Registers the four list screens by name with factories taking a parent widget. The entry dialogs
// are not registered; they are opened from these screens.
void registerAll()
{
    Screens::add(QStringLiteral("TWX_hfFrm"), [](QWidget *p) { return new TWX_hfFrm(p); });
    Screens::add(QStringLiteral("TWX_hfcxFrm"), [](QWidget *p) { return new TWX_hfcxFrm(p); });
    Screens::add(QStringLiteral("TWX_khyyFrm"), [](QWidget *p) { return new TWX_khyyFrm(p); });
    Screens::add(QStringLiteral("TWX_khtsFrm"), [](QWidget *p) { return new TWX_khtsFrm(p); });
}

} // namespace CareScreens
