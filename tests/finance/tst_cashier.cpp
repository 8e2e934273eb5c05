/*
 * Exercises the cashier side of repair orders, each test against its own TestDb. Orders are
 * completed and settled to the cashier through RepairOrders and Settlement, cashed with
 * Cashier::cash, and undone with resettle or sendBack. After each step the tables are checked for
 * member-card charges, points, customer debt and stock-vehicle costs. The pure rules for points
 * and card/cash splits are tested without the database. value() and paying() read through
 * Connection::database(), which must see what t.db() writes, and t.open("other") acts as a second
 * workstation. Screens are driven through onNextModal and ScriptedPrompt, and a FakeReader
 * temporarily replaces the installed card reader.
 */
#include "admin/integrity.h"
#include "core/connection.h"
#include "core/revision.h"
#include "finance/cardreader.h"
#include "finance/cashier.h"
#include "finance/ui/cashierscreens.h"
#include "support/modal.h"
#include "support/scriptedprompt.h"
#include "widgets/numberedit.h"
#include "widgets/stalenotice.h"
#include "finance/membership.h"
#include "finance/partyledger.h"
#include "printing/printing.h"
#include "core/datetimefmt.h"
#include "support/testdb.h"
#include "workshop/repairorders.h"
#include "workshop/settlement.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// One fixed time for every settlement and cash call, so stamps and dates in the checks are
// predictable.
const QDateTime kNow(QDate(2013, 5, 6), QTime(10, 0, 0));

// Runs the query on the program's default connection and returns column 0 of its result.
QVariant value(const QString &sql, const QVariantList &params = {}) { return Sql::value(Connection::database(), sql, params, 0); }

// Fails with every problem Integrity reports, one per line. QVERIFY2 returns only from this
// helper, so the calling test carries on after a failure.
void noProblems(const QSqlDatabase &db)
{
    const QStringList p = Integrity::problems(db);
    QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
}

// A member customer and the shop's cashier lists.
void shop(const QSqlDatabase &db)
{
    // Customer KH_1 starts with khysk 0. Card 000123 has hykje 1000 and hyye 8, the carry the
    // points checks work from. The single invoice type and payment method are what index 0 selects
    // in the screens, and payments() overrides xfxz and xze.
    Sql::exec(db, "INSERT INTO khinfo (khcode, khmc, khpinyin, khysk) VALUES ('KH_1', '张三', 'ZS', 0)");
    Sql::exec(db, "INSERT INTO hyda (hy_no, khcode) VALUES ('000123', 'KH_1')");
    Sql::exec(db, "INSERT INTO hykjl (hy_no, hykje, hyljjf, hylje, hyye) VALUES ('000123', 1000, 0, 0, 8)");
    Sql::exec(db, "INSERT INTO hysz (jf_or_ye, jf_lj, jf_je, jf_fz, xfxz, xze) VALUES (1, 1, 10, 1, 0, 0)");
    Sql::exec(db, "INSERT INTO fplbxx (fplb, shl) VALUES ('普通发票', 0)");
    Sql::exec(db, "INSERT INTO jsfsxx (jsfs) VALUES ('现金')");
}

// An order of `hours` at 40 an hour, settled for the cashier.
QString waitingOrder(const QSqlDatabase &db, double hours, const QString &vin = {})
{
    RepairOrder o;
    o.wxDate = "2013-05-06 08:00:00";
    o.cpcode = "浙A12345";
    o.vincode = vin;
    o.khcode = "KH_1";
    o.khmc = "张三";
    o.bclc = "100";
    o.motorman = "张三";
    o.flmc = "保养";
    o.sfbzmc = "标准";
    o.gsfl = 40;
    // Amounts follow hours × 40: 1 hour gives 40, 2 gives 80, 2.5 gives 100, and 2.375 gives 95.
    RepairItem i;
    i.xmdm = "X1";
    i.xmmc = "保养";
    i.manHaur = hours;
    i.gsfl = 40;
    i.wxMan = "李师傅";
    const Completion c = RepairOrders::complete(db, o, {i}, kNow);
    // A failed settlement only logs a warning. The number is returned anyway, and the caller's own
    // checks then fail.
    const Outcome s = Settlement::toCashier(db, Settlement::load(db, c.number), kNow);
    if (!s.ok)
        qWarning() << s.message;
    return c.number;
}

// An order settled for the cashier at `amount` (labour 400 less a discount; negative: a refund).
QString waitingOrderOf(const QSqlDatabase &db, double amount)
{
    // 10 hours makes 400. The order is sent back so it can be settled again with a discount of 400
    // - amount, for example 320 for 80, or 460 for a refund of -60.
    const QString wxNo = waitingOrder(db, 10);
    Cashier::sendBack(db, wxNo);
    SettlementInput in = Settlement::load(db, wxNo);
    in.discount = 400 - amount;
    const Outcome s = Settlement::toCashier(db, in, kNow);
    if (!s.ok)
        qWarning() << s.message;
    return wxNo;
}

