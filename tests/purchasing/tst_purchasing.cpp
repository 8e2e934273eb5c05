/*
 * Qt Test suite for the purchasing rules and screens. It first checks the pure price and total
 * functions of Receipts on in-memory lines. It then posts receipts, held-receipt changes and
 * executions, supplier returns and purchase orders against a fresh TestDb per test and reads the
 * tables back. Finally it drives the screens, with ScriptedPrompt capturing messages and queuing
 * answers, and onNextModal scripting the next modal dialog. Tests that print swap in a
 * DocumentPrinter sink and clear it afterwards, and tests that touch Session's operator name set
 * it back before they end.
 */
#include "admin/integrity.h"
#include "core/money.h"
#include "core/revision.h"
#include "purchasing/receipts.h"
#include "purchasing/purchaseorders.h"
#include "support/scriptedprompt.h"
#include "support/modal.h"
#include "support/testdb.h"
#include "core/session.h"
#include "core/rowsmodel.h"
#include "printing/ui/documentprinter.h"
#include "widgets/numberedit.h"
#include "masterdata/parties.h"
#include "masterdata/ui/partycombo.h"
#include "purchasing/ui/receiptscreens.h"
#include "purchasing/ui/heldreceipts.h"
#include "purchasing/ui/purchaseorderscreens.h"
#include <QTabWidget>
#include "purchasing/ui/supplierreturnscreen.h"
#include "inventory/ui/stocksearchpanel.h"
#include "widgets/documentview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <QtTest>

namespace {
// Reads the first value of a query through Connection::database(), not a given handle. Tests write
// through t.db() and read through this helper, so they rely on both reaching the same database.
double value(const QString &sql, const QVariantList &params = {})
{
    return Sql::value(Connection::database(), sql, params, 0).toDouble();
}

// Runs the integrity checks and fails with every problem on its own line. QVERIFY2 inside a helper
// only returns from the helper, so the calling test goes on after a failure here.
void noProblems(const QSqlDatabase &db)
{
    const QStringList p = Integrity::problems(db);
    QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
}

// A warehouse with two bands meeting at 100, a supplier, invoice types.
void shop(const QSqlDatabase &db)
{
    // Warehouse 1 gets two bands that share the bound 100, with factors 1.5 and 1.25 on the
    // selling price. A price of exactly 100 therefore tests which band wins. The supplier starts
    // with a payable balance of 0, so later checks read the posted amount directly.
    Sql::exec(db, "INSERT INTO depot (kfcode, kfname, ks_je, js_je, xsjjv, pfjjv, lljjv, dljjv) VALUES "
                  "(1, '总库', 0, 100, 1.5, 1.3, 1.2, 1.1), (1, '总库', 100, 999999, 1.25, 1.2, 1.1, 1.05)");
    Sql::exec(db, "INSERT INTO gysinfo (gcode, gname, gysyfk) VALUES ('GYS_1', '配件商行', 0)");
}

// All four stock prices start at qty × 2, so a test can tell an untouched price: a line of
// quantity 1 keeps 2.0. The default origin matters because applyInvoiceType drops lines whose
// origin is empty.
ReceiptLine line(const char *code, double qty, double price, const char *origin = "国产")
{
    ReceiptLine l;
    l.pjcode = QString::fromUtf8(code);
    l.parea = QString::fromUtf8(origin);
    l.pjname = "配件" + l.pjcode;
    l.units = "个";
    l.rkqty = qty;
    l.rkdj = price;
    l.prices = StockPrices{qty * 2, qty * 2, qty * 2, qty * 2};
    return l;
}

// A positive rate chooses the VAT invoice type, and zero chooses the ordinary one. Warehouse 1
// matches the bands that shop() inserts.
ReceiptHeader header(double rate = 0)
{
    ReceiptHeader h;
    h.rkDate = "2013-05-06 07:08:09";
    h.gcode = "GYS_1";
    h.gname = "配件商行";
    h.fplb = rate > 0 ? "增值税票" : "普通发票";
    h.shl = rate;
    h.kfcode = 1;
    return h;
}
} // namespace

// Each private slot is one test. A slot ending in _data feeds rows to the slot of the same name
// through QFETCH.
class TestPurchasing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bandPrices_data();
    void bandPrices();
    void priceRules_data();
    void priceRules();
    void invoiceTypeStep();
    void priceAdjustment();
    void receipts_data();
    void receipts();
    void refusedReceiptLeavesNothing();
    void heldReceiptChangedOnlyWhileHeld();
    void receiptThroughTheScreen();
    void heldReceiptExecution_data();
    void heldReceiptExecution();
    void heldReceiptScreen();
    void receiptQuery();
    void supplierReturns_data();
    void supplierReturns();
    void supplierReturnScreen();
    void purchaseOrders();
    void purchaseProposal();
    void purchaseOrderScreens();
    void orderTotalsFollowDeletedLines();
};

// Expected selling prices: 10 × 1.5 = 15 in the first band, 100 × 1.25 = 125 where the bands meet,
// and 0.1 × 1.5 = 0.15. A price outside both ranges keeps the fallback of 7.
void TestPurchasing::bandPrices_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("retail");
    QTest::newRow("first band") << 10.0 << 15.0;
    QTest::newRow("where bands meet, the later wins") << 100.0 << 125.0;
    QTest::newRow("small price") << 0.1 << 0.15;
    QTest::newRow("outside every band") << 2000000.0 << 7.0; // left as it was
}

void TestPurchasing::bandPrices()
{
    QFETCH(double, price);
    QFETCH(double, retail);
    TestDb t;
    shop(t.db());
    // Bands are read for warehouse 1 from the seeded depot rows. The price goes in as both price
    // arguments, and the fallback prices are all 7, the value the out-of-range row expects.
    const StockPrices p = Receipts::bandPrices(Receipts::bands(t.db(), 1), price, price, StockPrices{7, 7, 7, 7});
    QCOMPARE(p.xsprice, retail);
    // Rounding ties to even: 1.25 × 0.1 = 0.125 → 0.12.
    QCOMPARE(Receipts::bandPrices({WarehouseBand{1, "x", 0, 10, 1.25, 0, 0, 0}}, 0.1, 0.1, {}).xsprice, 0.12);
}

// Rule 0 keeps the stock row's prices when it has a cost, rule 1 always takes the band price, and
// rule 2 averages the costs. In the moving-average row, 10 × 5 + 5 × 8 = 90 over 15 gives 6, and 6
// × 1.5 = 9. With stock of −5 the average is skipped and the unit price 8 gives 12.
void TestPurchasing::priceRules_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("stock");
    QTest::addColumn<double>("stockCost");
    QTest::addColumn<double>("stockQty");
    QTest::addColumn<double>("unit");
    QTest::addColumn<double>("retail");
    QTest::newRow("keep: stock prices") << 0 << true << 5.0 << 10.0 << 8.0 << 99.0;
    QTest::newRow("keep: cost 0 uses bands") << 0 << true << 0.0 << 10.0 << 8.0 << 12.0; // 8 × 1.5
    QTest::newRow("keep: no stock uses bands") << 0 << false << 0.0 << 0.0 << 8.0 << 12.0;
    QTest::newRow("new replaces old") << 1 << true << 5.0 << 10.0 << 8.0 << 12.0;
    QTest::newRow("moving average") << 2 << true << 5.0 << 10.0 << 8.0 << 9.0; // (10×5 + 5×8) / 15 = 6 → 9
    QTest::newRow("moving average, stock below zero") << 2 << true << 5.0 << -5.0 << 8.0 << 12.0; // unit price
    // No band holds the price: the line keeps its own prices, not the (empty) stock row's.
    for (int rule : {0, 1, 2})
        QTest::addRow("no band, rule %d, part new to the warehouse", rule) << rule << false << 0.0 << 0.0 << 200.0 << 55.0;
}

