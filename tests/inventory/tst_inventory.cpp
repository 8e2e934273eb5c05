/*
 * Exercises stock bookkeeping end to end against a fresh TestDb per test: receipts, issues,
 * returns, transfers, repricing, stock maintenance, search SQL and movement reports. Each slot
 * seeds tables such as pjkctabx, pjdata and depot with plain SQL, drives StockLedger or one of the
 * static helpers, then reads rows back to compare quantities, costs and prices. The softsetup
 * column pjdatasetup chooses mode 0, one row per position with a moving average cost, or mode 1,
 * one row per cost lot; several tests run under both. Many tests end with noProblems so every
 * scenario also leaves the database consistent by Integrity's checks.
 */
#include "core/revision.h"
#include "admin/integrity.h"
#include "inventory/stocksearch.h"
#include "inventory/stockmaintenance.h"
#include "inventory/transfers.h"
#include "inventory/movements.h"
#include "core/lists.h"
#include "core/money.h"
#include "inventory/stockledger.h"
#include "support/testdb.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <thread>

namespace {
// The position most tests use: part P1 with this parea value in warehouse (kfcode) 1.
const StockKey kKey{"P1", "国产", 1};
// Four prices for receipts; the expected rows below read xsprice 12 and llprice 10 from it.
const StockPrices kPrices{12, 11, 10, 9};

// One pjkctabx row read back, with fields in the column order rows() selects.
struct Row
{
    // qty, costprice, xsprice and llprice.
    double qty, cost, xs, ll;
    // The rk_no stored on the row.
    QString rk;
};

// Lists every pjkctabx row of the key ordered by id, so cost lots come back in the order they were
// created and index 0 is the oldest row.
QList<Row> rows(const QSqlDatabase &db, const StockKey &k = kKey)
{
    QList<Row> out;
    // Columns are mapped into Row by position, so the SELECT list and Row's field order must stay
    // in step.
    for (const QVariantList &r : Sql::rows(db, "SELECT qty, costprice, xsprice, llprice, rk_no FROM pjkctabx WHERE pjcode = ? "
                                               "AND parea = ? AND kfcode = ? ORDER BY id",
                                           {k.pjcode, k.parea, k.kfcode}))
        out << Row{r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble(), r.at(4).toString()};
    return out;
}

// QVERIFY2 returns from this helper only, so a failure here marks the test failed while the
// calling slot goes on.
void noProblems(const QSqlDatabase &db)
{
    const QStringList p = Integrity::problems(db);
    // Each problem goes on its own line of the failure message.
    QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
}
} // namespace

// Qt Test runs these private slots in order, feeding each slot named X the rows that X_data adds.
class TestInventory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void maintenance();
    void alarm();
    void corrections();
    void transfers();
    void inbound_data();
    void inbound();
    void inboundOntoNegativeIsRefused();
    void issue();
    void costLotIssues();
    void documentPostsLineAfterLine();
    void putBackAndTransfer();
    void badQuantitiesAreRefused();
    void bulkReprice();
    void refusedLineRollsBackTheDocument();
    void lastUnitsGoOnce();
    void searchShowsEachCostLotOnce();
    void sqlRoundsLikeTheProgram();
    void movementSummary();
    void slowAndFast_data();
    void slowAndFast();
};

// Each row starts from an optional existing row (RK2013040001) and receives 5 units at cost 8,
// amount 40, with kPrices.
void TestInventory::inbound_data()
{
    QTest::addColumn<int>("mode");
    // The no-row case uses -9999.
    QTest::addColumn<double>("startQty");   // < -1000: no row yet
    QTest::addColumn<double>("startCost");
    QTest::addColumn<QList<Row>>("expected");
    // No existing row: a new one gets the receipt's quantity, cost, prices and rk_no.
    QTest::newRow("new position") << 0 << -9999.0 << 0.0 << QList<Row>{{5, 8, 12, 10, "RK2013050001"}};
    // Mode 0 averages: (10 × 5 + 40) / 15 = 6; the old rk_no stays while the prices take kPrices.
    QTest::newRow("moving average") << 0 << 10.0 << 5.0 << QList<Row>{{15, 6, 12, 10, "RK2013040001"}};
    // A zero-quantity row adds nothing to the average: (0 × 5 + 40) / 5 = 8.
    QTest::newRow("from zero") << 0 << 0.0 << 5.0 << QList<Row>{{5, 8, 12, 10, "RK2013040001"}};
    // Mode 1 at a cost not yet held: the old lot keeps its quantity and prices 1/1, and a new lot
    // follows it.
    QTest::newRow("cost lot, new cost") << 1 << 10.0 << 5.0
                                        << QList<Row>{{10, 5, 1, 1, "RK2013040001"}, {5, 8, 12, 10, "RK2013050001"}};
    // Mode 1 at the same cost 8 merges into the existing lot, which takes the new prices.
    QTest::newRow("cost lot, same cost") << 1 << 10.0 << 8.0 << QList<Row>{{15, 8, 12, 10, "RK2013040001"}};
}

void TestInventory::inbound()
{
    QFETCH(int, mode);
    QFETCH(double, startQty);
    QFETCH(double, startCost);
    QFETCH(QList<Row>, expected);
    TestDb t;
    // The mode is written before the ledger is built; the next check confirms the ledger picked it
    // up.
    Sql::exec(t.db(), "UPDATE softsetup SET pjdatasetup = ?", {mode});
    // Only the no-row case skips seeding.
    if (startQty > -1000)
        Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, rk_no, qty, costprice, xsprice, llprice) "
                          "VALUES ('P1', '国产', 1, 'RK2013040001', ?, ?, 1, 1)",
                  {startQty, startCost});
    StockLedger ledger(t.db());
    QCOMPARE(int(ledger.mode()), mode);
    // Arguments are key, rk_no, quantity 5, cost 8, amount 40 and prices.
    ledger.inbound(kKey, "RK2013050001", 5, 8, 40, kPrices);
    const QList<Row> got = rows(t.db());
    // A size mismatch stops the test before the loop can index past either list.
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].qty, expected[i].qty);
        QCOMPARE(got[i].cost, expected[i].cost);
        QCOMPARE(got[i].xs, expected[i].xs);
        QCOMPARE(got[i].ll, expected[i].ll);
        QCOMPARE(got[i].rk, expected[i].rk);
    }
    // The pending-execution variant leaves the requisition price alone.
    ledger.inbound(kKey, "RK2013050002", 1, 8, 8, StockPrices{20, 20, 20, 20}, false);
    // Only llprice is checked: it must still equal the first receipt's value although this call
    // passed 20.
    QCOMPARE(rows(t.db()).last().ll, expected.last().ll);
    noProblems(t.db());
}

