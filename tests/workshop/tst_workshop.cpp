/*
 * Runs the workshop flow end to end: repair orders are completed, changed and voided through
 * RepairOrders, and their items are driven through Dispatch commands. Parts are taken and given
 * back through Requisitions, and orders are billed and settled through Settlement. Each test opens
 * its own TestDb, seeds tables with raw SQL through Sql::exec, and checks stored rows through the
 * file-local value() helper. Screen tests build the Qt windows directly: a callback registered
 * with onNextModal before a trigger handles the modal window that the trigger opens, and
 * ScriptedPrompt answers that are queued before a step are used up in order by the questions that
 * step asks. Race tests open a second connection with TestDb::open and change an order behind the
 * first connection's loaded snapshot. Many tests end by requiring Integrity::problems to report
 * nothing.
 */
#include "core/connection.h"
#include "core/revision.h"
#include "admin/integrity.h"
#include "sales/requisitions.h"
#include "core/rowsmodel.h"
#include "core/savedqueries.h"
#include "printing/ui/documentprinter.h"
#include "core/session.h"
#include "support/scriptedprompt.h"
#include "workshop/dispatch.h"
#include "workshop/ui/dispatchscreen.h"
#include "workshop/ui/historywindow.h"
#include "workshop/ui/labourpicker.h"
#include "support/modal.h"
#include "workshop/ui/ledgerscreen.h"
#include "workshop/ui/repairorderscreen.h"
#include "masterdata/ui/vehiclescreens.h"
#include "workshop/ui/settlementscreen.h"
#include "workshop/settlement.h"
#include "sales/ui/requisitionscreens.h"
#include "inventory/ui/stocksearchpanel.h"
#include "widgets/numberedit.h"
#include "widgets/linesmodel.h"
#include "workshop/repairorders.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {
// A fixed clock is passed to the saves that take a time, so stored times can be compared as exact
// strings. Items dispatched at kNow carry '2013-05-06 07:08:09', and kNow plus 3600 seconds is
// stored as '2013-05-06 08:08:09'.
const QDateTime kNow(QDate(2013, 5, 6), QTime(7, 8, 9));

// Builds a header that RepairOrders::missing accepts when it is paired with one item, as
// requiredFields checks first. Every field that requiredFields_data blanks is filled here. bclc is
// one above sclc, and newOrderDispatchesEveryItem expects the 12001 to reach carinfo.mileage when
// the order is completed.
RepairOrder order()
{
    RepairOrder o;
    o.wxDate = "2013-05-06 07:00:00";
    o.cpcode = "浙A12345";
    o.khcode = "KH_1";
    o.khmc = "张三";
    o.bclc = "12001";
    o.sclc = "12000";
    o.motorman = "张三";
    o.flmc = "保养";
    o.sfbzmc = "标准";
    o.gsfl = 40;
    o.recname = "管理员";
    return o;
}

// Builds one labour item named after its code, with its own rate and a mechanic already set. The
// item rules and the dispatch commands refuse an item that has no mechanic, so the default name
// lets an order built from these items be completed and dispatched as it stands.
RepairItem item(const char *code, double hours, const char *man = "李师傅")
{
    RepairItem i;
    i.xmdm = QString::fromUtf8(code);
    i.xmmc = "项目" + i.xmdm;
    i.manHaur = hours;
    // The stored amount follows from this rate and the hours: item("X1", 1.5) is stored with
    // wxgsjine 1.5 × 40 = 60, and the same item changed to 2 hours gives 80.
    i.gsfl = 40;
    i.wxMan = QString::fromUtf8(man);
    return i;
}

// Reads the first value of a query through Connection::database(), with params bound in order to
// the ? marks. Every stored-state check in the tests goes through it, whichever handle wrote the
// rows.
QVariant value(const QString &sql, const QVariantList &params = {}) { return Sql::value(Connection::database(), sql, params); }
} // namespace

// A Qt Test class: each private slot runs as one test. A slot that has a matching _data slot runs
// once per row that the _data slot adds, and reads that row's columns with QFETCH or compares
// against them with QTEST.
class TestWorkshop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemRules();
    void requiredFields_data();
    void requiredFields();
    void newOrderDispatchesEveryItem();
    void badOdometerWritesNothing();
    void changeOnlyWhileOpen();
    void dispatchCommands();
    void requisitionsAndReturns();
    void returnsAcrossCosts_data();
    void returnsAcrossCosts();
    void voiding();
    void ledgerScreen();
    void dispatchScreen();
    void vehicleHistory();
    void repairOrderScreen();
    void requisitionScreens();
    void settlementBill();
    void settlementStates_data();
    void settlementStates();
    void settlementScreen();
    void twoWorkstations_data();
    void twoWorkstations();
    void itemStatesFinishTheOrder();
    void settlementShowsWhatWasStored();
    void repairOrderKeepsWhatWasEntered();
};

void TestWorkshop::itemRules()
{
    // Both products fall on a half cent, and one rounds up while the other rounds down. That pins
    // itemAmount to ties-to-even rounding of hours × rate: a plain half-up rule would give 12.53
    // in the next check.
    QCOMPARE(RepairOrders::itemAmount(1.5, 33.33), 50.0);   // 49.995 → ties to even
    QCOMPARE(RepairOrders::itemAmount(0.25, 50.1), 12.52);  // 12.525
    QList<RepairItem> items;
    const QVariantMap oil{{"xmdm", "X1"}, {"xmmc", "更换机油"}, {"man_haur", 0.5}};
    // addItem takes the grid, the current row, the catalogue fields and the rate. It returns the
    // row it wrote, or -1 when the code is already on the order, which leaves the grid untouched.
    // With current -1 on an empty grid the item goes to row 0, and 0.5 hours at 40 gives the
    // amount 20 checked next.
    QCOMPARE(RepairOrders::addItem(items, -1, oil, 40), 0);  // an empty grid: the first row
    QCOMPARE(items.first().amount, 20.0);
    QCOMPARE(RepairOrders::addItem(items, 0, oil, 40), -1);  // already on the order: nothing
    items << RepairItem();                                   // an empty current row is filled
    // The current row 1 is an empty RepairItem, so X2 is written into it in place and the grid
    // stays at two rows instead of growing.
    QCOMPARE(RepairOrders::addItem(items, 1, {{"xmdm", "X2"}, {"xmmc", "四轮定位"}, {"man_haur", 1}}, 50), 1);
    QCOMPARE(items.size(), 2);
    // The current row now holds X2, so the new code X3 is not written over it but appended, at
    // index 2.
    QCOMPARE(RepairOrders::addItem(items, 1, {{"xmdm", "X3"}, {"xmmc", "洗车"}, {"man_haur", 0.2}}, 50), 2); // appended
    // firstIncomplete returns the index of the first row that breaks the item rules. Every row
    // lacks wxMan here, so row 0 is found. Once all rows have a mechanic, the row whose hoursGiven
    // is false, row 2, becomes the first incomplete one.
    QCOMPARE(RepairOrders::firstIncomplete(items), 0);       // no mechanic yet
    for (RepairItem &i : items)
        i.wxMan = "李师傅";
    items[2].hoursGiven = false;
    QCOMPARE(RepairOrders::firstIncomplete(items), 2);
}