void TestPurchasing::priceRules()
{
    QFETCH(int, rule);
    QFETCH(bool, stock);
    QFETCH(double, stockCost);
    QFETCH(double, stockQty);
    QFETCH(double, unit);
    QFETCH(double, retail);
    // A single band from 0 to 100, so the unit price of 200 in the last rows falls outside every
    // band.
    const QList<WarehouseBand> bands = {WarehouseBand{1, "总库", 0, 100, 1.5, 1.3, 1.2, 1.1}};
    // The row is built from whether a stock row exists, its quantity, its cost and its prices. An
    // existing row carries the prices 99 to 96, so a kept price reads 99. A missing row carries
    // default prices.
    Receipts::StockRow row{stock, stockQty, stockCost, stock ? StockPrices{99, 98, 97, 96} : StockPrices{}};
    // Quantity 5 is the incoming amount that the moving average weighs against stockQty. The
    // line's own prices start at 55, the value expected when no band applies.
    QCOMPARE(Receipts::proposePrices(rule, bands, unit, 5, row, StockPrices{55, 54, 53, 52}).xsprice, retail);
}

void TestPurchasing::invoiceTypeStep()
{
    // P1: 0.5 × 0.25 = 0.125, which rounds to 0.12. P2 has an empty origin and P3 a zero price, so
    // both are dropped. P4: 2 × 10.5 = 21, with tax 0.17 × 21 = 3.57. The total is 0.12 + 21 =
    // 21.12, and the gross is 21.12 + 3.59 = 24.71.
    QList<ReceiptLine> lines = {line("P1", 0.5, 0.25), line("P2", 2, 10, ""), line("P3", 1, 0), line("P4", 2, 10.5)};
    const DocumentTotals t = Receipts::applyInvoiceType(lines, 0.17);
    QCOMPARE(lines.size(), 2); // no origin, no amount: dropped
    QCOMPARE(lines.at(0).rkjine, 0.12); // 0.125 to the even hundredth
    QCOMPARE(lines.at(1).se, 3.57);
    QCOMPARE(t.amount, 21.12);
    QCOMPARE(t.tax, 3.59); // on the total: 0.17 × 21.12 = 3.5904
    QCOMPARE(t.line("入库配件记录数：", lines.size()), QString("入库配件记录数：2条，合计金额：21.12元，税额：3.59元，总金额：24.71元。"));
}

// The range is exclusive at both ends, so the lines at 10 and 30 keep their prices and the count
// returned is 1. Only the chosen price kinds change. Each is the purchase price times its factor,
// unrounded, and the purchase price itself stays 20.
void TestPurchasing::priceAdjustment()
{
    QList<ReceiptLine> lines = {line("P1", 1, 10), line("P2", 1, 20), line("P3", 1, 30)};
    Receipts::PriceAdjustment a;
    a.low = 10;
    a.high = 30; // strictly between: only P2
    a.retail = true;
    a.retailFactor = 1.333;
    a.agent = true;
    a.agentFactor = 1.1;
    QCOMPARE(Receipts::adjustPrices(lines, a), 1);
    QCOMPARE(lines.at(1).prices.xsprice, 1.333 * 20); // unrounded
    QCOMPARE(lines.at(1).prices.dlprice, 1.1 * 20);
    QCOMPARE(lines.at(1).prices.pfprice, 2.0); // not chosen: as it was
    QCOMPARE(lines.at(0).prices.xsprice, 2.0);
    QCOMPARE(lines.at(1).rkdj, 20.0);

    // The dialog's checks run in a fixed order, and each confirm() stops at the first failing one.
    // In turn: empty price, no adjustment chosen, low above high. With high set to 50 and a
    // wholesale factor of 1.2 it finally accepts.
    ScriptedPrompt prompt;
    TJH_rkjgtzFrm dialog;
    dialog.findChild<QLineEdit *>("edtlow")->clear();
    dialog.confirm();
    QCOMPARE(prompt.last(), QString("价格不能为空。"));
    dialog.findChild<QLineEdit *>("edtlow")->setText("5");
    dialog.confirm();
    QCOMPARE(prompt.last(), QString("至少选择一种调整方式。"));
    dialog.findChild<QCheckBox *>("chcpf")->setChecked(true);
    dialog.confirm();
    QCOMPARE(prompt.last(), QString("起始金额不能大于截止金额。"));
    dialog.findChild<QLineEdit *>("edthigh")->setText("50");
    dialog.findChild<QLineEdit *>("edtpf")->setText("1.2");
    dialog.confirm();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.adjustment().wholesale && !dialog.adjustment().retail);
    QCOMPARE(dialog.adjustment().wholesaleFactor, 1.2);
}

// mode goes into pjdatasetup: 0 merges a part into one stock row, and 1 keeps cost lots. payables
// goes into jhyfbj and decides whether supplier payables are posted.
void TestPurchasing::receipts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("payables");
    QTest::addColumn<double>("rate");
    QTest::newRow("ordinary, no payables") << 0 << false << 0.0;
    QTest::newRow("ordinary, payables, VAT") << 0 << true << 0.17;
    QTest::newRow("cost lot, payables") << 1 << true << 0.0;
}

