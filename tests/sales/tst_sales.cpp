/*
 * Tests the sales module: line and floor-price checks, tax on invoice totals, completing sales,
 * returns and quotations against a throwaway database, customer lookup by name, and the sales,
 * return, query and quotation screens driven by widgets and keys. Each test builds its own TestDb,
 * seeds it with the helpers in the anonymous namespaces, calls a domain function or screen, then
 * checks stored rows through `value` and, after writes, `noProblems`. A modal dialog is handled by
 * a callback queued with onNextModal before the action that opens it, and confirmations by
 * ScriptedPrompt answers queued before the prompt appears. Printing is captured by a
 * DocumentPrinter sink that each test clears again.
 */
#include "admin/integrity.h"
#include "masterdata/parties.h"
#include "core/money.h"
#include "core/revision.h"
#include "sales/sales.h"
#include "support/scriptedprompt.h"
#include "support/guardedmain.h"
#include "support/modal.h"
#include "support/testdb.h"
#include "core/session.h"
#include "core/rowsmodel.h"
#include "printing/ui/documentprinter.h"
#include "widgets/numberedit.h"
#include "masterdata/ui/partycombo.h"
#include "sales/ui/salesscreens.h"
#include "sales/ui/quotationscreens.h"
#include "sales/ui/salesqueries.h"
#include "sales/quotations.h"
#include "masterdata/ui/partycombo.h"
#include "sales/ui/salesreturnscreen.h"
#include "widgets/documentview.h"
#include <QDateEdit>
#include <QLabel>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QAbstractItemView>
#include "core/log.h"
#include "inventory/ui/stocksearchpanel.h"

#include <QtTest>

namespace {
// Queries whatever Connection::database() returns rather than a passed handle, so it reads the
// database TestDb made current; a null result converts to 0.0 and compares as zero.
double value(const QString &sql, const QVariantList &params = {})
{
    return Sql::value(Connection::database(), sql, params, 0).toDouble();
}

// Fails the current test with every problem on its own line of the message; called after a sale or
// return is stored, so the integrity rules are checked against real documents.
void noProblems(const QSqlDatabase &db)
{
    const QStringList p = Integrity::problems(db);
    QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
}

// Two customers whose names overlap, one inside the other, with different pinyin codes, and two
// stock rows in warehouse 1: P1 with 5 on hand at cost 10 and selling price 15, P2 with 2 at cost
// 0.02 and price 0.05, small enough for tax rounding to show.
void shop(const QSqlDatabase &db)
{
    Sql::exec(db, "INSERT INTO khinfo (khcode, khmc, khpinyin, khysk) VALUES ('KH_1', '张三', 'ZS', 0), ('KH_2', '张三丰', 'ZSF', 0)");
    Sql::exec(db, "INSERT INTO pjkctabx (pjcode, parea, kfcode, rk_no, qty, costprice, xsprice) VALUES "
                  "('P1', '国产', 1, 'RK1', 5, 10, 15), ('P2', '国产', 1, 'RK2', 2, 0.02, 0.05)");
}

// Only quantity, price and cost are set; amounts and tax (`se`) are left for the code under test
// to fill in.
SaleLine line(const char *code, double qty, double price, double cost)
{
    SaleLine l;
    l.kfcode = 1;
    l.pjcode = QString::fromUtf8(code);
    l.parea = "国产";
    l.pjname = "配件" + l.pjcode;
    l.xsqty = qty;
    l.xsprice = price;
    l.costprice = cost;
    return l;
}

// A positive rate picks the VAT invoice type and zero the ordinary one, so the type and `shl`
// always agree; date and customer KH_1 are fixed.
SaleHeader header(double rate)
{
    SaleHeader h;
    h.xsDate = "2013-05-06 07:08:09";
    h.khmc = "张三";
    h.khcode = "KH_1";
    h.fplx = rate > 0 ? "增值税票" : "普通发票";
    h.shl = rate;
    return h;
}
} // namespace

class TestSales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void floorPrices_data();
    void floorPrices();
    void taxOnTheTotal();
    void sales_data();
    void sales();
    void refusedSecondLineLeavesNothing();
    void lastPriceAndDuplicates();
    void customersByName();
    void wholeSaleThroughTheScreen();
    void completedSaleCannotBeBookedTwice();
    void databaseGoneScreenStays();
    void wholeSaleFromTheKeyboard();
    void enteredLinesAreKept();
    void documentQueries_data();
    void documentQueries();
    void documentQueryScreens();
    void salesReturns();
    void salesReturnScreen();
    void quotations();
    void quotationScreens();
};

void TestSales::floorPrices_data()
{
    // The operator's markup on a cost of 10 gives the floor; without a markup there is none, and
    // a refusal (then for the quantity) names the typed price as the floor, as the rule reads.
    QTest::addColumn<int>("markup");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("message"); // empty: accepted
    // A refusal is this prefix followed by the floor written with two decimals.
    const QString refused = "数量不能为零、且不能大于库存数，单价不能低于";
    QTest::newRow("at the floor") << 10 << 1.0 << 11.0 << "";
    // 10.99 is accepted and 10.98 refused, so the check allows exactly one cent under the 11.00
    // floor.
    QTest::newRow("a cent below") << 10 << 1.0 << 10.99 << "";
    QTest::newRow("more below: the floor named") << 10 << 1.0 << 10.98 << refused + "11.00";
    QTest::newRow("above the floor, too many: the floor named") << 10 << 6.0 << 20.0 << refused + "11.00";
    QTest::newRow("no markup, any price") << 0 << 1.0 << 0.0 << "";
    // With no markup the floor is 0, so a price lower than one used before still passes.
    QTest::newRow("no markup, 440 after 458.67") << 0 << 1.0 << 440.0 << "";
    QTest::newRow("all the stock") << 0 << 5.0 << 1.0 << "";
    // The stock passed in is 5, so 5.01 is refused even without a markup; with a floor of 0 the
    // message repeats the typed price.
    QTest::newRow("one more than stock: the typed price named") << 0 << 5.01 << 458.67 << refused + "458.67";
    QTest::newRow("zero quantity") << 0 << 0.0 << 1.0 << refused + "1.00";
}

// A cost of 10 with markup 10 gives 11.0, that is cost plus ten percent; markup 0 gives 0.0.
// checkLine gets a stock of 5 and its message is compared with the row's `message` column, empty
// meaning accepted.
void TestSales::floorPrices()
{
    QFETCH(int, markup);
    QFETCH(double, qty);
    QFETCH(double, price);
    const double floor = Sales::floorPrice(10, markup);
    QCOMPARE(floor, markup ? 11.0 : 0.0);
    QTEST(Sales::checkLine(qty, price, 5, floor, markup), "message");
}