// The record of a waiting order as the cashier fills it: `received` in money other than the card.
CashierInput paying(const QString &wxNo, double received, const QString &card = {}, const QString &agent = {}, bool free = false)
{
    // wxNo and received stand only when Cashier::order finds no order. When it finds one, inputFor
    // rebuilds the whole record, card share included, from the order, the free flag and the
    // received amount.
    CashierInput in;
    in.wxNo = wxNo;
    in.received = received;
    if (const std::optional<CashierOrder> o = Cashier::order(Connection::database(), wxNo, card))
        in = Cashier::inputFor(*o, free, received);
    // These are set after inputFor so they survive, and they match the rows shop() inserts.
    in.invoiceType = "普通发票";
    in.paymentMethod = "现金";
    in.agent = agent;
    return in;
}
// The reader as a test scripts it.
class FakeReader : public CardReader
{
public:
    // What open() returns; false makes the screen report a port failure.
    bool opens = true;
    Read result = Read::Card;
    QString card;
    // The port settings the screen passed to open(), checked at the end of cardReader().
    QString portText;
    bool open(const QString &text) override
    {
        portText = text;
        return opens;
    }
    // Hands out the scripted card and result on every call.
    Read read(QString *out) override
    {
        *out = card;
        return result;
    }
};
} // namespace

class TestCashier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void points_data();
    void points();
    void split_data();
    void split();
    void cashing();
    void payments_data();
    void payments();
    void resettlingMembers_data();
    void resettlingMembers();
    void cardMovedUnderTheRecord();
    void liveViews();
    void cardAndVehicle();
    void resettling();
    void sendingBack();
    void cashierScreen();
    void cardReader_data();
    void cardReader();
};

void TestCashier::points_data()
{
    QTest::addColumn<bool>("carry");
    QTest::addColumn<double>("unit");
    QTest::addColumn<bool>("withRule");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("carried");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("carriedAfter");
    // 95 plus the 8 carried is 103, which gives 10 points and leaves 3 carried. 99.99 + 0.01 must
    // count as an even 100 despite floating-point error. A unit of 0 or an amount of 0 awards
    // nothing and leaves the carry as it was.
    QTest::newRow("95 on a carry of 8") << true << 10.0 << false << 95.0 << 8.0 << 10 << 3.0;
    QTest::newRow("99.99 + 0.01 like 100") << true << 10.0 << false << 99.99 << 0.01 << 10 << 0.0;
    QTest::newRow("divisor 0") << true << 0.0 << false << 95.0 << 8.0 << 0 << 8.0;
    QTest::newRow("amount 0") << true << 10.0 << false << 0.0 << 8.0 << 0 << 8.0;
    QTest::newRow("negative amount") << false << 10.0 << false << -50.0 << 0.0 << 0 << 0.0;
    // Without carry, 35 at 10 a unit is 3 whole units at 2 points, so 6. The category rule
    // replaces the unit, so 120 at 50 is 2 units at 3, also 6.
    QTest::newRow("no category rule: 35 at 10, 2 a unit") << false << 10.0 << false << 35.0 << 0.0 << 6 << 0.0;
    QTest::newRow("category rule: 120 at 50, 3 a unit") << false << 10.0 << true << 120.0 << 0.0 << 6 << 0.0;
}

void TestCashier::points()
{
    QFETCH(bool, carry);
    QFETCH(double, unit);
    QFETCH(bool, withRule);
    QFETCH(double, amount);
    QFETCH(double, carried);
    MemberSettings s;
    s.points = true;
    s.carry = carry;
    s.unitAmount = unit;
    s.unitPoints = 2;
    // The category rule is 50 per unit at 3 points a unit; without it the settings' own unit
    // applies.
    const auto rule = withRule ? std::optional<PointsRule>(PointsRule{50, 3}) : std::nullopt;
    const Membership::Points p = Membership::points(s, rule, amount, carried);
    QTEST(p.points, "points");
    QTEST(p.carried, "carriedAfter");
    // With points off, the same inputs must award nothing.
    s.points = false;
    QCOMPARE(Membership::points(s, rule, amount, carried).points, 0);
}

void TestCashier::split_data()
{
    QTest::addColumn<bool>("multiples");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("card");
    QTest::addColumn<double>("cash");
    QTest::addColumn<QString>("notice");
    // In hundreds, the card pays whole multiples of 100: 250 becomes 200 by card and 50 in cash,
    // and 80 goes wholly to cash. A balance below the amount is still spent in full, as 150 of 200
    // shows. The notice is empty when nothing is left in cash, and its wording differs between
    // multiples and a short card.
    QTest::newRow("250 in hundreds") << true << 250.0 << 1000.0 << 200.0 << 50.0 << "请注意收取：50 元的会员自费金额。";
    QTest::newRow("80 in hundreds: all cash") << true << 80.0 << 1000.0 << 0.0 << 80.0 << "请注意收取：80 元的会员自费金额。";
    QTest::newRow("200 in hundreds, 150 on the card") << true << 200.0 << 150.0 << 150.0 << 50.0 << "请注意收取：50 元的会员自费金额。";
    QTest::newRow("300 in hundreds, enough") << true << 300.0 << 1000.0 << 300.0 << 0.0 << "";
    QTest::newRow("short card") << false << 300.0 << 100.0 << 100.0 << 200.0 << "会员卡金额不足，请注意收取：200 元的差额。";
    QTest::newRow("enough") << false << 95.5 << 100.0 << 95.5 << 0.0 << "";
    QTest::newRow("negative balance pays nothing") << false << 50.0 << -20.0 << 0.0 << 50.0 << "会员卡金额不足，请注意收取：50 元的差额。";
    QTest::newRow("nothing to pay") << false << 0.0 << 100.0 << 0.0 << 0.0 << "";
}