void TestPurchasing::receipts()
{
    QFETCH(int, mode);
    QFETCH(bool, payables);
    QFETCH(double, rate);
    TestDb t;
    const QSqlDatabase db = t.db();
    shop(db);
    Sql::exec(db, "UPDATE softsetup SET pjdatasetup = ?, jhyfbj = ?", {mode, payables ? 1 : 0});
    // The numbering month is set to the current month. The expected numbers RK + yyyyMM + 0001 and
    // 0002 are built from that same month.
    Sql::exec(db, "UPDATE datedh SET year_month = ?", {QDate::currentDate().toString("yyyyMM")});
    Sql::exec(db, "INSERT INTO pjkctabx (pjcode, parea, kfcode, rk_no, qty, costprice) VALUES ('P1', '国产', 1, 'RK0', 10, 5)");
    const QString month = QDate::currentDate().toString("yyyyMM");

    // The first receipt comes to 5 × 8 = 40 plus 0.5 × 0.25 = 0.125. The header stores the rounded
    // 40.12 while the line keeps 0.125. The second receipt adds one more P1 at 8 and takes the
    // next number in the month.
    const Completion first = Receipts::complete(db, header(rate), {line("P1", 5, 8), line("P2", 0.5, 0.25)}, "管理员");
    QVERIFY2(first.ok, qPrintable(first.message));
    QCOMPARE(first.number, "RK" + month + "0001");
    const Completion second = Receipts::complete(db, header(rate), {line("P1", 1, 8)}, "管理员");
    QCOMPARE(second.number, "RK" + month + "0002");

    QCOMPARE(value("SELECT hjjine FROM rkmxsum WHERE rk_no = ?", {first.number}), 40.12);
    QCOMPARE(value("SELECT she FROM rkmxsum WHERE rk_no = ?", {first.number}), Money::round2(rate * 40.12));
    QCOMPARE(value("SELECT rkjd FROM rkmxsum WHERE rk_no = ?", {first.number}), 0.0);
    QCOMPARE(value("SELECT rkjine FROM rkmx WHERE pjcode = 'P2'"), 0.125); // the line as computed
    QCOMPARE(Sql::value(db, "SELECT czy FROM rkmxsum WHERE rk_no = ?", {first.number}).toString(), QString("管理员"));
    QCOMPARE(value("SELECT rk_bj FROM datedh"), 1.0);
    // In merge mode, P1 goes from 10 at cost 5 to 16 units. The cost is (50 + 40 + 8) / 16 =
    // 6.125. In lot mode the old lot stays, and both receipts at cost 8 share one lot of 6, which
    // makes two rows for P1.
    if (mode == 0) {
        QCOMPARE(value("SELECT qty FROM pjkctabx WHERE pjcode = 'P1'"), 16.0);
        QCOMPARE(value("SELECT costprice FROM pjkctabx WHERE pjcode = 'P1'"), (10 * 5 + 40 + 8) / 16.0);
    } else {
        QCOMPARE(value("SELECT count(*) FROM pjkctabx WHERE pjcode = 'P1'"), 2.0);
        QCOMPARE(value("SELECT qty FROM pjkctabx WHERE pjcode = 'P1' AND costprice = 8"), 6.0);
    }
    QCOMPARE(Sql::value(db, "SELECT rk_no FROM pjkctabx WHERE pjcode = 'P2'").toString(), first.number);
    // Payables: the receipt's amount before tax, at once.
    QCOMPARE(value("SELECT gysyfk FROM gysinfo"), payables ? 48.12 : 0.0);
    QCOMPARE(value("SELECT count(*) FROM cw_yfkmx WHERE jqbj = 1"), payables ? 2.0 : 0.0);
    QCOMPARE(value("SELECT yfbj FROM rkmxsum WHERE rk_no = ?", {first.number}), payables ? 1.0 : 0.0);
    noProblems(db);
}

// P2 already has negative stock, so the whole receipt is refused, P1 included. The checks that
// follow show that no header, line, new stock row, payable or numbering flag was written.
void TestPurchasing::refusedReceiptLeavesNothing()
{
    TestDb t;
    shop(t.db());
    Sql::exec(t.db(), "UPDATE softsetup SET jhyfbj = 1");
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice) VALUES ('P2', '国产', 1, -1, 5)");
    const Completion c = Receipts::complete(t.db(), header(), {line("P1", 5, 8), line("P2", 1, 8)}, "管理员");
    QVERIFY(!c.ok && c.refused);
    QCOMPARE(c.message, QString("配件编号：P2\n配件产地：国产\n的配件，库存数<0，请修正后退库。"));
    QCOMPARE(value("SELECT count(*) FROM rkmxsum"), 0.0);
    QCOMPARE(value("SELECT count(*) FROM rkmx"), 0.0);
    QCOMPARE(value("SELECT count(*) FROM pjkctabx"), 1.0);
    QCOMPARE(value("SELECT gysyfk FROM gysinfo"), 0.0);
    QCOMPARE(value("SELECT rk_bj FROM datedh"), 0.0);
    // Empty lines and a missing invoice type each get their own message, so the checks run before
    // anything is posted.
    QCOMPARE(Receipts::complete(t.db(), header(), {}, "x").message, QString("请输入配件信息。"));
    ReceiptHeader noType = header();
    noType.fplb.clear();
    QCOMPARE(Receipts::complete(t.db(), noType, {line("P1", 1, 1)}, "x").message, QString("供应商、发票类型不能为空。"));
}

// A held receipt (rkjd 1) is changed in mode XG. Its lines are replaced by the new two, and the
// total becomes 3 × 4 + 1 × 2 = 14. It stays held and moves no stock.
void TestPurchasing::heldReceiptChangedOnlyWhileHeld()
{
    TestDb t;
    shop(t.db());
    Sql::exec(t.db(), "INSERT INTO rkmxsum (rk_no, rkjd, gcode, gname, kfcode) VALUES ('RK2013050003', 1, 'GYS_1', '配件商行', 1)");
    Sql::exec(t.db(), "INSERT INTO rkmx (rk_no, pjcode, parea, rkqty, rkdj) VALUES ('RK2013050003', 'P1', '国产', 1, 1)");
    ReceiptHeader h = header(0.17);
    h.mode = "XG";
    h.rkNo = "RK2013050003";
    h.rkremark = "改过";
    const Completion c = Receipts::completeChange(t.db(), h, {line("P1", 3, 4), line("P9", 1, 2)}, "管理员");
    QVERIFY2(c.ok, qPrintable(c.message));
    QCOMPARE(value("SELECT count(*) FROM rkmx WHERE rk_no = 'RK2013050003'"), 2.0);
    QCOMPARE(value("SELECT hjjine FROM rkmxsum"), 14.0);
    QCOMPARE(value("SELECT rkjd FROM rkmxsum"), 1.0);
    QCOMPARE(value("SELECT count(*) FROM pjkctabx"), 0.0); // stock is not touched
    // Another workstation's copy, loaded before that change: refused, the change stands.
    QCOMPARE(Receipts::completeChange(t.open("other"), h, {line("P1", 1, 1)}, "管理员").message, Revision::movedMessage);
    QCOMPARE(value("SELECT count(*) FROM rkmx WHERE rk_no = 'RK2013050003'"), 2.0);
    // The revision is refreshed first so that this check reaches the held-state rule rather than
    // the revision rule. Setting rkjd to 0 stands in for execution elsewhere, and the refusal
    // leaves the earlier remark in place.
    h.rev = Revision::read(t.db(), "rkmxsum", "rk_no", h.rkNo);
    // Executed meanwhile on another workstation: the change is refused and nothing is written.
    Sql::exec(t.db(), "UPDATE rkmxsum SET rkjd = 0");
    h.rkremark = "再改";
    QCOMPARE(Receipts::completeChange(t.db(), h, {line("P1", 1, 1)}, "管理员").message, QString("提交失败。"));
    QCOMPARE(value("SELECT count(*) FROM rkmx WHERE rk_no = 'RK2013050003'"), 2.0);
    QCOMPARE(Sql::value(t.db(), "SELECT rkremark FROM rkmxsum").toString(), QString("改过"));
}