void TestWorkshop::requiredFields_data()
{
    // One row per required field. Each row blanks only that field, so a row that fails names the
    // single field that missing() did not enforce.
    QTest::addColumn<QString>("field");
    for (const char *f : {"cpcode", "khcode", "khmc", "bclc", "motorman", "flmc", "sfbzmc", "items"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestWorkshop::requiredFields()
{
    QFETCH(QString, field);
    RepairOrder o = order();
    QList<RepairItem> items = {item("X1", 1)};
    // A baseline with every field set and one item must produce no message, so the blanked field
    // alone makes the difference in the comparison below.
    QVERIFY(RepairOrders::missing(o, items).isEmpty());
    // The plate is set to a single space rather than cleared, so a value made only of whitespace
    // must count as missing too.
    if (field == "items")
        items.clear();
    else if (field == "cpcode") o.cpcode = " ";
    else if (field == "khcode") o.khcode.clear(); // an order without a customer code moves no debt: refused
    else if (field == "khmc") o.khmc.clear();
    else if (field == "bclc") o.bclc.clear();
    else if (field == "motorman") o.motorman.clear();
    else if (field == "flmc") o.flmc.clear();
    else if (field == "sfbzmc") o.sfbzmc.clear();
    // Whichever field is blank, the expected text is the same full prompt, which lists every
    // required field in order. missing() therefore does not narrow its message to the field at
    // fault.
    QCOMPARE(RepairOrders::missing(o, items),
             QString("请依次输入或选择：\r\r车牌号、\r客户代码和名称、\r本次里程、\r送车来人、\r维修分类、\r收费标准，\r维修项目信息。"));
}

void TestWorkshop::newOrderDispatchesEveryItem()
{
    // Each test builds its own TestDb. badOdometerWritesNothing relies on it starting with no
    // orders, since it counts every wx_receive and wx_xmtab row.
    TestDb t;
    // The vehicle starts at 12000 so that completing the order can be seen raising carinfo.mileage
    // to the order's bclc of 12001.
    Sql::exec(t.db(), "INSERT INTO carinfo (cpcode, khcode, mileage) VALUES ('浙A12345', 'KH_1', 12000)");
    const Completion first = RepairOrders::complete(t.db(), order(), {item("X1", 1.5), item("X2", 2)}, kNow);
    QVERIFY2(first.ok, qPrintable(first.message));
    // The number is "WX" followed by ten more characters, twelve in all. The second completion, at
    // the same kNow, must still get a different number.
    QVERIFY(first.number.startsWith("WX") && first.number.size() == 12);
    const Completion second = RepairOrders::complete(t.db(), order(), {item("X1", 1)}, kNow);
    QVERIFY(second.ok && second.number != first.number); // drawn inside each save
    QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {first.number}).toString(), QString("在修"));
    QCOMPARE(value("SELECT wxzt FROM wx_receive WHERE wx_no = ?", {first.number}).toString(), QString("正常"));
    QCOMPARE(value("SELECT bclc FROM wx_receive WHERE wx_no = ?", {first.number}).toInt(), 12001);
    // Completion dispatches every item at once: both rows of the first order are 正在修理, with the
    // dispatch time written as kNow.
    QCOMPARE(value("SELECT count(*) FROM wx_xmtab WHERE wx_no = ? AND dxwxjd = '正在修理' AND wxpg_date = '2013-05-06 07:08:09'",
                   {first.number}).toInt(), 2);
    // X1 was given 1.5 hours at a rate of 40, so its stored amount is 60.
    QCOMPARE(value("SELECT wxgsjine FROM wx_xmtab WHERE wx_no = ? AND xmdm = 'X1'", {first.number}).toDouble(), 60.0);
    QCOMPARE(value("SELECT mileage FROM carinfo").toInt(), 12001);
    QCOMPARE(value("SELECT wx_bj FROM datedh").toInt(), 1);
    // One item code once per order, in the database too.
    QVERIFY_THROWS_EXCEPTION(SqlError, Sql::exec(t.db(), "INSERT INTO wx_xmtab (wx_no, xmdm) VALUES (?, 'X1')", {first.number}));
}

void TestWorkshop::badOdometerWritesNothing()
{
    TestDb t;
    RepairOrder o = order();
    // A reading with a space and unit letters is not a number. Completion fails with the generic
    // message, and the two counts below show that neither a header nor an item row is left behind.
    o.bclc = "12 001km";
    const Completion c = RepairOrders::complete(t.db(), o, {item("X1", 1)}, kNow);
    QCOMPARE(c.message, QString("提交失败。"));
    QCOMPARE(value("SELECT count(*) FROM wx_receive").toInt(), 0);
    QCOMPARE(value("SELECT count(*) FROM wx_xmtab").toInt(), 0);
}

void TestWorkshop::changeOnlyWhileOpen()
{
    TestDb t;
    const Completion c = RepairOrders::complete(t.db(), order(), {item("X1", 1), item("X2", 1)}, kNow);
    QVERIFY(c.ok);
    // Completed meanwhile, then changed on the screen: every item dispatched again, one removed.
    Sql::exec(t.db(), "UPDATE wx_xmtab SET dxwxjd = '竣工', wxwg_date = '2013-05-06 10:00:00'");
    // The SQL above marks every item 竣工 with a completion time. Reading after it means the
    // snapshot taken below already holds those states, so the change is checked against what is
    // really stored.
    bool found = false;
    RepairOrder o = RepairOrders::read(t.db(), c.number, &found);
    QVERIFY(found);
    QCOMPARE(o.khmc, QString("张三"));
    // seen is both the starting grid and the snapshot that completeChange compares with the stored
    // items. Here it is taken after the SQL update, so the stored rows match it and the change
    // goes through.
    const OrderItems seen = RepairOrders::loaded(t.db(), c.number);
    QList<RepairItem> items = seen.items;
    items.removeAt(1);
    items.first().manHaur = 2;
    items << item("X3", 0.5);
    o.khmc = "张三丰";
    const QDateTime later = kNow.addSecs(3600);
    QVERIFY(RepairOrders::completeChange(t.db(), o, seen, items, later).ok);
    QCOMPARE(value("SELECT khmc FROM wx_receive").toString(), QString("张三丰"));
    QCOMPARE(value("SELECT count(*) FROM wx_xmtab").toInt(), 2);
    // After the change X2 is gone and X1 and X3 remain. Both are back to 正在修理 with no completion
    // time, and their dispatch time has moved to later, kNow plus one hour.
    QCOMPARE(value("SELECT count(*) FROM wx_xmtab WHERE dxwxjd = '正在修理' AND wxwg_date IS NULL AND wxpg_date = '2013-05-06 08:08:09'").toInt(), 2);
    // X1 was changed to 2 hours at 40, so its amount is recomputed to 80.
    QCOMPARE(value("SELECT wxgsjine FROM wx_xmtab WHERE xmdm = 'X1'").toDouble(), 80.0);
    // Settled by another workstation: the change is refused and nothing moves.
    Sql::exec(t.db(), "UPDATE wx_receive SET wxjd = '已结'");
    o.khmc = "王五";
    // Only the header's wxjd differs from before, so the refusal comes from the order no longer
    // being in repair rather than from the items. The header keeps the earlier name 张三丰.
    QCOMPARE(RepairOrders::completeChange(t.db(), o, seen, items, later).message, QString("更新失败。"));
    QCOMPARE(value("SELECT khmc FROM wx_receive").toString(), QString("张三丰"));
}

void TestWorkshop::dispatchCommands()
{
    TestDb t;
    const Completion c = RepairOrders::complete(t.db(), order(), {item("X1", 1), item("X2", 1)}, kNow);
    QVERIFY(c.ok);
    using D = Dispatch::Command;
    OrderItems seen = RepairOrders::loaded(t.db(), c.number);
    // Mirrors the screen: the snapshot is replaced by the stored items only when a command
    // succeeds, so each later command is compared with what the previous one wrote. Commands are
    // stamped kNow plus 60 seconds and carry the operator name that DeleteItem logs.
    auto run = [&](QList<RepairItem> items, int current, D command) {
        const Dispatch::Result r = Dispatch::run(t.db(), c.number, seen, items, current, command, kNow.addSecs(60), "管理员");
        if (r.ok)
            seen = r.stored;
        return r;
    };
    QList<RepairItem> items = RepairOrders::items(t.db(), c.number);
    // Only a stopped item resumes; only a working one stops or completes.
    QCOMPARE(run(items, 0, D::ResumeItem).message, QString("请首先派工。"));
    Dispatch::Result r = run(items, 0, D::StopItem);
    QVERIFY(r.ok);
    QCOMPARE(r.stored.items.at(0).state, QString("停工"));
    // Stopping an item also empties its dispatch time pgDate.
    QVERIFY(r.stored.items.at(0).pgDate.isEmpty());
    // A stopped item cannot be completed either. It gets the same message as a resume of a working
    // item.
    QCOMPARE(run(r.stored.items, 0, D::CompleteItem).message, QString("请首先派工。"));
    r = run(r.stored.items, 0, D::ResumeItem);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.stored.items.at(0).state, QString("正在修理"));
    // An item without a mechanic cannot be dispatched.
    QList<RepairItem> noMan = r.stored.items;
    // Only the second item loses its mechanic. DispatchItem on it names the mechanic, while
    // DispatchAll, run from row 0, still refuses and asks for hours and a mechanic together.
    noMan[1].wxMan.clear();
    QCOMPARE(run(noMan, 1, D::DispatchItem).message, QString("请指定维修人员。"));
    QCOMPARE(run(noMan, 0, D::DispatchAll).message, QString("请输入工时，并指定维修人员。"));
    // Completing the last open item finishes the order.
    r = run(r.stored.items, 0, D::CompleteItem);
    // After the first completion X2 is still working, so orderFinished is false. Completing row 1
    // next makes it the last open item and moves the header's wxjd to 竣工.
    QVERIFY(r.ok && !r.orderFinished);
    r = run(r.stored.items, 1, D::CompleteItem);
    QVERIFY(r.orderFinished);
    QCOMPARE(value("SELECT wxjd FROM wx_receive").toString(), QString("竣工"));
    // A finished order is no longer the dispatch screen's: its commands are refused.
    QCOMPARE(run(r.stored.items, 0, D::DispatchAll).message, QString("提交失败。"));
    Sql::exec(t.db(), "UPDATE wx_receive SET wxjd = '在修'");
    // 完全派工 puts a completed item back to work and empties its completion time.
    r = run(RepairOrders::items(t.db(), c.number), 0, D::DispatchAll);
    QVERIFY(r.ok);
    QCOMPARE(value("SELECT count(*) FROM wx_xmtab WHERE dxwxjd = '正在修理' AND (wxwg_date IS NULL OR wxwg_date = '')").toInt(), 2);
    // A deletion is logged with the operator, in the same transaction.
    r = run(r.stored.items, 1, D::DeleteItem);
    QVERIFY(r.ok);
    QCOMPARE(r.stored.items.size(), 1);
    QCOMPARE(value("SELECT czy FROM wx_del WHERE xmdm = 'X2'").toString(), QString("管理员"));
    QCOMPARE(value("SELECT count(*) FROM wx_xmtab").toInt(), 1);
}

void TestWorkshop::requisitionsAndReturns()
{
    TestDb t;
    // Five units of P1 in warehouse 1 at cost 10, on one receipt row. Every quantity check below
    // is made against this single stock row.
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, dlprice, rk_no) VALUES ('P1', '国产', 1, 5, 10, 15, 'RK1')");
    const Completion order1 = RepairOrders::complete(t.db(), order(), {item("X1", 1)}, kNow);
    QVERIFY(order1.ok);
    // The header fields go in order, and the sixth, 李师傅, is the picker jbr that noPicker clears.
    // The order number links each requisition to order1.
    RequisitionHeader h{"2013-05-06 09:00:00", order1.number, "张三", "KH_1", "浙A12345", "李师傅", {}};
    RequisitionLine l;
    l.kfcode = 1;
    l.pjcode = "P1";
    l.parea = "国产";
    l.pjname = "机油滤清器";
    l.llqty = 3;
    l.llprice = 15.5;
    l.costprice = 10;
    RequisitionHeader noPicker = h;
    noPicker.jbr.clear();
    // A header without a picker is refused before stock is looked at.
    QCOMPARE(Requisitions::complete(t.db(), noPicker, {l}, "管理员").message, QString("维修单号、领料人不能为空。"));
    RequisitionLine tooMany = l;
    tooMany.llqty = 6;
    // Six units are asked against five in stock. The result carries refused, and its message
    // contains the shortage text, which is preceded by the part it names.
    const Completion shortage = Requisitions::complete(t.db(), h, {tooMany}, "管理员");
    QVERIFY(shortage.refused);
    QVERIFY(shortage.message.contains("的配件，库存数小于领料数，请修正后领料。"));
    const Completion taken = Requisitions::complete(t.db(), h, {l}, "管理员");
    QVERIFY2(taken.ok, qPrintable(taken.message));
    QVERIFY(taken.number.startsWith("LL"));
    // 5 − 3 = 2 units are left. The header amount is 3 × 15.5 = 46.5, and the header is tied to
    // order1.
    QCOMPARE(value("SELECT qty FROM pjkctabx").toDouble(), 2.0);
    QCOMPARE(value("SELECT lldjine FROM pjllmxsum").toDouble(), 46.5);
    QCOMPARE(value("SELECT wx_no FROM pjllmxsum").toString(), order1.number);
    // Returns: at most what is still out on the order, put back, stored negative.
    const QList<RequisitionLine> out = Requisitions::outstanding(t.db(), order1.number);
    // outstanding gives one line per position still out on the order, with its quantity summed: 3
    // here.
    QCOMPARE(out.size(), 1);
    QCOMPARE(out.first().llqty, 3.0);
    RequisitionLine back = out.first();
    back.llqty = 4;
    // Four units cannot go back when only three are out.
    QCOMPARE(Requisitions::completeReturn(t.db(), h, {back}, "管理员").message, QString("数量不能为零，且退料数量不能大于总领料数量"));
    // Two lines of one position count together: 2 + 2 is more than the 3 out.
    back.llqty = 2;
    // The two lines of 2 are summed per position before the check, so 4 against 3 is refused. A
    // single line of 2 then goes through.
    QCOMPARE(Requisitions::completeReturn(t.db(), h, {back, back}, "管理员").message, QString("数量不能为零，且退料数量不能大于总领料数量"));
    QVERIFY(Requisitions::completeReturn(t.db(), h, {back}, "管理员").ok);
    // Stock is 2 + 2 = 4. Return lines are stored with negative quantities, so pjllmx nets 3 − 2 =
    // 1, and the return header's amount is −2 × 15.5 = −31.
    QCOMPARE(value("SELECT qty FROM pjkctabx").toDouble(), 4.0);
    QCOMPARE(value("SELECT sum(llqty) FROM pjllmx").toDouble(), 1.0);
    QCOMPARE(value("SELECT lldjine FROM pjllmxsum WHERE lldjine < 0").toDouble(), -31.0);
    QCOMPARE(Requisitions::outstanding(t.db(), order1.number).first().llqty, 1.0);
    // The order picker's saved query and the printed document's data.
    QSqlQuery picker = SavedQueries::run(t.db(), "wxllcx;1", {{"@wxdh", order1.number.right(4)}});
    // The saved query "wxllcx;1" is run with @wxdh set to only the last four characters of the
    // order number and still finds order1, so the picker matches on part of the number.
    QVERIFY(picker.next());
    QCOMPARE(picker.value("wx_no").toString(), order1.number);
    const Report::DataSets printed = Requisitions::printData(t.db(), taken.number);
    // printData of the requisition number yields named data sets: the lines in frxllmx, and the
    // header with its 46.5 total in frxllsum.
    QCOMPARE(printed.value("frxllmx").rows.size(), 1);
    QCOMPARE(printed.value("frxllsum").value(0, "lldjine").toDouble(), 46.5);
    // Only for an order in repair.
    Sql::exec(t.db(), "UPDATE wx_receive SET wxjd = '竣工'");
    // Both the header and its items are moved out of repair. Requisitions and returns are then
    // both refused with the in-repair message.
    Sql::exec(t.db(), "UPDATE wx_xmtab SET dxwxjd = '竣工'");
    QCOMPARE(Requisitions::complete(t.db(), h, {l}, "管理员").message, QString("请选择维修状态为 在修 单据。"));
    back.llqty = 1;
    QCOMPARE(Requisitions::completeReturn(t.db(), h, {back}, "管理员").message, QString("请选择维修状态为 在修 单据。"));
    const QStringList problems = Integrity::problems(t.db());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    // A header whose amount differs from its lines is reported.
    Sql::exec(t.db(), "UPDATE pjllmxsum SET lldjine = 1 WHERE lldjine > 0");
    // Only the positive requisition header is set to 1, so its lines still sum to 46.5 and
    // Integrity reports the mismatch between the header amount and its lines.
    QVERIFY(Integrity::problems(t.db()).join('\n').contains("单头金额"));
}

