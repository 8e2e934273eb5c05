/*
 * Holds the cashier's screens: a waiting list of repair orders handed to the cashier, the cash
 * dialog it opens for one order, and two query lists, one of settled orders and one of cash
 * records. The list screens copy their filter texts into a query lambda and refresh. The waiting
 * list can also fill its card field from a card reader and open the dialog at once when exactly
 * one order matches. The dialog loads the order through Cashier and asks whether the service is
 * free when a member card applies. It then recomputes change and amount owed as the received
 * amount is typed, and hands Cashier::cash an input built from its fields.
 */
#include "finance/ui/cashierscreens.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "core/money.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "core/session.h"
#include "finance/cardreader.h"
#include "widgets/busyload.h"
#include "widgets/formgrid.h"
#include "widgets/keys.h"
#include "widgets/numberedit.h"
#include "widgets/stalenotice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Appends a label and a line edit, at most width pixels wide, to the screen's filter bar and
// returns the edit for the caller to read.
QLineEdit *filterField(ListScreen *screen, const char *name, const QString &label, int width = 110)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(width);
    screen->filters()->addWidget(new QLabel(label));
    screen->filters()->addWidget(e);
    return e;
}

} // namespace

// ---- 收银单 ----

TCW_sydFrm::TCW_sydFrm(const QVariantMap &row, const QString &card, QWidget *parent)
    : QDialog(parent), m_wxNo(row.value(QStringLiteral("wx_no")).toString().trimmed())
{
    setObjectName(QStringLiteral("TCW_sydFrm"));
    setWindowTitle(QStringLiteral("收银单"));
    const QSqlDatabase db = Connection::database();
    QString number;
    // If loading the order or drawing a number throws, m_order stays empty. The dialog still opens
    // with the list row's data, but the 收银 button is disabled and payment() returns an empty
    // Payment.
    try {
        m_order = Cashier::order(db, m_wxNo, card);
        number = DocumentNumbers::next(db, QStringLiteral("SY")); // drawn again when it is stored
    } catch (const SqlError &) {
        m_order.reset();
    }
    const std::optional<MemberCard> member = m_order ? m_order->card : std::nullopt;
    // Free or not decides what the card pays, so it is asked before anything is typed; no answer
    // is preselected.
    if (member)
        m_free = Prompt::yesNoNoDefault(QStringLiteral("客户本次是否为免费维修业务（如：首保、索赔等免费业务）。"));
    const double due = m_order ? m_order->due : 0;
    // start is the payment with nothing received yet. Its card share, its amount to collect and
    // the points it earns fill the read-only fields and prefill the received amount.
    const Payment start = m_order ? Cashier::payment(*m_order, m_free, 0) : Payment{};
    // The points shown are the card's current points plus what this payment would earn: 120 on the
    // card and 5 earned show 125.
    const int points = member ? member->points + Cashier::points(*m_order, start).points : 0;
    // Each read-only field is stored in m_fields under its object name; received() and cash()
    // later update edtzl, edtqk and edtsyno through field().
    const auto shown = [this](const char *name, const QString &text) {
        QLineEdit *e = FormGrid::readOnly(text, name);
        m_fields.insert(QString::fromLatin1(name), e);
        return static_cast<QWidget *>(e);
    };
    // Without the order (paid or sent back meanwhile) the list's row still names it.
    const auto text = [&row](const char *field) { return row.value(QString::fromLatin1(field)).toString().trimmed(); };
    auto *top = FormGrid::rows({{QStringLiteral("收银单号："), shown("edtsyno", number)},
                                {QStringLiteral("收银日期："), shown("edtsydate", DateFmt::stampOf(QDateTime::currentDateTime()))}},
                               2);
    auto *orderBox = new QGroupBox(QStringLiteral("维修单信息"));
    auto *orderLayout = new QVBoxLayout(orderBox);
    orderLayout->addLayout(FormGrid::rows({{QStringLiteral("维修单号："), shown("edtwxno", m_wxNo)},
                                           {QStringLiteral("车牌号："), shown("edtcpcode", m_order ? m_order->cpcode : text("cpcode"))},
                                           {QStringLiteral("应收金额："), shown("edtysk", Money::text(due))},
                                           {QStringLiteral("客户名称："), shown("edtkhmc", m_order ? m_order->khmc : text("khmc"))},
                                           {QStringLiteral("会员卡号："), shown("edthyno", member ? member->number : QString())},
                                           {QStringLiteral("卡余额："), shown("edtkye", member ? Money::text(member->balance) : QStringLiteral("0"))},
                                           {QStringLiteral("卡积分："), shown("edtkjf", QString::number(points))},
                                           {QStringLiteral("卡支付："), shown("edtkzf", Money::text(start.card))}},
                                          2));
    // The note is visible only with a member card, and its text follows the answer to the free
    // question.
    auto *note = new QLabel(m_free ? QStringLiteral("免费维修：不扣会员卡，不收取费用。")
                                   : QStringLiteral("此客户为会员，点击查看本次结算后，此会员可享受的增值服务。"));
    note->setObjectName(QStringLiteral("labmember"));
    note->setStyleSheet(QStringLiteral("color: #c00000"));
    note->setVisible(bool(member));
    orderLayout->addWidget(note);

    m_received = new NumberEdit(2);
    m_received->setObjectName(QStringLiteral("edtssk"));
    m_received->setAmount(start.toCollect);
    // When the service is free, the received amount is locked and payment() uses 0 in its place.
    m_received->setEnabled(!m_free);
    m_invoice = new QComboBox;
    m_invoice->setObjectName(QStringLiteral("cbfplx"));
    m_invoice->addItems(FormGrid::choices(QStringLiteral("SELECT fplb FROM fplbxx ORDER BY id")));
    // Index -1 leaves invoice type and payment method unselected, so currentText() is empty until
    // the cashier picks one.
    m_invoice->setCurrentIndex(-1);
    m_payment = new QComboBox;
    m_payment->setObjectName(QStringLiteral("cbjsfs"));
    m_payment->addItems(FormGrid::choices(QStringLiteral("SELECT jsfs FROM jsfsxx ORDER BY id")));
    m_payment->setCurrentIndex(-1);
    m_agent = new QLineEdit;
    m_agent->setObjectName(QStringLiteral("edtkhjbr"));
    auto *payBox = new QGroupBox(QStringLiteral("收款编辑"));
    payBox->setLayout(FormGrid::rows({{QStringLiteral("还需收取："), shown("edthxsq", Money::text(start.toCollect))},
                                      {QStringLiteral("实收金额："), m_received},
                                      {QStringLiteral("找零："), shown("edtzl", Money::text(0))},
                                      {QStringLiteral("发票类型："), m_invoice},
                                      {QStringLiteral("付款方式："), m_payment},
                                      {QStringLiteral("欠款余额："), shown("edtqk", Money::text(0))},
                                      {QStringLiteral("欠款单位："), shown("edtqkdw", m_order ? m_order->khmc : text("khmc"))},
                                      {QStringLiteral("客户经办人："), m_agent}},
                                     2));
    // Every edit of the received amount recomputes change and amount owed.
    connect(m_received, &QLineEdit::textChanged, this, &TCW_sydFrm::received);

    m_busy = new QLabel(QStringLiteral("正在为收银整理数据，请稍后……"));
    m_busy->setObjectName(QStringLiteral("labbusy"));
    m_busy->hide();
    auto *layout = new QVBoxLayout(this);
    // The check passes the current input to Cashier::moved; without an order it is false and no
    // query runs.
    m_stale = new StaleNotice([this] { return m_order && Cashier::moved(Connection::database(), input()); });
    layout->addWidget(m_stale);
    layout->addLayout(top);
    layout->addWidget(orderBox);
    layout->addWidget(payBox);
    layout->addWidget(m_busy);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = addButton(buttons, "btnsy", QStringLiteral("收银"));
    ok->setEnabled(bool(m_order));
    connect(ok, &QPushButton::clicked, this, &TCW_sydFrm::cash);
    connect(addButton(buttons, "btncancel", QStringLiteral("取消")), &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);
    // Enter moves through received amount, invoice type, payment method and agent, then on to the
    // 收银 button.
    new EnterNavigation({m_received, m_invoice, m_payment, m_agent}, ok, this);
    // Called once directly so change and owed match the prefilled amount before anything is typed.
    received();
    m_received->setFocus();
}