void TestCashier::split()
{
    QFETCH(bool, multiples);
    QFETCH(double, amount);
    QFETCH(double, balance);
    MemberSettings s;
    s.multiples = multiples;
    // The multiple is 100, as the rows assume.
    s.multiple = 100;
    const Membership::Split split = Membership::split(s, amount, balance);
    QTEST(split.card, "card");
    QTEST(split.cash, "cash");
    QTEST(Membership::cashNotice(s, split, amount, balance), "notice");
}

void TestCashier::cashing()
{
    TestDb t;
    shop(t.db());
    Sql::exec(t.db(), "DELETE FROM hyda"); // no member: what is not received is owed
    const QString full = waitingOrder(t.db(), 2);   // 80
    const QString debt = waitingOrder(t.db(), 2.5); // 100
    QCOMPARE(value("SELECT sjjine FROM wx_expense WHERE wx_no = ?", {full}).toDouble(), 80.0);
    // The checks before anything: invoice type and payment method, an agent for a debt.
    CashierInput none = paying(full, 80);
    // With the payment method cleared, the first check fails before anything is written. The
    // second call, 60 of 100, leaves a debt with no agent.
    none.paymentMethod.clear();
    QCOMPARE(Cashier::cash(t.db(), none, kNow, "管理员").message, QString("请选择发票类型、付款方式。"));
    QCOMPARE(Cashier::cash(t.db(), paying(debt, 60), kNow, "管理员").message, QString("请填写客户经办人。"));
    QCOMPARE(value("SELECT count(*) FROM wx_sygl").toInt(), 0);
    // Overpaid: no debt. Paid in part with an agent: the entry and the customer's total.
    const Completion paid = Cashier::cash(t.db(), paying(full, 90), kNow.addSecs(60), "管理员");
    QVERIFY2(paid.ok, qPrintable(paid.message));
    // The slip's 结算日期 is when it was paid, as the queries show it, not when it went to the cashier.
    QCOMPARE(Printing::repairData(t.db(), full).value("frxwxz").value(0, "js_date").toString().left(19).replace('T', ' '),
             DateFmt::stampOf(kNow.addSecs(60)));
    QVERIFY(paid.number.startsWith("SY"));
    // 90 on 80 is overpaid, so no debt is recorded.
    QCOMPARE(value("SELECT khqk FROM wx_sygl WHERE wx_no = ?", {full}).toDouble(), 0.0);
    // 60 of 100 with an agent leaves 40 owed, entered in cw_yskmx under the order number and added
    // to khinfo.khysk.
    QVERIFY(Cashier::cash(t.db(), paying(debt, 60, {}, "王五"), kNow, "管理员").ok);
    QCOMPARE(value("SELECT qkjine FROM cw_yskmx WHERE ys_no = ?", {debt}).toDouble(), 40.0);
    QCOMPARE(value("SELECT khysk FROM khinfo").toDouble(), 40.0);
    // Both orders must end 已结 in wx_receive and wx_expense, with hfbj set.
    for (const QString &wxNo : {full, debt}) {
        QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {wxNo}).toString(), QString("已结"));
        QCOMPARE(value("SELECT jszt FROM wx_expense WHERE wx_no = ?", {wxNo}).toString(), QString("已结"));
        QCOMPARE(value("SELECT hfbj FROM wx_receive WHERE wx_no = ?", {wxNo}).toInt(), 1);
    }
    // Cashed again, from this or another workstation: one record.
    QSqlDatabase other = t.open("other");
    QCOMPARE(Cashier::cash(other, paying(full, 80), kNow, "管理员").message, QString("此维修单已结算。"));
    QCOMPARE(value("SELECT count(*) FROM wx_sygl WHERE wx_no = ?", {full}).toInt(), 1);
    // Sent back meanwhile: refused.
    const QString back = waitingOrder(t.db(), 1);
    // Sent back through the other connection, the order can no longer be cashed here, and the
    // message is the generic failure.
    QVERIFY(Cashier::sendBack(other, back).ok);
    QCOMPARE(Cashier::cash(t.db(), paying(back, 40), kNow, "管理员").message, QString("收银失败。"));
    // The list of waiting orders: by card too.
    Sql::exec(t.db(), "INSERT INTO hyda (hy_no, khcode) VALUES ('000123', 'KH_1')");
    const QString waiting = waitingOrder(t.db(), 1);
    const auto [sql, values] = Cashier::waitingQuery({}, {}, {}, "000123");
    const QList<QVariantList> rows = Sql::rows(t.db(), sql, values);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(0).toString(), waiting);
    const auto [none2, noValues] = Cashier::waitingQuery({}, {}, {}, "999999");
    QVERIFY(Sql::rows(t.db(), none2, noValues).isEmpty());
    noProblems(t.db());
}