// Seeds qty -1 with no rk_no, then tries to receive onto it.
void TestInventory::inboundOntoNegativeIsRefused()
{
    TestDb t;
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice) VALUES ('P1', '国产', 1, -1, 5)");
    StockLedger ledger(t.db());
    try {
        ledger.inbound(kKey, "RK2013050001", 5, 8, 40, kPrices);
        QFAIL("not refused");
    } catch (const StockRefused &r) {
        // The refusal message names the part code and its parea.
        QCOMPARE(r.message(), QString("配件编号：P1\n配件产地：国产\n的配件，库存数<0，请修正后退库。"));
    }
    // The refused receipt leaves the negative quantity as it was.
    QCOMPARE(rows(t.db()).first().qty, -1.0);
}

void TestInventory::issue()
{
    TestDb t;
    StockLedger ledger(t.db());
    // With no row at all the quantity counts as 0, so any issue is refused.
    QVERIFY_THROWS_EXCEPTION(StockRefused, ledger.issue(kKey, 1, StockEndings::sale)); // no row reads as 0
    ledger.inbound(kKey, "RK1", 0.3, 10, 3, kPrices);
    ledger.issue(kKey, 0.1, StockEndings::sale);
    // In plain double arithmetic 0.3 − 0.1 comes out just below 0.2, so the ledger's sufficiency
    // check must not be a raw comparison.
    ledger.issue(kKey, 0.2, StockEndings::sale); // 0.3 − 0.1 still covers 0.2
    // Emptying the stock keeps the row at 0 rather than deleting it.
    QCOMPARE(rows(t.db()).first().qty, 0.0);    // the empty position stays
    try {
        // The requisition ending yields a different refusal text than a sale would.
        ledger.issue(kKey, 0.01, StockEndings::requisition);
        QFAIL("not refused");
    } catch (const StockRefused &r) {
        QVERIFY(r.message().endsWith("的配件，库存数小于领料数，请修正后领料。"));
    }
    QCOMPARE(rows(t.db()).first().cost, 10.0); // issues leave cost and prices alone
    noProblems(t.db());
}

void TestInventory::documentPostsLineAfterLine()
{
    // A document naming a position twice posts as its lines one after another would.
    for (const int mode : {0, 1}) {
        TestDb t;
        Sql::exec(t.db(), "UPDATE softsetup SET pjdatasetup = ?", {mode});
        StockLedger ledger(t.db());
        // One document, rk_no RK1, with lines of 2 at 10, 3 at 20 and 1 at 10 for the same key.
        ledger.inbound({{kKey, 2, 10, 20, kPrices}, {kKey, 3, 20, 60, kPrices}, {kKey, 1, 10, 10, kPrices}}, "RK1");
        QList<Row> r = rows(t.db());
        if (mode == 0) {
            QCOMPARE(r.size(), 1);
            QCOMPARE(r.at(0).qty, 6.0);
            QCOMPARE(r.at(0).cost, 15.0); // (2 × 10 + 3 × 20) / 5, then (5 × 16 + 10) / 6
        } else {
            // Mode 1: the two cost-10 lines merge into one lot of 3 and the cost-20 line forms the
            // second lot of 3.
            QCOMPARE(r.size(), 2);
            QCOMPARE(r.at(0).qty, 3.0);
            QCOMPARE(r.at(1).qty, 3.0);
        }
        // Two issues of the same position: the second sees what the first left.
        ledger.issue({{kKey, 2, {}}, {kKey, 2, {}}}, StockEndings::sale);
        QCOMPARE(ledger.quantity(kKey), 2.0);
        // Together more than there is: refused, nothing taken.
        QVERIFY_THROWS_EXCEPTION(StockRefused, ledger.issue({{kKey, 1, {}}, {kKey, 2, {}}}, StockEndings::sale));
        QCOMPARE(ledger.quantity(kKey), 2.0);
        // Two returns to a position deleted meanwhile: one row comes back holding both.
        const StockKey gone{kKey.pjcode, kKey.parea, 3}, there{kKey.pjcode, kKey.parea, 4};
        // Counts rows of any part in one warehouse.
        const auto rowsIn = [&](int kfcode) { return Sql::value(t.db(), "SELECT count(*) FROM pjkctabx WHERE kfcode = ?", {kfcode}).toInt(); };
        // Both returned lines share one new row, 1 + 2 = 3, instead of each creating its own.
        ledger.putBack({{gone, 1, 7, "RK9"}, {gone, 2, 7, "RK9"}});
        QCOMPARE(ledger.quantity(gone), 3.0);
        QCOMPARE(rowsIn(3), 1);
        // Two transfer lines into a warehouse without the part: one row there, the source giving
        // what the lines take together and no more.
        const StockLedger::Move one{gone, 4, 1, 7, kPrices, "RK9", {}};
        // Two such lines take 2 of the 3 units and create a single target row.
        ledger.transfer({one, one}, StockEndings::transfer);
        QCOMPARE(ledger.quantity(gone), 1.0);
        QCOMPARE(ledger.quantity(there), 2.0);
        QCOMPARE(rowsIn(4), 1);
        // Two more units against the 1 left: refused with neither side changed.
        QVERIFY_THROWS_EXCEPTION(StockRefused, ledger.transfer({one, one}, StockEndings::transfer));
        QCOMPARE(ledger.quantity(gone), 1.0);
        QCOMPARE(ledger.quantity(there), 2.0);
    }
}

