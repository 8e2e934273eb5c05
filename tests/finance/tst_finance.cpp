/*
 * Tests for the finance code: rounding to cents, receivable and payable ledger entries, capped and
 * refused settlements, concurrent settlement from two connections, the settlement and enquiry
 * screens, and the reconciliation and cost-check queries. Each test builds a fresh TestDb, seeds
 * rows directly with SQL or through PartyLedger posting, then checks the tables and the party
 * totals. Most tests end with Integrity::problems, so the ledger rows and the party total must
 * still agree. UI tests install a ScriptedPrompt first, so message boxes are recorded and answered
 * rather than shown.
 */
#include "admin/integrity.h"
#include "finance/partyledger.h"
#include "finance/reconciliation.h"
#include "support/modal.h"
#include <QLabel>
#include <QTabWidget>
#include "finance/ui/reconciliationscreens.h"
#include <QDateEdit>
#include "finance/ui/ledgerenquiry.h"
#include "finance/ui/settlementdialogs.h"
#include "support/scriptedprompt.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include "core/rowsmodel.h"
#include <QTableWidget>
#include "support/testdb.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {
// Fixed settlement timestamp; paymentsAreCapped reads it back from jk_date as text.
const QDateTime kWhen(QDate(2013, 5, 6), QTime(7, 8, 9));

// Returns column 0 of the first result row as a double, so counts are compared as doubles too
// (2.0, not 2).
double value(const QString &sql, const QVariantList &params = {})
{
    return Sql::value(Connection::database(), sql, params, 0).toDouble();
}

// QVERIFY2 inside a helper only returns from the helper, so a failure is recorded and the calling
// test keeps running.
void noProblems(const QSqlDatabase &db)
{
    const QStringList p = Integrity::problems(db);
    QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
}

// A customer owing the given entries, through the ledger's own posting.
QList<qlonglong> customerOwing(const QSqlDatabase &db, const QList<double> &amounts)
{
    // The customer starts with a total of 0, so khysk afterwards is the sum that the postings
    // added.
    Sql::exec(db, "INSERT INTO khinfo (khcode, khmc, khysk) VALUES ('KH_1', '张三', 0)");
    QList<qlonglong> ids;
    // Days and document numbers use one digit, so at most nine amounts give valid dates.
    for (int i = 0; i < amounts.size(); ++i) {
        // Each entry is posted and committed in its own write transaction.
        WriteTransaction tx(db);
        PartyLedger::receivables().addEntry(db, QString("XS201305000%1").arg(i + 1), "KH_1", "张三",
                                            QString("2013-05-0%1 10:00:00").arg(i + 1), amounts.at(i));
        tx.commit();
        // When an amount posts no entry, max(id) still returns the previous entry's id, so the
        // list can hold repeats.
        ids << Sql::value(db, "SELECT max(id) FROM cw_yskmx").toLongLong();
    }
    return ids;
}
} // namespace

// Each slot below is a separate QtTest case, and roundingTiesToEven_data feeds rows to
// roundingTiesToEven.
class TestFinance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundingTiesToEven_data();
    void roundingTiesToEven();
    void entriesMoveTheTotal();
    void paymentsAreCapped();
    void settleAllClearsEverything();
    void settleAllWithACreditEntry();
    void enquiryShowsEveryEntry();
    void centsAddUpToCleared();
    void refusedAmounts();
    void payables();
    void racingSettlementsLoseNothing();
    void settlementDialog();
    void reconciliation();
};

void TestFinance::roundingTiesToEven_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    // Ties go to the even cent: 0.125 goes down to 0.12, and 0.135 goes up to 0.14.
    QTest::newRow("0.125") << 0.125 << 0.12;
    QTest::newRow("0.135") << 0.135 << 0.14;
    QTest::newRow("2.675") << 2.675 << 2.68; // 2.67499999… in binary, a tie all the same
    // 1.005 is a tie whose even neighbour is 1.00.
    QTest::newRow("1.005") << 1.005 << 1.0;
    // Negative ties mirror positive ones: -0.125 becomes -0.12.
    QTest::newRow("-0.125") << -0.125 << -0.12;
    QTest::newRow("plain") << 3.14159 << 3.14;
}