void TestWorkshop::returnsAcrossCosts_data()
{
    // 2 taken at cost 10 and 3 at cost 12 (warehouse 1, one part); returns picked from the
    // cost-10 line, one after another. Empty "stock": refused.
    QTest::addColumn<QList<double>>("returns");
    // When true, the last return in the row's list is refused and every earlier one goes through.
    // The refused one adds nothing to the sums checked afterwards.
    QTest::addColumn<bool>("lastRefused");
    QTest::addColumn<double>("backAt10"); // units back at cost 10 after the accepted returns
    QTest::addColumn<double>("backAt12");
    QTest::newRow("2 from its own cost") << QList<double>{2} << false << 2.0 << 0.0;
    // Four returned at cost 10 takes the 2 out at that cost first and draws the other 2 from the
    // cost-12 line. The returns spread over cost lines instead of being refused.
    QTest::newRow("4: 2 at 10, 2 at 12") << QList<double>{4} << false << 2.0 << 2.0;
    QTest::newRow("all 5") << QList<double>{5} << false << 2.0 << 3.0;
    QTest::newRow("6: more than was taken") << QList<double>{6} << true << 0.0 << 0.0;
    QTest::newRow("2, then 3 more") << QList<double>{2, 3} << false << 2.0 << 3.0;
    // The first return of 2 empties the cost-10 line. The following 4 is more than the 3 still out
    // at cost 12, so it is refused and leaves 2 back at 10 and none at 12.
    QTest::newRow("2, then 4 more") << QList<double>{2, 4} << true << 2.0 << 0.0;
}

void TestWorkshop::returnsAcrossCosts()
{
    QFETCH(QList<double>, returns);
    QFETCH(bool, lastRefused);
    TestDb t;
    // A warehouse has a row per price band: the return window lists each line once all the same.
    Sql::exec(t.db(), "INSERT INTO depot (kfcode, kfname) VALUES (1, '总库'), (1, '总库')");
    // Fifty in stock covers both requisitions, so neither is refused for shortage.
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, rk_no) VALUES ('P1', '国产', 1, 50, 10, 'RK1')");
    const QString wxNo = RepairOrders::complete(t.db(), order(), {item("X1", 1)}, kNow).number;
    const RequisitionHeader h{"2013-05-06 09:00:00", wxNo, "张三", "KH_1", "浙A12345", "李师傅", {}};
    RequisitionLine l;
    l.kfcode = 1;
    l.pjcode = "P1";
    l.parea = "国产";
    l.pjname = "机滤";
    l.llprice = 20;
    l.costprice = 10;
    l.llqty = 2;
    QVERIFY(Requisitions::complete(t.db(), h, {l}, "管理员").ok);
    // The second requisition is of the same part at cost 12, which makes it a separate line from
    // the 2 units taken at cost 10.
    l.costprice = 12;
    l.llqty = 3;
    QVERIFY(Requisitions::complete(t.db(), h, {l}, "管理员").ok);
    // returnableQuery builds SQL and its bound values from the filter. The date range over May
    // 2013 covers both requisitions, which the header dates 2013-05-06.
    const auto [sql, values] = Requisitions::returnableQuery({wxNo, "张三", {}, {}, {}, QDate(2013, 5, 1), QDate(2013, 5, 31)});
    QCOMPARE(Sql::rows(t.db(), sql, values).size(), 2);
    // Read after both requisitions: 50 − 5 = 45. The final check expects this raised by exactly
    // the units the accepted returns gave back.
    const double stock = value("SELECT qty FROM pjkctabx").toDouble();
    // Every return names cost 10, so any quantity beyond the 2 out at that cost must be taken from
    // the cost-12 line.
    l.costprice = 10;
    for (int i = 0; i < returns.size(); ++i) {
        l.llqty = returns.at(i);
        const Completion c = Requisitions::completeReturn(t.db(), h, {l}, "管理员");
        const bool refused = lastRefused && i == returns.size() - 1;
        QCOMPARE(c.ok, !refused);
        if (refused)
            QCOMPARE(c.message, QString("数量不能为零，且退料数量不能大于总领料数量"));
    }
    // Returns are stored with negative quantities, so negating the sum gives the positive units
    // back at each cost, compared with the row's expected column by QTEST.
    QTEST(-value("SELECT coalesce(sum(llqty), 0) FROM pjllmx WHERE llqty < 0 AND costprice = 10").toDouble(), "backAt10");
    QTEST(-value("SELECT coalesce(sum(llqty), 0) FROM pjllmx WHERE llqty < 0 AND costprice = 12").toDouble(), "backAt12");
    // Subtracting the negative returned sum adds the returned units to the stock read before the
    // returns. A refused return must leave the stock as it was.
    QCOMPARE(value("SELECT qty FROM pjkctabx").toDouble(),
             stock - value("SELECT coalesce(sum(llqty), 0) FROM pjllmx WHERE llqty < 0").toDouble());
    const QStringList problems = Integrity::problems(t.db());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestWorkshop::voiding()
{
    TestDb t;
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, rk_no) VALUES ('P1', '国产', 1, 5, 10, 'RK1')");
    const Completion a = RepairOrders::complete(t.db(), order(), {item("X1", 1)}, kNow);
    const Completion b = RepairOrders::complete(t.db(), order(), {item("X1", 1)}, kNow);
    // With the permission argument false the void is refused at once. Every later call passes
    // true.
    QCOMPARE(RepairOrders::voidOrder(t.db(), a.number, false).message, QString("没有维修单作废权限。"));
    // Parts on the order: no void; given back in full, the order may go.
    RequisitionLine l;
    // One unit of P1, issued onto b at 20 and later given back in full on the same header h, which
    // names b.
    l.kfcode = 1;
    l.pjcode = "P1";
    l.parea = "国产";
    l.llqty = 1;
    l.llprice = 20;
    l.costprice = 10;
    const RequisitionHeader h{"2013-05-06 09:00:00", b.number, "张三", "KH_1", "浙A12345", "李师傅", {}};
    QVERIFY(Requisitions::complete(t.db(), h, {l}, "管理员").ok);
    QCOMPARE(RepairOrders::voidOrder(t.db(), b.number, true).message, QString("存在领料不能作废。"));
    // A part issued at price 0 is still out, though the order's amount is 0.
    const Completion c = RepairOrders::complete(t.db(), order(), {item("X1", 1)}, kNow);
    RequisitionLine free = l;
    free.llprice = 0;
    QVERIFY(Requisitions::complete(t.db(), {h.llDate, c.number, "张三", "KH_1", "浙A12345", "李师傅", {}}, {free}, "管理员").ok);
    QCOMPARE(RepairOrders::voidOrder(t.db(), c.number, true).message, QString("存在领料不能作废。"));
    // The return is made on h, which names b, so b's one unit comes back and b may be voided. c
    // keeps its free part and is not voided.
    QVERIFY(Requisitions::completeReturn(t.db(), h, {l}, "管理员").ok);
    QVERIFY(RepairOrders::voidOrder(t.db(), b.number, true).ok);
    QVERIFY(RepairOrders::voidOrder(t.db(), a.number, true).ok);
    // Voiding marks the header 作废 and deletes the order's items. A second void of a is refused
    // with the in-repair message.
    QCOMPARE(value("SELECT count(*) FROM wx_receive WHERE wxjd = '作废'").toInt(), 2);
    QCOMPARE(value("SELECT count(*) FROM wx_xmtab WHERE wx_no IN (?, ?)", {a.number, b.number}).toInt(), 0);
    QCOMPARE(RepairOrders::voidOrder(t.db(), a.number, true).message, QString("请选择维修状态为 在修 单据。"));
    QVERIFY(Integrity::problems(t.db()).isEmpty());
    // A voided order that still holds an item is reported.
    Sql::exec(t.db(), "INSERT INTO wx_xmtab (wx_no, xmdm) VALUES (?, 'X9')", {a.number});
    QVERIFY(Integrity::problems(t.db()).join('\n').contains("已作废却有维修项目"));
}

void TestWorkshop::ledgerScreen()
{
    TestDb t;
    ScriptedPrompt prompt;
    // These are the session operator values that the screens read as the current operator.
    Session::instance().currentOperatorNo = "100";
    Session::instance().currentOperatorName = "管理员";
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, rk_no) VALUES ('P1', '国产', 1, 5, 10, 'RK1')");
    // The orders are dated today, so that the ledger, opened without changing its filters, lists
    // both. Further down the filters are set back to the last 30 days to list them again.
    const QDateTime today = QDateTime::currentDateTime();
    RepairOrder o = order();
    o.wxDate = today.toString("yyyy-MM-dd HH:mm:ss");
    const Completion a = RepairOrders::complete(t.db(), o, {item("X1", 1)}, today);
    const Completion b = RepairOrders::complete(t.db(), o, {item("X1", 1), item("X2", 2)}, today);
    RequisitionLine l;
    l.kfcode = 1;
    l.pjcode = "P1";
    l.parea = "国产";
    l.llqty = 2;
    l.llprice = 20;
    l.costprice = 10;
    const RequisitionHeader h{o.wxDate, b.number, "张三", "KH_1", "浙A12345", "李师傅", {}};
    // Two units of P1 go onto b and one comes back, both at 20. b's parts panel then shows the
    // requisition line, the return line and a total row.
    QVERIFY(Requisitions::complete(t.db(), h, {l}, "管理员").ok);
    l.llqty = 1;
    QVERIFY(Requisitions::completeReturn(t.db(), h, {l}, "管理员").ok);

    TWX_ywcxFrm ledger;
    QCOMPARE(ledger.model()->rowCount(), 2);
    // ColourRole carries a row's state colour. The first order is 在修, and its row has one.
    QVERIFY(ledger.model()->data(ledger.model()->index(0, 0), RowsModel::ColourRole).isValid()); // 在修 in its colour
    // The second order's parts: the return in red, then 领料合计.
    ledger.grid()->setCurrentIndex(ledger.model()->index(1, 0));
    // Selecting b loads its two items and its part lines into the side models.
    QCOMPARE(ledger.currentOrder(), b.number);
    QCOMPARE(ledger.items()->rowCount(), 2);
    RowsModel *parts = ledger.parts();
    QCOMPARE(parts->rowCount(), 3);
    // The return line, row 1, carries a colour. Column 6 of the total row holds 2 × 20 − 1 × 20 =
    // 20, shown with two decimals.
    QVERIFY(parts->data(parts->index(1, 0), RowsModel::ColourRole).isValid());
    QCOMPARE(parts->data(parts->index(2, 0)).toString(), QString("领料合计"));
    QCOMPARE(parts->data(parts->index(2, 6)).toString(), QString("20.00"));
    // Voided orders leave the list when their box is cleared.
    ledger.grid()->setCurrentIndex(ledger.model()->index(0, 0));
    // Row 0 is order a, which has no parts, so it is voided. Clearing chczf then reruns the list
    // without voided orders, leaving only b.
    ledger.voidCurrent();
    QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {a.number}).toString(), QString("作废"));
    ledger.findChild<QCheckBox *>("chczf")->setChecked(false);
    QCOMPARE(ledger.model()->rowCount(), 1);
    // A typed order number finds its order whatever the range of days, and the status says so.
    ledger.findChild<QDateEdit *>("dtpfrom")->setDate(QDate(2000, 1, 1));
    // A range in 2000 excludes today. A typed number still finds b whatever the dates, and the
    // status text ends with the note that dates were ignored.
    ledger.findChild<QDateEdit *>("dtpto")->setDate(QDate(2000, 1, 2));
    ledger.findChild<QLineEdit *>("edtwxno")->setText(b.number);
    ledger.search();
    QCOMPARE(ledger.model()->rowCount(), 1);
    QVERIFY(ledger.findChild<QLabel *>("status")->text().endsWith("（按维修单号查询，不限接待日期）"));
    // Without a typed number the 2000 range finds nothing. The range is then set back to the last
    // 30 days so that b is listed again.
    ledger.findChild<QLineEdit *>("edtwxno")->clear();
    ledger.search();
    QCOMPARE(ledger.model()->rowCount(), 0);
    ledger.findChild<QDateEdit *>("dtpfrom")->setDate(QDate::currentDate().addDays(-30));
    ledger.findChild<QDateEdit *>("dtpto")->setDate(QDate::currentDate());
    ledger.search();
    // An order with parts on it is not voided, and is told so before the irreversible question.
    ledger.grid()->setCurrentIndex(ledger.model()->index(0, 0));
    // Row 0 is now b, which has one part still out. The recorded texts hold just the refusal, so
    // no question was asked before it.
    prompt.clear();
    ledger.voidCurrent();
    QCOMPARE(prompt.texts(), QStringList{"存在领料不能作废。"});
}