void TestCashier::payments_data()
{
    QTest::addColumn<double>("balance"); // below 0: no member card
    QTest::addColumn<bool>("multiples"); // xfxz on, in hundreds
    QTest::addColumn<bool>("free");
    QTest::addColumn<double>("due");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("card");
    QTest::addColumn<double>("received");
    QTest::addColumn<double>("owed");
    QTest::newRow("no card, paid") << -1.0 << false << false << 80.0 << 80.0 << 0.0 << 80.0 << 0.0;
    QTest::newRow("no card, part owed") << -1.0 << false << false << 80.0 << 50.0 << 0.0 << 50.0 << 30.0;
    QTest::newRow("balance 0") << 0.0 << false << false << 80.0 << 80.0 << 0.0 << 80.0 << 0.0;
    // When the card covers less than due, typed money pays the rest, and what is still missing is
    // owed.
    QTest::newRow("balance below: 50 of 80, 30 in cash") << 50.0 << false << false << 80.0 << 30.0 << 50.0 << 30.0 << 0.0;
    QTest::newRow("balance below, nothing else: owed") << 50.0 << false << false << 80.0 << 0.0 << 50.0 << 0.0 << 30.0;
    QTest::newRow("balance equal") << 80.0 << false << false << 80.0 << 0.0 << 80.0 << 0.0 << 0.0;
    // When the card covers everything, typed money is change and received is 0. A refund of 60 is
    // paid out as received -60 and is never credited to the card.
    QTest::newRow("balance above: 1800 of 2000, cash typed is change") << 2000.0 << false << false << 1800.0 << 1000.0 << 1800.0 << 0.0 << 0.0;
    QTest::newRow("in hundreds: 200 by card, 50 in cash") << 1000.0 << true << false << 250.0 << 50.0 << 200.0 << 50.0 << 0.0;
    QTest::newRow("in hundreds: 80 all in cash") << 1000.0 << true << false << 80.0 << 80.0 << 0.0 << 80.0 << 0.0;
    QTest::newRow("free repair: nothing changes hands") << 1000.0 << false << true << 80.0 << 80.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("nothing due") << 1000.0 << false << false << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("a refund is paid out, not from the card") << 1000.0 << false << false << -60.0 << -60.0 << 0.0 << -60.0 << 0.0;
}

void TestCashier::payments()
{
    QFETCH(double, balance);
    QFETCH(bool, multiples);
    QFETCH(bool, free);
    QFETCH(double, due);
    QFETCH(double, typed);
    QFETCH(double, card);
    QFETCH(double, received);
    QFETCH(double, owed);
    TestDb t;
    shop(t.db());
    // A negative balance removes the card holder so no card applies; otherwise it becomes the
    // card's balance.
    if (balance < 0)
        Sql::exec(t.db(), "DELETE FROM hyda");
    else
        Sql::exec(t.db(), "UPDATE hykjl SET hykje = ?", {balance});
    // xfxz follows the row and xze is 100, which gives the hundreds of the in-hundreds rows.
    Sql::exec(t.db(), "UPDATE hysz SET xfxz = ?, xze = 100", {multiples ? 1 : 0});
    const QString wxNo = waitingOrderOf(t.db(), due);
    const QString cardNo = balance < 0 ? QString() : QString("000123");
    // An agent is always given, so rows with debt pass the agent check.
    const Completion c = Cashier::cash(t.db(), paying(wxNo, typed, cardNo, "王五", free), kNow, "管理员");
    QVERIFY2(c.ok, qPrintable(c.message));
    // Stored as shown: due = card + received + owed (all 0 when free).
    QCOMPARE(value("SELECT khysk FROM wx_sygl").toDouble(), due);
    QCOMPARE(value("SELECT kzf FROM wx_sygl").toDouble(), card);
    QCOMPARE(value("SELECT khssk FROM wx_sygl").toDouble(), received);
    QCOMPARE(value("SELECT khqk FROM wx_sygl").toDouble(), owed);
    QCOMPARE(value("SELECT mfbj FROM wx_sygl").toInt(), free ? 1 : 0);
    // The debt entries and the customer's running total both equal owed.
    QCOMPARE(value("SELECT coalesce(sum(qkjine), 0) FROM cw_yskmx").toDouble(), owed);
    QCOMPARE(value("SELECT khysk FROM khinfo").toDouble(), owed);
    if (balance >= 0) {
        QCOMPARE(value("SELECT hykje FROM hykjl").toDouble(), balance - card);
        // A card pays and earns only for a payment: none for a free repair or nothing due.
        const bool spent = !free && due > 0;
        QCOMPARE(value("SELECT count(*) FROM hyxfmx").toInt(), spent ? 1 : 0);
        // hylje grows by the whole amount due, not only the card's share.
        QCOMPARE(value("SELECT hylje FROM hykjl").toDouble(), spent ? due : 0.0);
        if (spent)
            QCOMPARE(value("SELECT kje FROM hyxfmx").toDouble(), card);
    }
    noProblems(t.db());
    // Re-settled: every figure back as it was.
    QVERIFY(Cashier::resettle(t.db(), wxNo).ok);
    QCOMPARE(value("SELECT khysk FROM khinfo").toDouble(), 0.0);
    if (balance >= 0) {
        QCOMPARE(value("SELECT hykje FROM hykjl").toDouble(), balance);
        QCOMPARE(value("SELECT hylje FROM hykjl").toDouble(), 0.0);
        QCOMPARE(value("SELECT hyye FROM hykjl").toDouble(), 8.0);
    }
    noProblems(t.db());
}

void TestCashier::resettlingMembers_data()
{
    QTest::addColumn<double>("due");
    QTest::newRow("a refund of 60") << -60.0;
    QTest::newRow("nothing due") << 0.0;
    QTest::newRow("80 due") << 80.0;
}