// The part's reference price is 8, which the line editor shows, and the first band turns it into a
// selling price of 12. The printer sink records the document name and the first page's texts
// through references to these locals.
void TestPurchasing::receiptThroughTheScreen()
{
    TestDb t;
    ScriptedPrompt prompt;
    shop(t.db());
    Sql::exec(t.db(), "INSERT INTO pjdata (pjcode, parea, pjname, pjnamepy, units, wdprice, useys) VALUES "
                      "('P1', '国产', '机油滤清器', 'JYLQQ', '个', 8, '是')");
    Sql::exec(t.db(), "INSERT INTO fplbxx (fplb, shl) VALUES ('普通发票', 0)");
    Sql::exec(t.db(), "UPDATE softcheck SET rksjfs = 1");
    Session::instance().currentOperatorName = "管理员";
    QString printed;
    QStringList texts;
    DocumentPrinter::setSink([&](const QString &name, const QList<Report::Page> &pages) {
        printed = name;
        for (const Report::PageItem &i : pages.first().items)
            texts << i.text;
    });

    TJH_rkFrm screen;
    // Opening a line before a supplier and a warehouse are chosen only shows a prompt.
    QTest::keyClick(screen.findChild<QTableView *>("dbgpj"), Qt::Key_Return);
    QCOMPARE(prompt.last(), QString("请选择供应商、仓库。"));
    auto *suppliers = screen.suppliers();
    const int s = suppliers->findText("配件商行");
    suppliers->setCurrentIndex(s);
    // QComboBox::activated is only emitted on user interaction, not by setCurrentIndex, so the
    // test emits it to run the screen's handler.
    Q_EMIT suppliers->activated(s);
    auto *warehouses = screen.findChild<QComboBox *>("cbck");
    warehouses->setCurrentIndex(0);
    Q_EMIT warehouses->activated(0);
    // The lower-case search text matches the upper-case pinyin column JYLQQ.
    screen.findChild<QLineEdit *>("edtcx")->setText("jylq"); // pinyin initials find the part
    auto *parts = screen.findChild<QTableView *>("dbgpj");
    QCOMPARE(parts->model()->rowCount(), 1);
    parts->selectRow(0);
    // setText does not emit editingFinished, so the test emits it to trigger the price proposal of
    // 8 × 1.5 = 12.
    auto fill = [](QWidget *m) {
        auto *price = m->findChild<NumberEdit *>("edtrkdj");
        QCOMPARE(price->text(), QString("8")); // the reference price
        m->findChild<NumberEdit *>("edtrkqty")->setText("5");
        Q_EMIT price->editingFinished(); // leaving the price proposes the selling prices
        QCOMPARE(m->findChild<NumberEdit *>("edtxs")->text(), QString("12"));
        m->findChild<QPushButton *>("btnok")->click();
    };
    // The callback runs when the next modal dialog opens, so it has to be registered before the
    // key press that opens the editor.
    onNextModal(fill);
    QTest::keyClick(parts, Qt::Key_Return);
    QCOMPARE(screen.pending()->rowCount(), 1);
    // Adding the same part again is refused inside the editor, which stays open. The script
    // rejects it, and the pending list keeps its single line.
    onNextModal([](QWidget *m) {
        m->findChild<NumberEdit *>("edtrkqty")->setText("1");
        m->findChild<QPushButton *>("btnok")->click(); // refused: the editor stays open
        static_cast<QDialog *>(m)->reject();
    });
    QTest::keyClick(parts, Qt::Key_Return);
    QCOMPARE(prompt.last(), QString("此配件已存在于入库单中。"));
    QCOMPARE(screen.pending()->rowCount(), 1);

    QString shownNumber;
    // The number is read after completion because the dialog shows the final number only once the
    // receipt is posted.
    onNextModal([&shownNumber](QWidget *m) {
        auto *type = m->findChild<QComboBox *>("cbfplb");
        type->setCurrentIndex(0);
        Q_EMIT type->activated(0);
        m->findChild<QPushButton *>("btncomplete")->click();
        shownNumber = m->findChild<QLineEdit *>("edtrkno")->text();
    });
    screen.findChild<QAction *>("tbcomplete")->trigger();
    QCOMPARE(value("SELECT count(*) FROM rkmxsum"), 1.0);
    // The dialog shows the final number once completed.
    QCOMPARE(shownNumber, Sql::value(t.db(), "SELECT rk_no FROM rkmxsum").toString());
    // Completion posted 5 units with the proposed selling price of 12. The printout's amount in
    // words is for 5 × 8 = 40.
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE pjcode = 'P1'"), 5.0);
    QCOMPARE(value("SELECT xsprice FROM pjkctabx WHERE pjcode = 'P1'"), 12.0);
    QCOMPARE(printed, QString("入库单（普通票）"));
    QVERIFY(texts.contains("入 库 单"));
    QVERIFY(texts.contains("总库"));        // Memo4: the warehouse
    QVERIFY(texts.contains("※肆拾元整")); // Memo28: 5 × 8
    QCOMPARE(screen.pending()->rowCount(), 0);

    // A held receipt of this operator reopens for change (mode XG) and is rewritten, not posted.
    Sql::exec(t.db(), "INSERT INTO rkmxsum (rk_no, rkjd, gcode, gname, glxr, glxphone, kfcode, czy) VALUES "
                      "('RK2013050009', 1, 'GYS_1', '配件商行', '王经理', '0571-1234', 1, '管理员')");
    Sql::exec(t.db(), "INSERT INTO rkmx (rk_no, pjcode, parea, pjname, rkqty, rkdj) VALUES ('RK2013050009', 'P1', '国产', '机油滤清器', 2, 3)");
    onNextModal([](QWidget *m) {
        auto *held = m->findChild<QTableView *>("dbgheld");
        held->selectRow(0);
        QTest::keyClick(held, Qt::Key_Return);
    });
    screen.findChild<QAction *>("tbopen")->trigger();
    QCOMPARE(screen.pending()->rowCount(), 1);
    // The reference figures come from the stock row posted above: quantity 5, cost 8 and selling
    // price 12.
    onNextModal([](QWidget *m) {
        // The reference panel: the current line's part in the receipt's warehouse.
        QCOMPARE(m->findChild<QLabel *>("labqty")->text(), QString("5"));
        QCOMPARE(m->findChild<QLabel *>("labcost")->text(), QString("8.00"));
        QCOMPARE(m->findChild<QLabel *>("labxsprice")->text(), QString("12.00"));
        QCOMPARE(m->findChild<QLineEdit *>("edtlxr")->text(), QString("王经理")); // the held receipt's contact
        auto *type = m->findChild<QComboBox *>("cbfplb");
        type->setCurrentIndex(0);
        Q_EMIT type->activated(0);
        m->findChild<QPushButton *>("btncomplete")->click();
    });
    screen.findChild<QAction *>("tbcomplete")->trigger();
    QVERIFY(prompt.texts().contains("确定完成修改吗？"));
    QCOMPARE(Sql::value(t.db(), "SELECT glxphone FROM rkmxsum WHERE rk_no = 'RK2013050009'").toString(), QString("0571-1234"));
    // The rewritten receipt totals 2 × 3 = 6 and is still held. The stock quantity is still the 5
    // from the first receipt.
    QCOMPARE(value("SELECT hjjine FROM rkmxsum WHERE rk_no = 'RK2013050009'"), 6.0);
    QCOMPARE(value("SELECT rkjd FROM rkmxsum WHERE rk_no = 'RK2013050009'"), 1.0);
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE pjcode = 'P1'"), 5.0); // held: no stock moved
    // The sink captures locals by reference, so it is cleared before they go out of scope.
    DocumentPrinter::setSink({});
}