void TestSales::taxOnTheTotal()
{
    QList<SaleLine> lines = {line("P1", 1, 10, 8), line("P2", 1, 0.05, 0.02)};
    const DocumentTotals t = Sales::applyInvoiceType(lines, 0.17);
    QCOMPARE(lines.at(0).se, 1.70);
    QCOMPARE(lines.at(1).se, 0.01);
    QCOMPARE(t.tax, 1.71);
    QCOMPARE(t.amount, 10.05);
    QCOMPARE(t.cost, 8.02);
    QCOMPARE(t.line("销售配件记录数：", lines.size()), QString("销售配件记录数：2条，合计金额：10.05元，税额：1.71元，总金额：11.76元。"));
}

// One case without tax paid in cash, one with VAT at 0.17 booked to the customer's account through
// the `xsysbj` setting.
void TestSales::sales_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("receivables");
    QTest::newRow("no tax, cash") << 0.0 << false;
    QTest::newRow("VAT, on account") << 0.17 << true;
}

// Sells all 5 of P1 at 15 and one P2 at 0.05: amount 75 + 0.05 = 75.05, cost 50 + 0.02 = 50.02,
// tax round2(rate × 75.05), which is 12.76 for 0.17 (12.7585).
void TestSales::sales()
{
    QFETCH(double, rate);
    QFETCH(bool, receivables);
    TestDb t;
    shop(t.db());
    // `xsysbj` decides whether the sale is booked to the customer's account.
    Sql::exec(t.db(), "UPDATE softsetup SET xsysbj = ?", {receivables ? 1 : 0});
    const Completion c = Sales::complete(t.db(), header(rate), {line("P1", 5, 15, 10), line("P2", 1, 0.05, 0.02)}, "管理员");
    QVERIFY2(c.ok, qPrintable(c.message));
    // In an empty database the first number is XS, this month as yyyyMM, then 0001.
    QCOMPARE(c.number, "XS" + QDate::currentDate().toString("yyyyMM") + "0001");
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE pjcode = 'P1'"), 0.0);
    QCOMPARE(value("SELECT xsdjine FROM pjxsmxsum"), 75.05);
    QCOMPARE(value("SELECT xscbe FROM pjxsmxsum"), 50.02);
    QCOMPARE(value("SELECT she FROM pjxsmxsum"), Money::round2(rate * 75.05));
    QCOMPARE(value("SELECT count(*) FROM pjxsmx WHERE xs_no = ?", {c.number}), 2.0);
    // The stored line is expected to carry no rk_no, though the stock row it came from has RK1.
    QCOMPARE(Sql::value(t.db(), "SELECT rk_no FROM pjxsmx WHERE pjcode = 'P1'").toString(), QString());
    // Only with receivables on does the balance rise by the whole 75.05 and one account entry
    // appear.
    QCOMPARE(value("SELECT khysk FROM khinfo WHERE khcode = 'KH_1'"), receivables ? 75.05 : 0.0);
    QCOMPARE(value("SELECT count(*) FROM cw_yskmx"), receivables ? 1.0 : 0.0);
    QCOMPARE(value("SELECT xs_bj FROM datedh"), 1.0);
    noProblems(t.db());
}

// The first line fits the stock but the second asks 3 of P2 with 2 on hand; the whole completion
// must be refused with nothing kept, so P1 stays at 5 and no header, line or balance change is
// left.
void TestSales::refusedSecondLineLeavesNothing()
{
    TestDb t;
    shop(t.db());
    Sql::exec(t.db(), "UPDATE softsetup SET xsysbj = 1");
    const Completion c = Sales::complete(t.db(), header(0), {line("P1", 1, 15, 10), line("P2", 3, 1, 0.02)}, "管理员");
    QVERIFY(c.refused);
    QCOMPARE(c.message, QString("配件编号：P2\n配件产地：国产\n的配件，库存数小于销售数，请修正后销售。"));
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE pjcode = 'P1'"), 5.0);
    QCOMPARE(value("SELECT count(*) FROM pjxsmxsum"), 0.0);
    QCOMPARE(value("SELECT count(*) FROM pjxsmx"), 0.0);
    QCOMPARE(value("SELECT khysk FROM khinfo WHERE khcode = 'KH_1'"), 0.0);
    // With the invoice type cleared the missing-field message comes back for a line that would
    // otherwise pass.
    SaleHeader noType = header(0);
    noType.fplx.clear();
    QCOMPARE(Sales::complete(t.db(), noType, {line("P1", 1, 1, 1)}, "x").message, QString("名称、发票类型不能为空。"));
}

// No earlier sale gives 0.0; after two sales the later date's price, 13.5, is the last price, and
// only for that customer. The second date is changed so the two sales are ordered.
void TestSales::lastPriceAndDuplicates()
{
    TestDb t;
    shop(t.db());
    QCOMPARE(Sales::lastPrice(t.db(), "KH_1", "P1", "国产"), 0.0);
    SaleHeader h = header(0);
    QVERIFY(Sales::complete(t.db(), h, {line("P1", 1, 14, 10)}, "x").ok);
    h.xsDate = "2013-05-07 08:00:00";
    QVERIFY(Sales::complete(t.db(), h, {line("P1", 1, 13.5, 10)}, "x").ok);
    QCOMPARE(Sales::lastPrice(t.db(), "KH_1", "P1", "国产"), 13.5);
    QCOMPARE(Sales::lastPrice(t.db(), "KH_2", "P1", "国产"), 0.0);

    const QList<SaleLine> listed = {line("P1", 1, 1, 10)};
    // With the last argument false a line is a duplicate whatever its cost when code, origin and
    // warehouse match.
    QVERIFY(Sales::alreadyListed(listed, line("P1", 2, 2, 10), false));
    QVERIFY(Sales::alreadyListed(listed, line("P1", 2, 2, 12), false));
    // With the last argument true a different cost counts as another lot, so the same part may be
    // listed again.
    QVERIFY(!Sales::alreadyListed(listed, line("P1", 2, 2, 12), true)); // another cost lot
    SaleLine other = line("P1", 1, 1, 10);
    other.kfcode = 2;
    QVERIFY(!Sales::alreadyListed(listed, other, false));
    // The markup is read from `pjfd` of the operator row whose `xh` is '100', the number `counter`
    // logs in with.
    Sql::exec(t.db(), "UPDATE czytab SET pjfd = 10 WHERE xh = '100'");
    QCOMPARE(Sales::operatorMarkup(t.db(), "100"), 10);
}