void TestCashier::resettlingMembers()
{
    // A member with a history: re-settling one order takes back exactly what the cashier booked
    // for it, whatever its sign.
    QFETCH(double, due);
    TestDb t;
    shop(t.db());
    // Non-zero starting totals, so a reversal that merely zeroed fields would fail.
    Sql::exec(t.db(), "UPDATE hykjl SET hylje = 500, hyljjf = 50, hyye = 8");
    const QString wxNo = waitingOrderOf(t.db(), due);
    const QList<QVariantList> before = Sql::rows(t.db(), "SELECT hykje, hyljjf, hylje, hyye FROM hykjl");
    // Cashed with the card and nothing typed. For 80 due, hylje goes from 500 to 580.
    QVERIFY(Cashier::cash(t.db(), paying(wxNo, 0, "000123", "王五"), kNow, "管理员").ok);
    if (due > 0)
        QCOMPARE(value("SELECT hylje FROM hykjl").toDouble(), 580.0);
    QVERIFY(Cashier::resettle(t.db(), wxNo).ok);
    // All four card figures must equal the snapshot, compared as whole rows.
    QCOMPARE(Sql::rows(t.db(), "SELECT hykje, hyljjf, hylje, hyye FROM hykjl"), before);
    noProblems(t.db());
}

void TestCashier::cardMovedUnderTheRecord()
{
    // The record shows the card paying 80 of 80; another workstation spends the card down to 30
    // meanwhile: the cashier is told, nothing is written; opened again, the card pays 30.
    TestDb t;
    shop(t.db());
    // A balance of 100 against an 80 order, so the record shows the card paying all 80.
    Sql::exec(t.db(), "UPDATE hykjl SET hykje = 100");
    const QString wxNo = waitingOrder(t.db(), 2);
    const CashierInput shown = paying(wxNo, 0, "000123");
    QCOMPARE(shown.cardPart, 80.0);
    // Written through another connection after the record was built, so the record's card share is
    // out of date.
    Sql::exec(t.open("other"), "UPDATE hykjl SET hykje = 30");
    // Refused with Revision::movedMessage and nothing written: no wx_sygl row, and the card still
    // at 30.
    QCOMPARE(Cashier::cash(t.db(), shown, kNow, "管理员").message, Revision::movedMessage);
    QCOMPARE(value("SELECT count(*) FROM wx_sygl").toInt(), 0);
    QCOMPARE(value("SELECT hykje FROM hykjl").toDouble(), 30.0);
    // Built again, the record caps the card at its 30 and takes 50 typed; cashing it empties the
    // card.
    const CashierInput again = paying(wxNo, 50, "000123");
    QCOMPARE(again.cardPart, 30.0);
    QVERIFY(Cashier::cash(t.db(), again, kNow, "管理员").ok);
    QCOMPARE(value("SELECT hykje FROM hykjl").toDouble(), 0.0);
    // Sent back and settled again at another amount while a record was open: refused too.
    const QString other = waitingOrder(t.db(), 1);
    // The record is built before the send-back and the re-settlement with a discount of 10, so it
    // no longer matches the order.
    const CashierInput stale = paying(other, 40);
    Cashier::sendBack(t.db(), other);
    SettlementInput in = Settlement::load(t.db(), other);
    in.discount = 10;
    QVERIFY(Settlement::toCashier(t.db(), in, kNow).ok);
    QCOMPARE(Cashier::cash(t.db(), stale, kNow, "管理员").message, Revision::movedMessage);
    noProblems(t.db());
}

void TestCashier::liveViews()
{
    // Another workstation passes an order to the cashier: the waiting list shows it within a
    // second, the current order staying current; a record open over an order that another
    // workstation sends back says so before anything is typed.
    TestDb t;
    ScriptedPrompt prompt;
    shop(t.db());
    Sql::exec(t.db(), "DELETE FROM hyda");
    const QString a = waitingOrder(t.db(), 1);
    const QString b = waitingOrder(t.db(), 2);
    TCW_wxsyFrm list;
    list.show();
    // Row 1 is b. The check after the refresh shows the current order is still b although the list
    // has grown.
    list.grid()->selectRow(1);
    QCOMPARE(list.current("wx_no").toString(), b);
    const QSqlDatabase other = t.open("other");
    waitingOrder(other, 3);
    // QTRY polls for up to 2000 ms while events run, which covers the one-second refresh.
    QTRY_COMPARE_WITH_TIMEOUT(list.model()->rowCount(), 3, 2000);
    QCOMPARE(list.current("wx_no").toString(), b);
    // The record opens over row 0, order a, which the other connection then sends back.
    TCW_sydFrm record(list.model()->rowValues(0), {});
    record.show();
    QVERIFY(!record.staleNotice()->isVisible());
    QVERIFY(Cashier::sendBack(other, a).ok);
    QTRY_VERIFY_WITH_TIMEOUT(record.staleNotice()->isVisible(), 2000);
    QCOMPARE(record.staleNotice()->text(), Revision::movedMessage);
    // After the send-back, the list drops a and keeps b and the third order.
    QTRY_COMPARE_WITH_TIMEOUT(list.model()->rowCount(), 2, 2000);
}