namespace {
// A held receipt as carried-over data has them: header rkjd 1, lines, no stock or payable yet.
void heldReceipt(const QSqlDatabase &db, const QString &rkNo, int yfbj, const QString &czy = "管理员")
{
    // Header and line agree: 3 × 10 = 30. yfbj decides whether execution posts a payable, and czy
    // is the owner checked by execute and removeHeld.
    Sql::exec(db, "INSERT INTO rkmxsum (rk_no, rk_date, gcode, gname, hjjine, she, hjjine_hs, rkjd, kfcode, czy, yfbj) VALUES "
                  "(?, '2013-05-06 09:00:00', 'GYS_1', '配件商行', 30, 0, 30, 1, 1, ?, ?)",
              {rkNo, czy, yfbj});
    Sql::exec(db, "INSERT INTO rkmx (rk_no, pjcode, parea, pjname, rkqty, rkdj, rkjine, xsprice, pfprice, dlprice) VALUES "
                  "(?, 'P1', '国产', '机滤', 3, 10, 30, 15, 13, 11)",
              {rkNo});
}
} // namespace

void TestPurchasing::heldReceiptExecution_data()
{
    QTest::addColumn<int>("yfbj");
    QTest::addColumn<bool>("stockRow");
    QTest::newRow("no payable, new stock row") << 0 << false;
    QTest::newRow("payable, new stock row") << 1 << false;
    QTest::newRow("no payable, stock row kept") << 0 << true;
    QTest::newRow("payable, stock row kept") << 1 << true;
}

void TestPurchasing::heldReceiptExecution()
{
    QFETCH(int, yfbj);
    QFETCH(bool, stockRow);
    TestDb t;
    shop(t.db());
    // An existing row of 3 at cost 20 with a requisition price of 25 tests that execution adds to
    // the row instead of replacing it.
    if (stockRow)
        Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, llprice, rk_no) VALUES ('P1', '国产', 1, 3, 20, 25, 'RK0')");
    heldReceipt(t.db(), "RK201305060001", yfbj);
    // Both execute and removeHeld refuse a user other than czy, before the owner executes.
    QCOMPARE(Receipts::execute(t.db(), "RK201305060001", "张三").message, QString("非本单据操作员。"));
    QCOMPARE(Receipts::removeHeld(t.db(), "RK201305060001", "张三").message, QString("非本单据操作员。"));
    QVERIFY(Receipts::execute(t.db(), "RK201305060001", "管理员").ok);
    QCOMPARE(value("SELECT rkjd FROM rkmxsum"), 0.0);
    // The quantity is 3 + 3 = 6 on the kept row, or 3 on a new one. The selling price comes from
    // the receipt line's 15 either way.
    QCOMPARE(value("SELECT qty FROM pjkctabx"), stockRow ? 6.0 : 3.0);
    QCOMPARE(value("SELECT xsprice FROM pjkctabx"), 15.0);
    // The requisition price: kept on a row that had one, none on a new row.
    QCOMPARE(Sql::value(t.db(), "SELECT llprice FROM pjkctabx").isNull(), !stockRow);
    // Only a receipt flagged yfbj posts its 30 to the supplier and adds one payable entry under
    // its number.
    QCOMPARE(value("SELECT gysyfk FROM gysinfo"), yfbj ? 30.0 : 0.0);
    QCOMPARE(value("SELECT count(*) FROM cw_yfkmx WHERE yf_no = 'RK201305060001'"), yfbj ? 1.0 : 0.0);
    // Executed already, here or at another workstation: nothing posts twice, nothing is deleted.
    QCOMPARE(Receipts::execute(t.open("other"), "RK201305060001", "管理员").message, QString("提交失败。"));
    QCOMPARE(Receipts::removeHeld(t.db(), "RK201305060001", "管理员").message, QString("删除失败。"));
    QCOMPARE(value("SELECT qty FROM pjkctabx"), stockRow ? 6.0 : 3.0);
    QCOMPARE(value("SELECT count(*) FROM rkmx"), 1.0);
    noProblems(t.db());
}

// Two held receipts are set up: the first owned by the current operator, the second by another
// one. The model joins in the warehouse name, which current("kfname") reads.
void TestPurchasing::heldReceiptScreen()
{
    TestDb t;
    ScriptedPrompt prompt;
    shop(t.db());
    Session::instance().currentOperatorName = "管理员";
    heldReceipt(t.db(), "RK201305060001", 1);
    heldReceipt(t.db(), "RK201305060002", 0, "张三");
    TJH_zxrkFrm screen;
    QCOMPARE(screen.model()->rowCount(), 2);
    QCOMPARE(screen.current("kfname").toString(), QString("总库"));
    // 单据查看: the stored receipt, read-only.
    onNextModal([](QWidget *m) {
        auto *view = static_cast<DocumentView *>(m);
        QCOMPARE(view->findChild<QLabel *>("labtitle")->text(), QString("入 库 单"));
        QCOMPARE(view->lines()->rowCount(), 1);
        QCOMPARE(view->value("供应商名称："), QString("配件商行"));
        view->accept();
    });
    screen.viewCurrent();
    // No answer is queued, and the row still leaves the list, so the test relies on the unqueued
    // confirmation being accepted. The second receipt then becomes the current row.
    screen.executeCurrent();
    QCOMPARE(prompt.last(), QString("确定将入库单：RK201305060001 入库吗？"));
    QCOMPARE(screen.model()->rowCount(), 1);
    // Another operator's receipt: viewed, neither executed nor deleted.
    screen.executeCurrent();
    QCOMPARE(prompt.last(), QString("非本单据操作员。"));
    screen.removeCurrent();
    QCOMPARE(prompt.last(), QString("非本单据操作员。"));
    QCOMPARE(screen.model()->rowCount(), 1);
    // Once the owner is current, removal succeeds and deletes the receipt's lines as well. The
    // original operator is restored for later tests.
    Session::instance().currentOperatorName = "张三";
    screen.removeCurrent();
    QCOMPARE(screen.model()->rowCount(), 0);
    QCOMPARE(value("SELECT count(*) FROM rkmx WHERE rk_no = 'RK201305060002'"), 0.0);
    Session::instance().currentOperatorName = "管理员";
    noProblems(t.db());
}

void TestPurchasing::receiptQuery()
{
    TestDb t;
    ScriptedPrompt prompt;
    shop(t.db());
    // The held receipt falls in the same period but must not be listed. Only the executed return
    // of −20 is counted, and the status line shows its negative total.
    heldReceipt(t.db(), "RK201305060001", 0); // held: never listed
    Sql::exec(t.db(), "INSERT INTO rkmxsum (rk_no, rk_date, gcode, gname, hjjine, she, hjjine_hs, shl, rkjd, kfcode, czy) VALUES "
                      "('RK201305060002', '2013-05-06 10:00:00', 'GYS_1', '配件商行', -20, 0, -20, 0, 0, 1, '管理员')");
    Sql::exec(t.db(), "INSERT INTO rkmx (rk_no, pjcode, parea, pjname, rkqty, rkdj, rkjine) VALUES "
                      "('RK201305060002', 'P1', '国产', '机滤', -2, 10, -20)");
    // The leading :: selects the free factory function, because inside this member the name
    // receiptQuery would refer to the test slot.
    std::unique_ptr<DocumentQueryScreen> query(::receiptQuery());
    query->from()->setDate(QDate(2013, 5, 6));
    query->to()->setDate(QDate(2013, 5, 6));
    query->search();
    QCOMPARE(query->model()->rowCount(), 1);
    QCOMPARE(query->findChild<QLabel *>("status")->text(), QString("记录数：1 条，总金额：-20.00 元"));
    QStringList printed;
    DocumentPrinter::setSink([&](const QString &name, const QList<Report::Page> &pages) {
        printed << name;
        for (const Report::PageItem &i : pages.first().items)
            printed << i.text;
    });
    // A negative receipt is shown under the return title. The printed document name still follows
    // the ordinary invoice type, as the first captured entry shows.
    onNextModal([](QWidget *m) {
        auto *view = static_cast<DocumentView *>(m);
        QCOMPARE(view->findChild<QLabel *>("labtitle")->text(), QString("退 库 单"));
        view->print();
        view->accept();
    });
    query->viewCurrent();
    DocumentPrinter::setSink({});
    QCOMPARE(printed.value(0), QString("入库单（普通票）"));
    QVERIFY(printed.contains("退 库 单"));
    QVERIFY(printed.contains("※贰拾元整"));
    QVERIFY(printed.join('|').contains("总库"));
}