void TestSales::customersByName()
{
    TestDb t;
    shop(t.db());
    const PartyKind &kh = Parties::customers();
    QCOMPARE(Parties::resolveName(t.db(), kh, "张三"), QString("KH_1"));   // exact first, never 张三丰
    QCOMPARE(Parties::resolveName(t.db(), kh, "三丰"), QString("KH_2"));   // one contains match
    QCOMPARE(Parties::resolveName(t.db(), kh, "张"), QString());           // several: none chosen
    QCOMPARE(Parties::resolveName(t.db(), kh, "zsf"), QString("KH_2"));   // pinyin initials
    QCOMPARE(Parties::resolveName(t.db(), kh, "李"), QString());
}

namespace {
// QComboBox emits `activated` only on user interaction, not on setCurrentIndex, so it is emitted
// here to reach screens that react to a user's choice; a missing entry fails with the text as
// message.
void pick(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    Q_EMIT combo->activated(i);
}

// A shop ready to sell: a warehouse, a customer, a part in stock, invoice types.
void counter(const QSqlDatabase &db)
{
    shop(db);
    Sql::exec(db, "INSERT INTO depot (kfcode, kfname, ks_je, js_je) VALUES (1, '总库', 0, 999999)");
    Sql::exec(db, "INSERT INTO pjdata (pjcode, parea, pjname, pjnamepy, units, useys) VALUES ('P1', '国产', '机油滤清器', 'JYLQQ', '个', '是')");
    // Index 0 of the invoice-type combo is expected to be the ordinary invoice and index 1 VAT at
    // 0.17, as the tests below pick them.
    Sql::exec(db, "INSERT INTO fplbxx (fplb, shl) VALUES ('普通发票', 0), ('增值税票', 0.17)");
    Sql::exec(db, "INSERT INTO qyxx (xingh, qymc) VALUES ('1001', '宏达汽修')");
    // Operator number 100 is the one the screens read rights and markup for; the name is what gets
    // stored as `czy`.
    Session::instance().currentOperatorNo = "100";
    Session::instance().currentOperatorName = "管理员";
}

// Picks customer and warehouse, then sells `qty` of the first part found at its proposed price.
void sellThroughTheScreen(TXH_pjxsFrm &screen, double qty)
{
    pick(screen.customers(), "张三");
    pick(screen.findChild<QComboBox *>("cbck"), "总库");
    auto *found = screen.findChild<QTableView *>("dbgcx");
    QVERIFY(screen.found()->rowCount() >= 1);
    found->selectRow(0);
    // Queued before Return opens the line dialog; the proposed price 15 is P1's selling price from
    // `shop`.
    onNextModal([qty](QWidget *m) {
        auto *quantity = m->findChild<NumberEdit *>("edtxsqty");
        QCOMPARE(m->findChild<NumberEdit *>("edtxsprice")->text(), QString("15"));
        quantity->setText(QString::number(qty));
        m->findChild<QPushButton *>("btnok")->click();
    });
    // Return on the result grid opens the line dialog for the selected row, which the callback
    // above answers.
    QTest::keyClick(found, Qt::Key_Return);
    QCOMPARE(screen.pending()->rowCount(), 1);
}
} // namespace

void TestSales::wholeSaleThroughTheScreen()
{
    TestDb t;
    ScriptedPrompt prompt;
    counter(t.db());
    QString printed;
    QStringList texts;
    // Keeps the document name and the texts of the first page only, enough to check title, company
    // and amount.
    DocumentPrinter::setSink([&](const QString &name, const QList<Report::Page> &pages) {
        printed = name;
        for (const Report::PageItem &i : pages.first().items)
            texts << i.text;
    });
    TXH_pjxsFrm screen;
    QVERIFY(screen.findChild<QWidget *>("chccost")->isVisibleTo(&screen)); // 100 holds T01
    // Taking T01 away and calling reset makes the screen read the rights again; the cost box is
    // then hidden.
    Sql::exec(t.db(), "DELETE FROM czy_qx WHERE qxh = 'T01'");
    screen.reset();
    QVERIFY(!screen.findChild<QWidget *>("chccost")->isVisibleTo(&screen)); // cost is for T01 only
    sellThroughTheScreen(screen, 2);
    // Index 1 is the VAT invoice, so 2 × 15 = 30 plus 17 % gives the gross 35.1 checked below.
    onNextModal([](QWidget *m) {
        auto *type = m->findChild<QComboBox *>("cbfplx");
        type->setCurrentIndex(1);
        Q_EMIT type->activated(1);
        m->findChild<QPushButton *>("btncomplete")->click();
    });
    screen.findChild<QAction *>("tbcomplete")->trigger();
    // Only these two prompts appear: the completion confirmation and the print question, in that
    // order.
    QCOMPARE(prompt.texts(), (QStringList{"确定完成吗？", "是否打印?"}));
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE pjcode = 'P1'"), 3.0);
    QCOMPARE(value("SELECT xsdjine_hs FROM pjxsmxsum"), 35.1);
    QCOMPARE(Sql::value(t.db(), "SELECT czy FROM pjxsmxsum").toString(), QString("管理员"));
    QCOMPARE(printed, QString("销售单（增值票）"));
    QVERIFY(texts.contains("销 售 单"));
    // The gross 35.10 printed in capitals.
    QVERIFY(texts.contains("※叁拾伍元壹角整"));
    QVERIFY(texts.contains("宏达汽修"));
    QCOMPARE(screen.pending()->rowCount(), 0); // the screen starts afresh
    // Clearing the sink lets later tests print through the normal path.
    DocumentPrinter::setSink({});
    noProblems(t.db());
}

void TestSales::completedSaleCannotBeBookedTwice()
{
    TestDb t;
    ScriptedPrompt prompt;
    counter(t.db());
    TXH_pjxsFrm screen;
    sellThroughTheScreen(screen, 1);
    // The pending grid rows are turned back into sale lines so the completion dialog can be built
    // directly, without the screen's button.
    QList<SaleLine> lines;
    for (const QVariantMap &r : screen.pending()->rows())
        lines << saleFromRow(r);
    SaleHeader h;
    h.xsDate = "2013-05-06 07:08:09";
    h.khcode = "KH_1";
    h.khmc = "张三";
    TXH_xsdFrm dialog(h, lines);
    dialog.show();
    dialog.chooseInvoiceType(0);
    // No printer here: the cause is said after the sale is saved and the preview offered.
    QString previewed;
    // Without a printer the dialog offers a preview; the callback records its class and closes it.
    onNextModal([&](QWidget *m) {
        previewed = m->metaObject()->className();
        static_cast<QDialog *>(m)->reject();
    });
    dialog.finish();
    QCOMPARE(prompt.last(), QString("未找到可用的打印机。\n是否打印预览？"));
    QCOMPARE(previewed, QString("QPrintPreviewDialog"));
    QVERIFY(dialog.completed());
    QVERIFY(!dialog.completeButton()->isEnabled());
    // After a completed sale the second call stores nothing: one header, and P1 at 5 − 1 = 4.
    dialog.finish(); // nothing happens a second time
    QCOMPARE(value("SELECT count(*) FROM pjxsmxsum"), 1.0);
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE pjcode = 'P1'"), 4.0);
}