// Mode 1: lots of 3 at cost 5 and 4 at cost 8.
void TestInventory::costLotIssues()
{
    TestDb t;
    Sql::exec(t.db(), "UPDATE softsetup SET pjdatasetup = 1");
    StockLedger ledger(t.db());
    ledger.inbound(kKey, "RK1", 3, 5, 15, kPrices);
    ledger.inbound(kKey, "RK2", 4, 8, 32, kPrices);
    ledger.issue(kKey, 5, StockEndings::sale); // first in, first out: 3 at 5, then 2 at 8
    QList<Row> r = rows(t.db());
    QCOMPARE(r.at(0).qty, 0.0);
    QCOMPARE(r.at(1).qty, 2.0);
    // A supplier return names the cost 5 lot, which is empty, so it is refused although 2 units
    // remain in the cost 8 lot.
    QVERIFY_THROWS_EXCEPTION(StockRefused, ledger.issue(kKey, 1, StockEndings::supplierReturn, 5.0)); // that lot is empty
    // The same call naming cost 8 takes those 2.
    ledger.issue(kKey, 2, StockEndings::supplierReturn, 8.0);
    QCOMPARE(ledger.quantity(kKey), 0.0);
    // Both lots at 0: the total is empty.
    QVERIFY_THROWS_EXCEPTION(StockRefused, ledger.issue(kKey, 0.5, StockEndings::sale));
    // The return finds the lot of cost 8, so no third row appears, and the emptied cost 5 lot is
    // still there.
    ledger.putBack(kKey, 1, 8, "RK2"); // back into its own lot
    QCOMPARE(rows(t.db()).at(1).qty, 1.0);
    QCOMPARE(rows(t.db()).size(), 2);
}

void TestInventory::putBackAndTransfer()
{
    TestDb t;
    StockLedger ledger(t.db());
    // The position was deleted meanwhile: the returned parts come back on a new row.
    ledger.putBack(kKey, 2, 7.5, "RK2013050009");
    QList<Row> r = rows(t.db());
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.first().qty, 2.0);
    QCOMPARE(r.first().cost, 7.5);
    // Warehouse 1 has no depot rows, so the new row's xsprice is 0.
    QCOMPARE(r.first().xs, 0.0); // the warehouse has no price bands
    QCOMPARE(r.first().rk, QString("RK2013050009"));
    // Cost 99 is ignored when the row already exists.
    ledger.putBack(kKey, 1, 99, "RKx"); // onto the row, cost unchanged
    QCOMPARE(rows(t.db()).first().qty, 3.0);
    QCOMPARE(rows(t.db()).first().cost, 7.5);
    // Warehouse -1 never gets a row from a return.
    ledger.putBack(StockKey{"P1", "国产", -1}, 1, 5, "RK1"); // the reserved warehouse keeps nothing
    QCOMPARE(rows(t.db(), StockKey{"P1", "国产", -1}).size(), 0);
    // With bands: priced from the band of its cost, as a receipt would be.
    Sql::exec(t.db(), "INSERT INTO depot (kfcode, kfname, ks_je, js_je, xsjjv, pfjjv, lljjv, dljjv) VALUES "
                      "(3, '三库', 0, 10, 1.5, 1.3, 1.2, 1.1), (3, '三库', 10.01, 1000, 1.4, 1.2, 1.1, 1.05)");
    // Cost 8 falls in the first band: 8 × 1.5 = 12, 8 × 1.3 = 10.4, 8 × 1.2 = 9.6, 8 × 1.1 = 8.8.
    ledger.putBack(StockKey{"P1", "国产", 3}, 1, 8, "RK3");
    QCOMPARE(Sql::rows(t.db(), "SELECT xsprice, pfprice, llprice, dlprice FROM pjkctabx WHERE kfcode = 3").value(0),
             (QVariantList{12.0, 10.4, 9.6, 8.8}));

    // 2 of the 3 units go from warehouse 1 to warehouse 2 at 7.8; the new target row takes that
    // cost and the given rk_no.
    ledger.transfer(kKey, 2, 2, 7.8, kPrices, "RK2013050009", StockEndings::transfer);
    const StockKey target{"P1", "国产", 2};
    QCOMPARE(rows(t.db(), target).first().qty, 2.0);
    QCOMPARE(rows(t.db(), target).first().cost, 7.8);
    QCOMPARE(rows(t.db(), target).first().rk, QString("RK2013050009"));
    // The last unit goes at 1.0 onto the existing target row.
    ledger.transfer(kKey, 2, 1, 1.0, kPrices, "X", StockEndings::transfer);
    QCOMPARE(rows(t.db(), target).first().qty, 3.0);
    QCOMPARE(rows(t.db(), target).first().cost, 7.8); // an existing row keeps its cost
    // Warehouse 1 is now at 0, so another unit is refused.
    QVERIFY_THROWS_EXCEPTION(StockRefused, ledger.transfer(kKey, 2, 1, 1.0, kPrices, "X", StockEndings::transfer));

    // setQuantity overwrites the quantity outright, here from 0 to 4.
    ledger.setQuantity(kKey, 4);
    QCOMPARE(rows(t.db()).first().qty, 4.0);
    ledger.setPrices(kKey, 20, 18, 15);
    QCOMPARE(rows(t.db()).first().xs, 20.0);
    // deleteEmpty removes the row only when its quantity is 0.
    ledger.deleteEmpty(kKey); // not empty: stays
    QCOMPARE(rows(t.db()).size(), 1);
    ledger.setQuantity(kKey, 0);
    ledger.deleteEmpty(kKey);
    QCOMPARE(rows(t.db()).size(), 0);
    noProblems(t.db());
}

void TestInventory::badQuantitiesAreRefused()
{
    TestDb t;
    StockLedger ledger(t.db());
    // Zero, negative, NaN and infinite quantities each have to be refused by all three calls.
    for (double q : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        // These surface as SqlError, not StockRefused, and the row count after the loop shows none
        // of them wrote a row.
        QVERIFY_THROWS_EXCEPTION(SqlError, ledger.inbound(kKey, "RK1", q, 5, 5 * q, kPrices));
        QVERIFY_THROWS_EXCEPTION(SqlError, ledger.issue(kKey, q, StockEndings::sale));
        QVERIFY_THROWS_EXCEPTION(SqlError, ledger.putBack(kKey, q, 5, "RK1"));
    }
    QCOMPARE(rows(t.db()).size(), 0);
}