// Eight rows combine lot mode, payables and two return prices. The names are built with
// Money::text so that they stay distinct.
void TestPurchasing::supplierReturns_data()
{
    QTest::addColumn<bool>("costLot");
    QTest::addColumn<bool>("payables");
    QTest::addColumn<double>("price");
    for (const bool costLot : {false, true})
        for (const bool payables : {false, true})
            for (const double price : {10.0, 12.5})
                QTest::newRow(qPrintable(QString("%1, %2, price %3")
                                             .arg(costLot ? "cost lots" : "ordinary", payables ? "payables" : "no payables",
                                                  Money::text(price))))
                    << costLot << payables << price;
}

void TestPurchasing::supplierReturns()
{
    QFETCH(bool, costLot);
    QFETCH(bool, payables);
    QFETCH(double, price);
    TestDb t;
    shop(t.db());
    // In lot mode a second lot at cost 12.5 is added. The return line's cost of 10 picks the first
    // lot, whatever the return price is.
    Sql::exec(t.db(), "UPDATE softsetup SET pjdatasetup = ?, jhyfbj = ?", {costLot ? 1 : 0, payables ? 1 : 0});
    // Two lots in cost-lot mode: the return draws from the one picked (cost 10), whatever the price.
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, rk_no) VALUES ('P1', '国产', 1, 3, 10, 'RK1')");
    if (costLot)
        Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, rk_no) VALUES ('P1', '国产', 1, 5, 12.5, 'RK2')");
    ReceiptHeader h = header();
    h.fplb = "普通发票";
    SupplierReturnLine l;
    l.pjcode = "P1";
    l.parea = "国产";
    l.pjname = "机滤";
    l.rkqty = 2;
    l.rkdj = price;
    l.cost = 10;
    const Completion c = Receipts::completeReturn(t.db(), h, {l}, "管理员");
    QVERIFY2(c.ok, qPrintable(c.message));
    QVERIFY(c.number.startsWith("RK"));
    // Two units are taken from the lot of 3, leaving 1. The return is stored executed, with
    // negative quantity, amount and payable, each −2 × price.
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE costprice = 10"), 1.0);
    QCOMPARE(value("SELECT rkqty FROM rkmx WHERE rk_no = ?", {c.number}), -2.0);
    QCOMPARE(value("SELECT rkjine FROM rkmx WHERE rk_no = ?", {c.number}), -2 * price);
    QCOMPARE(value("SELECT hjjine FROM rkmxsum WHERE rk_no = ?", {c.number}), -2 * price);
    QCOMPARE(value("SELECT rkjd FROM rkmxsum WHERE rk_no = ?", {c.number}), 0.0);
    QCOMPARE(value("SELECT gysyfk FROM gysinfo"), payables ? -2 * price : 0.0);
    QCOMPARE(value("SELECT count(*) FROM cw_yfkmx WHERE yf_no = ?", {c.number}), payables ? 1.0 : 0.0);
    // Stock taken meanwhile by another workstation: refused, nothing written.
    Sql::exec(t.open("other"), "UPDATE pjkctabx SET qty = 0 WHERE costprice = 10");
    const Completion refused = Receipts::completeReturn(t.db(), h, {l}, "管理员");
    QVERIFY(refused.message.contains("的配件，库存数小于退库数，请修正后退库。"));
    QCOMPARE(value("SELECT count(*) FROM rkmxsum"), 1.0);
    noProblems(t.db());
}

// The warehouse search lists the one stocked part. Opening a line still needs a supplier first,
// and a bad quantity or price is rejected by addLine.
void TestPurchasing::supplierReturnScreen()
{
    TestDb t;
    ScriptedPrompt prompt;
    shop(t.db());
    Session::instance().currentOperatorName = "管理员";
    Sql::exec(t.db(), "INSERT INTO fplbxx (fplb, shl) VALUES ('普通发票', 0)");
    Sql::exec(t.db(), "INSERT INTO pjdata (pjcode, parea, pjname, pjnamepy, units, useys) VALUES ('P1', '国产', '机滤', 'JL', '个', '是')");
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, rk_no) VALUES ('P1', '国产', 1, 2, 10, 'RK1')");
    TJH_tkFrm screen;
    screen.search()->chooseWarehouse(1);
    QCOMPARE(screen.search()->model()->rowCount(), 1);
    screen.search()->grid()->selectRow(0);
    screen.openLine();
    QCOMPARE(prompt.last(), QString("请选择供应商、仓库。"));
    screen.suppliers()->choose(Parties::read(t.db(), Parties::suppliers(), "GYS_1"));
    // Three is more than the 2 in stock, and a price of 0 is not allowed. Both give the same
    // combined message.
    QCOMPARE(screen.addLine(0, 3, 10), QString("退库数量、退库单价不能为零，且退库数量不能大于库存数。"));
    QCOMPARE(screen.addLine(0, 1, 0), QString("退库数量、退库单价不能为零，且退库数量不能大于库存数。"));
    // With T11 the price stays the cost.
    Sql::exec(t.db(), "INSERT INTO czy_qx (xh, qxh) SELECT '100', 'T11' WHERE NOT EXISTS (SELECT 1 FROM czy_qx WHERE xh = '100' AND qxh = 'T11')");
    Session::instance().currentOperatorNo = "100";
    onNextModal([](QWidget *m) {
        QVERIFY(m->findChild<NumberEdit *>("edtprice")->isReadOnly());
        m->findChild<NumberEdit *>("edtqty")->setText("2");
        m->findChild<QPushButton *>("btnok")->click();
    });
    screen.openLine();
    QCOMPARE(screen.pending()->rowCount(), 1);
    // The warehouse choice is locked while lines are pending and unlocked again once the return is
    // completed.
    QVERIFY(!screen.search()->warehouses()->isEnabled());
    QCOMPARE(screen.addLine(0, 1, 10), QString("此配件已存在退库单中。"));
    QStringList printed;
    DocumentPrinter::setSink([&](const QString &name, const QList<Report::Page> &pages) {
        printed << name;
        for (const Report::PageItem &i : pages.first().items)
            printed << i.text;
    });
    onNextModal([&](QWidget *m) {
        auto *doc = static_cast<TJH_tkdFrm *>(m);
        auto *type = doc->findChild<QComboBox *>("cbfplb");
        type->setCurrentIndex(0);
        Q_EMIT type->activated(0);
        // The total is 2 × 10 = 20 with no tax. The two queued acceptances are used in order by
        // the prompts that the completion raises.
        QCOMPARE(doc->totals(), QString("退库配件记录数：1条，合计金额：20.00元，税额：0.00元，总金额：20.00元。"));
        prompt.answer(Prompt::Accepted);
        prompt.answer(Prompt::Accepted);
        doc->completeButton()->click();
    });
    screen.findChild<QAction *>("tbcomplete")->trigger();
    DocumentPrinter::setSink({});
    QCOMPARE(value("SELECT qty FROM pjkctabx"), 0.0);
    QCOMPARE(value("SELECT hjjine FROM rkmxsum"), -20.0);
    QVERIFY(printed.contains("退 库 单"));
    QVERIFY(printed.contains("※贰拾元整"));
    QCOMPARE(screen.pending()->rowCount(), 0);
    QVERIFY(screen.search()->warehouses()->isEnabled());
    noProblems(t.db());
}