void TestSales::databaseGoneScreenStays()
{
    TestDb t;
    ScriptedPrompt prompt;
    counter(t.db());
    TXH_pjxsFrm screen;
    screen.show();
    pick(screen.customers(), "张三");
    pick(screen.findChild<QComboBox *>("cbck"), "总库");
    screen.findChild<QTableView *>("dbgcx")->selectRow(0);
    QSqlDatabase db = Connection::database();
    // The screen's shared connection is closed while it is open, so its next query fails.
    db.close(); // the database goes away under the open screen
    auto *tools = screen.findChild<QToolBar *>();
    // A real mouse click sends the action through the event loop, where the guarded application is
    // expected to show its failure message and write the log, leaving the screen open.
    QTest::mouseClick(tools->widgetForAction(screen.findChild<QAction *>("tbinfo")), Qt::LeftButton);
    QCOMPARE(prompt.last(), GuardedApplication::failureMessage());
    QVERIFY(screen.isVisible());
    QFile log(Log::path());
    QVERIFY(log.open(QIODevice::ReadOnly) && log.size() > 0);
    // Back again: the same screen goes on working.
    QVERIFY(db.open());
    screen.stock()->search();
    QCOMPARE(screen.found()->rowCount(), 1);
}

namespace {
// Object name of the focused widget, or empty when nothing has focus, so comparisons fail
// readably.
QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
// Keys go to the focused widget; with none focused the test fails instead of typing into nothing.
QWidget *focusedOrFail()
{
    QWidget *w = QApplication::focusWidget();
    // qFail only records the failure; the null return makes `key` and `type` send nothing.
    if (!w)
        QTest::qFail("no widget has the keyboard focus", __FILE__, __LINE__);
    return w;
}
void key(Qt::Key k)
{
    if (QWidget *w = focusedOrFail())
        QTest::keyClick(w, k);
}
void type(const QString &text)
{
    if (QWidget *w = focusedOrFail())
        QTest::keyClicks(w, text);
}
} // namespace

void TestSales::wholeSaleFromTheKeyboard()
{
    TestDb t;
    ScriptedPrompt prompt;
    counter(t.db());
    DocumentPrinter::setSink([](const QString &, const QList<Report::Page> &) {});
    TXH_pjxsFrm screen;
    screen.show();
    // Keys go to the focused widget, so the window must be active first.
    QVERIFY(QTest::qWaitForWindowActive(&screen));

    // ↓ in the customer box opens its list and chooses nothing (no new-customer editor).
    screen.customers()->setFocus();
    // The list opens without a modal editor, and Escape leaves the customer code empty.
    key(Qt::Key_Down);
    QVERIFY(screen.customers()->view()->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    key(Qt::Key_Escape);
    QVERIFY(screen.customers()->code().isEmpty());

    // The customer by pinyin initials, Enter takes the one match.
    type("zsf");
    key(Qt::Key_Return);
    QCOMPARE(screen.customers()->code(), QString("KH_2"));
    key(Qt::Key_Tab);
    QCOMPARE(focused(), QString("cbck"));
    key(Qt::Key_Down); // the first warehouse
    QCOMPARE(screen.stock()->kfcode(), 1);
    // F3 moves to the part search box.
    key(Qt::Key_F3);
    QCOMPARE(focused(), QString("edtcx"));
    type("jylq");
    key(Qt::Key_Return); // searched at once, the cursor on the first result
    QCOMPARE(focused(), QString("dbgcx"));
    QCOMPARE(screen.found()->rowCount(), 1);
    // Queued before the line dialog opens; QTRY waits because the quantity field gets focus only
    // after the dialog is shown.
    onNextModal([](QWidget *) {
        QTRY_COMPARE(focused(), QString("edtxsqty")); // once the dialog has the keyboard
        type("2");
        key(Qt::Key_Return);
        QCOMPARE(focused(), QString("edtxsprice"));
        // Return in the price field confirms the dialog with the proposed price 15.
        key(Qt::Key_Return); // 确定
    });
    key(Qt::Key_Return); // the line dialog
    QCOMPARE(screen.pending()->rowCount(), 1);
    QTRY_COMPARE(focused(), QString("edtcx")); // back to the search for the next part

    // In the completion dialog Tab goes from the salesperson combo to the invoice type, Down takes
    // the first type and F12 completes.
    onNextModal([](QWidget *) {
        QTRY_COMPARE(focused(), QString("cbjbr")); // the first field that takes input
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QString("cbfplx"));
        key(Qt::Key_Down); // 普通发票
        key(Qt::Key_F12);  // 完成
    });
    key(Qt::Key_F12); // 完成销售
    QCOMPARE(prompt.texts(), (QStringList{"确定完成吗？", "是否打印?"}));
    QCOMPARE(value("SELECT count(*) FROM pjxsmxsum WHERE khcode = 'KH_2'"), 1.0);
    // Two of the five P1 were sold: 5 − 2 = 3.
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE pjcode = 'P1'"), 3.0);
    DocumentPrinter::setSink({});
}

void TestSales::enteredLinesAreKept()
{
    TestDb t;
    ScriptedPrompt prompt;
    counter(t.db());
    TXH_pjxsFrm screen;
    sellThroughTheScreen(screen, 1);
    // Closing the page or 全部取消 asks; Cancel keeps every line.
    prompt.answer(Prompt::Rejected);
    // With Cancel answered, close() returns false and the page stays with its line.
    QVERIFY(!screen.close());
    QCOMPARE(prompt.last(), QString("确定作废此销售单吗？"));
    prompt.answer(Prompt::Rejected);
    screen.findChild<QAction *>("tbcancelall")->trigger();
    QCOMPARE(screen.pending()->rowCount(), 1);
    // A pending line counts as unsaved until the lines are let go.
    QVERIFY(DocumentScreen::anyUnsaved(&screen));
    screen.findChild<QAction *>("tbcancelall")->trigger(); // OK: let them go
    QCOMPARE(screen.pending()->rowCount(), 0);
    // With no lines left, close asks nothing and succeeds.
    QVERIFY(screen.close()); // nothing left to ask about
}