void TestInventory::bulkReprice()
{
    TestDb t;
    // Catalog rows give each part a series, model and wdprice; P1 and P3 share series and model.
    Sql::exec(t.db(), "INSERT INTO pjdata (pjcode, parea, chexi, chexing, wdprice) VALUES "
                      "('P1', '国产', '卡罗拉', '1.6L', 20), ('P2', '国产', '雅阁', '2.0L', 30), ('P3', '国产', '卡罗拉', '1.6L', 40)");
    // Warehouse 1 holds P1, P2 and P3 (P3 at cost 0); P1 also sits in warehouse 2.
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, llprice) VALUES "
                      "('P1', '国产', 1, 1, 10, 5), ('P2', '国产', 1, 1, 12, 5), ('P3', '国产', 1, 1, 0, 5), ('P1', '国产', 2, 1, 10, 5)");
    StockLedger ledger(t.db());
    // Cost based: P1 and P2 in warehouse 1 are repriced, P3 and warehouse 2 are not.
    QCOMPARE(ledger.bulkReprice(1, false, 1.5, 1.3, 1.1), 2); // P3 has no cost: left alone
    // 12 × 1.5 = 18.
    QCOMPARE(Sql::value(t.db(), "SELECT xsprice FROM pjkctabx WHERE pjcode = 'P2' AND kfcode = 1").toDouble(), 18.0);
    // llprice went from 5 to 0 in the same call.
    QCOMPARE(Sql::value(t.db(), "SELECT llprice FROM pjkctabx WHERE pjcode = 'P2' AND kfcode = 1").toDouble(), 0.0);
    // P3 shares the series and model too, yet the count of 1 excludes it.
    QCOMPARE(ledger.bulkReprice(1, true, 1.25, 1.0, 1.0, "卡罗拉", "1.6L"), 1); // only P1 of that series and model
    // 25 is P1's wdprice 20 × 1.25, not its cost 10 × 1.25 = 12.5, so passing true prices from the
    // catalog.
    QCOMPARE(Sql::value(t.db(), "SELECT xsprice FROM pjkctabx WHERE pjcode = 'P1' AND kfcode = 1").toDouble(), 25.0);
    // P2 is outside the filter and keeps its earlier 18.
    QCOMPARE(Sql::value(t.db(), "SELECT xsprice FROM pjkctabx WHERE pjcode = 'P2' AND kfcode = 1").toDouble(), 18.0);
    QCOMPARE(Sql::value(t.db(), "SELECT xsprice FROM pjkctabx WHERE kfcode = 2").toDouble(), 0.0); // another warehouse
}

void TestInventory::refusedLineRollsBackTheDocument()
{
    TestDb t;
    {
        StockLedger ledger(t.db());
        ledger.inbound(kKey, "RK1", 5, 5, 25, kPrices);
    }
    try {
        // The exception leaves this scope before commit, so the transaction's destruction undoes
        // the first issue.
        WriteTransaction tx(t.db());
        StockLedger ledger(t.db());
        ledger.issue(kKey, 3, StockEndings::sale);
        // P2 has no row, so this line is refused.
        ledger.issue(StockKey{"P2", "国产", 1}, 1, StockEndings::sale);
        tx.commit();
        QFAIL("not refused");
    } catch (const StockRefused &r) {
        // StockRefused carries the part code of the refused line.
        QCOMPARE(r.pjcode, QString("P2"));
    }
    // The 3 units of the first line are back.
    QCOMPARE(rows(t.db()).first().qty, 5.0);
}

void TestInventory::lastUnitsGoOnce()
{
    TestDb t;
    {
        StockLedger ledger(t.db());
        ledger.inbound(kKey, "RK1", 5, 5, 25, kPrices);
    }
    // Atomic because both worker threads increment them.
    std::atomic<int> sold{0}, refused{0}, failed{0};
    // Each thread acts as a workstation with its own named connection and tries to take all 5
    // units in one transaction.
    auto workstation = [&](const QString &name) {
        {
            QSqlDatabase db = t.open(name);
            try {
                WriteTransaction tx(db);
                StockLedger ledger(db);
                ledger.issue(kKey, 5, StockEndings::sale);
                // Holding the open transaction 20 ms makes the two workstations overlap.
                QThread::msleep(20);
                tx.commit();
                ++sold;
            } catch (const StockRefused &) {
                ++refused;
            } catch (const SqlError &) {
                // A database error here would mean the clash surfaced as a failure instead of as a
                // refusal.
                ++failed;
            }
        }
        Connection::close(name);
    };
    std::thread a(workstation, QStringLiteral("ws-a")), b(workstation, QStringLiteral("ws-b"));
    a.join();
    b.join();
    // Exactly one sale and one refusal, with no SqlError, and the stock at 0 only once.
    QCOMPARE(sold.load(), 1);
    QCOMPARE(refused.load(), 1);
    QCOMPARE(failed.load(), 0);
    QCOMPARE(rows(t.db()).first().qty, 0.0);
}

void TestInventory::searchShowsEachCostLotOnce()
{
    TestDb t;
    // One part at two cost prices: two catalog rows and two stock rows in warehouse 1.
    Sql::exec(t.db(), "INSERT INTO pjdata (pjcode, parea, pjname, costprice) VALUES ('P1', '国产', '机油滤清器', 10), "
                      "('P1', '国产', '机油滤清器', 12)");
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice) VALUES ('P1', '国产', 1, 3, 10), "
                      "('P1', '国产', 1, 4, 12)");
    // Runs the cost-lot search for warehouse 1, either from the catalog or from stock.
    auto costs = [&](bool catalog) {
        StockQuery q;
        q.catalog = catalog;
        q.kfcode = 1;
        q.costLot = true;
        const auto [sql, values] = StockSearch::sql(q);
        QList<double> out;
        for (const QVariantList &r : Sql::rows(t.db(), sql, values))
            out << r.at(12).toDouble() * 100 + r.at(11).toDouble(); // cost and quantity of one row
        std::sort(out.begin(), out.end());
        return out;
    };
    // Both search bases show each lot exactly once.
    QCOMPARE(costs(false), (QList<double>{1003, 1204}));
    QCOMPARE(costs(true), (QList<double>{1003, 1204}));
    // A lot transferred in at a price the catalog has no row for still shows, once.
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice) VALUES ('P1', '国产', 1, 5, 11)");
    // The stock-based search lists the cost 11 lot that has no catalog row.
    QCOMPARE(costs(false), (QList<double>{1003, 1105, 1204}));
    // The origin as search text: found where the search looks in it (the supplier return's).
    StockQuery byOrigin;
    byOrigin.kfcode = 1;
    byOrigin.costLot = true;
    byOrigin.text = "国产";
    const auto [plain, plainValues] = StockSearch::sql(byOrigin);
    // The plain text search does not look in parea, so nothing matches.
    QCOMPARE(Sql::rows(t.db(), plain, plainValues).size(), 0);
    byOrigin.byOrigin = true;
    const auto [origin, originValues] = StockSearch::sql(byOrigin);
    // With byOrigin set, all three lots match.
    QCOMPARE(Sql::rows(t.db(), origin, originValues).size(), 3);
}