void TestFinance::roundingTiesToEven()
{
    QFETCH(double, in);
    QFETCH(double, out);
    QCOMPARE(Money::round2(in), out);
}

void TestFinance::entriesMoveTheTotal()
{
    TestDb t;
    // Four amounts give two rows, so 0.004 also leaves no entry, since it rounds to 0.00.
    customerOwing(t.db(), {120, 80, 0, 0.004}); // a document of amount 0 leaves no entry
    QCOMPARE(value("SELECT count(*) FROM cw_yskmx"), 2.0);
    // Only 120 + 80 reaches the total.
    QCOMPARE(value("SELECT khysk FROM khinfo"), 200.0);
    QCOMPARE(PartyLedger::receivables().outstanding(t.db(), "KH_1").size(), 2);
    // jqbj = 1 marks an open entry, and 0 marks a cleared one.
    QCOMPARE(value("SELECT count(*) FROM cw_yskmx WHERE jqbj = 1"), 2.0);
    noProblems(t.db());
}

void TestFinance::paymentsAreCapped()
{
    TestDb t;
    const QList<qlonglong> ids = customerOwing(t.db(), {300, 50});
    // The first entry now owes 300 − 100 = 200. The customer total is set to 250 to match the two
    // remainders, 200 + 50.
    Sql::exec(t.db(), "UPDATE cw_yskmx SET yjjine = 100 WHERE id = ?", {ids.first()});
    Sql::exec(t.db(), "UPDATE khinfo SET khysk = 250");
    const PartyLedger::Entry e = PartyLedger::receivables().outstanding(t.db(), "KH_1").first();
    // Clamping limits a payment to the entry's remainder: 500 becomes 200, and a negative payment
    // on a positive entry becomes 0.
    QCOMPARE(PartyLedger::clamp(e, 500), 200.0);
    QCOMPARE(PartyLedger::clamp(e, -5), 0.0);
    // A zero payment on one entry is accepted when the settlement as a whole pays something.
    QVERIFY(PartyLedger::receivables().settle(t.db(), "KH_1", {{ids.at(0), 500}, {ids.at(1), 0}}, "现金结清", kWhen).ok);
    // The capped 200 is added to the 100 already paid, which clears the entry. The total drops by
    // 200, from 250 to 50.
    QCOMPARE(value("SELECT yjjine FROM cw_yskmx WHERE id = ?", {ids.at(0)}), 300.0);
    QCOMPARE(value("SELECT jqbj FROM cw_yskmx WHERE id = ?", {ids.at(0)}), 0.0);
    QCOMPARE(value("SELECT khysk FROM khinfo"), 50.0);
    // The unpaid entry keeps its amounts but takes the remark and, still open, the date.
    QCOMPARE(value("SELECT yjjine FROM cw_yskmx WHERE id = ?", {ids.at(1)}), 0.0);
    QCOMPARE(Sql::value(t.db(), "SELECT ysremark FROM cw_yskmx WHERE id = ?", {ids.at(1)}).toString(), QString("现金结清"));
    QCOMPARE(Sql::value(t.db(), "SELECT jk_date FROM cw_yskmx WHERE id = ?", {ids.at(1)}).toString(),
             QString("2013-05-06 07:08:09"));
    QCOMPARE(PartyLedger::receivables().outstanding(t.db(), "KH_1").size(), 1);
    noProblems(t.db());
}