// Recomputed from the order on each call, so it reads the received field's current text.
Payment TCW_sydFrm::payment() const
{
    return m_order ? Cashier::payment(*m_order, m_free, m_free ? 0 : m_received->value()) : Payment{};
}

void TCW_sydFrm::received()
{
    const Payment p = payment();
    field("edtzl")->setText(Money::text(p.change));
    field("edtqk")->setText(Money::text(p.owed));
}

CashierInput TCW_sydFrm::input() const
{
    CashierInput in;
    in.wxNo = m_wxNo;
    // inputFor replaces the whole struct, wxNo included, so the combo and agent texts must be set
    // after it. Without an order, only wxNo and those texts are filled.
    if (m_order)
        in = Cashier::inputFor(*m_order, m_free, m_received->value());
    in.invoiceType = m_invoice->currentText();
    in.paymentMethod = m_payment->currentText();
    in.agent = m_agent->text();
    return in;
}

void TCW_sydFrm::cash()
{
    // Does nothing without an order, or when NumberEdit::allNumbers reports false for this dialog.
    if (!m_order || !NumberEdit::allNumbers(this))
        return;
    const CashierInput in = input();
    const Payment p = payment();
    // The reminder appears only for a paid service on a card with a non-zero balance, and it does
    // not stop the cash step; only Cashier::check below can.
    if (m_order->card && !m_free && !Money::same(m_order->card->balance, 0)) {
        // What the card cannot pay is taken otherwise: say so before the money changes hands.
        const Membership::Split split = Membership::split(m_order->settings, m_order->due, m_order->card->balance);
        const QString notice = Membership::cashNotice(m_order->settings, split, m_order->due, m_order->card->balance);
        if (!notice.isEmpty())
            Prompt::information(notice);
    }
    if (const QString problem = Cashier::check(in, p); !problem.isEmpty()) {
        Prompt::information(problem);
        return;
    }
    // processEvents leaves user input unhandled, so the busy label is painted while clicks and
    // keys wait until Cashier::cash returns.
    m_busy->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const Completion c = Cashier::cash(Connection::database(), in, QDateTime::currentDateTime(), Session::instance().currentOperatorName);
    m_busy->hide();
    // On failure the message is shown and the dialog closes as rejected, except for the one
    // message that keeps it open.
    if (!c.ok) {
        Prompt::information(c.message);
        // Two stock vehicles of the VIN: the record stays open to be looked into.
        if (c.message != QStringLiteral("符合条件的改装车辆超过一辆，请核实。"))
            reject();
        return;
    }
    // Shows the number Cashier::cash returned, in place of the one drawn at opening, then accepts.
    field("edtsyno")->setText(c.number);
    accept();
}