void TestCashier::cardAndVehicle()
{
    TestDb t;
    shop(t.db());
    // One stock vehicle with VIN1; the softsetup flags choose how a repair on it adds to cost and
    // to price.
    Sql::exec(t.db(), "INSERT INTO C_kctab (kvin, ksl, kjj, kxsprice, modi_jg, kgzbj) VALUES ('VIN1', 1, 50000, 60000, 0, 0)");
    Sql::exec(t.db(), "UPDATE softsetup SET gz_cb_lr = 0, gz_cb_gs = 1, gz_je_lr = 1, gz_je_gs = 0");
    const QString a = waitingOrder(t.db(), 2.375, "VIN1"); // 95
    // With no card typed, cardFor finds the customer's card from the order.
    const std::optional<MemberCard> card = Cashier::cardFor(t.db(), a, {});
    QVERIFY(card);
    QCOMPARE(card->number, QString("000123"));
    // The card is charged elsewhere while the record is open: both charges stay.
    Sql::exec(t.open("other"), "UPDATE hykjl SET hykje = hykje - 100");
    // Nothing is typed, so the card pays the whole 95. The balance ends at 1000 - 100 - 95 = 805,
    // so the charge lands on the current balance, not on the one read earlier.
    QVERIFY(Cashier::cash(t.db(), paying(a, 0, card->number), kNow, "管理员").ok);
    QCOMPARE(value("SELECT hykje FROM hykjl").toDouble(), 805.0);
    // 8 carried plus 95 is 103: 10 points, with 3 left in hyye, as in the first points row.
    QCOMPARE(value("SELECT hyljjf FROM hykjl").toInt(), 10);
    QCOMPARE(value("SELECT hyye FROM hykjl").toDouble(), 3.0);
    QCOMPARE(value("SELECT hylje FROM hykjl").toDouble(), 95.0);
    QCOMPARE(value("SELECT kje FROM hyxfmx").toDouble(), 95.0);
    // The stock vehicle: cost by labour (0 parts + 95), price by the amount.
    QCOMPARE(value("SELECT kjj FROM C_kctab").toDouble(), 50095.0);
    QCOMPARE(value("SELECT kxsprice FROM C_kctab").toDouble(), 60095.0);
    // modi_jg goes from 0 to 190, the two increases of 95 together.
    QCOMPARE(value("SELECT modi_jg FROM C_kctab").toDouble(), 190.0);
    QCOMPARE(value("SELECT gzbj FROM wx_receive WHERE wx_no = ?", {a}).toInt(), 1);
    noProblems(t.db());
    // Settling it again takes card and vehicle back as they were.
    QVERIFY(Cashier::resettle(t.db(), a).ok);
    QCOMPARE(value("SELECT hykje FROM hykjl").toDouble(), 900.0);
    QCOMPARE(value("SELECT hyljjf FROM hykjl").toInt(), 0);
    QCOMPARE(value("SELECT hyye FROM hykjl").toDouble(), 8.0);
    QCOMPARE(value("SELECT hylje FROM hykjl").toDouble(), 0.0);
    QCOMPARE(value("SELECT kjj FROM C_kctab").toDouble(), 50000.0);
    QCOMPARE(value("SELECT kxsprice FROM C_kctab").toDouble(), 60000.0);
    QCOMPARE(value("SELECT modi_jg FROM C_kctab").toDouble(), 0.0);
    QCOMPARE(value("SELECT count(*) FROM hyxfmx").toInt(), 0);
    // Two stock vehicles of the VIN: nothing is written. An order without a VIN touches none.
    Sql::exec(t.db(), "INSERT INTO C_kctab (kvin, ksl, kjj) VALUES ('VIN1', 1, 1)");
    const QString b = waitingOrder(t.db(), 1, "VIN1");
    QCOMPARE(Cashier::cash(t.db(), paying(b, 40), kNow, "管理员").message, QString("符合条件的改装车辆超过一辆，请核实。"));
    QCOMPARE(value("SELECT count(*) FROM wx_sygl WHERE wx_no = ?", {b}).toInt(), 0);
    // A vehicle with an empty kvin must not match an order without a VIN, so its kjj stays 7.
    Sql::exec(t.db(), "INSERT INTO C_kctab (kvin, ksl, kjj) VALUES ('', 1, 7)");
    const QString c = waitingOrder(t.db(), 1);
    QVERIFY(Cashier::cash(t.db(), paying(c, 40), kNow, "管理员").ok);
    QCOMPARE(value("SELECT kjj FROM C_kctab WHERE kvin = ''").toDouble(), 7.0);
}