namespace {
// Two sales and a return, one line in warehouse −1 (sold as it came in), one without a series.
void soldLines(const QSqlDatabase &db)
{
    Sql::exec(db, "INSERT INTO depot (kfcode, kfname, ks_je, js_je) VALUES (1, '总库', 0, 999999)");
    Sql::exec(db, "INSERT INTO pjxsmxsum (xs_no, xs_date, khmc, khcode, fplx, shl, she, xsdjine, xsdjine_hs, jbr, czy) VALUES "
                  "('XS1', '2013-05-06 09:00:00', '张三', 'KH_1', '普通发票', 0, 0, 35, 35, '李四', '管理员'), "
                  "('XS2', '2013-05-07 23:59:59', '王五', 'KH_2', '普通发票', 0, 0, -10, -10, '李四', '管理员'), "
                  "('XS3', '2013-05-08 00:00:00', '张三', 'KH_1', '普通发票', 0, 0, 7, 7, '李四', '管理员')");
    Sql::exec(db, "INSERT INTO pjxsmx (xs_no, kfcode, pjcode, parea, pjname, chexi, xsqty, xsprice, xsjine) VALUES "
                  "('XS1', 1, 'P1', '国产', '机滤', '大众', 2, 10, 20), ('XS1', -1, 'P2', '进口', '刹车片', NULL, 1, 15, 15), "
                  "('XS2', 1, 'P1', '国产', '机滤', '大众', -1, 10, -10), ('XS3', 1, 'P1', '国产', '机滤', '大众', 1, 7, 7)");
}
} // namespace

// From 6 to 7 May three lines fall in: XS1's two and XS2's return. A filter is a column and a
// text; warehouse 0 means any warehouse.
void TestSales::documentQueries_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("warehouse");
    QTest::addColumn<int>("rows");
    QTest::newRow("no filter: NULL series kept") << "" << "" << 0 << 3;
    QTest::newRow("customer") << "s.khmc" << "张三" << 0 << 2;
    // Lower-case "p2" finds P2, so matching ignores case.
    QTest::newRow("part code") << "m.pjcode" << "p2" << 0 << 1;
    // The filter on series drops XS1's line without a series, which the unfiltered case keeps.
    QTest::newRow("series") << "m.chexi" << "大众" << 0 << 2;
    // The quote is bound as a value, so it matches nothing and the query does not fail.
    QTest::newRow("a quote is plain text") << "s.khmc" << "张'三" << 0 << 0;
    // Warehouse 1 leaves out the line from warehouse −1: XS1's P1 and XS2.
    QTest::newRow("warehouse") << "" << "" << 1 << 2;
}

void TestSales::documentQueries()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(int, warehouse);
    TestDb t;
    soldLines(t.db());
    QList<QPair<QString, QString>> contains;
    if (!column.isEmpty())
        contains << qMakePair(column, text);
    // 6 to 7 May, both days whole: XS3 at midnight of the 8th is outside.
    const auto [sql, values] = Sales::linesQuery(contains, warehouse, QDate(2013, 5, 6), QDate(2013, 5, 7));
    // The query comes back as SQL text plus bound values, and is run as returned.
    QTEST(int(Sql::rows(t.db(), sql, values).size()), "rows");
}

void TestSales::documentQueryScreens()
{
    TestDb t;
    ScriptedPrompt prompt;
    soldLines(t.db());
    std::unique_ptr<DocumentQueryScreen> sales(salesQuery());
    // Searching without dates only asks for them.
    sales->search();
    QCOMPARE(prompt.last(), QString("请选择要查询的日期段。"));
    sales->from()->setDate(QDate(2013, 5, 6));
    sales->to()->setDate(QDate(2013, 5, 7));
    sales->search();
    QCOMPARE(sales->model()->rowCount(), 3);
    // Three lines whose amounts 20 + 15 − 10 add up to 25.00.
    QCOMPARE(sales->findChild<QLabel *>("status")->text(), QString("查询到记录数：3 条，总金额：25.00 元。"));
    // Colours: a return red, a line of warehouse −1 green.
    for (int r = 0; r < 3; ++r) {
        const QVariant colour = sales->model()->data(sales->model()->index(r, 0), RowsModel::ColourRole);
        const QString no = sales->model()->value(r, "xs_no").toString();
        const int kf = sales->model()->value(r, "kfcode").toInt();
        // A return line should be red (0xFF0000), a warehouse −1 line green (0x008000), and any
        // other line has no colour role, read here as −1.
        QCOMPARE(colour.isValid() ? colour.toInt() : -1, no == "XS2" ? 0xFF0000 : kf == -1 ? 0x008000 : -1);
    }
    // The return opens as 退 货 单 with all its lines; 重印 prints the net amount in capitals.
    QStringList printed;
    DocumentPrinter::setSink([&](const QString &name, const QList<Report::Page> &pages) {
        printed << name;
        for (const Report::PageItem &i : pages.first().items)
            printed << i.text;
    });
    // Makes XS2, the return, the current row, so viewing opens it.
    for (int r = 0; r < 3; ++r)
        if (sales->model()->value(r, "xs_no").toString() == "XS2")
            sales->grid()->setCurrentIndex(sales->model()->index(r, 0));
    onNextModal([](QWidget *m) {
        auto *view = static_cast<DocumentView *>(m);
        QCOMPARE(view->findChild<QLabel *>("labtitle")->text(), QString("退 货 单"));
        QCOMPARE(view->lines()->rowCount(), 1);
        view->print();
        view->accept();
    });
    sales->viewCurrent();
    DocumentPrinter::setSink({});
    // The print name is that of the ordinary-invoice sale even for a return; the title and the
    // amount of 10 in capitals come from the page texts.
    QCOMPARE(printed.value(0), QString("销售单（普通票）"));
    QVERIFY(printed.contains("退 货 单"));
    QVERIFY(printed.contains("※壹拾元整"));
    // A failed query says so.
    Sql::exec(t.db(), "ALTER TABLE pjxsmx RENAME TO pjxsmx_gone");
    sales->search();
    QCOMPARE(prompt.last(), QString("查询失败。"));
    QCOMPARE(sales->model()->rowCount(), 0);
    // After a failure the model is emptied and the total is shown as a plain 0, not 0.00.
    QCOMPARE(sales->findChild<QLabel *>("status")->text(), QString("查询到记录数：0 条，总金额：0 元。"));
    Sql::exec(t.db(), "ALTER TABLE pjxsmx_gone RENAME TO pjxsmx");
    // Requisitions: without dates nothing is listed, and nothing is asked.
    Sql::exec(t.db(), "INSERT INTO pjllmxsum (ll_no, ll_date, wx_no, khmc, lldjine, jbr, czy) VALUES ('LL1', '2013-05-06 10:00:00', 'WX1', "
                      "'张三', -24, '李师傅', '管理员')");
    Sql::exec(t.db(), "INSERT INTO pjllmx (ll_no, kfcode, pjcode, parea, llqty, llprice, lljine) VALUES ('LL1', 1, 'P1', '国产', -2, 12, -24)");
    std::unique_ptr<DocumentQueryScreen> requisitions(requisitionQuery());
    // Unlike the sales query, the requisition query lists nothing and asks nothing when no dates
    // are set.
    prompt.clear();
    requisitions->search();
    QCOMPARE(requisitions->model()->rowCount(), 0);
    QVERIFY(prompt.shown().isEmpty());
    requisitions->from()->setDate(QDate(2013, 5, 6));
    requisitions->to()->setDate(QDate(2013, 5, 6));
    requisitions->search();
    QCOMPARE(requisitions->model()->rowCount(), 1);
    // A requisition with a negative quantity opens with the returned-materials title.
    onNextModal([](QWidget *m) {
        QCOMPARE(m->findChild<QLabel *>("labtitle")->text(), QString("退 料 单"));
        static_cast<QDialog *>(m)->accept();
    });
    requisitions->viewCurrent();
}