void TestFinance::settleAllClearsEverything()
{
    TestDb t;
    const QList<qlonglong> ids = customerOwing(t.db(), {120, 80});
    // Amounts far beyond each remainder are capped, so the whole 200 is paid and nothing more.
    QVERIFY(PartyLedger::receivables().settle(t.db(), "KH_1", {{ids.at(0), 99999999999.0}, {ids.at(1), 99999999999.0}},
                                              "", kWhen).ok);
    QCOMPARE(value("SELECT khysk FROM khinfo"), 0.0);
    QCOMPARE(value("SELECT count(*) FROM cw_yskmx WHERE jqbj = 0"), 2.0);
    QVERIFY(PartyLedger::receivables().outstanding(t.db(), "KH_1").isEmpty());
    noProblems(t.db());
}

void TestFinance::centsAddUpToCleared()
{
    TestDb t;
    const QList<qlonglong> ids = customerOwing(t.db(), {1.20});
    // A partial payment leaves the entry open.
    QVERIFY(PartyLedger::receivables().settle(t.db(), "KH_1", {{ids.first(), 0.14}}, "", kWhen).ok);
    QCOMPARE(value("SELECT jqbj FROM cw_yskmx"), 1.0);
    // 0.14 + 1.06 must reach exactly 1.20 and clear the entry, despite binary floating point.
    QVERIFY(PartyLedger::receivables().settle(t.db(), "KH_1", {{ids.first(), 1.06}}, "", kWhen).ok);
    QCOMPARE(value("SELECT jqbj FROM cw_yskmx"), 0.0);
    QCOMPARE(value("SELECT yjjine FROM cw_yskmx"), 1.2);
    // The total is checked within half a cent, not for exact zero.
    QVERIFY(qAbs(value("SELECT khysk FROM khinfo")) < 0.005);
    noProblems(t.db());
}

void TestFinance::refusedAmounts()
{
    TestDb t;
    const QList<qlonglong> ids = customerOwing(t.db(), {100});
    const QString message = "结款金额不能大于应收合计、并且不能小于等于0。";
    // A settlement paying 0 in total is refused with the same message as an overpayment.
    QCOMPARE(PartyLedger::receivables().settle(t.db(), "KH_1", {{ids.first(), 0}}, "", kWhen).message, message);
    // The customer's total says 50 (wrong data): paying 100 is more than total + 1.
    Sql::exec(t.db(), "UPDATE khinfo SET khysk = 50");
    QCOMPARE(PartyLedger::receivables().settle(t.db(), "KH_1", {{ids.first(), 100}}, "", kWhen).message, message);
    // A refused settlement writes nothing.
    QCOMPARE(value("SELECT yjjine FROM cw_yskmx"), 0.0);
    // An entry that is gone fails the whole settlement.
    QCOMPARE(PartyLedger::receivables().settle(t.db(), "KH_1", {{ids.first(), 10}, {9999, 10}}, "", kWhen).message,
             QString("结算失败。"));
    // The valid line was not applied either, so a failed settlement is all or nothing.
    QCOMPARE(value("SELECT yjjine FROM cw_yskmx"), 0.0);
}

void TestFinance::payables()
{
    TestDb t;
    Sql::exec(t.db(), "INSERT INTO gysinfo (gcode, gname, gysyfk) VALUES ('GYS_1', '配件商行', 0)");
    {
        WriteTransaction tx(t.db());
        PartyLedger::payables().addEntry(t.db(), "RK2013050001", "GYS_1", "配件商行", "2013-05-01 10:00:00", 500);
        // A return to the supplier leaves a negative entry.
        PartyLedger::payables().addEntry(t.db(), "RK2013050002", "GYS_1", "配件商行", "2013-05-02 10:00:00", -100);
        tx.commit();
    }
    // 500 − 100: the negative entry lowers the supplier's total.
    QCOMPARE(value("SELECT gysyfk FROM gysinfo"), 400.0);
    const QList<PartyLedger::Entry> open = PartyLedger::payables().outstanding(t.db(), "GYS_1");
    QCOMPARE(open.size(), 2);
    // For a negative entry the clamp runs between its remainder and 0: −500 becomes −100, and a
    // positive 50 becomes 0.
    QCOMPARE(PartyLedger::clamp(open.at(1), -500), -100.0); // the negative entry clamps the other way
    QCOMPARE(PartyLedger::clamp(open.at(1), 50), 0.0);
    // Paying each remainder, sign included, clears both entries and the total.
    QVERIFY(PartyLedger::payables().settle(t.db(), "GYS_1", {{open.at(0).id, 500}, {open.at(1).id, -100}}, "", kWhen).ok);
    QCOMPARE(value("SELECT gysyfk FROM gysinfo"), 0.0);
    QCOMPARE(value("SELECT count(*) FROM cw_yfkmx WHERE jqbj = 0"), 2.0);
    noProblems(t.db());
}