// ---- 维修收银 ----

TCW_wxsyFrm::TCW_wxsyFrm(QWidget *parent) : ListScreen(Cashier::waitingList(), parent)
{
    grid()->setObjectName(QStringLiteral("dbgsy"));
    m_wxNo = filterField(this, "edtwxno", QStringLiteral("维修单号："));
    m_plate = filterField(this, "edtcpcode", QStringLiteral("车牌号："));
    m_customer = filterField(this, "edtkhmc", QStringLiteral("客户名称："));
    m_card = filterField(this, "edthyno", QStringLiteral("会员卡号："));
    m_reader = new QPushButton(QStringLiteral("刷卡查询"));
    m_reader->setObjectName(QStringLiteral("btncard"));
    m_reader->setFlat(true);
    filters()->addWidget(m_reader);
    filters()->addStretch();
    // Order number, plate and customer search as they are typed through BusyLoad; the card field
    // searches only through takeCard, on Enter or after a read.
    for (QLineEdit *e : {m_wxNo, m_plate, m_customer})
        BusyLoad::onTyped(e, [this] { search(); });
    connect(m_card, &QLineEdit::returnPressed, this, [this] { takeCard(m_card->text()); });
    // The reader is read once, 500 ms after arming: F3 or the button starts the single-shot timer,
    // Esc stops it before it fires, and readCard runs on timeout.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &TCW_wxsyFrm::readCard);
    connect(m_reader, &QPushButton::clicked, this, &TCW_wxsyFrm::armReader);
    auto *f3 = new QShortcut(Qt::Key_F3, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, this, &TCW_wxsyFrm::armReader);
    auto *esc = new QShortcut(Qt::Key_Escape, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &TCW_wxsyFrm::cancelReader);

    addTool("tbrefresh", QStringLiteral("数据刷新"), [this] { search(); });
    addTool("tbsy", QStringLiteral("结算收银"), [this] { cashCurrent(); });
    addTool("tbback", QStringLiteral("返回结算"), [this] { sendBack(); });
    addCloseTool(QStringLiteral("退出收银"));
    // Activating a row opens the cash dialog for it, the same as the 结算收银 tool.
    setActivate([this] { cashCurrent(); });
    setLive(QStringLiteral("wx_no")); // orders passed on at other workstations arrive by themselves
    search();
    setStatus(QStringLiteral("     按 F3 刷卡查询        按 ESC 取消"));
}