void TestWorkshop::dispatchScreen()
{
    TestDb t;
    ScriptedPrompt prompt;
    Session::instance().currentOperatorName = "管理员";
    RepairOrder half = order();
    // A fuel level of 1/2, which the printed 派工单 shows as 油量：1/2.
    half.yxyl = "1/2";
    const Completion c = RepairOrders::complete(t.db(), half, {item("X1", 1), item("X2", 2)}, kNow);
    TWX_wxpgFrm screen;
    // Column 4 has its own delegate, which lists the employees as 维修人.
    QVERIFY(screen.itemGrid()->itemDelegateForColumn(4)); // 维修人 from the employees
    QCOMPARE(screen.orders()->rowCount(), 1);
    QCOMPARE(screen.items()->rowCount(), 2);
    screen.itemGrid()->setCurrentIndex(screen.items()->index(0, 0));
    screen.findChild<QAction *>("mnstop")->trigger();
    // Stopping the current item writes 停工, and the row is then drawn in red.
    QCOMPARE(screen.items()->row(0).value("dxwxjd").toString(), QString("停工"));
    QCOMPARE(screen.items()->data(screen.items()->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    screen.findChild<QAction *>("mnresume")->trigger();
    QCOMPARE(screen.items()->row(0).value("dxwxjd").toString(), QString("正在修理"));
    // 项目增加 through the picker: an item on the order already is not taken again (and 选中返回
    // stays open); a new one is appended and written with the next command.
    Sql::exec(t.db(), "INSERT INTO wxxm (xmdm, xmmc, xmpy, man_haur) VALUES ('X1', '更换机油', 'GHJY', 0.5), ('X3', '洗车', 'XC', 0.3)");
    // addLabourItem refuses a code that is already in the catalogue and a blank code; a single
    // space counts as blank. A new code is stored with its search code xmpy derived from the name,
    // like the seeded rows' values.
    QCOMPARE(RepairOrders::addLabourItem(t.db(), "X3", "再洗车", 1).message, QString("代码重复。"));
    QCOMPARE(RepairOrders::addLabourItem(t.db(), " ", "无码", 1).message, QString("代码、名称不能为空。"));
    QVERIFY(RepairOrders::addLabourItem(t.db(), "X4", "更换空滤", 1).ok);
    QCOMPARE(value("SELECT xmpy FROM wxxm WHERE xmdm = 'X4'").toString(), QString("GHKL"));
    // The callback handles the picker that tbadd opens. Taking X1, already on the order, takes
    // nothing and leaves the picker visible, and taking X3 then adds it.
    onNextModal([](QWidget *m) {
        auto *picker = static_cast<TWX_wxxmlbFrm *>(m);
        QTableView *grid = picker->findChild<QTableView *>("dbgxm");
        grid->setCurrentIndex(picker->list()->index(0, 0)); // X1: on the order already
        picker->takeAndReturn();
        QVERIFY(picker->isVisible());
        grid->setCurrentIndex(picker->list()->index(1, 0)); // X3
        picker->takeAndReturn();
    });
    screen.findChild<QAction *>("tbadd")->trigger();
    // X3 is appended as a third row but not yet stored. It gets its mechanic in the model, and
    // tbdispatch writes and dispatches it.
    QCOMPARE(screen.items()->rowCount(), 3);
    screen.items()->setValue(2, "wx_man", "王师傅");
    screen.findChild<QAction *>("tbdispatch")->trigger();
    QCOMPARE(value("SELECT dxwxjd FROM wx_xmtab WHERE xmdm = 'X3'").toString(), QString("正在修理"));
    // 派工打印: the current order's 派工单 with its items and fuel level.
    QStringList printed;
    // The sink records the document's name, then the texts of its first page. It is set back to
    // empty right after printing, because the lambda holds a reference to this local list.
    DocumentPrinter::setSink([&](const QString &name, const QList<Report::Page> &pages) {
        printed << name;
        for (const Report::PageItem &i : pages.first().items)
            printed << i.text;
    });
    screen.findChild<QAction *>("tbprint")->trigger();
    DocumentPrinter::setSink({});
    QCOMPARE(printed.first(), QString("派工单"));
    QVERIFY(printed.contains("项目X2"));
    QVERIFY(printed.contains("洗车"));
    QVERIFY(printed.contains("王师傅"));
    QVERIFY(printed.contains("油量：1/2"));
    // 维修竣工: asked, then the order is done and leaves the list.
    prompt.answer(Prompt::Rejected);
    // The first 维修竣工, answered Rejected, leaves the order listed. The second trigger has no answer
    // queued and goes through, finishing the order and removing it from the list.
    screen.findChild<QAction *>("tbfinish")->trigger();
    QCOMPARE(screen.orders()->rowCount(), 1);
    screen.findChild<QAction *>("tbfinish")->trigger();
    QCOMPARE(prompt.last(), QString("确定全部竣工吗？"));
    QCOMPARE(screen.orders()->rowCount(), 0);
    QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {c.number}).toString(), QString("竣工"));
}

void TestWorkshop::vehicleHistory()
{
    TestDb t;
    ScriptedPrompt prompt;
    // Three orders of one vehicle: settled at the cashier, settled by 收款 (no cashier record), in repair.
    QStringList numbers;
    // The dates run 2013-05-01, -02 and -03 from the list's size, so the second order is newer
    // than the first, and the third stays in repair.
    for (const char *code : {"A1", "B1", "C1"}) {
        RepairOrder o = order();
        o.wxDate = QStringLiteral("2013-05-0%1 07:00:00").arg(numbers.size() + 1);
        numbers << RepairOrders::complete(t.db(), o, {item(code, 1)}, kNow).number;
    }
    // Both settled orders get a wx_expense js_date, but only the first has a wx_sygl row, with its
    // own sy_date, and a wx_pjmx part of 2 × 30 = 60.
    Sql::exec(t.db(), "UPDATE wx_receive SET wxjd = '已结' WHERE wx_no IN (?, ?)", {numbers[0], numbers[1]});
    Sql::exec(t.db(), "INSERT INTO wx_expense (wx_no, js_date) VALUES (?, '2013-05-04'), (?, '2013-05-05')", {numbers[0], numbers[1]});
    Sql::exec(t.db(), "INSERT INTO wx_sygl (sy_no, wx_no, cpcode, sy_date) VALUES ('SY1', ?, '浙A12345', '2013-05-03')", {numbers[0]});
    Sql::exec(t.db(), "INSERT INTO wx_pjmx (wx_no, pjcode, pjname, sl, wxpjdj, wxpjjine) VALUES (?, 'P1', '机油', 2, 30, 60)", {numbers[0]});

    TWX_wxdaFrm window({"浙A12345", "", "张三", ""});
    // Row 0 is the second order, which has the newer wxDate. Its sy_date comes from js_date,
    // 05-05, because it has no wx_sygl row, while row 1 shows its wx_sygl date 05-03 rather than
    // its js_date 05-04.
    QCOMPARE(window.orders()->rowCount(), 2); // newest first, the one in repair left out
    QCOMPARE(window.orders()->value(0, "wx_no").toString(), numbers[1]);
    QCOMPARE(window.orders()->value(0, "sy_date").toDate(), QDate(2013, 5, 5));
    QCOMPARE(window.orders()->value(1, "sy_date").toDate(), QDate(2013, 5, 3));
    // Row 0 is current at the start, so B1 and no parts are loaded. Selecting row 1 loads A1 and
    // its 60 part.
    QCOMPARE(window.items()->value(0, "xmdm").toString(), QString("B1"));
    QCOMPARE(window.parts()->rowCount(), 0);
    window.orderGrid()->setCurrentIndex(window.orders()->index(1, 0));
    QCOMPARE(window.items()->value(0, "xmdm").toString(), QString("A1"));
    QCOMPARE(window.parts()->value(0, "wxpjjine").toDouble(), 60.0);

    // For a plate with no settled orders, showFor gives the message instead of opening a history
    // window.
    TWX_wxdaFrm::showFor({"浙B00001", "", "", ""}, nullptr);
    QCOMPARE(prompt.last(), QString("此车没有维修档案。"));
}