void TestFinance::racingSettlementsLoseNothing()
{
    TestDb t;
    const QList<qlonglong> ids = customerOwing(t.db(), {100});
    std::atomic<int> ok{0};
    // Each thread opens its own named connection. The inner scope drops the QSqlDatabase handle
    // before the connection is closed by name.
    auto workstation = [&](const QString &name) {
        {
            QSqlDatabase db = t.open(name);
            if (PartyLedger::receivables().settle(db, "KH_1", {{ids.first(), 60}}, "", kWhen).ok)
                ++ok;
        }
        Connection::close(name);
    };
    std::thread a(workstation, QStringLiteral("ws-a")), b(workstation, QStringLiteral("ws-b"));
    a.join();
    b.join();
    // Both calls succeed. The second one is capped to the 40 left after the first 60, so exactly
    // 100 is paid.
    QCOMPARE(ok.load(), 2); // the second pays what was left: 40
    QCOMPARE(value("SELECT yjjine FROM cw_yskmx"), 100.0);
    QCOMPARE(value("SELECT khysk FROM khinfo"), 0.0);
    noProblems(t.db());
}

void TestFinance::settlementDialog()
{
    TestDb t;
    // The prompt records every message for the checks that follow.
    ScriptedPrompt prompt;
    // One invoice type and one payment method are seeded, so index 0 of each combo box is valid.
    Sql::exec(t.db(), "INSERT INTO fplbxx (fplb, shl) VALUES ('普通发票', 0)");
    Sql::exec(t.db(), "INSERT INTO jsfsxx (jsfs) VALUES ('现金')");
    {
        TCW_yskFrm dialog;
        // Before any entries exist, lookUp reports that the customer owes nothing.
        dialog.lookUp();
        QCOMPARE(prompt.last(), QString("此客户无欠款。"));
    }
    customerOwing(t.db(), {120, 80});
    TCW_yskFrm dialog;
    dialog.setParty("KH_1", "张三", 200);
    QCOMPARE(dialog.grid()->rowCount(), 2);
    // Column 4 is the payment cell. Editing it clamps the value and reformats it to two decimals.
    dialog.grid()->item(0, 4)->setText("500"); // typed too much: capped at what the entry owes
    QCOMPARE(dialog.grid()->item(0, 4)->text(), QString("120.00"));
    dialog.settle();
    // Settling without an invoice type and a payment method only raises a prompt.
    QCOMPARE(prompt.last(), QString("请选择发票类型、付款方式。"));
    dialog.findChild<QComboBox *>("cbfplx")->setCurrentIndex(0);
    dialog.findChild<QComboBox *>("cbjsfs")->setCurrentIndex(0);
    dialog.findChild<QLineEdit *>("edtremark")->setText("转账");
    // The scripted rejection cancels the confirmation, so the total is still 200.
    prompt.answer(Prompt::Rejected);
    dialog.settle();
    QCOMPARE(prompt.last(), QString("本次结款总金额：120.00 元，确定结算吗？"));
    QCOMPARE(value("SELECT khysk FROM khinfo"), 200.0);
    // The next settle is confirmed and applied: 200 − 120 = 80, and the dialog closes as accepted.
    dialog.settle();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(value("SELECT khysk FROM khinfo"), 80.0);
    // Both entries take the remark, including the unpaid one, as paymentsAreCapped also shows at
    // ledger level.
    QCOMPARE(value("SELECT count(*) FROM cw_yskmx WHERE ysremark = '转账'"), 2.0);

    // Settling everything of the other entry in one go.
    TCW_yskFrm again;
    again.setParty("KH_1", "张三", 80);
    again.findChild<QComboBox *>("cbfplx")->setCurrentIndex(0);
    again.findChild<QComboBox *>("cbjsfs")->setCurrentIndex(0);
    // settleAll asks for one confirmation of the whole remainder, then reports success.
    again.settleAll();
    QCOMPARE(prompt.texts().mid(prompt.texts().size() - 2),
             (QStringList{"本次结款总金额：80.00 元，确定结算吗？", "结算成功。"}));
    QCOMPARE(value("SELECT khysk FROM khinfo"), 0.0);
    noProblems(t.db());
}