void TCW_wxsyFrm::search()
{
    // The texts are copied now, so the query lambda runs with the values from search time even if
    // the fields change later.
    const QString wxNo = m_wxNo->text(), plate = m_plate->text(), customer = m_customer->text(), card = m_card->text();
    setQuery([=] { return Cashier::waitingQuery(wxNo, plate, customer, card); });
    refresh();
}

void TCW_wxsyFrm::armReader()
{
    m_reader->setText(QStringLiteral("ESC 取消"));
    m_timer->start();
}

void TCW_wxsyFrm::cancelReader()
{
    m_timer->stop();
    m_reader->setText(QStringLiteral("刷卡查询"));
}

void TCW_wxsyFrm::readCard()
{
    CardReader *reader = CardReader::instance();
    // A missing reader or a port that fails to open resets the button and reports the port
    // problem.
    if (!reader || !reader->open(CardReading::portText())) {
        cancelReader();
        Prompt::error(QStringLiteral("端口打开失败，请检查端口是否设置正确。"));
        return;
    }
    QString card;
    const CardReader::Read r = reader->read(&card);
    // The button is reset after every read, whatever the result.
    cancelReader();
    if (r == CardReader::Read::Failed) {
        Prompt::error(QStringLiteral("刷卡失败。"));
        return;
    }
    // No card on the reader clears the card field without searching.
    if (r == CardReader::Read::NoCard) {
        m_card->clear();
        return;
    }
    takeCard(card);
}

void TCW_wxsyFrm::takeCard(const QString &read)
{
    // The field shows the extracted number, or the raw text trimmed when nothing was extracted.
    // Only a six-character number searches, and when exactly one waiting order matches, the dialog
    // opens charging that card.
    const QString number = CardReading::cardNumber(read);
    m_card->setText(number.isEmpty() ? read.trimmed() : number);
    if (number.size() != 6)
        return; // not a card number: no search
    search();
    if (model()->rowCount() == 1) {
        // The record charges the card that was read, not whichever card the customer has first.
        m_card->clear();
        cashCurrent(number);
    }
}

// A card passed in, as from takeCard, wins over the card field's text. The list is searched again
// after the dialog closes, whatever the outcome.
void TCW_wxsyFrm::cashCurrent(const QString &card)
{
    if (currentRow() < 0)
        return;
    TCW_sydFrm record(model()->rowValues(currentRow()), card.isEmpty() ? m_card->text() : card, this);
    record.exec();
    search();
}

void TCW_wxsyFrm::sendBack()
{
    const QString wxNo = current(QStringLiteral("wx_no")).toString().trimmed();
    // An empty order number or a declined confirmation changes nothing. Otherwise the list is
    // refreshed whether or not Cashier::sendBack succeeded.
    if (wxNo.isEmpty() || !Prompt::confirm(QStringLiteral("确定将维修单：%1 重新结算吗？").arg(wxNo)))
        return;
    const Outcome o = Cashier::sendBack(Connection::database(), wxNo);
    if (!o.ok)
        Prompt::error(o.message);
    search();
}

// ---- 维修单结算查询 ----

TCW_wxdjscxFrm::TCW_wxdjscxFrm(QWidget *parent) : ListScreen(Cashier::settledList(), parent)
{
    grid()->setObjectName(QStringLiteral("dbgjs"));
    m_wxNo = filterField(this, "edtwxno", QStringLiteral("维修单号："));
    m_plate = filterField(this, "edtcpcode", QStringLiteral("车牌号："));
    m_customer = filterField(this, "edtkhmc", QStringLiteral("客户名称："));
    const auto box = [this](const char *name, const QString &caption) {
        auto *b = new QCheckBox(caption);
        b->setObjectName(QString::fromLatin1(name));
        filters()->addWidget(b);
        return b;
    };
    m_open = box("chcwjq", QStringLiteral("查询未结清单据"));
    m_cleared = box("chcyjq", QStringLiteral("查询已结清单据"));
    // The two exclude each other.
    connect(m_open, &QCheckBox::toggled, this, [this](bool on) {
        // Only checking a box clears the other one; both can be left unchecked, which search
        // passes on as open = 0.
        if (on)
            m_cleared->setChecked(false);
    });
    connect(m_cleared, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_open->setChecked(false);
    });
    const QDate today = QDate::currentDate();
    // Each range is a checkbox plus two day fields that start disabled at today. Toggling the box
    // either way resets both dates to the current date, and the fields are enabled only while it
    // is checked.
    const auto range = [&](const char *name, const QString &caption, QDateEdit **from, QDateEdit **to) {
        QCheckBox *b = box(name, caption);
        *from = FormGrid::dayField("dtpfrom", today);
        *to = FormGrid::dayField("dtpto", today);
        filters()->addWidget(*from);
        filters()->addWidget(new QLabel(QStringLiteral("至")));
        filters()->addWidget(*to);
        (*from)->setEnabled(false);
        (*to)->setEnabled(false);
        QDateEdit *f = *from, *t = *to;
        connect(b, &QCheckBox::toggled, this, [f, t](bool on) {
            f->setDate(QDate::currentDate());
            t->setDate(QDate::currentDate());
            f->setEnabled(on);
            t->setEnabled(on);
        });
        return b;
    };
    m_byReception = range("chcjdrq", QStringLiteral("接待日期："), &m_receivedFrom, &m_receivedTo);
    m_bySettlement = range("chcjsrq", QStringLiteral("结算日期："), &m_settledFrom, &m_settledTo);
    filters()->addStretch();
    for (QLineEdit *e : {m_wxNo, m_plate, m_customer})
        connect(e, &QLineEdit::returnPressed, this, &TCW_wxdjscxFrm::search);
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbcxjs", QStringLiteral("重新结算"), [this] { resettle(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出查询"));
    search();
}