namespace {
// Five of P1 sold to 张三 from warehouse 1, two of them already back; a sale from warehouse 2 and
// one of a part sold as it came in (warehouse −1).
void soldToCustomer(const QSqlDatabase &db)
{
    Sql::exec(db, "INSERT INTO khinfo (khcode, khmc, khpinyin, khysk) VALUES ('KH_1', '张三', 'ZS', 0), ('KH_2', '李四', 'LS', 0)");
    Sql::exec(db, "INSERT INTO depot (kfcode, kfname, ks_je, js_je) VALUES (1, '总库', 0, 999999), (2, '分库', 0, 999999)");
    Sql::exec(db, "INSERT INTO pjkctabx (pjcode, parea, kfcode, rk_no, qty, costprice, xsprice) VALUES ('P1', '国产', 1, 'RK1', 10, 6, 10)");
    Sql::exec(db, "INSERT INTO pjxsmxsum (xs_no, xs_date, khmc, khcode, fplx, shl, she, xsdjine, xsdjine_hs, jbr, czy, hy_no) VALUES "
                  "('XS1', '2013-05-06 09:00:00', '张三', 'KH_1', '普通发票', 0, 0, 50, 50, '王五', '管理员', 'H1'), "
                  "('XS2', '2013-05-06 10:00:00', '张三', 'KH_1', '普通发票', 0, 0, -20, -20, '王五', '管理员', ''), "
                  "('XS3', '2013-05-06 11:00:00', '张三', 'KH_1', '普通发票', 0, 0, 30, 30, '王五', '管理员', ''), "
                  "('XS4', '2013-05-06 12:00:00', '李四', 'KH_2', '普通发票', 0, 0, 10, 10, '王五', '管理员', '')");
    Sql::exec(db, "INSERT INTO pjxsmx (xs_no, kfcode, pjcode, parea, pjname, xsqty, xsprice, xsjine, costprice, rk_no) VALUES "
                  "('XS1', 1, 'P1', '国产', '机滤', 5, 10, 50, 6, 'RK1'), ('XS2', 1, 'P1', '国产', '机滤', -2, 10, -20, 6, 'RK1'), "
                  "('XS3', 2, 'P9', '国产', '空滤', 1, 20, 20, 8, 'RK9'), ('XS3', -1, 'P5', '国产', '火花塞', 1, 10, 10, 5, 'RK5'), "
                  "('XS4', 1, 'P1', '国产', '机滤', 1, 10, 10, 6, 'RK1')");
}

// The quantity is given positive as the operator types it; the stored return line is expected with
// it negated. The price is 10, the cost 6 and the lot RK1 whatever the warehouse.
SaleLine returned(double qty, int kfcode = 1, const char *code = "P1")
{
    SaleLine l;
    l.pjcode = QString::fromUtf8(code);
    l.parea = "国产";
    l.pjname = "机滤";
    l.kfcode = kfcode;
    l.xsqty = qty;
    l.xsprice = 10;
    l.costprice = 6;
    l.rkNo = "RK1";
    return l;
}

SaleHeader returnHeader()
{
    SaleHeader h;
    h.xsDate = "2013-05-07 09:00:00";
    h.khcode = "KH_1";
    h.khmc = "张三";
    h.fplx = "普通发票";
    return h;
}
} // namespace