namespace {
// Two lots of P1 (cost lots), P2 at zero, P3 below zero, all in warehouse 1; P1 also in warehouse 2.
void stockedShop(const QSqlDatabase &db)
{
    Sql::exec(db, "UPDATE softsetup SET pjdatasetup = 1");
    // Warehouse 1 has two depot rows; the counts in the tests using this still expect each stock
    // row once.
    Sql::exec(db, "INSERT INTO depot (kfcode, kfname) VALUES (1, '总库'), (1, '总库'), (2, '分库')");
    // P1 has two catalog rows, each with sastock 5; P2 and P3 have sastock 0.
    Sql::exec(db, "INSERT INTO pjdata (pjcode, parea, costprice, pjname, sastock, wdprice) VALUES ('P1', '国产', 10, '机滤', 5, 8), "
                  "('P1', '国产', 12, '机滤', 5, 8), ('P2', '国产', 0, '空滤', 0, 3), ('P3', '国产', 0, '火花塞', 0, 2)");
    Sql::exec(db, "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, xsprice, llprice) VALUES "
                  "('P1', '国产', 1, 2, 10, 15, 14), ('P1', '国产', 1, 2, 12, 15, 14), ('P2', '国产', 1, 0, 0, 5, 4), "
                  "('P3', '国产', 1, -1, 0, 3, 2), ('P1', '国产', 2, 9, 10, 15, 14)");
}
} // namespace

void TestInventory::maintenance()
{
    TestDb t;
    stockedShop(t.db());
    StockFilter f;
    f.kfcode = 1;
    auto [sql, values] = StockMaintenance::query(f);
    QList<QVariantList> listed = Sql::rows(t.db(), sql, values);
    // Warehouse 1 rows: two P1 lots and P3 at -1 are listed, P2 at 0 is not.
    QCOMPARE(listed.size(), 3); // each lot once, the negative row too, the empty one not
    f.withZero = true;
    std::tie(sql, values) = StockMaintenance::query(f);
    // withZero adds the P2 row.
    QCOMPARE(Sql::rows(t.db(), sql, values).size(), 4);
    // 价格修改: every lot of the position, the requisition price 0.
    QVERIFY(StockMaintenance::changePrices(t.db(), 1, "P1", "国产", 20, 18, 16).ok);
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM pjkctabx WHERE kfcode = 1 AND pjcode = 'P1' AND xsprice = 20 AND llprice = 0").toInt(), 2);
    // Warehouse 2 keeps its 15.
    QCOMPARE(Sql::value(t.db(), "SELECT xsprice FROM pjkctabx WHERE kfcode = 2").toDouble(), 15.0);
    // 价格通调: refused without warehouse or method, or with a factor of 0 however written.
    using B = StockMaintenance::Base;
    // Warehouse 0 and Base::None both produce the same refusal.
    QCOMPARE(StockMaintenance::reprice(t.db(), 0, B::Cost, 1, 1, 1, {}, {}).message, QString("请选择仓库、价格调整方式。"));
    QCOMPARE(StockMaintenance::reprice(t.db(), 1, B::None, 1, 1, 1, {}, {}).message, QString("请选择仓库、价格调整方式。"));
    // The factor is parsed to 0.0 before the call, so any spelling of zero reaches the same check.
    QCOMPARE(StockMaintenance::reprice(t.db(), 1, B::Cost, QString("0.00").toDouble(), 1, 1, {}, {}).message,
             QString("加价率不能为0，请输入完整。"));
    // The refused calls left the price 20 that changePrices set.
    QCOMPARE(Sql::value(t.db(), "SELECT xsprice FROM pjkctabx WHERE kfcode = 1 AND costprice = 10").toDouble(), 20.0);
    QCOMPARE(StockMaintenance::reprice(t.db(), 1, B::Cost, 1.2, 1.1, 1.05, {}, {}).message, QString("调整完成。"));
    // 12 × 1.2 = 14.4.
    QCOMPARE(Sql::value(t.db(), "SELECT xsprice FROM pjkctabx WHERE kfcode = 1 AND costprice = 12").toDouble(), 14.4);
    // 数据删除: stock stays, an empty position goes, a negative one stays silently.
    QCOMPARE(StockMaintenance::removeEmpty(t.db(), 1, "P1", "国产").message, QString("存在库存不能删除。"));
    QVERIFY(StockMaintenance::removeEmpty(t.db(), 1, "P2", "国产").ok);
    // P3 at -1 reports ok, yet the count below shows its row is kept.
    QVERIFY(StockMaintenance::removeEmpty(t.db(), 1, "P3", "国产").ok);
    // Only P3's row remains of P2 and P3.
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM pjkctabx WHERE pjcode IN ('P2', 'P3')").toInt(), 1);
    // By cost lot: an emptied lot goes though its part's other lot holds stock; a lot with stock stays.
    Sql::exec(t.db(), "UPDATE pjkctabx SET qty = 0 WHERE kfcode = 1 AND pjcode = 'P1' AND costprice = 10");
    // The extra cost argument limits the check and the delete to one lot: the cost 12 lot still
    // holds 2.
    QCOMPARE(StockMaintenance::removeEmpty(t.db(), 1, "P1", "国产", 12.0).message, QString("存在库存不能删除。"));
    // The cost 10 lot, now at 0, is removed while the other lot stays.
    QVERIFY(StockMaintenance::removeEmpty(t.db(), 1, "P1", "国产", 10.0).ok);
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM pjkctabx WHERE kfcode = 1 AND pjcode = 'P1'").toInt(), 1);
    QVERIFY(Lists::find("stock"));
}

void TestInventory::alarm()
{
    TestDb t;
    stockedShop(t.db());
    // P1 in warehouse 1: lots summed (4 < 5) alarm once; warehouse 2 holds enough; P3 below 0
    // alarms at safety stock 0; P2 at 0 = 0 does not.
    const QList<QVariantList> rows = Sql::rows(t.db(), StockMaintenance::alarmList().sql);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(0).toString(), QString("P1"));
    // Column 3 holds the summed quantity.
    QCOMPARE(rows.at(0).at(3).toDouble(), 4.0);
    QCOMPARE(rows.at(1).at(0).toString(), QString("P3"));
    // The count agrees with the list's length.
    QCOMPARE(StockMaintenance::alarmCount(t.db()), 2);
    QVERIFY(Lists::find("kcbj"));
}