void TestWorkshop::repairOrderScreen()
{
    TestDb t;
    ScriptedPrompt prompt;
    Session::instance().currentOperatorName = "管理员";
    // handset1 differs from lxphone1, so the screen check further down can tell which number fills
    // the phone field.
    Sql::exec(t.db(), "INSERT INTO khinfo (khcode, khmc, khpinyin, lxphone1, handset1, qqcode) VALUES "
                      "('KH_1', '张三', 'ZS', '0571-1', '13900000001', '12345')");
    // A second vehicle of the same owner has an empty plate and mileage 500. It is the one given a
    // plate through the plate dialog, and its 501 is checked after the save.
    Sql::exec(t.db(), "INSERT INTO carinfo (cpcode, khcode, vincode, model, mileage) VALUES ('浙A12345', 'KH_1', 'VIN1', '桑塔纳', 12000), "
                      "('', 'KH_1', 'VIN2', '捷达', 500)");
    Sql::exec(t.db(), "INSERT INTO wxdfl (fldm, flmc) VALUES ('01', '保养')");
    Sql::exec(t.db(), "INSERT INTO gssfbz (sfbzmc, gsfl) VALUES ('标准', 40)");
    Sql::exec(t.db(), "INSERT INTO wxxm (xmdm, xmmc, xmpy, man_haur) VALUES ('X1', '更换机油', 'GHJY', 0.5)");
    Sql::exec(t.db(), "INSERT INTO employee (rycode, ryname) VALUES (1, '李师傅')");

    // tbjdpg opens the repair order screen modally. The callback registered before it runs the
    // whole new-order session and returns only after the save.
    TWX_ywcxFrm ledger;
    QString stored;
    onNextModal([&](QWidget *m) {
        auto *screen = static_cast<TWX_wxdFrm *>(m);
        QCOMPARE(screen->stateText(), QString("新建"));
        // 重置工时费 at another standard's rate: each row's rate and its rounded amount.
        Sql::exec(t.db(), "INSERT INTO gssfbz (sfbzmc, gsfl) VALUES ('加急', 45.25)");
        screen->reset();
        screen->combo("cbsfbz")->setCurrentIndex(2);
        screen->chooseStandard();
        screen->items()->setRows({RepairOrders::itemRow(item("X1", 0.5))});
        // mnrate applies the chosen standard's rate to every row and recomputes its amount: 0.5 ×
        // 45.25 = 22.625, which rounds to 22.62 by ties to even.
        screen->findChild<QAction *>("mnrate")->trigger();
        QCOMPARE(screen->items()->row(0).value("gsfl").toDouble(), 45.25);
        QCOMPARE(screen->items()->row(0).value("wxgsjine").toDouble(), 22.62); // 22.625, half to even
        // The extra standard is removed and the screen reset again, so that index 1 of cbsfbz
        // later picks 标准 at 40.
        Sql::exec(t.db(), "DELETE FROM gssfbz WHERE sfbzmc = '加急'");
        screen->reset();
        // The lookup by the plate typed; the vehicle and its owner come in.
        QTest::keyClicks(screen->edit("cpcode"), "A1");
        onNextModal([](QWidget *l) {
            auto *lookup = static_cast<TWX_clcxFrm *>(l);
            QCOMPARE(lookup->list()->rowCount(), 1);
            lookup->choose();
        });
        screen->lookUpVehicle();
        QCOMPARE(screen->edit("khcode")->text(), QString("KH_1"));
        QCOMPARE(screen->edit("lxphone1")->text(), QString("13900000001")); // the mobile first
        QCOMPARE(screen->edit("sclc")->text(), QString("12000"));
        QCOMPARE(screen->edit("bclc")->text(), QString("12001"));
        // Typing over the plate lets go of the vehicle: no odometer goes onto another one.
        QTest::keyClicks(screen->edit("cpcode"), "9");
        QVERIFY(screen->edit("khcode")->text().isEmpty());
        QVERIFY(screen->edit("bclc")->text().isEmpty());
        // A vehicle without a plate gets one first: a plate in use is refused, a new one taken.
        screen->edit("cpcode")->clear();
        // The lookup picks the vehicle with the empty plate, and choosing it opens the plate
        // dialog. A plate already on another vehicle is refused with a message, and the new one is
        // written to that vehicle's carinfo row.
        onNextModal([&prompt](QWidget *l) {
            auto *lookup = static_cast<TWX_clcxFrm *>(l);
            QTableView *grid = lookup->grid();
            for (int r = 0; r < lookup->list()->rowCount(); ++r)
                if (lookup->list()->value(r, "cpcode").toString().isEmpty())
                    grid->setCurrentIndex(lookup->list()->index(r, 0));
            onNextModal([&prompt](QWidget *p) {
                auto *plate = static_cast<TWX_wxdcpFrm *>(p);
                plate->plate()->setText("浙A12345");
                plate->confirm();
                QCOMPARE(prompt.last(), QString("此车牌号已存在。"));
                plate->plate()->setText("浙B99999");
                plate->confirm();
            });
            lookup->choose();
        });
        screen->lookUpVehicle();
        QCOMPARE(screen->edit("cpcode")->text(), QString("浙B99999"));
        QCOMPARE(screen->edit("model")->text(), QString("捷达"));
        QCOMPARE(value("SELECT vincode FROM carinfo WHERE cpcode = '浙B99999'").toString(), QString("VIN2"));
        // 增加 in the lookup: the new vehicle is listed and current, though its plate is part of others'.
        onNextModal([](QWidget *l) {
            auto *lookup = static_cast<TWX_clcxFrm *>(l);
            onNextModal([](QWidget *e) {
                auto *editor = static_cast<TGX_carbjFrm *>(e);
                editor->findChild<QLineEdit *>("edtcpcode")->setText("浙A1");
                editor->takeOwner({{"khcode", "KH_1"}, {"khmc", "张三"}});
                editor->findChild<QPushButton *>("btnok")->click();
            });
            lookup->findChild<QPushButton *>("btnadd")->click();
            QVERIFY(lookup->list()->rowCount() > 1);
            QCOMPARE(lookup->list()->value(lookup->grid()->currentIndex().row(), "cpcode").toString(), QString("浙A1"));
            QTest::qWait(400); // the filters were set quietly: no later search moves the row
            QCOMPARE(lookup->list()->value(lookup->grid()->currentIndex().row(), "cpcode").toString(), QString("浙A1"));
            lookup->reject();
        });
        screen->lookUpVehicle();
        // The extra vehicle is removed again, so it does not stay beside the two seeded ones.
        Sql::exec(t.db(), "DELETE FROM carinfo WHERE cpcode = '浙A1'");

        // Without the other fields the save names them all.
        screen->save();
        // Motorman, class and standard are still empty, so the save stops at the required-fields
        // prompt.
        QVERIFY(prompt.last().startsWith("请依次输入或选择："));
        screen->edit("motorman")->setText("张三");
        // Index 1 of each list is the seeded entry, with 标准 at rate 40, as index 2 was 加急 earlier.
        screen->combo("cbflmc")->setCurrentIndex(1);
        screen->combo("cbsfbz")->setCurrentIndex(1);
        screen->chooseStandard();
        onNextModal([](QWidget *p) {
            auto *picker = static_cast<TWX_wxxmlbFrm *>(p);
            picker->findChild<QTableView *>("dbgxm")->setCurrentIndex(picker->list()->index(0, 0));
            picker->takeAndReturn();
        });
        screen->findChild<QAction *>("mnadd")->trigger();
        // The picker adds X1 at 0.5 hours, and at 40 its amount is 20.
        QCOMPARE(screen->items()->rowCount(), 1);
        QCOMPARE(screen->items()->row(0).value("wxgsjine").toDouble(), 20.0);
        // No mechanic yet: the save stops at the item, before asking anything.
        prompt.clear();
        // The recorded texts hold only the item message, so the save stops at the mechanic rule
        // before it asks for any confirmation.
        screen->save();
        QCOMPARE(prompt.texts(), QStringList{"请输入工时，并指定维修人员。"});
        screen->items()->setValue(0, "wx_man", "李师傅");
        prompt.answer(Prompt::Accepted); // 确定完成吗？
        prompt.answer(Prompt::Rejected); // 是否打印?
        // The two queued answers are used up in order: Accepted confirms, and Rejected skips
        // printing. The order number the screen shows afterwards is kept for the checks outside.
        screen->save();
        stored = screen->edit("wx_no")->text();
    });
    // After the modal closes, the last question was the print one. The re-plated vehicle's mileage
    // went from 500 to 501 with the new reading.
    ledger.findChild<QAction *>("tbjdpg")->trigger();
    QCOMPARE(prompt.last(), QString("是否打印?"));
    QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {stored}).toString(), QString("在修"));
    QCOMPARE(value("SELECT mileage FROM carinfo WHERE cpcode = '浙B99999'").toInt(), 501);
    QCOMPARE(value("SELECT dxwxjd FROM wx_xmtab WHERE wx_no = ?", {stored}).toString(), QString("正在修理"));
    // The ledger, run again by the screen, lists the order.
    QCOMPARE(ledger.model()->rowCount(), 1);
    QCOMPARE(ledger.currentOrder(), stored);

    // 查看维修单: read-only, and its 接待单 prints again.
    QStringList printed;
    DocumentPrinter::setSink([&](const QString &name, const QList<Report::Page> &pages) {
        printed << name;
        for (const Report::PageItem &i : pages.first().items)
            printed << i.text;
    });
    onNextModal([&](QWidget *m) {
        auto *screen = static_cast<TWX_wxdFrm *>(m);
        // Opened through tbview, the screen shows the stored state. Its fields are read-only, the
        // lists show the stored names, and tbcomplete is hidden.
        QCOMPARE(screen->stateText(), QString("在修"));
        QVERIFY(screen->edit("khmc")->isReadOnly());
        // The lists show the stored names.
        QVERIFY(!screen->combo("cbflmc")->currentText().isEmpty());
        QCOMPARE(screen->combo("cbsfbz")->currentText(), value("SELECT sfbzmc FROM wx_receive WHERE wx_no = ?", {stored}).toString());
        QVERIFY(!screen->findChild<QAction *>("tbcomplete")->isVisible());
        QCOMPARE(screen->items()->rowCount(), 1);
        screen->findChild<QAction *>("tbprint")->trigger();
        // No settled order yet: the history page says so and goes back.
        screen->pages()->setCurrentIndex(1);
        QCOMPARE(prompt.last(), QString("此车没有维修档案。"));
        QCOMPARE(screen->pages()->currentIndex(), 0);
        screen->reject();
    });
    ledger.findChild<QAction *>("tbview")->trigger();
    DocumentPrinter::setSink({});
    // The print from the view is the 接待单, and its texts include the item name.
    QCOMPARE(printed.value(0), QString("接待单"));
    QVERIFY(printed.contains("更换机油"));

    // 打开单据 → 完成修改 of the stored order; the lookup is refused while it is open.
    onNextModal([&](QWidget *m) {
        auto *screen = static_cast<TWX_wxdFrm *>(m);
        // Loading a stored order puts the screen into 修改. A vehicle lookup is then refused until
        // the open order is cancelled.
        screen->load(stored);
        QCOMPARE(screen->stateText(), QString("修改"));
        screen->lookUpVehicle();
        QCOMPARE(prompt.last(), QString("请先取消当前单据。"));
        // Only papercode changes. Accepted answers the completion question and Rejected the print
        // one.
        screen->edit("papercode")->setText("330100");
        prompt.answer(Prompt::Accepted);
        prompt.answer(Prompt::Rejected);
        screen->save();
    });
    ledger.findChild<QAction *>("tbjdpg")->trigger();
    QCOMPARE(value("SELECT papercode FROM wx_receive WHERE wx_no = ?", {stored}).toString(), QString("330100"));
    // The new papercode is stored, and there is still one header, so the change updated the order
    // instead of adding another.
    QCOMPARE(value("SELECT count(*) FROM wx_receive").toInt(), 1);
    QVERIFY(Integrity::problems(t.db()).isEmpty());
}