void TestFinance::settleAllWithACreditEntry()
{
    // A party with a credit entry (a sales return) as well: 全部结清 settles each entry by its
    // full remainder, sign included, and clears the party.
    TestDb t;
    ScriptedPrompt prompt;
    Sql::exec(t.db(), "INSERT INTO fplbxx (fplb, shl) VALUES ('普通发票', 0)");
    Sql::exec(t.db(), "INSERT INTO jsfsxx (jsfs) VALUES ('现金')");
    // A negative amount posts a credit entry, so the total is 500 − 100 = 400.
    customerOwing(t.db(), {500, -100});
    QCOMPARE(value("SELECT khysk FROM khinfo"), 400.0);
    TCW_yskFrm mixed;
    mixed.setParty("KH_1", "张三", 400);
    mixed.findChild<QComboBox *>("cbfplx")->setCurrentIndex(0);
    mixed.findChild<QComboBox *>("cbjsfs")->setCurrentIndex(0);
    mixed.settleAll();
    // The confirmation shows the net 400, not 500.
    QCOMPARE(prompt.texts().mid(prompt.texts().size() - 2),
             (QStringList{"本次结款总金额：400.00 元，确定结算吗？", "结算成功。"}));
    QCOMPARE(mixed.result(), int(QDialog::Accepted));
    QCOMPARE(value("SELECT khysk FROM khinfo"), 0.0);
    QCOMPARE(value("SELECT count(*) FROM cw_yskmx WHERE jqbj <> 0"), 0.0);
    // The credit entry is settled for its full −100, so its paid amount matches its amount.
    QCOMPARE(value("SELECT yjjine FROM cw_yskmx WHERE qkjine = -100"), -100.0);
    noProblems(t.db());
}