void TestCashier::resettling()
{
    TestDb t;
    shop(t.db());
    Sql::exec(t.db(), "DELETE FROM hyda"); // no member: what is not received is owed
    // 1, 2 and 3 hours are 40, 80 and 120, paid in full, 50 of 80 and 100 of 120, so 30 + 20 = 50
    // is owed.
    const QString paid = waitingOrder(t.db(), 1);
    const QString owing = waitingOrder(t.db(), 2);
    const QString partly = waitingOrder(t.db(), 3);
    QVERIFY(Cashier::cash(t.db(), paying(paid, 40), kNow, "管理员").ok);
    QVERIFY(Cashier::cash(t.db(), paying(owing, 50, {}, "王五"), kNow, "管理员").ok);  // owes 30
    QVERIFY(Cashier::cash(t.db(), paying(partly, 100, {}, "王五"), kNow, "管理员").ok); // owes 20
    QCOMPARE(value("SELECT khysk FROM khinfo").toDouble(), 50.0);
    // Something paid on the debt: refused, nothing changes.
    const qlonglong entry = value("SELECT id FROM cw_yskmx WHERE ys_no = ?", {partly}).toLongLong();
    // Settles 5 of the debt on partly through the receivables ledger. This takes khysk to 45 and
    // bars that order from resettle.
    QVERIFY(PartyLedger::receivables().settle(t.db(), "KH_1", {{entry, 5}}, {}, kNow).ok);
    QCOMPARE(Cashier::resettle(t.db(), partly).message, QString("此维修单欠款已有结算记录，不能重新结算。"));
    QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {partly}).toString(), QString("已结"));
    // Paid in full: the total stays; an unpaid debt: its entry goes with it.
    QVERIFY(Cashier::resettle(t.db(), paid).ok);
    QCOMPARE(value("SELECT khysk FROM khinfo").toDouble(), 45.0);
    QVERIFY(Cashier::resettle(t.db(), owing).ok);
    QCOMPARE(value("SELECT khysk FROM khinfo").toDouble(), 15.0);
    // Both orders go back to 竣工, and their expense row, cash record and debt entry are removed.
    for (const QString &wxNo : {paid, owing}) {
        QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {wxNo}).toString(), QString("竣工"));
        QCOMPARE(value("SELECT count(*) FROM wx_expense WHERE wx_no = ?", {wxNo}).toInt(), 0);
        QCOMPARE(value("SELECT count(*) FROM wx_sygl WHERE wx_no = ?", {wxNo}).toInt(), 0);
        QCOMPARE(value("SELECT count(*) FROM cw_yskmx WHERE ys_no = ?", {wxNo}).toInt(), 0);
    }
    // A second resettle of the same order fails because it is no longer cashed.
    QCOMPARE(Cashier::resettle(t.db(), paid).message, QString("重新结算失败。"));
    // An order collected at settlement re-settles too.
    QVERIFY(Settlement::collect(t.db(), Settlement::load(t.db(), paid), kNow).ok);
    const auto [sql, values] = Cashier::settledQuery({paid, {}, {}, 0, false, false, {}, {}, {}, {}});
    const QList<QVariantList> rows = Sql::rows(t.db(), sql, values);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(10).toDouble(), 40.0); // what was taken: the whole amount
    QCOMPARE(rows.first().at(11).toDouble(), 0.0);
    QVERIFY(Cashier::resettle(t.db(), paid).ok);
    // @jsbj: open debts only, none.
    const auto [openSql, openValues] = Cashier::settledQuery({{}, {}, {}, 1, false, false, {}, {}, {}, {}});
    QCOMPARE(Sql::rows(t.db(), openSql, openValues).size(), 1);
    const auto [clearSql, clearValues] = Cashier::settledQuery({{}, {}, {}, 2, false, true, {}, {}, QDate(2013, 5, 6), QDate(2013, 5, 6)});
    QCOMPARE(Sql::rows(t.db(), clearSql, clearValues).size(), 0);
    noProblems(t.db());
}

void TestCashier::sendingBack()
{
    TestDb t;
    shop(t.db());
    const QString a = waitingOrder(t.db(), 1);
    // Sending back a waiting order returns it to 竣工 and removes its wx_expense row.
    QVERIFY(Cashier::sendBack(t.db(), a).ok);
    QCOMPARE(value("SELECT wxjd FROM wx_receive").toString(), QString("竣工"));
    QCOMPARE(value("SELECT count(*) FROM wx_expense").toInt(), 0);
    const QString b = waitingOrder(t.db(), 1);
    QVERIFY(Cashier::cash(t.db(), paying(b, 40), kNow, "管理员").ok);
    // Once cashed, an order cannot be sent back.
    QCOMPARE(Cashier::sendBack(t.db(), b).message, QString("返结算失败。"));
    noProblems(t.db());
}