void TestWorkshop::requisitionScreens()
{
    TestDb t;
    ScriptedPrompt prompt;
    Session::instance().currentOperatorNo = "100";
    Session::instance().currentOperatorName = "管理员";
    Sql::exec(t.db(), "INSERT INTO depot (kfcode, kfname, ks_je, js_je) VALUES (1, '总库', 0, 999999)");
    // P1 carries llprice 18 besides dlprice 20. With the claim box checked, the line editor offers
    // 18.
    Sql::exec(t.db(), "INSERT INTO pjdata (pjcode, parea, pjname, pjnamepy, units, useys) VALUES ('P1', '国产', '机油滤清器', 'JYLQQ', '个', '是')");
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, rk_no, qty, costprice, dlprice, llprice) VALUES "
                      "('P1', '国产', 1, 'RK1', 5, 10, 20, 18)");
    Sql::exec(t.db(), "INSERT INTO employee (rycode, ryname) VALUES (1, '李师傅')");
    // The order is dated today so that the ledger lists it and it is current from the start.
    const QDateTime now = QDateTime::currentDateTime();
    RepairOrder o = order();
    o.wxDate = now.toString("yyyy-MM-dd HH:mm:ss");
    const Completion c = RepairOrders::complete(t.db(), o, {item("X1", 1)}, now);
    TWX_ywcxFrm ledger;
    QCOMPARE(ledger.currentOrder(), c.number);
    QStringList printed;
    DocumentPrinter::setSink([&](const QString &name, const QList<Report::Page> &pages) {
        printed << name;
        for (const Report::PageItem &i : pages.first().items)
            printed << i.text;
    });

    // 维修领料: a line at the claim price, 完成领料, the picker chosen, 完成.
    onNextModal([&](QWidget *m) {
        auto *w = static_cast<TXH_pjllFrm *>(m);
        // Warehouse 1's stock lists the one P1 row. Selecting it with the claim box checked and
        // opening a line starts the line editor, which offers 18 and takes 3.
        w->stock()->chooseWarehouse(1);
        QCOMPARE(w->stock()->model()->rowCount(), 1);
        w->stock()->grid()->selectRow(0);
        w->claim()->setChecked(true);
        onNextModal([](QWidget *d) {
            QCOMPARE(d->windowTitle(), QString("领料编辑"));
            QCOMPARE(d->findChild<NumberEdit *>("edtxsprice")->text(), QString("18"));
            d->findChild<NumberEdit *>("edtxsqty")->setText("3");
            d->findChild<QPushButton *>("btnok")->click();
        });
        w->openLine();
        QCOMPARE(w->pending()->rowCount(), 1);
        // The same part cannot be added to the pending list a second time.
        QCOMPARE(w->addLine(0, 1, 18), QString("此配件已存在销售单中。"));
        onNextModal([&](QWidget *d) {
            auto *doc = static_cast<TXH_lldFrm *>(d);
            // The first click is refused because no picker is chosen. Index 0 of cbjbr is the one
            // seeded employee, and the two answers confirm and print.
            doc->completeButton()->click();
            QCOMPARE(prompt.last(), QString("维修单号、领料人不能为空。"));
            doc->findChild<QComboBox *>("cbjbr")->setCurrentIndex(0);
            prompt.answer(Prompt::Accepted); // 确定完成吗？
            prompt.answer(Prompt::Accepted); // 是否打印?
            doc->completeButton()->click();
        });
        w->findChild<QAction *>("tbcomplete")->trigger();
    });
    ledger.findChild<QAction *>("tbll")->trigger();
    // Stock falls to 5 − 3 = 2, and the header holds 3 × 18 = 54 with the chosen picker. The print
    // carries the spaced title and the 54 in words.
    QCOMPARE(value("SELECT qty FROM pjkctabx").toDouble(), 2.0);
    QCOMPARE(value("SELECT lldjine FROM pjllmxsum").toDouble(), 54.0);
    QCOMPARE(value("SELECT jbr FROM pjllmxsum").toString(), QString("李师傅"));
    QCOMPARE(printed.value(0), QString("领料单"));
    QVERIFY(printed.contains("领 料 单"));
    QVERIFY(printed.contains("※伍拾肆元整"));
    // The ledger's panel shows the line, then 领料合计.
    QCOMPARE(ledger.parts()->value(0, "pjcode").toString(), QString("P1"));
    QCOMPARE(ledger.parts()->value(1, "ll_no").toString(), QString("领料合计"));

    // 维修退料: at most what is out; the list emptied frees the order number; 2 of 3 back.
    printed.clear();
    onNextModal([&](QWidget *m) {
        auto *w = static_cast<TXH_pjtlFrm *>(m);
        // The return window finds the one line out. It refuses 4 against the 3 out, accepts 2, and
        // refuses the same part a second time.
        QCOMPARE(w->found()->rowCount(), 1);
        QCOMPARE(w->addLine(0, 4, 18), QString("数量不能为零，且退料数量不能大于总领料数量"));
        QVERIFY(w->addLine(0, 2, 18).isEmpty());
        QCOMPARE(w->addLine(0, 1, 18), QString("此配件已存在于退料单中。"));
        // The order field is locked while lines are pending. cancelAll, once confirmed, empties
        // the list and unlocks and clears the field, so the order is searched again before 2 are
        // added.
        QVERIFY(w->orderField()->isReadOnly());
        prompt.answer(Prompt::Accepted); // 确定全部取消吗？
        w->cancelAll();
        QVERIFY(!w->orderField()->isReadOnly());
        QVERIFY(w->orderField()->text().isEmpty());
        w->orderField()->setText(c.number);
        w->search();
        QVERIFY(w->addLine(0, 2, 18).isEmpty());
        QCOMPARE(w->pending()->row(0).value("llqty").toDouble(), 2.0);
        onNextModal([&](QWidget *d) {
            auto *doc = static_cast<TXH_lldFrm *>(d);
            QCOMPARE(doc->findChild<QLabel *>("labtitle")->text(), QString("退 料 单"));
            doc->findChild<QComboBox *>("cbjbr")->setCurrentIndex(0);
            prompt.answer(Prompt::Accepted);
            prompt.answer(Prompt::Accepted);
            doc->completeButton()->click();
        });
        w->findChild<QAction *>("tbcomplete")->trigger();
    });
    ledger.findChild<QAction *>("tbtl")->trigger();
    DocumentPrinter::setSink({});
    // Stock is 2 + 2 = 4. The return header holds −2 × 18 = −36 and is tied to the order.
    QCOMPARE(value("SELECT qty FROM pjkctabx").toDouble(), 4.0);
    QCOMPARE(value("SELECT lldjine FROM pjllmxsum WHERE lldjine < 0").toDouble(), -36.0);
    QCOMPARE(value("SELECT wx_no FROM pjllmxsum WHERE lldjine < 0").toString(), c.number);
    QVERIFY(printed.contains("退 料 单"));
    QVERIFY(printed.contains("※叁拾陆元整"));
    // An order no longer in repair takes no parts.
    Sql::exec(t.db(), "UPDATE wx_receive SET wxjd = '竣工'");
    Sql::exec(t.db(), "UPDATE wx_xmtab SET dxwxjd = '竣工'");
    ledger.findChild<QAction *>("tbll")->trigger();
    QCOMPARE(prompt.last(), QString("请选择维修状态为 在修 单据。"));
    QVERIFY(Integrity::problems(t.db()).isEmpty());
}

namespace {
// A requisition (or, with a negative quantity, a return) of one line onto an order.
void requisition(const QSqlDatabase &db, const QString &wxNo, const char *code, const char *name, double qty, double price)
{
    // Always warehouse 1 at cost 10. The sign of qty picks requisition or return, and the line
    // itself carries the magnitude, because returns are stored negative by completeReturn.
    RequisitionLine l;
    l.kfcode = 1;
    l.pjcode = QString::fromUtf8(code);
    l.parea = "国产";
    l.pjname = QString::fromUtf8(name);
    l.llqty = qAbs(qty);
    l.llprice = price;
    l.costprice = 10;
    // A fixed header naming the same customer, plate and 李师傅, so that returns made through this
    // helper match the requisitions made through it.
    const RequisitionHeader h{"2013-05-06 09:00:00", wxNo, "张三", "KH_1", "浙A12345", "李师傅", {}};
    const Completion c = qty > 0 ? Requisitions::complete(db, h, {l}, "管理员") : Requisitions::completeReturn(db, h, {l}, "管理员");
    // A failed QVERIFY2 returns from this helper only. The failure is still recorded against the
    // running test.
    QVERIFY2(c.ok, qPrintable(c.message));
}

// Loads the bill as stored, then sets the tax rate. The default of 0 means the bill carries no
// tax.
SettlementInput billOf(const QSqlDatabase &db, const QString &wxNo, double rate = 0)
{
    SettlementInput in = Settlement::load(db, wxNo);
    in.rate = rate;
    return in;
}
} // namespace

void TestWorkshop::settlementBill()
{
    TestDb t;
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, rk_no) VALUES ('P1', '国产', 1, 50, 10, 'RK1'), "
                      "('P2', '国产', 1, 50, 10, 'RK2')");
    // The labour is 1 × 40 + 0.5 × 40 = 60, which is the whole bill while no parts are on the
    // order.
    const QString a = RepairOrders::complete(t.db(), order(), {item("X1", 1), item("X2", 0.5)}, kNow).number;
    // No requisitions: no parts, labour only (40 + 20).
    SettlementInput in = billOf(t.db(), a);
    QVERIFY(in.parts.isEmpty());
    QCOMPARE(Settlement::bill(in).collect, 60.0);
    // Three lines summing to 100 give 3 at 33.33 (100 at load); a part renamed between its
    // requisition and its return is one line; a part given back in full is gone.
    requisition(t.db(), a, "P1", "机滤", 1, 33.33);
    requisition(t.db(), a, "P1", "机滤", 1, 33.33);
    requisition(t.db(), a, "P1", "机油滤清器", 1, 33.34);
    requisition(t.db(), a, "P2", "空滤", 2, 15);
    requisition(t.db(), a, "P2", "空气滤清器", -2, 15);
    in = billOf(t.db(), a, 0.17);
    // Everything left is one P1 line of 3 at 33.33. Its amount is 100 as loaded, and it carries
    // the name of the latest requisition.
    QCOMPARE(in.parts.size(), 1);
    QCOMPARE(in.parts.first().llqty, 3.0);
    QCOMPARE(in.parts.first().llprice, 33.33);
    QCOMPARE(in.parts.first().lljine, 100.0);
    QCOMPARE(in.parts.first().pjname, QString("机油滤清器"));
    // With a rate of 0.17, the tax is (60 + 100) × 0.17 = 27.2.
    SettlementBill b = Settlement::bill(in);
    QCOMPARE(b.material, 100.0);
    QCOMPARE(b.tax, 27.2); // (60 + 100) × 0.17
    // A discount above the total gives a negative amount to collect; nothing refuses it.
    in.discount = 500;
    // The collected amount is 60 + 100 + 27.2 = 187.2, less the 500 discount.
    QCOMPARE(Settlement::bill(in).collect, 187.2 - 500);
    in.discount = 0;
    // A typed part: checked, costs nothing, touches no stock; a deleted line's cost is not stored.
    SettlementPart typed;
    // The first check, made before llprice, zt and cbe are set, is refused with the message shown.
    // With them set the typed part passes.
    typed.pjcode = "XZ1";
    typed.pjname = "玻璃水";
    typed.parea = "国产";
    typed.llqty = 1;
    QCOMPARE(Settlement::checkTyped(in.parts, typed), QString("编号、产地不能为空。"));
    typed.llprice = 8;
    typed.zt = "XZ";
    typed.cbe = 99;
    QCOMPARE(Settlement::checkTyped(in.parts, typed), QString());
    // A loaded part with only its price changed is still the same part, so it is refused as a
    // duplicate.
    SettlementPart twice = in.parts.first();
    twice.llprice = 1;
    QCOMPARE(Settlement::checkTyped(in.parts, twice), QString("数据重复。"));
    in.parts = {typed};
    // An item without hours stops the settlement before anything is written.
    SettlementInput noHours = in;
    // Item 1 loses its hours, and the settlement stops before anything is written. No charges row
    // exists afterwards.
    noHours.items[1].hoursGiven = false;
    QCOMPARE(Settlement::collect(t.db(), noHours, kNow).message, QString("请输入工时。"));
    QCOMPARE(value("SELECT count(*) FROM wx_expense").toInt(), 0);
    // The loaded parts were replaced by the typed one, so the bill is 60 + 8 = 68, and 68 × 1.17 =
    // 79.56. The typed cost of 99 is not stored, and stock is untouched.
    const double stock = value("SELECT sum(qty) FROM pjkctabx").toDouble();
    QVERIFY(Settlement::collect(t.db(), in, kNow).ok);
    QCOMPARE(value("SELECT cbe FROM wx_expense").toDouble(), 0.0);
    QCOMPARE(value("SELECT llf FROM wx_expense").toDouble(), 8.0);
    QCOMPARE(value("SELECT sjjine FROM wx_expense").toDouble(), 79.56); // (60 + 8) × 1.17
    QCOMPARE(value("SELECT count(*) FROM wx_pjmx WHERE zt = 'XZ' AND wxpjcbe = 0").toInt(), 1);
    QCOMPARE(value("SELECT sum(qty) FROM pjkctabx").toDouble(), stock);
    // Collecting also stamps both items' completion time with kNow.
    QCOMPARE(value("SELECT count(*) FROM wx_xmtab WHERE wxwg_date = ?", {kNow.toString("yyyy-MM-dd HH:mm:ss")}).toInt(), 2);
    // Settled from the loaded lines: the rounded unit price makes the 100 into 99.99.
    const QString c = RepairOrders::complete(t.db(), order(), {item("X1", 1)}, kNow).number;
    // Order c is settled from its loaded lines. The stored part amount is 3 × 33.33 = 99.99 rather
    // than the 100 taken, and its cost is 3 × 10 = 30.
    for (int i = 0; i < 3; ++i)
        requisition(t.db(), c, "P1", "机滤", 1, i < 2 ? 33.33 : 33.34);
    QVERIFY(Settlement::collect(t.db(), billOf(t.db(), c), kNow).ok);
    QCOMPARE(value("SELECT wxpjjine FROM wx_pjmx WHERE wx_no = ?", {c}).toDouble(), 99.99);
    QCOMPARE(value("SELECT wxpjcbe FROM wx_pjmx WHERE wx_no = ?", {c}).toDouble(), 30.0);
    QCOMPARE(value("SELECT llf FROM wx_expense WHERE wx_no = ?", {c}).toDouble(), 99.99);
    const QStringList problems = Integrity::problems(t.db());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestWorkshop::settlementStates_data()
{
    // Each row pairs a command with a starting state. "to" is the wxjd expected afterwards, and
    // "charges" is the highest jszt left in wx_expense, or "-" when none is left.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to"); // empty: refused
    QTest::addColumn<QString>("charges"); // jszt afterwards, "-" none
    const QStringList states = {"在修", "竣工", "待结", "已结", "作废"};
    const QHash<QString, QStringList> allowed = {{"收款", {"在修", "竣工"}}, {"收银", {"在修", "竣工"}}, {"返修", {"在修", "竣工", "待结"}}};
    const QHash<QString, QString> lands = {{"收款", "已结"}, {"收银", "待结"}, {"返修", "在修"}};
    const QHash<QString, QString> charges = {{"收款", "已结"}, {"收银", "未结"}, {"返修", "-"}};
    for (const QString &command : {QString("收款"), QString("收银"), QString("返修")})
        for (const QString &from : states) {
            const bool ok = allowed.value(command).contains(from);
            // Refused: the charges stay as the starting state had them.
            const QString before = from == "待结" ? "未结" : from == "已结" ? "已结" : "-";
            // For example, 返修 from 待结 lands in 在修 with "-", so rework takes away the 未结 charges
            // that the cashier step wrote.
            QTest::newRow(qPrintable(command + " " + from)) << command << from << (ok ? lands.value(command) : QString())
                                                            << (ok ? charges.value(command) : before);
        }
}