namespace {
// A purchase order line with a fixed origin, so that lines differ only by code, quantity and
// price.
PurchaseLine ordered(const char *code, double qty, double price)
{
    PurchaseLine l;
    l.pjcode = QString::fromUtf8(code);
    l.parea = "国产";
    l.pjname = "配件" + l.pjcode;
    l.cgqty = qty;
    l.cgdj = price;
    return l;
}
} // namespace

void TestPurchasing::purchaseOrders()
{
    TestDb t;
    shop(t.db());
    PurchaseHeader h;
    h.cgDate = "2013-05-06 09:00:00";
    h.gcode = "GYS_1";
    h.gname = "配件商行";
    // A supplier without a buyer is refused before anything is saved.
    QCOMPARE(PurchaseOrders::save(t.db(), h, {ordered("P1", 3, 1.5)}, "管理员").message, QString("供应商名称、采购员不能为空。"));
    h.cgName = "王五";
    QCOMPARE(PurchaseOrders::checkLine({ordered("P1", 1, 1)}, ordered("P1", 2, 2)), QString("采购单中已存在此配件。"));
    QCOMPARE(PurchaseOrders::checkLine({}, ordered("P2", 0, 2)), QString("采购数量，采购单价不能为零。"));
    // Line amounts are rounded one by one: 3 × 1.5 = 4.5 and 1 × 0.125 = 0.12. The order total
    // adds the rounded amounts, giving 4.62.
    const Completion c = PurchaseOrders::save(t.db(), h, {ordered("P1", 3, 1.5), ordered("P2", 1, 0.125)}, "管理员");
    QVERIFY2(c.ok, qPrintable(c.message));
    QVERIFY(c.number.startsWith("CG"));
    QCOMPARE(value("SELECT cgjine FROM stockorder WHERE pjcode = 'P1'"), 4.5);
    QCOMPARE(value("SELECT cgjine FROM stockorder WHERE pjcode = 'P2'"), 0.12); // a tie to the even digit
    QCOMPARE(value("SELECT cgdhj FROM stockordermx"), 4.62);
    // Reopened ("DK"): number and date kept, lines replaced; not by another operator.
    QString czy;
    // read also returns the order's operator through the pointer, and that operator is the only
    // one allowed to save it again.
    PurchaseHeader again = PurchaseOrders::read(t.db(), c.number, &czy);
    QCOMPARE(czy, QString("管理员"));
    QCOMPARE(PurchaseOrders::save(t.db(), again, {ordered("P3", 2, 5)}, "前台").message, QString("提交失败。"));
    QVERIFY(PurchaseOrders::save(t.db(), again, {ordered("P3", 2, 5)}, "管理员").ok);
    // A copy read before that save (another workstation of the same operator): refused.
    QCOMPARE(PurchaseOrders::save(t.open("other"), again, {ordered("P1", 9, 9)}, "管理员").message, Revision::movedMessage);
    QCOMPARE(value("SELECT count(*) FROM stockorder"), 1.0);
    QCOMPARE(value("SELECT cgdhj FROM stockordermx"), 10.0);
    QCOMPARE(Sql::value(t.db(), "SELECT cg_date FROM stockordermx").toString(), QString("2013-05-06 09:00:00"));
    // Received in part: the rest is still to come; all of it: nothing.
    heldReceipt(t.db(), "RK201305060009", 0);
    Sql::exec(t.db(), "UPDATE rkmxsum SET rkjd = 0, cg_no = ? WHERE rk_no = 'RK201305060009'", {c.number});
    Sql::exec(t.db(), "UPDATE rkmx SET pjcode = 'P3', rkqty = 1 WHERE rk_no = 'RK201305060009'");
    QList<PurchaseLine> rest = PurchaseOrders::toReceive(t.db(), c.number);
    QCOMPARE(rest.size(), 1);
    QCOMPARE(rest.first().cgqty, 1.0);
    Sql::exec(t.db(), "UPDATE rkmx SET rkqty = 2 WHERE rk_no = 'RK201305060009'");
    QVERIFY(PurchaseOrders::toReceive(t.db(), c.number).isEmpty());
    // Deleted elsewhere: a reopened save is refused and writes nothing.
    QCOMPARE(PurchaseOrders::remove(t.db(), c.number, "前台").message, QString("非本操作员。"));
    QVERIFY(PurchaseOrders::remove(t.open("other"), c.number, "管理员").ok);
    QCOMPARE(PurchaseOrders::save(t.db(), again, {ordered("P3", 2, 5)}, "管理员").message, QString("提交失败。"));
    QCOMPARE(value("SELECT count(*) FROM stockorder"), 0.0);
}

void TestPurchasing::purchaseProposal()
{
    TestDb t;
    shop(t.db());
    // P1 is in use and stocked in warehouse 1. P2 is not in use and has no stock row, so the
    // warehouse filter, the in-use flag and the name text each keep only one part.
    Sql::exec(t.db(), "INSERT INTO pjdata (pjcode, parea, pjname, useys, sastock, wdprice) VALUES ('P1', '国产', '机滤', '是', 5, 9), "
                      "('P2', '国产', '空滤', '否', 0, 3)");
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, rk_no) VALUES ('P1', '国产', 1, 4, 8, 'RK1')");
    // In the period: a sale of 5, its return of 2, a requisition of 1; outside it a sale of 7.
    Sql::exec(t.db(), "INSERT INTO pjxsmxsum (xs_no, xs_date) VALUES ('XS1', '2013-05-06 09:00:00'), ('XS2', '2013-05-07 09:00:00'), "
                      "('XS3', '2013-06-01 09:00:00')");
    Sql::exec(t.db(), "INSERT INTO pjxsmx (xs_no, kfcode, pjcode, parea, xsqty) VALUES ('XS1', 1, 'P1', '国产', 5), "
                      "('XS2', 1, 'P1', '国产', -2), ('XS3', 1, 'P1', '国产', 7)");
    Sql::exec(t.db(), "INSERT INTO pjllmxsum (ll_no, ll_date) VALUES ('LL1', '2013-05-08 09:00:00')");
    Sql::exec(t.db(), "INSERT INTO pjllmx (ll_no, kfcode, pjcode, parea, llqty) VALUES ('LL1', 1, 'P1', '国产', 1)");
    // The query comes back as SQL plus its bound values. Both checked columns read 4: the seeded
    // stock is 4, and the in-period sale, return and requisition net to 5 − 2 + 1 = 4. Counting
    // the out-of-period sale of 7 would give 11.
    const auto [sql, values] = PurchaseOrders::proposalQuery(1, {}, {}, QDate(2013, 5, 1), QDate(2013, 5, 31), {}, false);
    const QList<QVariantList> rows = Sql::rows(t.db(), sql, values);
    QCOMPARE(rows.size(), 1); // only parts stocked in the warehouse
    QCOMPARE(rows.first().at(4).toDouble(), 4.0);
    QCOMPARE(rows.first().at(5).toDouble(), 4.0);
    // Warehouse 0 drops the stock filter, and the last argument keeps only parts in use.
    const auto [all, allValues] = PurchaseOrders::proposalQuery(0, {}, {}, QDate(2013, 5, 1), QDate(2013, 5, 31), {}, false);
    QCOMPARE(Sql::rows(t.db(), all, allValues).size(), 2);
    const auto [inUse, inUseValues] = PurchaseOrders::proposalQuery(0, {}, {}, QDate(2013, 5, 1), QDate(2013, 5, 31), {}, true);
    QCOMPARE(Sql::rows(t.db(), inUse, inUseValues).size(), 1);
    const auto [typed, typedValues] = PurchaseOrders::proposalQuery(0, {}, {}, QDate(2013, 5, 1), QDate(2013, 5, 31), "空", false);
    QCOMPARE(Sql::rows(t.db(), typed, typedValues).size(), 1);
}