void TestCashier::cashierScreen()
{
    TestDb t;
    ScriptedPrompt prompt;
    shop(t.db());
    Sql::exec(t.db(), "DELETE FROM hyda"); // no member here
    const QString a = waitingOrder(t.db(), 2); // 80
    TCW_wxsyFrm list;
    // The list loads the waiting orders when it is built.
    QCOMPARE(list.model()->rowCount(), 1);
    // Runs when cashCurrent opens the record as a modal dialog. A failing QCOMPARE inside returns
    // only from the lambda.
    onNextModal([&](QWidget *m) {
        auto *record = static_cast<TCW_sydFrm *>(m);
        QCOMPARE(record->field("edtysk")->text(), QString("80.00"));
        // 60 of 80 typed, and the owed field shows 20.00 at once.
        record->receivedField()->setText("60");
        QCOMPARE(record->field("edtqk")->text(), QString("20.00"));
        record->findChild<QPushButton *>("btnsy")->click();
        // The checks come in order: invoice type and method first, then the agent, because 60 of
        // 80 leaves a debt.
        QCOMPARE(prompt.last(), QString("请选择发票类型、付款方式。"));
        record->invoiceTypes()->setCurrentIndex(0);
        record->paymentMethods()->setCurrentIndex(0);
        record->findChild<QPushButton *>("btnsy")->click();
        QCOMPARE(prompt.last(), QString("请填写客户经办人。"));
        record->agent()->setText("王五");
        record->findChild<QPushButton *>("btnsy")->click();
    });
    list.cashCurrent();
    QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {a}).toString(), QString("已结"));
    QCOMPARE(value("SELECT qkjine FROM cw_yskmx WHERE ys_no = ?", {a}).toDouble(), 20.0);
    QCOMPARE(value("SELECT khjbr FROM wx_sygl").toString(), QString("王五"));
    // The cashed order leaves the waiting list.
    QCOMPARE(list.model()->rowCount(), 0);
    // 返回结算 of another waiting order.
    const QString b = waitingOrder(t.db(), 1);
    // search() reloads the list to pick up b.
    list.search();
    QCOMPARE(list.model()->rowCount(), 1);
    // sendBack asks for confirmation; the scripted prompt lets it through, and the order returns
    // to 竣工.
    list.sendBack();
    QCOMPARE(prompt.last(), QString("确定将维修单：%1 重新结算吗？").arg(b));
    QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {b}).toString(), QString("竣工"));
    QCOMPARE(list.model()->rowCount(), 0);
    // The queries list what the cashier did; 重新结算 takes it back.
    TCW_wxsycxFrm records;
    QCOMPARE(records.model()->rowCount(), 1);
    QCOMPARE(records.current("wx_no").toString(), a);
    TCW_wxdjscxFrm settled;
    QCOMPARE(settled.model()->rowCount(), 1);
    QCOMPARE(settled.current("khqk").toDouble(), 20.0);
    settled.resettle();
    QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {a}).toString(), QString("竣工"));
    QCOMPARE(value("SELECT khysk FROM khinfo").toDouble(), 0.0);
    QCOMPARE(settled.model()->rowCount(), 0);
    noProblems(t.db());
}

void TestCashier::cardReader_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("recordCard"); // the card on the record that opens; empty: none opens
    // The enum values go in as int to fit a test column.
    const int card = int(CardReader::Read::Card), none = int(CardReader::Read::NoCard), failed = int(CardReader::Read::Failed);
    const QString question = "客户本次是否为免费维修业务（如：首保、索赔等免费业务）。";
    // A short number is zero-padded to six digits and searched. The customer's waiting order then
    // opens with that card after the free-repair question, and either of the customer's two cards
    // works.
    QTest::newRow("123: searched as 000123, its one order opens") << true << card << "123" << "" << question << "000123";
    QTest::newRow("the customer's second card is the one charged") << true << card << "200" << "" << question << "000200";
    // Seven digits or non-digits stay in the field as read, with no search and no prompt.
    QTest::newRow("seven digits: no search") << true << card << "1234567" << "1234567" << "" << "";
    QTest::newRow("not a number: no search") << true << card << "12a" << "12a" << "" << "";
    // No card empties the field, while failures keep "old" and show their message.
    QTest::newRow("no card: field emptied") << true << none << "" << "" << "" << "";
    QTest::newRow("port failure") << false << card << "123" << "old" << "端口打开失败，请检查端口是否设置正确。" << "";
    QTest::newRow("read failure") << true << failed << "" << "old" << "刷卡失败。" << "";
}

void TestCashier::cardReader()
{
    QFETCH(bool, opens);
    QFETCH(int, result);
    QFETCH(QString, card);
    QFETCH(QString, recordCard);
    // An empty recordCard means no record may open.
    const bool recordOpens = !recordCard.isEmpty();
    TestDb t;
    ScriptedPrompt prompt;
    shop(t.db());
    // A second card for the same customer, holding 500.
    Sql::exec(t.db(), "INSERT INTO hyda (hy_no, khcode) VALUES ('000200', 'KH_1')");
    Sql::exec(t.db(), "INSERT INTO hykjl (hy_no, hykje, hyljjf, hylje, hyye) VALUES ('000200', 500, 0, 0, 0)");
    waitingOrder(t.db(), 1);
    FakeReader reader;
    reader.opens = opens;
    reader.result = CardReader::Read(result);
    reader.card = card;
    // The previous reader is kept and restored before any check, so a failing check cannot leave
    // the fake installed.
    CardReader *before = CardReader::instance();
    CardReader::install(&reader);
    TCW_wxsyFrm list;
    bool opened = false;
    if (recordOpens)
        onNextModal([&](QWidget *m) {
            opened = true;
            QCOMPARE(m->findChild<QLineEdit *>("edthyno")->text(), recordCard);
            // Rejecting closes the record without cashing.
            static_cast<QDialog *>(m)->reject();
        });
    list.cardField()->setText("old");
    // armReader switches the button to its cancel label; readCard makes one read and switches it
    // back.
    list.armReader();
    QCOMPARE(list.readerButton()->text(), QString("ESC 取消"));
    list.readCard();
    CardReader::install(before);
    QCOMPARE(list.readerButton()->text(), QString("刷卡查询"));
    QCOMPARE(opened, recordOpens);
    QTEST(list.cardField()->text(), "field"); // a failure leaves the list as it was
    QTEST(prompt.last(), "message");
    // Whatever the outcome, the port was opened with settings ending in 9600 baud, no parity, 8
    // data bits and 1 stop bit.
    QVERIFY(reader.portText.endsWith(",9600,n,8,1"));
}

GARAGE_TEST_MAIN(TestCashier)
#include "tst_cashier.moc"