void TestWorkshop::settlementStates()
{
    QFETCH(QString, command);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, charges);
    TestDb t;
    const QString wxNo = RepairOrders::complete(t.db(), order(), {item("X1", 1)}, kNow).number;
    // The starting state as the program reaches it.
    if (from == "竣工")
        Sql::exec(t.db(), "UPDATE wx_receive SET wxjd = ?", {from});
    // Each starting state is reached the way the program reaches it: 作废 through voidOrder, 待结
    // through toCashier and 已结 through collect. Only 竣工 is set by SQL, just above.
    if (from == "作废")
        QVERIFY(RepairOrders::voidOrder(t.db(), wxNo, true).ok);
    if (from == "待结")
        QVERIFY(Settlement::toCashier(t.db(), billOf(t.db(), wxNo), kNow).ok);
    if (from == "已结")
        QVERIFY(Settlement::collect(t.db(), billOf(t.db(), wxNo), kNow).ok);
    const SettlementInput in = billOf(t.db(), wxNo);
    // 收款 and 收银 take the loaded bill, while 返修 needs only the order number.
    const Outcome o = command == "收款" ? Settlement::collect(t.db(), in, kNow)
                      : command == "收银" ? Settlement::toCashier(t.db(), in, kNow)
                                          : Settlement::rework(t.db(), wxNo);
    QCOMPARE(o.ok, !to.isEmpty());
    if (!o.ok)
        QCOMPARE(o.message, QString("请选择维修状态为 在修 单据。"));
    // A refused command leaves wxjd at the starting state. Collecting also sets hfbj to 1, and
    // rework puts the item back to 正在修理.
    QCOMPARE(value("SELECT wxjd FROM wx_receive").toString(), to.isEmpty() ? from : to);
    QCOMPARE(value("SELECT coalesce(max(jszt), '-') FROM wx_expense").toString(), charges);
    if (to == "已结")
        QCOMPARE(value("SELECT hfbj FROM wx_receive").toInt(), 1);
    if (to == "在修")
        QCOMPARE(value("SELECT dxwxjd FROM wx_xmtab").toString(), QString("正在修理"));
    QVERIFY(Integrity::problems(t.db()).isEmpty());

    // The race: the order voided on another workstation after the bill was loaded.
    if (command == "收款" && from == "在修") {
        const QString b = RepairOrders::complete(t.db(), order(), {item("X1", 1)}, kNow).number;
        const SettlementInput loaded = billOf(t.db(), b);
        QSqlDatabase other = t.open("other");
        Sql::exec(other, "UPDATE wx_receive SET wxjd = '作废' WHERE wx_no = ?", {b});
        QCOMPARE(Settlement::collect(t.db(), loaded, kNow).message, QString("请选择维修状态为 在修 单据。"));
        QCOMPARE(value("SELECT count(*) FROM wx_expense WHERE wx_no = ?", {b}).toInt(), 0);
    }
}

void TestWorkshop::settlementScreen()
{
    TestDb t;
    ScriptedPrompt prompt;
    Session::instance().currentOperatorNo = "100";
    Session::instance().currentOperatorName = "管理员";
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, rk_no) VALUES ('P1', '国产', 1, 5, 10, 'RK1')");
    // jsxxbz is the default remark that the 结算单 starts with. jsbzbj starts at 0 and is toggled by
    // the screen's checkbox below.
    Sql::exec(t.db(), "UPDATE softsetup SET xtsl = 0, jsxxbz = '质保三个月', jsbzbj = 0");
    const QDateTime now = QDateTime::currentDateTime();
    RepairOrder o = order();
    o.wxDate = now.toString("yyyy-MM-dd HH:mm:ss");
    // Order a has labour of 1 × 40. Order b has 2 × 40 = 80 in labour and 2 × 25 = 50 in parts,
    // and is then finished by SQL.
    const QString a = RepairOrders::complete(t.db(), o, {item("X1", 1)}, now).number;
    const QString b = RepairOrders::complete(t.db(), o, {item("X2", 2)}, now).number;
    requisition(t.db(), b, "P1", "机滤", 2, 25);
    Sql::exec(t.db(), "UPDATE wx_receive SET wxjd = '竣工' WHERE wx_no = ?", {b});
    Sql::exec(t.db(), "UPDATE wx_xmtab SET dxwxjd = '竣工' WHERE wx_no = ?", {b});
    TWX_ywcxFrm ledger;
    // Makes the row of the given order current in the ledger. An order that is not listed leaves
    // the selection as it was.
    const auto select = [&](const QString &wxNo) {
        for (int r = 0; r < ledger.model()->rowCount(); ++r)
            if (ledger.model()->value(r, "wx_no").toString() == wxNo)
                ledger.grid()->setCurrentIndex(ledger.model()->index(r, 0));
    };
    // A finished order is settled too; 收银 passes it to the cashier.
    select(b);
    // 80 labour, 50 parts and 20 typed into edtwjgf give a total of 150 after recalc.
    onNextModal([&](QWidget *m) {
        auto *screen = static_cast<TWX_jsdFrm *>(m);
        QCOMPARE(screen->fee("edtgsf")->value(), 80.0);
        QCOMPARE(screen->fee("edtllf")->value(), 50.0);
        screen->fee("edtwjgf")->setText("20");
        screen->recalc();
        QCOMPARE(screen->fee("edtsjjine")->value(), 150.0);
        // 保存为默认 keeps the remark as the fixed default at once, and lets it go again.
        auto *keep = screen->findChild<QCheckBox *>("chcdefault");
        // The checkbox writes jsbzbj at once, with no save, and locks the remark. A second click
        // frees it again.
        keep->click();
        QCOMPARE(value("SELECT jsbzbj FROM softsetup").toInt(), 1);
        QVERIFY(screen->remark()->isReadOnly());
        keep->click();
        QCOMPARE(value("SELECT jsbzbj FROM softsetup").toInt(), 0);
        QVERIFY(!screen->remark()->isReadOnly());
        // tbsy hands the bill to the cashier, writing 待结 and the 150, and reject then closes the
        // window.
        screen->findChild<QAction *>("tbsy")->trigger();
        screen->reject();
    });
    ledger.findChild<QAction *>("tbjs")->trigger();
    QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {b}).toString(), QString("待结"));
    QCOMPARE(value("SELECT sjjine FROM wx_expense WHERE wx_no = ?", {b}).toDouble(), 150.0);
    // 收款 with the remark as typed on the 结算单; the view shows what was stored.
    select(a);
    // The same sink as before: it records the document name, then the first page's texts.
    QStringList printed;
    DocumentPrinter::setSink([&](const QString &name, const QList<Report::Page> &pages) {
        printed << name;
        for (const Report::PageItem &i : pages.first().items)
            printed << i.text;
    });
    onNextModal([&](QWidget *m) {
        // The remark starts as the stored default. The edited text is what gets printed, while the
        // default stays as it was.
        auto *screen = static_cast<TWX_jsdFrm *>(m);
        QCOMPARE(screen->remark()->toPlainText(), QString("质保三个月"));
        screen->remark()->setPlainText("质保六个月");
        screen->findChild<QAction *>("tbsk")->trigger();
    });
    ledger.findChild<QAction *>("tbjs")->trigger();
    // a is settled at 40, and the print shows that amount in words and the edited remark.
    QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {a}).toString(), QString("已结"));
    QCOMPARE(printed.value(0), QString("结算单"));
    QVERIFY(printed.contains("※肆拾元整"));
    QVERIFY(printed.join('\n').contains("质保六个月"));
    select(a);
    // tbck opens the same class in view mode, under another object name. It shows the stored
    // total, and tbsk is hidden.
    onNextModal([&](QWidget *m) {
        auto *view = static_cast<TWX_jsdFrm *>(m);
        QCOMPARE(view->objectName(), QString("TWX_jsdckFrm"));
        QCOMPARE(view->fee("edtsjjine")->value(), 40.0);
        QVERIFY(!view->findChild<QAction *>("tbsk")->isVisible());
        view->reject();
    });
    ledger.findChild<QAction *>("tbck")->trigger();
    DocumentPrinter::setSink({});
    // A paid order is not settled again.
    select(a);
    // A settled order opens no settlement window. The in-repair message is shown instead.
    ledger.findChild<QAction *>("tbjs")->trigger();
    QCOMPARE(prompt.last(), QString("请选择维修状态为 在修 单据。"));
    QVERIFY(Integrity::problems(t.db()).isEmpty());
}

namespace {
// One race between two workstations: A (the program's connection) loaded the order first, B (a
// second connection) changes it, A writes what its screen holds. Each checks what is stored.
using Race = std::function<void(TestDb &, const QString &wxNo)>;
} // namespace
// Registers the std::function alias with Qt's metatype system, which addColumn<Race> and QFETCH
// need for a data column of that type.
Q_DECLARE_METATYPE(Race)