void TestSales::salesReturns()
{
    TestDb t;
    soldToCustomer(t.db());
    // KH_1 bought 5 and returned 2 of P1 from origin 国产: 3. The XS3 lines are other parts and XS4
    // is another customer.
    QCOMPARE(Sales::boughtTotal(t.db(), "KH_1", "P1", "国产"), 3.0);
    // 4 of the 3 left: refused, nothing stored, the lines as they were.
    QList<SaleLine> lines = {returned(4)};
    QCOMPARE(Sales::completeReturn(t.db(), returnHeader(), lines, "H1", "管理员").message,
             QString("数量不能为零，且退货数量不能大于客户总购买数量：3"));
    // The refused call leaves the caller's lines as they were, 4 still.
    QCOMPARE(lines.first().xsqty, 4.0);
    QCOMPARE(value("SELECT count(*) FROM pjxsmxsum"), 4.0);
    // Two lines of the part from two warehouses count together.
    QCOMPARE(Sales::completeReturn(t.db(), returnHeader(), {returned(2), returned(2, 2)}, "H1", "管理员").message,
             QString("数量不能为零，且退货数量不能大于客户总购买数量：3"));
    // Corrected: 2 × 10.00 goes back, with receivables counting sales.
    Sql::exec(t.db(), "UPDATE softsetup SET xsysbj = 1");
    // Two back: the stored line shows −2 and −20 at price 10, the header cost 2 × 6 = 12, the
    // stock 10 + 2 = 12 and, with receivables on, the customer's balance and account entry −20.
    const Completion c = Sales::completeReturn(t.db(), returnHeader(), {returned(2)}, "H1", "管理员");
    QVERIFY2(c.ok, qPrintable(c.message));
    QVERIFY(c.number.startsWith("XS"));
    QCOMPARE(value("SELECT xsqty FROM pjxsmx WHERE xs_no = ?", {c.number}), -2.0);
    QCOMPARE(value("SELECT xsjine FROM pjxsmx WHERE xs_no = ?", {c.number}), -20.0);
    QCOMPARE(value("SELECT xsprice FROM pjxsmx WHERE xs_no = ?", {c.number}), 10.0);
    QCOMPARE(value("SELECT xsdjine FROM pjxsmxsum WHERE xs_no = ?", {c.number}), -20.0);
    QCOMPARE(value("SELECT xscbe FROM pjxsmxsum WHERE xs_no = ?", {c.number}), 12.0);
    QCOMPARE(Sql::value(t.db(), "SELECT hy_no FROM pjxsmxsum WHERE xs_no = ?", {c.number}).toString(), QString("H1"));
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE pjcode = 'P1'"), 12.0);
    QCOMPARE(value("SELECT khysk FROM khinfo WHERE khcode = 'KH_1'"), -20.0);
    QCOMPARE(value("SELECT qkjine FROM cw_yskmx WHERE ys_no = ?", {c.number}), -20.0);
    // Another workstation returned the last one meanwhile: the second is refused.
    QVERIFY(Sales::completeReturn(t.open("other"), returnHeader(), {returned(1)}, {}, "管理员").ok);
    QCOMPARE(Sales::completeReturn(t.db(), returnHeader(), {returned(1)}, {}, "管理员").message,
             QString("数量不能为零，且退货数量不能大于客户总购买数量：0"));
    // Put back onto a stock row deleted meanwhile: it comes back.
    Sql::exec(t.db(), "DELETE FROM pjkctabx");
    Sql::exec(t.db(), "INSERT INTO pjxsmx (xs_no, kfcode, pjcode, parea, pjname, xsqty, xsprice, xsjine, costprice, rk_no) VALUES "
                      "('XS1', 1, 'P1', '国产', '机滤', 1, 10, 10, 6, 'RK1')");
    QVERIFY(Sales::completeReturn(t.db(), returnHeader(), {returned(1)}, {}, "管理员").ok);
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE pjcode = 'P1'"), 1.0);
}

void TestSales::salesReturnScreen()
{
    TestDb t;
    ScriptedPrompt prompt;
    soldToCustomer(t.db());
    Sql::exec(t.db(), "INSERT INTO fplbxx (fplb, shl) VALUES ('普通发票', 0)");
    Session::instance().currentOperatorName = "管理员";
    TXH_pjthFrm screen;
    screen.search();
    QCOMPARE(prompt.last(), QString("请选择要查询的日期段。"));
    screen.from()->setDate(QDate(2013, 5, 6));
    screen.to()->setDate(QDate(2013, 5, 6));
    screen.search();
    // The five lines sold on 6 May, across both customers and all warehouses.
    QCOMPARE(screen.found()->rowCount(), 5);
    const auto rowOf = [&](const QString &xsNo, const QString &code) {
        for (int r = 0; r < screen.found()->rowCount(); ++r)
            if (screen.found()->value(r, "xs_no").toString() == xsNo && screen.found()->value(r, "pjcode").toString() == code)
                return r;
        return -1;
    };
    // The part sold as it came in goes back alone, both ways.
    QVERIFY(screen.addLine(rowOf("XS3", "P5"), 1, 10).isEmpty());
    QCOMPARE(screen.addLine(rowOf("XS1", "P1"), 1, 10), QString("随进随销配件需单独退货。"));
    screen.removeLine();
    QVERIFY(!screen.customer()->isReadOnly());
    // The customer is fixed by the first line; the limit counts what the list holds.
    QVERIFY(screen.addLine(rowOf("XS1", "P1"), 2, 10).isEmpty());
    QVERIFY(screen.customer()->isReadOnly());
    QCOMPARE(screen.addLine(rowOf("XS4", "P1"), 1, 10), QString("客户不同。"));
    QCOMPARE(screen.addLine(rowOf("XS1", "P1"), 1, 10), QString("此配件已存在于退货单中。"));
    QCOMPARE(screen.addLine(rowOf("XS3", "P5"), 1, 10), QString("随进随销配件需单独退货。"));
    // 完成退货 through the dialog: the invoice type, 完成, no print.
    QStringList printed;
    // The completion dialog shows one line of 2 × 10 = 20.00 with no tax; the two answers confirm
    // completion and decline printing.
    onNextModal([&](QWidget *m) {
        auto *doc = static_cast<TXH_xsdFrm *>(m);
        QCOMPARE(doc->findChild<QLabel *>("labtitle")->text(), QString("退 货 单"));
        auto *type = doc->findChild<QComboBox *>("cbfplx");
        type->setCurrentIndex(0);
        Q_EMIT type->activated(0);
        QCOMPARE(doc->totals(), QString("退货配件记录数：1条，合计金额：20.00元，税额：0.00元，总金额：20.00元。"));
        prompt.answer(Prompt::Accepted);
        prompt.answer(Prompt::Rejected);
        doc->completeButton()->click();
    });
    screen.findChild<QAction *>("tbcomplete")->trigger();
    // The return keeps the original sale's salesperson 王五 and its `hy_no`, and the screen empties
    // and unlocks the customer.
    QCOMPARE(value("SELECT count(*) FROM pjxsmxsum WHERE xsdjine = -20 AND jbr = '王五' AND hy_no = 'H1'"), 1.0);
    QCOMPARE(screen.pending()->rowCount(), 0);
    QVERIFY(!screen.customer()->isReadOnly());
    noProblems(t.db());
}

namespace {
QuotationLine quoted(const char *code, double qty, double price)
{
    QuotationLine l;
    l.pjcode = QString::fromUtf8(code);
    l.parea = "国产";
    l.pjname = "配件" + l.pjcode;
    l.kfcode = 1;
    l.bjqty = qty;
    l.bjprice = price;
    return l;
}
} // namespace