void TCW_wxdjscxFrm::search()
{
    Cashier::SettledFilter f;
    f.wxNo = m_wxNo->text();
    f.plate = m_plate->text();
    f.customer = m_customer->text();
    // open encodes the boxes: 1 for 查询未结清单据, 2 for 查询已结清单据, and 0 when neither is checked.
    f.open = m_open->isChecked() ? 1 : m_cleared->isChecked() ? 2 : 0;
    // The dates are always copied; byReception and bySettlement carry whether each range was
    // ticked.
    f.byReception = m_byReception->isChecked();
    f.bySettlement = m_bySettlement->isChecked();
    f.receivedFrom = m_receivedFrom->date();
    f.receivedTo = m_receivedTo->date();
    f.settledFrom = m_settledFrom->date();
    f.settledTo = m_settledTo->date();
    // f is captured by value, so later edits to the filters do not affect the query until the next
    // search.
    setQuery([f] { return Cashier::settledQuery(f); });
    refresh();
}

void TCW_wxdjscxFrm::resettle()
{
    const QString wxNo = current(QStringLiteral("wx_no")).toString().trimmed();
    if (wxNo.isEmpty() || !Prompt::confirm(QStringLiteral("确定将维修单：%1 重新结算吗？").arg(wxNo)))
        return;
    // Works like sendBack on the waiting list, but a failure shows as information and the list is
    // refreshed either way.
    const Outcome o = Cashier::resettle(Connection::database(), wxNo);
    if (!o.ok)
        Prompt::information(o.message);
    search();
}

// ---- 维修收银查询 ----

TCW_wxsycxFrm::TCW_wxsycxFrm(QWidget *parent) : ListScreen(Cashier::recordsList(), parent)
{
    grid()->setObjectName(QStringLiteral("dbgsy"));
    m_syNo = filterField(this, "edtsyno", QStringLiteral("收银单号："));
    m_wxNo = filterField(this, "edtwxno", QStringLiteral("维修单号："));
    m_customer = filterField(this, "edtkhmc", QStringLiteral("客户名称："));
    filters()->addWidget(new QLabel(QStringLiteral("结算日期：")));
    // The settlement range starts out as the last 30 days up to today.
    m_from = FormGrid::dayField("dtpfrom", QDate::currentDate().addDays(-30));
    m_to = FormGrid::dayField("dtpto", QDate::currentDate());
    filters()->addWidget(m_from);
    filters()->addWidget(new QLabel(QStringLiteral("至")));
    filters()->addWidget(m_to);
    filters()->addStretch();
    for (QLineEdit *e : {m_syNo, m_wxNo, m_customer})
        connect(e, &QLineEdit::returnPressed, this, &TCW_wxsycxFrm::search);
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出查询"));
    search();
}

void TCW_wxsycxFrm::search()
{
    // An invalid date at either end stops the search with a prompt and leaves the previous query
    // in place.
    if (!m_from->date().isValid() || !m_to->date().isValid()) {
        Prompt::information(QStringLiteral("请选择日期段。"));
        return;
    }
    const QString syNo = m_syNo->text(), wxNo = m_wxNo->text(), customer = m_customer->text();
    const QDate from = m_from->date(), to = m_to->date();
    // The values are copied into the lambda, as in the other lists.
    setQuery([=] { return Cashier::recordsQuery(syNo, wxNo, customer, from, to); });
    refresh();
}