void TestInventory::corrections()
{
    TestDb t;
    stockedShop(t.db());
    // The stocktake sheet: each stock row once, with an empty count.
    const auto [sql, values] = StockMaintenance::stocktakeQuery(1, {}, {});
    const QList<QVariantList> sheet = Sql::rows(t.db(), sql, values);
    QCOMPARE(sheet.size(), 4);
    // Column 4, the count to fill in, starts as an empty string.
    QCOMPARE(sheet.first().at(4).toString(), QString());
    // Two cost lots of a position: no correction.
    QVERIFY(!StockMaintenance::singleRow(t.db(), 1, "P1", "国产", nullptr));
    double shown = 0;
    // Warehouse 2 has one P1 row, and its quantity 9 is written to shown.
    QVERIFY(StockMaintenance::singleRow(t.db(), 2, "P1", "国产", &shown));
    QCOMPARE(shown, 9.0);
    // Fields include the warehouse, part, shown quantity, counted text and reason; counted and
    // reason start empty.
    StockMaintenance::Correction c{"20130506100000", 2, "P1", "国产", shown, {}, {}};
    QCOMPARE(StockMaintenance::correct(t.db(), c, QDateTime::currentDateTime()).message, QString("修正值、说明不能空。"));
    c.reason = "盘点";
    // Text that is not a number, negative or infinite is refused with one message, and the
    // quantity stays 9.
    for (const char *wrong : {"x", "-5", "inf"}) {
        c.counted = wrong;
        QCOMPARE(StockMaintenance::correct(t.db(), c, QDateTime::currentDateTime()).message, QString("修正失败，请检查输入信息。"));
    }
    QCOMPARE(Sql::value(t.db(), "SELECT qty FROM pjkctabx WHERE kfcode = 2").toDouble(), 9.0);
    // Sold meanwhile at another workstation: nothing written, asked to look again.
    Sql::exec(t.open("other"), "UPDATE pjkctabx SET qty = 8 WHERE kfcode = 2");
    c.counted = "0";
    QCOMPARE(StockMaintenance::correct(t.db(), c, QDateTime::currentDateTime()).message, QString("当前库存已变动，请重新查询后再修正。"));
    // No kcxz record is written when refused.
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM kcxz").toInt(), 0);
    c.shown = 8;
    // With shown matching the current 8 the correction goes through.
    QVERIFY(StockMaintenance::correct(t.db(), c, QDateTime::currentDateTime()).ok);
    QCOMPARE(Sql::value(t.db(), "SELECT qty FROM pjkctabx WHERE kfcode = 2").toDouble(), 0.0);
    // kcxz records the quantity before (8) and after (0).
    QCOMPARE(Sql::value(t.db(), "SELECT xzq_qty FROM kcxz").toDouble(), 8.0);
    QCOMPARE(Sql::value(t.db(), "SELECT xzh_qty FROM kcxz").toDouble(), 0.0);
    // The lowercase part code p1 still finds the correction.
    const auto [past, pastValues] = StockMaintenance::correctionsQuery(2, "p1", {}, {}, QDate::currentDate(), QDate::currentDate());
    QCOMPARE(Sql::rows(t.db(), past, pastValues).size(), 1);
}