void TestSales::quotations()
{
    TestDb t;
    shop(t.db());
    QuotationHeader h;
    h.bjDate = "2013-05-06 09:00:00";
    h.khcode = "KH_1";
    h.khmc = "张三";
    h.fplx = "普通发票";
    // A header without customer or invoice type is refused before anything is stored.
    QCOMPARE(Quotations::save(t.db(), QuotationHeader(), {quoted("P1", 1, 1)}, "管理员").message, QString("客户名称、发票类型不能为空。"));
    const Completion saved = Quotations::save(t.db(), h, {quoted("P1", 3, 0.335), quoted("P2", 1, 2)}, "管理员");
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QVERIFY(saved.number.startsWith("BJ"));
    // 3 × 0.335 = 1.005 is stored unrounded.
    QCOMPARE(value("SELECT bjjine FROM bjmx WHERE pjcode = 'P1'"), 1.005); // not rounded per line
    // Reopened: number and date kept, a removed line gone, another operator's refused.
    QString czy;
    // Reading a quotation gives its header and, through the pointer, the operator who saved it.
    QuotationHeader again = Quotations::read(t.db(), saved.number, &czy);
    QCOMPARE(czy, QString("管理员"));
    again.fplx = "普通发票";
    // Only the operator who saved it may save over it; the owner's save then replaces the lines
    // with the single P2.
    QCOMPARE(Quotations::save(t.db(), again, {quoted("P2", 2, 2)}, "张三").message, QString("提交失败"));
    QVERIFY(Quotations::save(t.db(), again, {quoted("P2", 2, 2)}, "管理员").ok);
    // A copy read before that save: refused, the saved lines stand.
    QCOMPARE(Quotations::save(t.open("other"), again, {quoted("P1", 9, 9)}, "管理员").message, Revision::movedMessage);
    QCOMPARE(value("SELECT count(*) FROM bjmxsum"), 1.0);
    QCOMPARE(value("SELECT count(*) FROM bjmx"), 1.0);
    QCOMPARE(Sql::value(t.db(), "SELECT bj_date FROM bjmxsum").toString(), QString("2013-05-06 09:00:00"));
    // The total is 2 × 2 = 4, and the first date is kept.
    QCOMPARE(value("SELECT bjdjine FROM bjmxsum"), 4.0);
    // The day range: both days whole, midnight of the next day outside.
    Sql::exec(t.db(), "INSERT INTO bjmxsum (bj_no, bj_date, khmc, khcode, czy) VALUES ('BJX', '2013-05-07 00:00:00', '张三', 'KH_1', '管理员')");
    // Asking for 6 May only lists the saved quotation and not BJX at midnight of the 7th.
    const auto [sql, values] = Quotations::query({}, {}, {}, QDate(2013, 5, 6), QDate(2013, 5, 6));
    QCOMPARE(Sql::rows(t.db(), sql, values).size(), 1);
    // Deleting: one's own only; a quotation deleted meanwhile is not saved back.
    QCOMPARE(Quotations::remove(t.db(), saved.number, "张三").message, QString("非本操作员。"));
    // The owner deletes it from the other connection; saving the copy held here afterwards is
    // refused and brings no lines back.
    QVERIFY(Quotations::remove(t.open("other"), saved.number, "管理员").ok);
    QCOMPARE(value("SELECT count(*) FROM bjmx"), 0.0);
    QCOMPARE(Quotations::save(t.db(), again, {quoted("P2", 2, 2)}, "管理员").message, QString("提交失败"));
    QCOMPARE(value("SELECT count(*) FROM bjmx"), 0.0);
}

void TestSales::quotationScreens()
{
    TestDb t;
    ScriptedPrompt prompt;
    counter(t.db());
    TXH_bjFrm page;
    // Choosing warehouse 1 fills the stock grid that addLine reads its row from.
    page.stock()->chooseWarehouse(1);
    QVERIFY(page.stock()->model()->rowCount() >= 1);
    // A zero quantity is refused and a part already on the quotation is refused a second time.
    QCOMPARE(page.addLine(0, 0, 15), QString("报价数量不能为0。"));
    QVERIFY(page.addLine(0, 2, 15).isEmpty());
    QCOMPARE(page.addLine(0, 1, 15), QString("此配件已存在报价单中。"));
    // Saved for the customer chosen in the dialog; saved once only.
    QString number;
    onNextModal([&](QWidget *m) {
        auto *doc = static_cast<TXH_bjdFrm *>(m);
        // The customer chosen in the dialog is stored, KH_2, even though the page had no customer.
        doc->customers()->choose(Parties::read(Connection::database(), Parties::customers(), "KH_2"));
        auto *type = doc->findChild<QComboBox *>("cbfplx");
        type->setCurrentIndex(0);
        Q_EMIT type->activated(0);
        prompt.answer(Prompt::Accepted);
        prompt.answer(Prompt::Rejected);
        doc->completeButton()->click();
        number = doc->number();
    });
    page.findChild<QAction *>("tbcomplete")->trigger();
    QCOMPARE(Sql::value(t.db(), "SELECT khmc FROM bjmxsum WHERE bj_no = ?", {number}).toString(), QString("张三丰"));
    QCOMPARE(page.pending()->rowCount(), 0);
    // Reopened from the list: its lines, its number kept on saving.
    page.load(number);
    QCOMPARE(page.pending()->rowCount(), 1);
    QCOMPARE(page.reopened(), number);
    onNextModal([&](QWidget *m) {
        auto *doc = static_cast<TXH_bjdFrm *>(m);
        QCOMPARE(doc->number(), QString()); // not completed yet
        QCOMPARE(doc->customers()->code(), QString("KH_2"));
        auto *type = doc->findChild<QComboBox *>("cbfplx");
        type->setCurrentIndex(0);
        Q_EMIT type->activated(0);
        prompt.answer(Prompt::Accepted);
        prompt.answer(Prompt::Rejected);
        doc->completeButton()->click();
        QCOMPARE(doc->number(), number);
    });
    page.findChild<QAction *>("tbcomplete")->trigger();
    QCOMPARE(value("SELECT count(*) FROM bjmxsum"), 1.0);
    // The query page lists it; another operator cannot delete it.
    TXH_bjdcxFrm query;
    // The quotation was saved today, so a search from today finds it.
    query.from()->setDate(QDate::currentDate());
    query.search();
    QCOMPARE(query.model()->rowCount(), 1);
    // Deletion is refused for another operator name, then allowed once the owner's name is
    // restored.
    Session::instance().currentOperatorName = "前台";
    query.removeCurrent();
    QCOMPARE(prompt.last(), QString("非本操作员。"));
    Session::instance().currentOperatorName = "管理员";
    query.removeCurrent();
    QCOMPARE(query.model()->rowCount(), 0);
}

// The guarded main is what supplies the failure message and logging that databaseGoneScreenStays
// checks.
GARAGE_GUARDED_TEST_MAIN(TestSales)
#include "tst_sales.moc"