// The supplier's contact is seeded so that choosing the supplier in the order dialog can be shown
// to fill it in.
void TestPurchasing::purchaseOrderScreens()
{
    TestDb t;
    ScriptedPrompt prompt;
    shop(t.db());
    Session::instance().currentOperatorName = "管理员";
    Sql::exec(t.db(), "UPDATE gysinfo SET glxr = '赵六', ghandset = '139'");
    Sql::exec(t.db(), "INSERT INTO pjdata (pjcode, parea, pjname, useys, wdprice, units) VALUES ('P1', '国产', '机滤', '是', 9, '个')");
    // 配件采购: the proposal over every warehouse, a line, the order saved.
    TJH_cgFrm page;
    // A search without a warehouse and without the any-warehouse box only prompts.
    page.search();
    QCOMPARE(prompt.last(), QString("请选择仓库或选择“不限仓库”"));
    page.anyWarehouse()->setChecked(true);
    page.search();
    QCOMPARE(page.found()->rowCount(), 1);
    page.foundGrid()->selectRow(0);
    onNextModal([](QWidget *m) {
        QCOMPARE(m->findChild<NumberEdit *>("edtprice")->text(), QString("9"));
        m->findChild<NumberEdit *>("edtqty")->setText("3");
        m->findChild<QPushButton *>("btnok")->click();
    });
    page.openLine();
    QCOMPARE(page.pending()->rowCount(), 1);
    QString number;
    // The first complete fails for the missing supplier and buyer. The two answers are then queued
    // in the order the prompts come: confirm, then decline printing. The total is 3 × 9 = 27.
    onNextModal([&](QWidget *m) {
        auto *doc = static_cast<TJH_cgdFrm *>(m);
        doc->completeButton()->click();
        QCOMPARE(prompt.last(), QString("供应商名称、采购员不能为空。"));
        doc->suppliers()->choose(Parties::read(Connection::database(), Parties::suppliers(), "GYS_1"));
        QCOMPARE(doc->findChild<QLineEdit *>("edtglxr")->text(), QString("赵六"));
        doc->findChild<QComboBox *>("cbcgy")->setCurrentText("王五");
        prompt.answer(Prompt::Accepted); // 确定完成吗?
        prompt.answer(Prompt::Rejected); // 是否打印?
        doc->completeButton()->click();
        number = doc->number();
    });
    page.findChild<QAction *>("tbcomplete")->trigger();
    QVERIFY(number.startsWith("CG"));
    QCOMPARE(value("SELECT cgdhj FROM stockordermx"), 27.0);
    QCOMPARE(page.pending()->rowCount(), 0);
    // 配件入库 › 单据打开 › 由采购单打开: the order's lines and supplier into a new receipt.
    TJH_rkFrm receipt;
    // Tab 1 of the open dialog lists purchase orders. Taking one asks for confirmation, then
    // copies the ordered quantity and the supplier into the receipt.
    onNextModal([&](QWidget *m) {
        m->findChild<QTabWidget *>("tabs")->setCurrentIndex(1);
        auto *grid = m->findChild<QTableView *>("dbgcg");
        QCOMPARE(grid->model()->rowCount(), 1);
        grid->selectRow(0);
        static_cast<TJH_djdkFrm *>(m)->takeOrder();
    });
    receipt.openDocument();
    QCOMPARE(prompt.last(), QString("确定将：%1 导入到入库单吗？").arg(number));
    QCOMPARE(receipt.pending()->rowCount(), 1);
    QCOMPARE(receipt.pending()->row(0).value("rkqty").toDouble(), 3.0);
    QCOMPARE(receipt.suppliers()->code(), QString("GYS_1"));
    // Once all of it came in, the order offers nothing and the list stays as it was.
    Sql::exec(t.db(), "INSERT INTO rkmxsum (rk_no, rk_date, gcode, hjjine, rkjd, kfcode, czy, cg_no) VALUES "
                      "('RK9', '2013-05-06 10:00:00', 'GYS_1', 27, 0, 1, '管理员', ?)",
              {number});
    Sql::exec(t.db(), "INSERT INTO rkmx (rk_no, pjcode, parea, rkqty, rkdj, rkjine) VALUES ('RK9', 'P1', '国产', 3, 9, 27)");
    receipt.takeOrder(number);
    QCOMPARE(prompt.last(), QString("此采购单已全部入库。"));
    QCOMPARE(receipt.pending()->rowCount(), 1);
    // The query page: another operator lists and previews, but neither opens nor deletes.
    Session::instance().currentOperatorName = "前台";
    TJH_cgcxFrm query;
    QCOMPARE(query.model()->rowCount(), 1);
    query.removeCurrent();
    QCOMPARE(prompt.last(), QString("非本操作员。"));
    page.load(number);
    QCOMPARE(page.pending()->rowCount(), 0);
    Session::instance().currentOperatorName = "管理员";
    page.load(number);
    QCOMPARE(page.reopened(), number);
}

// The totals line is recomputed after removal: 3 × 1.5 + 2 × 10 = 24.50 before, and 4.50 once the
// second line goes.
void TestPurchasing::orderTotalsFollowDeletedLines()
{
    // A line deleted in the order dialog: the totals line says what is left (it stayed blank).
    TestDb t;
    ScriptedPrompt prompt;
    TJH_cgdFrm doc(PurchaseHeader(), {ordered("P1", 3, 1.5), ordered("P2", 2, 10)});
    QCOMPARE(doc.totals(), QString("采购配件记录数：2条，合计金额：24.50元。"));
    // The current index picks row 1, the P2 line, as the one removeCurrent deletes.
    doc.findChild<QTableView *>()->setCurrentIndex(doc.lines()->index(1, 0));
    doc.removeCurrent();
    QCOMPARE(doc.totals(), QString("采购配件记录数：1条，合计金额：4.50元。"));
}

GARAGE_TEST_MAIN(TestPurchasing)
#include "tst_purchasing.moc"