void TestInventory::transfers()
{
    TestDb t;
    // Warehouse 1 holds P1 5 at 10 and P2 4 at 6; warehouse 2 already holds P2 1 at 7.
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, xsprice, llprice, rk_no) VALUES "
                      "('P1', '国产', 1, 5, 10, 15, 14, 'RK1'), ('P2', '国产', 1, 4, 6, 9, 8, 'RK2'), ('P2', '国产', 2, 1, 7, 9, 8, 'RK3')");
    // The P1 line moves all 5 units from warehouse 1 at transfer price 11 against cost 10.
    TransferLine p1;
    p1.pjcode = "P1";
    p1.parea = "国产";
    p1.from = 1;
    p1.rkNo = "RK1";
    p1.dbdj = 10;
    p1.dbqty = 5;
    p1.dbjg = 11;
    p1.xsprice = 16;
    // The P2 line moves 2 at 6.5 against cost 6.
    TransferLine p2 = p1;
    p2.pjcode = "P2";
    p2.dbdj = 6;
    p2.dbqty = 2;
    p2.dbjg = 6.5;
    // The expected text is what checkLine returns for the P1 line with its transfer price lowered
    // to 9, under the cost 10.
    QCOMPARE(Transfers::checkLine({}, [&] { TransferLine l = p1; l.dbjg = 9; return l; }(), 5),
             QString("调拨价格不能为0，调拨价格不能小于成本价。调拨数量不能为空或0，调拨数不能大于库存数。"));
    // A line for a part already in the list is refused.
    QCOMPARE(Transfers::checkLine({p1}, p1, 5), QString("此配件已存在调拨单中。"));
    // Target warehouse 1 equals the lines' source.
    QCOMPARE(Transfers::save(t.db(), {p1}, 1, {}, QDateTime::currentDateTime(), "管理员").message, QString("同仓库不能调拨。"));
    // Target 0 means no target chosen.
    QCOMPARE(Transfers::save(t.db(), {p1}, 0, {}, QDateTime::currentDateTime(), "管理员").message, QString("请选择目标库。"));
    // Two saved transfers of the same 5 units: saving moves nothing; the first executes, the second is short.
    const Completion a = Transfers::save(t.db(), {p1, p2}, 2, "补货", QDateTime::currentDateTime(), "管理员");
    const Completion b = Transfers::save(t.db(), {p1}, 2, {}, QDateTime::currentDateTime(), "管理员");
    QVERIFY(a.ok && b.ok);
    QVERIFY(a.number.startsWith("DB"));
    // P1 in warehouse 1 is still 5 after both saves.
    QCOMPARE(Sql::value(t.db(), "SELECT qty FROM pjkctabx WHERE kfcode = 1 AND pjcode = 'P1'").toDouble(), 5.0);
    // 信息修改: amounts rounded like every amount; 0 refused.
    const qlonglong p2line = Sql::value(t.db(), "SELECT id FROM dbmx WHERE db_no = ? AND pjcode = 'P2'", {a.number}).toLongLong();
    const double loaded = Sql::value(t.db(), "SELECT dbqty FROM dbmx WHERE id = ?", {p2line}).toDouble();
    // A new quantity of 0 is refused.
    QCOMPARE(Transfers::changeQuantities(t.db(), a.number, {{p2line, loaded, 0}}).message, QString("数量输入错误，请检查。"));
    // Changed at another workstation since this one loaded it: refused, the other's quantity stands.
    Sql::exec(t.open("other"), "UPDATE dbmx SET dbqty = 4 WHERE id = ?", {p2line});
    // The loaded 2 no longer matches the stored 4, so the change is refused.
    QCOMPARE(Transfers::changeQuantities(t.db(), a.number, {{p2line, loaded, 3}}).message, Revision::movedMessage);
    QCOMPARE(Sql::value(t.db(), "SELECT dbqty FROM dbmx WHERE id = ?", {p2line}).toDouble(), 4.0);
    // With 4 as the loaded value the change to 3 is accepted.
    QVERIFY(Transfers::changeQuantities(t.db(), a.number, {{p2line, 4, 3}}).ok);
    // 3 × 6.5 = 19.5.
    QCOMPARE(Sql::value(t.db(), "SELECT dbhj FROM dbmx WHERE id = ?", {p2line}).toDouble(), 19.5);
    QVERIFY(Transfers::execute(t.db(), a.number).ok);
    // A new target row costs the transfer price and has no requisition price; an existing one keeps its cost.
    QCOMPARE(Sql::value(t.db(), "SELECT costprice FROM pjkctabx WHERE kfcode = 2 AND pjcode = 'P1'").toDouble(), 11.0);
    QCOMPARE(Sql::value(t.db(), "SELECT llprice FROM pjkctabx WHERE kfcode = 2 AND pjcode = 'P1'").toDouble(), 0.0);
    // P2's existing row goes from 1 to 4 and keeps cost 7.
    QCOMPARE(Sql::value(t.db(), "SELECT qty FROM pjkctabx WHERE kfcode = 2 AND pjcode = 'P2'").toDouble(), 4.0);
    QCOMPARE(Sql::value(t.db(), "SELECT costprice FROM pjkctabx WHERE kfcode = 2 AND pjcode = 'P2'").toDouble(), 7.0);
    // Executed once only; the second transfer finds the units gone; an executed line is not changed.
    QCOMPARE(Transfers::execute(t.open("other"), a.number).message, QString("确认调拨失败。"));
    // b's P1 units were all taken by a.
    QVERIFY(Transfers::execute(t.db(), b.number).message.contains("的配件，库存数小于调拨数，请修正后调拨。"));
    // The failed execution leaves b's line with bj = 1, the value movedShop gives its pending
    // transfer.
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM dbmx WHERE db_no = ? AND bj = 1", {b.number}).toInt(), 1);
    // a's lines are executed, so changing them is refused.
    QCOMPARE(Transfers::changeQuantities(t.db(), a.number, {{p2line, 3, 2}}).message, QString("修改失败。"));
    noProblems(t.db());
    // A number that names two transfers (as a month past 9,999 once made) is found by check.
    Sql::exec(t.db(), "INSERT INTO dbmx (db_no, pjcode, parea, dbqty, dbdj, dbjine, dbjg, dbhj, ykfcode, xkfcode, db_date, bj) "
                      "SELECT db_no, pjcode, parea, dbqty, dbdj, dbjine, dbjg, dbhj, ykfcode, xkfcode, '2000-01-01 00:00:00', 0 FROM dbmx WHERE db_no = ?",
             {a.number});
    QVERIFY(Integrity::problems(t.db()).contains(QString("调拨单 %1: 一个单号用于多张调拨单").arg(a.number)));
}

void TestInventory::sqlRoundsLikeTheProgram()
{
    TestDb t;
    // Half-cent cases on both signs, some of which doubles cannot hold exactly (2.675 is stored
    // just below 2.675): the SQL round2 must match Money::round2 on each.
    for (const double v : {0.125, 0.135, 2.675, -0.125, -2.675, 1.005, 34271.915, 1000000.005, 0.0149999, 12.345, 0.5, -0.005, 99.995})
        QCOMPARE(Sql::value(t.db(), "SELECT round2(?)", {v}).toDouble(), Money::round2(v));
    // An integer times a real inside the SQL must round like the same product in C++.
    QCOMPARE(Sql::value(t.db(), "SELECT round2(CAST(3 AS integer) * 1.115)").toDouble(), Money::round2(3 * 1.115));
    // NULL passes through as NULL.
    QVERIFY(Sql::value(t.db(), "SELECT round2(NULL)", {}, 1).isNull());
}

namespace {
// One of each movement of P1 in warehouse 1 around March 2026; P2 only transferred in; P9 idle.
void movedShop(const QSqlDatabase &db)
{
    // Sales XS1 3 and return XS3 -1 sit inside the month, XS2 at 00:00 just after it.
    Sql::exec(db, "UPDATE softsetup SET pjdatasetup = 1");
    // Requisitions LL1 2 and return LL2 -1; transfers DB1 and DB3 take P1 to warehouse 2 (DB3 with
    // bj 1), DB2 brings 2 of P2 into warehouse 1.
    Sql::exec(db, "INSERT INTO pjdata (pjcode, parea, costprice, pjname) VALUES ('P1', '国产', 10, '机滤'), ('P1', '国产', 12, '机滤'), "
                  "('P2', '国产', 5, '空滤'), ('P9', '国产', 1, '闲置')");
    Sql::exec(db, "INSERT INTO rkmxsum (rk_no, rk_date, kfcode, rkjd, gname) VALUES ('RK1', '2026-03-05 10:00:00', 1, 0, '甲'), "
                  "('RK2', '2026-03-06 10:00:00', 1, 1, '甲'), ('RK3', '2026-03-07 10:00:00', 1, 0, '甲')");
    Sql::exec(db, "INSERT INTO rkmx (rk_no, pjcode, parea, rkqty, rkdj) VALUES ('RK1', 'P1', '国产', 10, 10), ('RK2', 'P1', '国产', 5, 10), "
                  "('RK3', 'P1', '国产', -2, 10)");
    Sql::exec(db, "INSERT INTO pjxsmxsum (xs_no, xs_date, khmc) VALUES ('XS1', '2026-03-31 23:59:59', '乙'), "
                  "('XS2', '2026-04-01 00:00:00', '乙'), ('XS3', '2026-03-10 09:00:00', '乙')");
    Sql::exec(db, "INSERT INTO pjxsmx (xs_no, kfcode, pjcode, parea, xsqty, costprice) VALUES ('XS1', 1, 'P1', '国产', 3, 10), "
                  "('XS2', 1, 'P1', '国产', 1, 10), ('XS3', 1, 'P1', '国产', -1, 10)");
    Sql::exec(db, "INSERT INTO pjllmxsum (ll_no, ll_date, khmc) VALUES ('LL1', '2026-03-11 09:00:00', '丙'), ('LL2', '2026-03-12 09:00:00', '丙')");
    Sql::exec(db, "INSERT INTO pjllmx (ll_no, kfcode, pjcode, parea, llqty, costprice) VALUES ('LL1', 1, 'P1', '国产', 2, 10), "
                  "('LL2', 1, 'P1', '国产', -1, 10)");
    Sql::exec(db, "INSERT INTO dbmx (db_no, pjcode, parea, dbqty, dbdj, ykfcode, xkfcode, db_date, bj) VALUES "
                  "('DB1', 'P1', '国产', 1, 10, 1, 2, '2026-03-15 08:00:00', 0), ('DB2', 'P2', '国产', 2, 5, 2, 1, '2026-03-16 08:00:00', 0), "
                  "('DB3', 'P1', '国产', 1, 10, 1, 2, '2026-03-17 08:00:00', 1)");
    // Current stock in warehouse 1: P1 lots 2 at 10 and 1 at 12, P2 2 at 5.
    Sql::exec(db, "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice) VALUES ('P1', '国产', 1, 2, 10), ('P1', '国产', 1, 1, 12), "
                  "('P2', '国产', 1, 2, 5), ('P1', '国产', 2, 1, 10)");
}

// Runs a query given as SQL and its bound values.
QList<QVariantList> rowsOf(const QSqlDatabase &db, const QPair<QString, QVariantList> &q) { return Sql::rows(db, q.first, q.second); }
} // namespace