void TestWorkshop::twoWorkstations_data()
{
    QTest::addColumn<Race>("race");
    // The refusal text for a write whose loaded snapshot no longer matches the stored rows.
    // Dispatch::Result also reports that case through its moved flag.
    const QString moved = Revision::movedMessage;
    using D = Dispatch::Command;
    // The snapshot's own items are passed as the grid, so only the stored side can differ from
    // what the command expects. The later time keeps these writes apart from the completion at
    // kNow.
    const auto dispatch = [](const QSqlDatabase &db, const QString &wxNo, const OrderItems &seen, int current, D c) {
        return Dispatch::run(db, wxNo, seen, seen.items, current, c, kNow.addSecs(600), "管理员");
    };
    // B adds ZZ99 behind A's snapshot, so A's stop is refused as moved and changes nothing.
    // Reloaded, the stop goes through on three items and marks only the current one 停工.
    QTest::newRow("an item added under dispatch") << Race([=](TestDb &t, const QString &wxNo) {
        const OrderItems a = RepairOrders::loaded(t.db(), wxNo);
        const QSqlDatabase b = t.open("b");
        bool found = false;
        const OrderItems bSeen = RepairOrders::loaded(b, wxNo);
        QVERIFY(RepairOrders::completeChange(b, RepairOrders::read(b, wxNo, &found), bSeen, bSeen.items + QList<RepairItem>{item("ZZ99", 1)},
                                             kNow)
                    .ok);
        const Dispatch::Result r = dispatch(t.db(), wxNo, a, 0, D::StopItem);
        QCOMPARE(r.message, moved);
        QVERIFY(r.moved);
        QCOMPARE(value("SELECT count(*) FROM wx_xmtab WHERE xmdm = 'ZZ99'").toInt(), 1);
        QCOMPARE(value("SELECT count(*) FROM wx_del").toInt(), 0);
        QCOMPARE(value("SELECT count(*) FROM wx_xmtab WHERE dxwxjd = '停工'").toInt(), 0);
        // Reloaded, the stop goes through and touches the one item only.
        QVERIFY(dispatch(t.db(), wxNo, RepairOrders::loaded(t.db(), wxNo), 0, D::StopItem).ok);
        QCOMPARE(value("SELECT count(*) FROM wx_xmtab").toInt(), 3);
        QCOMPARE(value("SELECT count(*) FROM wx_xmtab WHERE dxwxjd = '停工'").toInt(), 1);
    });
    // B completes item 1, and A's delete of that item from its older snapshot is refused. Both
    // items stay, and nothing is logged to wx_del.
    QTest::newRow("an item deleted after another completed it") << Race([=](TestDb &t, const QString &wxNo) {
        const OrderItems a = RepairOrders::loaded(t.db(), wxNo);
        const QSqlDatabase b = t.open("b");
        QVERIFY(dispatch(b, wxNo, RepairOrders::loaded(b, wxNo), 1, D::CompleteItem).ok);
        QCOMPARE(dispatch(t.db(), wxNo, a, 1, D::DeleteItem).message, moved);
        QCOMPARE(value("SELECT count(*) FROM wx_xmtab").toInt(), 2);
        QCOMPARE(value("SELECT count(*) FROM wx_del").toInt(), 0);
    });
    // B renames the customer first. A's change would also drop X2, through mid(0, 1), but it is
    // refused whole: the name stays 李四 and both items remain.
    QTest::newRow("an order changed at two screens") << Race([=](TestDb &t, const QString &wxNo) {
        bool found = false;
        RepairOrder o = RepairOrders::read(t.db(), wxNo, &found);
        const OrderItems a = RepairOrders::loaded(t.db(), wxNo);
        const QSqlDatabase b = t.open("b");
        RepairOrder ob = o;
        ob.khmc = "李四";
        const OrderItems bSeen = RepairOrders::loaded(b, wxNo);
        QVERIFY(RepairOrders::completeChange(b, ob, bSeen, bSeen.items, kNow).ok);
        o.khmc = "王五";
        QCOMPARE(RepairOrders::completeChange(t.db(), o, a, a.items.mid(0, 1), kNow).message, moved);
        QCOMPARE(value("SELECT khmc FROM wx_receive").toString(), QString("李四"));
        QCOMPARE(value("SELECT count(*) FROM wx_xmtab").toInt(), 2);
    });
    // A's bill holds one part when B takes five more, so collect is refused and nothing is
    // written. Reloaded, the six parts are billed at 6 × 20 = 120.
    QTest::newRow("parts requisitioned under settlement") << Race([=](TestDb &t, const QString &wxNo) {
        requisition(t.db(), wxNo, "P1", "机滤", 1, 20);
        const SettlementInput a = billOf(t.db(), wxNo);
        requisition(t.open("b"), wxNo, "P1", "机滤", 5, 20);
        QCOMPARE(Settlement::collect(t.db(), a, kNow).message, moved);
        QCOMPARE(value("SELECT count(*) FROM wx_expense").toInt(), 0);
        QCOMPARE(value("SELECT wxjd FROM wx_receive").toString(), QString("在修"));
        // Reloaded: the six parts are billed.
        QVERIFY(Settlement::collect(t.db(), billOf(t.db(), wxNo), kNow).ok);
        QCOMPARE(value("SELECT sl FROM wx_pjmx").toDouble(), 6.0);
        QCOMPARE(value("SELECT llf FROM wx_expense").toDouble(), 120.0);
    });
    // A return made by B after A loaded the bill makes toCashier refuse it, and no charges row is
    // written.
    QTest::newRow("parts returned under settlement") << Race([=](TestDb &t, const QString &wxNo) {
        requisition(t.db(), wxNo, "P1", "机滤", 3, 20);
        const SettlementInput a = billOf(t.db(), wxNo);
        requisition(t.open("b"), wxNo, "P1", "机滤", -3, 20);
        QCOMPARE(Settlement::toCashier(t.db(), a, kNow).message, moved);
        QCOMPARE(value("SELECT count(*) FROM wx_expense").toInt(), 0);
    });
    // Item states are part of what the settlement compares: a stop made by B after the bill was
    // loaded makes A's collect refuse.
    QTest::newRow("items dispatched under settlement") << Race([=](TestDb &t, const QString &wxNo) {
        const SettlementInput a = billOf(t.db(), wxNo);
        const QSqlDatabase b = t.open("b");
        QVERIFY(dispatch(b, wxNo, RepairOrders::loaded(b, wxNo), 0, D::StopItem).ok);
        QCOMPARE(Settlement::collect(t.db(), a, kNow).message, moved);
        QCOMPARE(value("SELECT count(*) FROM wx_expense").toInt(), 0);
    });
    // Once B has settled the order, A's DispatchAll is refused with the generic failure rather
    // than the moved message, because the order is no longer in repair, and it stays 已结.
    QTest::newRow("settled under dispatch") << Race([=](TestDb &t, const QString &wxNo) {
        const OrderItems a = RepairOrders::loaded(t.db(), wxNo);
        const QSqlDatabase b = t.open("b");
        QVERIFY(Settlement::collect(b, billOf(b, wxNo), kNow).ok);
        QCOMPARE(dispatch(t.db(), wxNo, a, 0, D::DispatchAll).message, QString("提交失败。"));
        QCOMPARE(value("SELECT wxjd FROM wx_receive").toString(), QString("已结"));
    });
}

void TestWorkshop::twoWorkstations()
{
    QFETCH(Race, race);
    TestDb t;
    // Shared setup for every race: stock for the requisition rows, and one order with items X1 and
    // X2. After the race, Integrity must find nothing wrong.
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, rk_no) VALUES ('P1', '国产', 1, 50, 10, 'RK1')");
    const Completion c = RepairOrders::complete(t.db(), order(), {item("X1", 1), item("X2", 1)}, kNow);
    QVERIFY(c.ok);
    race(t, c.number);
    const QStringList problems = Integrity::problems(t.db());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestWorkshop::itemStatesFinishTheOrder()
{
    // Item 1 completed, then dispatched again: it is work in progress, and completing item 2
    // leaves the order open; completing item 1 again finishes it.
    TestDb t;
    // The run lambda reloads the snapshot before each command, so no command here is refused as
    // moved.
    const QString wxNo = RepairOrders::complete(t.db(), order(), {item("X1", 1), item("X2", 1)}, kNow).number;
    using D = Dispatch::Command;
    const auto run = [&](int current, D c) {
        const OrderItems seen = RepairOrders::loaded(t.db(), wxNo);
        return Dispatch::run(t.db(), wxNo, seen, seen.items, current, c, kNow.addSecs(60), "管理员");
    };
    QVERIFY(run(0, D::CompleteItem).ok);
    // Dispatching a completed item again puts it back to 正在修理 and empties its completion time
    // wgDate. Completing X2 then leaves the order 在修, and only completing X1 again finishes it.
    const Dispatch::Result again = run(0, D::DispatchItem);
    QVERIFY(again.ok);
    QCOMPARE(again.stored.items.at(0).state, QString("正在修理"));
    QVERIFY(again.stored.items.at(0).wgDate.isEmpty());
    QVERIFY(!run(1, D::CompleteItem).orderFinished);
    QCOMPARE(value("SELECT wxjd FROM wx_receive").toString(), QString("在修"));
    QVERIFY(run(0, D::CompleteItem).orderFinished);
    QCOMPARE(value("SELECT wxjd FROM wx_receive").toString(), QString("竣工"));
}

void TestWorkshop::settlementShowsWhatWasStored()
{
    // Three requisitions summing to 100 are billed at 3 × 33.33: after 收款 the window shows the
    // 99.99 stored and printed, not the 100 it loaded; after 收银 the discount as stored, and
    // nothing more to settle.
    TestDb t;
    // With xtsl 0 as set here, the expected totals below are labour plus parts only.
    ScriptedPrompt prompt;
    Session::instance().currentOperatorNo = "100";
    Sql::exec(t.db(), "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty, costprice, rk_no) VALUES ('P1', '国产', 1, 50, 10, 'RK1')");
    Sql::exec(t.db(), "UPDATE softsetup SET xtsl = 0");
    const QString a = RepairOrders::complete(t.db(), order(), {item("X1", 1)}, kNow).number;
    for (int i = 0; i < 3; ++i)
        requisition(t.db(), a, "P1", "机滤", 1, i < 2 ? 33.33 : 33.34);
    // Every requisition line gets a unit, so the print check can tell that no unit is printed on a
    // part's row.
    Sql::exec(t.db(), "UPDATE pjllmx SET units = '个'");
    prompt.answer(Prompt::Accepted); // 确定收款吗吗？
    prompt.answer(Prompt::Rejected); // 是否打印?
    // The settlement window is built directly in Settle mode for a, without the ledger. It shows
    // the 100 loaded before collect.
    TWX_jsdFrm collect(TWX_jsdFrm::Mode::Settle, a);
    QCOMPARE(collect.fee("edtllf")->value(), 100.0);
    collect.collect();
    QVERIFY(collect.completed());
    // After collect the window shows the stored 99.99, that is 3 × 33.33, and the total 40 + 99.99
    // = 139.99.
    QCOMPARE(collect.fee("edtllf")->value(), value("SELECT llf FROM wx_expense").toDouble());
    QCOMPARE(collect.fee("edtllf")->value(), 99.99);
    QCOMPARE(collect.fee("edtsjjine")->value(), 139.99);
    // The slip: money with two decimals, no unit under 维修工 on a part's row.
    QStringList printed;
    // This sink keeps only the page texts. It is set back to empty right after the print, because
    // it holds a reference to the local list.
    DocumentPrinter::setSink([&](const QString &, const QList<Report::Page> &pages) {
        for (const Report::PageItem &i : pages.first().items)
            printed << i.text;
    });
    collect.print();
    DocumentPrinter::setSink({});
    QVERIFY2(printed.contains("工时费：40.00") && printed.contains("材料费：99.99"), qPrintable(printed.join('|')));
    QVERIFY(!printed.contains("个"));
    const QString b = RepairOrders::complete(t.db(), order(), {item("X1", 1)}, kNow).number;
    TWX_jsdFrm cashier(TWX_jsdFrm::Mode::Settle, b);
    // Order b has 40 of labour. A discount of 5 gives 35, and after toCashier the window keeps
    // that stored discount, read-only, with tbsk disabled, so nothing more can be settled from it.
    cashier.fee("edtyhjine")->setText("5");
    cashier.recalc();
    cashier.toCashier();
    QCOMPARE(value("SELECT wxjd FROM wx_receive WHERE wx_no = ?", {b}).toString(), QString("待结"));
    QCOMPARE(cashier.fee("edtyhjine")->value(), 5.0);
    QCOMPARE(cashier.fee("edtsjjine")->value(), 35.0);
    QVERIFY(!cashier.findChild<QAction *>("tbsk")->isEnabled());
    QVERIFY(cashier.fee("edtyhjine")->isReadOnly());
}

void TestWorkshop::repairOrderKeepsWhatWasEntered()
{
    // Nothing entered: 退出制单 closes at once. A plate typed: it asks, and No keeps the screen.
    // Insert in the item grid opens the labour item picker.
    TestDb t;
    // A new order screen is shown so that it can become the active window for the key press below.
    ScriptedPrompt prompt;
    TWX_wxdFrm screen(TWX_wxdFrm::Mode::New, {}, {});
    screen.show();
    screen.edit("cpcode")->setText("浙A1");
    // A typed plate counts as entered data, so exiting asks first. The queued Rejected keeps the
    // screen open.
    prompt.answer(Prompt::Rejected);
    screen.findChild<QAction *>("tbexit")->trigger();
    QCOMPARE(prompt.last(), QString("维修单尚未保存，确定退出吗？"));
    QVERIFY(screen.isVisible());
    bool picker = false;
    // The callback records whether the modal that opened is the labour item picker, then rejects
    // it, so the key press returns.
    onNextModal([&picker](QWidget *m) {
        picker = m->objectName() == "TWX_wxxmlbFrm";
        static_cast<QDialog *>(m)->reject();
    });
    // Key events reach the grid only when the window is active and the grid has focus, so both are
    // arranged before Insert is sent.
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.itemGrid()->setFocus();
    QTest::keyClick(screen.itemGrid(), Qt::Key_Insert);
    QVERIFY(picker);
    // After 单据取消 the order is empty again, so exiting asks nothing and the screen closes.
    screen.findChild<QAction *>("tbcancel")->trigger(); // 单据取消: a new, empty order
    prompt.clear();
    screen.findChild<QAction *>("tbexit")->trigger();
    QVERIFY(prompt.texts().isEmpty());
    QVERIFY(!screen.isVisible());
}

GARAGE_TEST_MAIN(TestWorkshop)
#include "tst_workshop.moc"