void TestFinance::enquiryShowsEveryEntry()
{
    TestDb t;
    // 80.5 checks that half cents of a whole currency unit show as two decimals.
    const QList<qlonglong> ids = customerOwing(t.db(), {120, 80.5});
    QVERIFY(PartyLedger::receivables().settle(t.db(), "KH_1", {{ids.at(0), 120}}, "", kWhen).ok); // the first cleared
    TCW_ysyfcxFrm screen;
    LedgerEnquiryPage *page = screen.page(0);
    // The filter text is part of the customer's name and matches the one customer.
    page->findChild<QLineEdit *>("edtfilter")->setText("张");
    QTest::mouseClick(page->findChild<QPushButton *>("btnquery"), Qt::LeftButton);
    QCOMPARE(page->parties()->rowCount(), 1);
    RowsModel *e = page->entries();
    // The tester checks the entries model for consistency while the test reads it.
    QAbstractItemModelTester tester(e, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Settled entries stay listed, and a total row follows them.
    QCOMPARE(e->rowCount(), 3); // the settled entry too, and the total row
    auto cell = [&](int row, int column) { return e->data(e->index(row, column)).toString(); };
    // Column 5 is the remainder: 0.00 for the cleared entry.
    QCOMPARE(cell(0, 5), QString("0.00"));
    QCOMPARE(cell(1, 5), QString("80.50"));
    // In the total row, column 0 holds the entry count, column 2 the amounts (200.50), column 3
    // the paid sum (120.00) and column 5 the remainder (80.50).
    QCOMPARE(cell(2, 0), QString("记录数：2条"));
    QCOMPARE(cell(2, 2), QString("200.50"));
    QCOMPARE(cell(2, 3), QString("120.00"));
    QCOMPARE(cell(2, 5), QString("80.50"));
    QCOMPARE(e->headerData(5, Qt::Horizontal).toString(), QString("剩余应收"));
    // The second page finds no parties with this data.
    screen.page(1)->query();
    QCOMPARE(screen.page(1)->parties()->rowCount(), 0);
}

void TestFinance::reconciliation()
{
    TestDb t;
    const QSqlDatabase db = t.db();
    // A sale with lines in two warehouses and a return; a receipt in each warehouse, one of them a return.
    Sql::exec(db, "INSERT INTO depot (kfcode, kfname) VALUES (1, '总库'), (1, '总库'), (2, '分库')");
    // XS2 falls on the last second of the range and is included. XS3 falls on the next midnight
    // and is left out.
    Sql::exec(db, "INSERT INTO pjxsmxsum (xs_no, xs_date, khmc, fplx, shl, xscbe, xsdjine, she, xsdjine_hs) VALUES "
                  "('XS1', '2026-03-02 10:00:00', '张三', '普通发票', 0, 60, 100, 0, 100), "
                  "('XS2', '2026-03-31 23:59:59', '张三', '普通发票', 0, 12, -20, 0, -20), "
                  "('XS3', '2026-04-01 00:00:00', '张三', '普通发票', 0, 1, 2, 0, 2)");
    Sql::exec(db, "INSERT INTO pjxsmx (xs_no, kfcode, pjcode, parea, xsqty) VALUES ('XS1', 1, 'P1', '国产', 1), ('XS1', 2, 'P2', '国产', 1), "
                  "('XS2', 1, 'P1', '国产', -1)");
    Sql::exec(db, "INSERT INTO rkmxsum (rk_no, rk_date, kfcode, gname, fplb, hjjine, she, hjjine_hs) VALUES "
                  "('RK1', '2026-03-03 10:00:00', 1, '甲', '普通发票', 50, 0, 50), ('RK2', '2026-03-04 10:00:00', 2, '甲', '普通发票', -10, 0, -10)");
    // A kfcode of 0 means every warehouse, as the three receipt rows below show.
    Reconciliation::Filter f{QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {}, {}, 0};
    auto rows = [&](const QPair<QString, QVariantList> &q) { return Sql::rows(db, q.first, q.second); };
    const QList<QVariantList> sales = rows(Reconciliation::salesQuery(f));
    QCOMPARE(sales.size(), 3); // each document once, then 合计
    QCOMPARE(sales.at(2).at(1).toString(), QString("合计"));
    QCOMPARE(sales.at(2).at(2).toString(), QString("记录共计：2条"));
    // The return's cost of 12 is subtracted, giving 60 − 12 = 48. Column 6 sums 100 + (−20) = 80.
    QCOMPARE(sales.at(2).at(5).toDouble(), 48.0); // the return's cost lowers the total
    QCOMPARE(sales.at(2).at(6).toDouble(), 80.0);
    QCOMPARE(rows(Reconciliation::receiptsQuery(f)).size(), 3); // every warehouse
    f.kfcode = 2;
    const QList<QVariantList> receipts = rows(Reconciliation::receiptsQuery(f));
    QCOMPARE(receipts.size(), 2);
    // Column 9 holds the warehouse name.
    QCOMPARE(receipts.at(0).at(9).toString(), QString("分库"));
    // The total row carries the return's −10.
    QCOMPARE(receipts.at(1).at(5).toDouble(), -10.0);
    // 单据查看 of the return on the sales page: its view, retitled; the total opens nothing.
    {
        ScriptedPrompt quiet;
        TCW_djdzFrm page;
        page.pages()->setCurrentIndex(1);
        page.findChild<QDateEdit *>("dtpxsfrom")->setDate(QDate(2026, 3, 1));
        page.findChild<QDateEdit *>("dtpxsto")->setDate(QDate(2026, 3, 31));
        page.search();
        QCOMPARE(page.page(true)->model()->rowCount(), 3);
        QString heading, status;
        // The hook captures the next modal dialog's title and totals, then rejects the dialog so
        // the test continues.
        onNextModal([&](QWidget *m) {
            heading = m->findChild<QLabel *>("labtitle")->text();
            status = m->findChild<QLabel *>("labtotals")->text();
            static_cast<QDialog *>(m)->reject();
        });
        // Row 1 is XS2, the return.
        page.page(true)->grid()->selectRow(1);
        page.viewCurrent();
        QCOMPARE(heading, QString("退 货 单"));
        QVERIFY(status.startsWith("退货配件记录数：1条"));
        page.page(true)->grid()->selectRow(2);
        page.viewCurrent(); // 合计: no document
    }

    // The cost check: one settled order with a requisition and a return, one without parts.
    Sql::exec(db, "INSERT INTO wx_receive (wx_no, khmc, cpcode) VALUES ('W1', '张三', '京A1'), ('W2', '李四', '京B2')");
    Sql::exec(db, "INSERT INTO wx_expense (wx_no, jszt, js_date) VALUES ('W1', '已结', '2026-03-05 10:00:00'), "
                  "('W2', '已结', '2026-03-06 10:00:00')");
    // W1 has two requisitions, the second a return of one part. W2 has none.
    Sql::exec(db, "INSERT INTO pjllmxsum (ll_no, wx_no) VALUES ('LL1', 'W1'), ('LL2', 'W1')");
    Sql::exec(db, "INSERT INTO pjllmx (ll_no, pjcode, parea, llqty, costprice, llprice, lljine) VALUES "
                  "('LL1', 'P1', '国产', 2, 3.335, 5, 10), ('LL2', 'P1', '国产', -1, 3.335, 5, -5)");
    ScriptedPrompt prompt;
    TCW_cbqdFrm check;
    check.search();
    // A search before any dates are chosen only prompts.
    QCOMPARE(prompt.last(), QString("请选择日期段。"));
    check.findChild<QDateEdit *>("dtpfrom")->setDate(QDate(2026, 3, 1));
    check.findChild<QDateEdit *>("dtpto")->setDate(QDate(2026, 3, 31));
    check.search();
    QCOMPARE(check.model()->rowCount(), 2);
    QCOMPARE(check.lines()->rowCount(), 3);
    // Material is the sum of the line amounts: 10 + (−5) = 5.00.
    QCOMPARE(check.findChild<QLineEdit *>("edtclf")->text(), QString("5.00"));
    // Rounding the whole 3.335 would give 3.34. Rounding each line first gives 6.67 − 3.34 = 3.33.
    QCOMPARE(check.findChild<QLineEdit *>("edtcb")->text(), QString("3.33")); // 6.67 − 3.34, each line rounded
    QCOMPARE(check.findChild<QLineEdit *>("edtjsdate")->text(), QString("2026-03-05 10:00:00"));
    // Row 1 is W2, which has no parts, so the material and cost fields are emptied.
    check.grid()->selectRow(1);
    QCOMPARE(check.findChild<QLineEdit *>("edtclf")->text(), QString());
    QCOMPARE(check.findChild<QLineEdit *>("edtcb")->text(), QString());
}

GARAGE_TEST_MAIN(TestFinance)
#include "tst_finance.moc"