void TestInventory::movementSummary()
{
    TestDb t;
    movedShop(t.db());
    // Warehouse 1 over the whole month.
    const QList<QVariantList> rows = rowsOf(t.db(), Movements::summaryQuery(1, QDate(2026, 3, 1), QDate(2026, 3, 31)));
    // ord, pjcode, pjname, parea, qcs, qcje, rks, rkje, cks, ckje, dcs, dcje, drs, drje, jcs, jcje
    QCOMPARE(rows.size(), 3); // P1, P2, 合计; P9 neither moved nor stocked
    // Turns columns from 4 on into numbers, with -999 marking a NULL.
    const auto numbers = [](const QVariantList &r) {
        QList<double> out;
        for (int i = 4; i < r.size(); ++i)
            out << (r.at(i).isNull() ? -999 : r.at(i).toDouble());
        return out;
    };
    // Held receipt, the sale at 00:00 the day after and the pending transfer left out; returns netted; lots summed once.
    QCOMPARE(rows.at(0).at(1).toString(), QString("P1"));
    QCOMPARE(rows.at(0).at(2).toString(), QString("机滤"));
    // Receipts 10 − 2 = 8 (80); out 3 − 1 + 2 − 1 = 3 (30); DB1 1 (10); closing 2 + 1 = 3 at 2 ×
    // 10 + 12 = 32; opening is worked back as 3 − 8 + 3 + 1 = -1 and 32 − 80 + 30 + 10 = -8.
    QCOMPARE(numbers(rows.at(0)), (QList<double>{-1, -8, 8, 80, 3, 30, 1, 10, -999, -999, 3, 32}));
    // P2 only received DB2's 2 at 5, so opening is 0 and closing 2 (10).
    QCOMPARE(numbers(rows.at(1)), (QList<double>{0, 0, -999, -999, -999, -999, -999, -999, 2, 10, 2, 10}));
    QCOMPARE(rows.at(2).at(1).toString(), QString("合计"));
    // The total row sums amounts only; its quantity columns are NULL.
    QCOMPARE(numbers(rows.at(2)), (QList<double>{-999, -8, -999, 80, -999, 30, -999, 10, -999, 10, -999, 42}));

    // One part: every movement whatever its date, held and pending ones too, with the running sum.
    const QList<QVariantList> part = rowsOf(t.db(), Movements::partQuery(1, "P1", "国产"));
    // Ten movements plus the closing row.
    QCOMPARE(part.size(), 11);
    QStringList order;
    for (const QVariantList &r : part)
        order << r.at(2).toString();
    // Movements come in date order, RK2 and DB3 included.
    QCOMPARE(order, (QStringList{"RK1", "RK2", "RK3", "XS3", "LL1", "LL2", "DB1", "DB3", "XS1", "XS2", "当前库存数："}));
    // Running sum after XS2: 10 + 5 − 2 + 1 − 2 + 1 − 1 − 1 − 3 − 1 = 7.
    QCOMPARE(part.at(9).at(6).toDouble(), 7.0);
    // The closing row shows current stock, 2 + 1 across both lots, not the running sum.
    QCOMPARE(part.at(10).at(6).toDouble(), 3.0);
}

void TestInventory::slowAndFast_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<int>("listed");
    // P1 left warehouse 1 in two documents of March (a sale, a requisition; returns do not count).
    QTest::newRow("slow below 3") << 3 << false << 2;
    // 2 documents are not below 2, so nothing is listed.
    QTest::newRow("slow below 2") << 2 << false << 0;
    QTest::newRow("fast above 1") << 1 << true << 2;
    // 2 documents are not above 2.
    QTest::newRow("fast above 2") << 2 << true << 0;
}

void TestInventory::slowAndFast()
{
    QFETCH(int, count);
    QFETCH(bool, fast);
    QFETCH(int, listed);
    TestDb t;
    movedShop(t.db());
    // Warehouse 1; the first range covers RK1's receipt, the second the month of movements; count
    // and fast come from the row.
    const auto q = Movements::slowFastQuery(1, QDate(2026, 3, 1), QDate(2026, 3, 5), QDate(2026, 3, 1), QDate(2026, 3, 31), count, fast);
    const QList<QVariantList> rows = rowsOf(t.db(), q);
    // When listed, both P1 lots appear, one row each.
    QCOMPARE(rows.size(), listed); // both lots of P1; P2 was never received
    for (const QVariantList &r : rows)
        QCOMPARE(r.at(0).toString(), QString("P1"));
}

GARAGE_CORE_TEST_MAIN(TestInventory)
#include "tst_inventory.moc"
