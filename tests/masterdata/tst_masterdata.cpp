/*
 * Tests the master-data layer: employees, lookup lists, warehouses with price bands, customers and
 * suppliers, parts and vehicles. Each area is tested first through its static add, modify and
 * remove calls, then through its screens. Each test opens its own TestDb. The calls return an
 * outcome whose ok and message are compared, and the count helper reads the resulting rows back.
 * Screen tests find widgets by object name and register an onNextModal callback before the action
 * that opens a modal editor. ScriptedPrompt records every message shown and gives scripted answers
 * to questions.
 */
#include "core/connection.h"
#include "masterdata/employees.h"
#include "masterdata/lookuplists.h"
#include "masterdata/parties.h"
#include "masterdata/parts.h"
#include "masterdata/ui/partscreens.h"
#include "masterdata/ui/partyscreens.h"
#include "widgets/shellopen.h"
#include "core/settings.h"
#include "masterdata/ui/employeescreens.h"
#include "masterdata/ui/lookupdialogs.h"
#include "masterdata/vehicles.h"
#include "masterdata/ui/vehiclescreens.h"
#include "masterdata/warehouses.h"
#include "support/scriptedprompt.h"
#include "support/modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// Reads the first value of the query's first row through Connection::database() and converts it
// with toInt(), so a null result reads as 0. It is also used on plain SELECT kfcode queries, where
// it returns the code rather than a count. Its checks assume TestDb's database is the one
// Connection::database() returns.
int count(const QString &sql, const QVariantList &params = {})
{
    return Sql::value(Connection::database(), sql, params, 0).toInt();
}

// Builds one price band of a warehouse: the name as UTF-8, the range start and end, and the rate
// taken from retail, 0.3 when omitted. Only the modify check passes another rate, 0.5, to mark the
// one band that was edited.
WarehouseBand band(const char *name, double from, double to, double retail = 0.3)
{
    WarehouseBand b;
    b.kfname = QString::fromUtf8(name);
    b.ks_je = from;
    b.js_je = to;
    b.xsjjv = retail;
    return b;
}
} // namespace

// Each private slot is one test, run in declaration order. lookupLists_data feeds lookupLists one
// row at a time. Every test opens its own TestDb, which the expected counts show starts empty each
// time.
class TestMasterData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void employeeNumbers();
    void employeeEditorModes();
    void lookupLists_data();
    void lookupLists();
    void lookupDialogKeepsFieldsRight();
    void warehouseBands();
    void warehouseDialog();
    void partiesCodedAndSearched();
    void partyDeleteAndChat();
    void partsCatalog();
    void partEditorHandsThePartBack();
    void vehicles();
    void vehicleScreens();
};

void TestMasterData::employeeNumbers()
{
    TestDb t;
    const QSqlDatabase db = t.db();
    // On an empty table the first proposed number is 1001. Each of the three adds below takes
    // nextNumber at that moment, giving 1001, 1002 and 1003.
    QCOMPARE(Employees::nextNumber(db), 1001);
    // An empty code is refused before anything is written, with a message naming both required
    // fields.
    QCOMPARE(Employees::add(db, {"", "张三"}).message, QString("编号，姓名不能为空。"));
    for (const char *name : {"张三", "李四", "王五"})
        QVERIFY(Employees::add(db, {QString::number(Employees::nextNumber(db)), QString::fromUtf8(name), "男"}).ok);
    QCOMPARE(count("SELECT max(rycode) FROM employee"), 1003);
    // A duplicate code is refused whatever the name.
    QCOMPARE(Employees::add(db, {"1002", "重复"}).message, QString("编号重复。"));
    QVERIFY(Employees::remove(db, 1003).ok);
    // With 1003 gone the highest code is 1002, so the proposal drops back to 1002 + 1 = 1003:
    // numbers follow the highest code still stored, not a counter.
    QCOMPARE(Employees::nextNumber(db), 1003);
    QVERIFY(Employees::remove(db, 1001).ok);
    QCOMPARE(Employees::nextNumber(db), 1003); // never reuses a number below the highest
    // Modifying a code that no longer exists fails instead of inserting it.
    QCOMPARE(Employees::modify(db, {"1001", "已删除"}).message, QString("修改失败。"));
    // Fields are positional: code, name, sex, three left blank, then team and duty (checked below
    // as team and ryduty), and a last blank one.
    QVERIFY(Employees::modify(db, {"1002", "李四", "女", "", "", "", "二组", "技师", ""}).ok);
    QCOMPARE(count("SELECT count(*) FROM employee WHERE rycode = 1002 AND team = '二组' AND ryduty = '技师'"), 1);
}

void TestMasterData::employeeEditorModes()
{
    TestDb t;
    ScriptedPrompt prompt;
    TJB_ygFrm list;
    // The grid is found by object name. The tester checks every change signal of its model for
    // consistency while rows are added and removed.
    auto *grid = list.findChild<QTableView *>("DBGrid1");
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(list.findChild<QLabel *>("status")->text(), QString("员工记录数：0 条。"));

    // Add: the editor proposes 1001, then 1002, and stays open.
    onNextModal([](QWidget *m) {
        auto *code = m->findChild<QLineEdit *>("edtcode");
        QCOMPARE(code->text(), QString("1001"));
        // The code is proposed, not typed: it is read-only in add mode.
        QVERIFY(code->isReadOnly());
        m->findChild<QLineEdit *>("edtname")->setText("张三");
        m->findChild<QLineEdit *>("edtteam")->setText("一组");
        // Saving in add mode keeps the dialog open and resets it for the next record, so the code
        // moves on to 1002 and the name is cleared.
        m->findChild<QPushButton *>("btnok")->click();
        QCOMPARE(code->text(), QString("1002"));
        QCOMPARE(m->findChild<QLineEdit *>("edtname")->text(), QString());
        m->findChild<QPushButton *>("btnok")->click(); // no name
        // The editor does not close itself in add mode, so the callback rejects it to let
        // trigger() return.
        static_cast<QDialog *>(m)->reject();
    });
    list.findChild<QAction *>("tbadd")->trigger();
    // Only the first save reached the table; the second, with no name, was refused with the prompt
    // checked next.
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(prompt.last(), QString("编号，姓名不能为空。"));
    QCOMPARE(list.findChild<QLabel *>("status")->text(), QString("员工记录数：1 条。"));

    // Modify closes after saving; the number cannot change.
    onNextModal([](QWidget *m) {
        // In modify mode the same button reads 修改 and the fields are filled from the current
        // record. One click saves and closes the dialog, so no reject is needed.
        QCOMPARE(m->findChild<QPushButton *>("btnok")->text(), QString("修改"));
        QCOMPARE(m->findChild<QLineEdit *>("edtteam")->text(), QString("一组"));
        m->findChild<QComboBox *>("cbsex")->setCurrentText("女");
        m->findChild<QPushButton *>("btnok")->click();
    });
    list.findChild<QAction *>("tbedit")->trigger();
    QCOMPARE(count("SELECT count(*) FROM employee WHERE rycode = 1001 AND rysex = '女'"), 1);

    // View shows without a button.
    onNextModal([](QWidget *m) {
        // View mode hides the save button and makes the fields read-only, so rejecting is the only
        // way out.
        QVERIFY(m->findChild<QPushButton *>("btnok")->isHidden());
        QVERIFY(m->findChild<QLineEdit *>("edtname")->isReadOnly());
        static_cast<QDialog *>(m)->reject();
    });
    list.findChild<QAction *>("tbview")->trigger();

    // The scripted answer makes the delete confirmation accept, so the row goes and the status
    // falls back to zero.
    prompt.answer(Prompt::Accepted);
    list.findChild<QAction *>("tbdel")->trigger();
    QCOMPARE(prompt.last(), QString("确定删除当前记录吗？"));
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(list.findChild<QLabel *>("status")->text(), QString("员工记录数：0 条。"));
}

void TestMasterData::lookupLists_data()
{
    // Each row names a lookup dialog and gives a valid record, a record that must fail the empty
    // check, and a key that must count as a duplicate of the first value.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("empty");
    QTest::addColumn<QString>("duplicateKey");
    // Keys are compared trimmed: brands treats a single space as an empty name and the padded key
    // as a duplicate, and origins does the same with a leading space.
    QTest::newRow("brands") << "TJB_ppFrm" << QStringList{"丰田", "日系"} << QStringList{" ", ""} << " 丰田 ";
    QTest::newRow("series") << "TJB_chexiFrm" << QStringList{"卡罗拉", ""} << QStringList{"", "x"} << "卡罗拉";
    QTest::newRow("models") << "TJB_chexingFrm" << QStringList{"1.6L", ""} << QStringList{"", ""} << "1.6L";
    QTest::newRow("origins") << "TJB_cdFrm" << QStringList{"国产", "备注"} << QStringList{"", "备注"} << " 国产";
    QTest::newRow("labour standards") << "TJB_gssfFrm" << QStringList{"标准一", "80"} << QStringList{"", "80"} << "标准一";
    QTest::newRow("order categories") << "TJB_wxdflFrm" << QStringList{"01", "保养"} << QStringList{"02", ""} << "01";
    QTest::newRow("business categories") << "TJB_ywflFrm" << QStringList{"01", "索赔"} << QStringList{"", "x"} << "01";
    // Records have as many values as the list has fields: two for most, three for labour items and
    // invoice types, five for discounts.
    QTest::newRow("labour items") << "TJB_wxxmFrm" << QStringList{"X1", "更换机油", "0.5"} << QStringList{"X2", "", "1"} << "X1";
    QTest::newRow("invoice types") << "TJB_fplxFrm" << QStringList{"增值税票", "0.17", "17%"} << QStringList{"", "0", ""} << "增值税票";
    QTest::newRow("settlement methods") << "TJB_jsfsFrm" << QStringList{"现金", ""} << QStringList{"", ""} << "现金";
    QTest::newRow("discounts") << "TJB_yhglFrm" << QStringList{"1", "九折", "比例", "0.1", ""}
                               << QStringList{"2", "满减", "固定值", "0", ""} << "1";
}

void TestMasterData::lookupLists()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, values);
    QFETCH(QStringList, empty);
    QFETCH(QString, duplicateKey);
    TestDb t;
    // The definition is looked up by dialog name. It carries the table and every message the
    // checks below compare against.
    const LookupList *list = LookupLists::find(dialog);
    QVERIFY(list);
    const QString countSql = "SELECT count(*) FROM " + list->table;

    QVERIFY(LookupLists::add(t.db(), *list, values).ok);
    QCOMPARE(count(countSql), 1);
    // A record failing the empty check returns the list's own message and icon and writes nothing.
    const LookupOutcome missing = LookupLists::add(t.db(), *list, empty);
    QCOMPARE(missing.message, list->emptyMessage);
    QCOMPARE(missing.icon, list->emptyIcon);
    QStringList again = values;
    again[0] = duplicateKey;
    // Only the key is changed, to its padded or repeated form. The count staying at one shows the
    // duplicate was not written.
    const LookupOutcome duplicate = LookupLists::add(t.db(), *list, again);
    QCOMPARE(duplicate.message, list->duplicateMessage);
    QCOMPARE(count(countSql), 1);

    QVERIFY(LookupLists::remove(t.db(), *list, values.first()).ok);
    QCOMPARE(count(countSql), 0);
    // The same key is removed a second time. Lists with a notFoundMessage report failure with it;
    // lists without one treat the second remove as success with an empty message.
    const LookupOutcome gone = LookupLists::remove(t.db(), *list, values.first());
    QCOMPARE(gone.ok, list->notFoundMessage.isEmpty());
    QCOMPARE(gone.message, list->notFoundMessage);
}

void TestMasterData::lookupDialogKeepsFieldsRight()
{
    TestDb t;
    ScriptedPrompt prompt;
    // fields() returns the dialog's editors in list order. For labour items the third one starts
    // at 0.
    LookupDialog items(*LookupLists::find("TJB_wxxmFrm"));
    QCOMPARE(static_cast<QLineEdit *>(items.fields().at(2))->text(), QString("0"));
    static_cast<QLineEdit *>(items.fields().at(0))->setText("X1");
    static_cast<QLineEdit *>(items.fields().at(1))->setText("更换机油滤清器");
    static_cast<QLineEdit *>(items.fields().at(2))->setText("0.5");
    QTest::keyClick(items.fields().at(2), Qt::Key_Return); // Enter in the last field adds
    // The add also stores the initials of the name in xmpy and the third value as the number
    // man_haur. Afterwards the key field is cleared for the next entry.
    QCOMPARE(count("SELECT count(*) FROM wxxm WHERE xmdm = 'X1' AND xmpy = 'GHJYLQQ' AND man_haur = 0.5"), 1);
    QCOMPARE(static_cast<QLineEdit *>(items.fields().at(0))->text(), QString());

    LookupDialog invoices(*LookupLists::find("TJB_fplxFrm"));
    static_cast<QLineEdit *>(invoices.fields().at(0))->setText("普通发票");
    static_cast<QLineEdit *>(invoices.fields().at(2))->setText("手写");
    // The second field is never touched, yet after the add it reads 0, while the remark typed into
    // the third field is kept.
    invoices.add();
    QCOMPARE(static_cast<QLineEdit *>(invoices.fields().at(1))->text(), QString("0"));
    QCOMPARE(static_cast<QLineEdit *>(invoices.fields().at(2))->text(), QString("手写")); // the remark stays

    LookupDialog discounts(*LookupLists::find("TJB_yhglFrm"));
    // The discount dialog's help button explains the discount kinds through the prompt; only its
    // opening sentence is checked.
    discounts.findChild<QPushButton *>("btnhelp")->click();
    QVERIFY(prompt.last().startsWith("说明：比例是结款金额按设置的比例进行打折优惠。"));
}

void TestMasterData::warehouseBands()
{
    TestDb t;
    const QSqlDatabase db = t.db();
    // Two bands of one name share a single warehouse code. Ranges that only meet at 100 do not
    // overlap.
    QVERIFY(Warehouses::add(db, band("总库", 0, 100)).ok);
    QVERIFY(Warehouses::add(db, band("总库", 100, 999999)).ok);
    QCOMPARE(count("SELECT count(DISTINCT kfcode) FROM depot WHERE kfname = '总库'"), 1);
    // An identical band is refused as a full duplicate, with its own message rather than the
    // overlap one.
    QCOMPARE(Warehouses::add(db, band("总库", 0, 100)).message, QString("仓库设置完全重复，请重新设置。"));
    // 50–200 runs into both stored ranges. An empty name and a start above the end, checked next,
    // share one message.
    QCOMPARE(Warehouses::add(db, band("总库", 50, 200)).message, QString("价格区间与已有区间重叠，请重新设置。"));
    QCOMPARE(Warehouses::add(db, band("", 0, 1)).message, QString("名称不能为空，起始金额不能大于截止金额。"));
    QCOMPARE(Warehouses::add(db, band("分库", 10, 1)).message, QString("名称不能为空，起始金额不能大于截止金额。"));

    // A new warehouse after a band was added to an older one still gets a code of its own.
    QVERIFY(Warehouses::add(db, band("分库", 0, 999999)).ok);
    QVERIFY(Warehouses::add(db, band("三库", 0, 999999)).ok);
    // count returns the code itself here: 分库 gets 2 and 三库 gets 3, the highest code plus one,
    // although 总库 already holds two rows.
    QCOMPARE(count("SELECT kfcode FROM depot WHERE kfname = '分库'"), 2);
    QCOMPARE(count("SELECT kfcode FROM depot WHERE kfname = '三库'"), 3);
    // A row with a negative code leaves the next code at 3 + 1 = 4, and the unknown name is
    // reported as new.
    Sql::exec(db, "INSERT INTO depot (kfcode, kfname, ks_je, js_je) VALUES (-1, '保留', 0, 0)");
    bool exists = false;
    QCOMPARE(Warehouses::codeForName(db, "四库", &exists), 4);
    QVERIFY(!exists);

    // Renaming one band renames the warehouse; another warehouse's name is refused.
    QVERIFY(Warehouses::modify(db, 1, 100, band("中心库", 100, 999999, 0.5)).ok);
    QCOMPARE(count("SELECT count(*) FROM depot WHERE kfcode = 1 AND kfname = '中心库'"), 2);
    QCOMPARE(count("SELECT count(*) FROM depot WHERE kfcode = 1 AND xsjjv = 0.5"), 1);
    // Renaming to another warehouse's name is refused. 0–150 is refused because it runs into the
    // same warehouse's band from 100.
    QCOMPARE(Warehouses::modify(db, 1, 0, band("分库", 0, 100)).message, QString("存在同名仓库，请正确设置价格区间。"));
    QCOMPARE(Warehouses::modify(db, 1, 0, band("中心库", 0, 150)).message, QString("价格区间与已有区间重叠，请重新设置。"));

    // Stock keeps a warehouse; stock rows at 0 do not.
    Sql::exec(db, "INSERT INTO pjkctabx (pjcode, parea, kfcode, qty) VALUES ('P1', '国产', 2, 3), ('P2', '国产', 3, 0)");
    QCOMPARE(Warehouses::remove(db, 2, 0).message, QString("存在库存，不能删除。"));
    QVERIFY(Warehouses::remove(db, 3, 0).ok);
    QCOMPARE(Warehouses::names(db).size(), 2);
}

void TestMasterData::warehouseDialog()
{
    TestDb t;
    ScriptedPrompt prompt;
    QVERIFY(Warehouses::add(t.db(), band("总库", 0, 999999)).ok);
    TJB_ckFrm dialog;
    auto *name = dialog.findChild<QLineEdit *>("edtname");
    // A new band's end amount defaults to 999999.
    QCOMPARE(dialog.findChild<QLineEdit *>("edtend")->text(), QString("999999"));
    name->setText("总库");
    // nameLeft does what leaving the name field does. An existing name warns and shows that
    // warehouse's code; a new name gets the next code, 2.
    dialog.nameLeft();
    QCOMPARE(prompt.last(), QString("存在同名仓库，请正确设置价格区间。"));
    QCOMPARE(dialog.findChild<QLineEdit *>("edtcode")->text(), QString("1"));
    name->setText("新库");
    dialog.nameLeft();
    QCOMPARE(dialog.findChild<QLineEdit *>("edtcode")->text(), QString("2"));
    // Adding the band for the new name makes the second grid row.
    dialog.addBand();
    QCOMPARE(dialog.findChild<QTableView *>("DBGrid1")->model()->rowCount(), 2);

    dialog.findChild<QTableView *>("DBGrid1")->selectRow(0);
    // Modify mode shows the confirm button. Confirming saves the renamed band and hides the button
    // again.
    dialog.startModify();
    QVERIFY(!dialog.findChild<QPushButton *>("btnconfirm")->isHidden());
    name->setText("总仓");
    dialog.confirmModify();
    QCOMPARE(count("SELECT count(*) FROM depot WHERE kfcode = 1 AND kfname = '总仓'"), 1);
    QVERIFY(dialog.findChild<QPushButton *>("btnconfirm")->isHidden());

    // Rejecting the confirmation keeps both rows. The prompt ends with the question after a blank
    // line.
    prompt.answer(Prompt::Rejected);
    dialog.findChild<QTableView *>("DBGrid1")->selectRow(1);
    dialog.removeCurrent();
    QVERIFY(prompt.last().endsWith("\n\n确定删除吗？"));
    QCOMPARE(count("SELECT count(*) FROM depot"), 2);
}

void TestMasterData::partiesCodedAndSearched()
{
    TestDb t;
    const QDateTime now(QDate(2013, 5, 6), QTime(7, 8, 9));
    const PartyKind &kh = Parties::customers();
    // Codes are the kind's prefix followed by the given time as digits down to the second, so two
    // codes made in the same second are equal.
    QCOMPARE(Parties::newCode(kh, now), QString("KH_20130506070809"));
    QCOMPARE(Parties::newCode(Parties::suppliers(), now), QString("GYS_20130506070809"));
    // The name is stored trimmed; its pinyin initials become ZS below.
    QVERIFY(Parties::add(t.db(), kh, {{"khcode", Parties::newCode(kh, now)}, {"khmc", " 张三 "}, {"lxr1", "老张"}}).ok);
    // A second customer in the same second gets the same code and is refused.
    QCOMPARE(Parties::add(t.db(), kh, {{"khcode", Parties::newCode(kh, now)}, {"khmc", "张三丰"}}).message, QString("编号重复。"));
    // A name made only of spaces counts as empty.
    QCOMPARE(Parties::add(t.db(), kh, {{"khcode", "KH_x"}, {"khmc", " "}}).message, QString("编号，名称不能为空。"));
    QVERIFY(Parties::add(t.db(), kh, {{"khcode", "KH_2"}, {"khmc", "李四"}}).ok);
    QCOMPARE(Sql::value(t.db(), "SELECT khpinyin FROM khinfo WHERE khcode = 'KH_20130506070809'").toString(), QString("ZS"));
    // New customers start with a zero balance.
    QCOMPARE(count("SELECT count(*) FROM khinfo WHERE khysk = 0"), 2);

    TJB_khFrm list;
    // The list filters as the name field changes, matching the name or the pinyin initials in
    // either case.
    QCOMPARE(list.model()->rowCount(), 2);
    list.findChild<QLineEdit *>("edtname")->setText("zs"); // by pinyin initials, any case
    QTRY_COMPARE(list.model()->rowCount(), 1);              // once the typing has paused
    list.findChild<QLineEdit *>("edtname")->setText("四");
    QTest::keyClick(list.findChild<QLineEdit *>("edtname"), Qt::Key_Return); // at once
    QCOMPARE(list.model()->rowCount(), 1);
    QCOMPARE(list.model()->value(0, "khmc").toString(), QString("李四"));
    list.findChild<QLineEdit *>("edtname")->clear();
    // The contact filter matches part of lxr1.
    list.findChild<QLineEdit *>("edtcontact")->setText("老");
    QCOMPARE(list.model()->rowCount(), 1);

    // Modifying a name recomputes its pinyin. Modifying a code that is not stored fails.
    QVERIFY(Parties::modify(t.db(), kh, {{"khcode", "KH_2"}, {"khmc", "王五"}}).ok);
    QCOMPARE(Sql::value(t.db(), "SELECT khpinyin FROM khinfo WHERE khcode = 'KH_2'").toString(), QString("WW"));
    QCOMPARE(Parties::modify(t.db(), kh, {{"khcode", "KH_gone"}, {"khmc", "无"}}).message, QString("修改失败。"));
}

void TestMasterData::partyDeleteAndChat()
{
    TestDb t;
    ScriptedPrompt prompt;
    const PartyKind &gys = Parties::suppliers();
    // The QQ number is stored with its padding; it is trimmed only when a link is built. ywlx is
    // set to one of the combo's items.
    QVERIFY(Parties::add(t.db(), gys, {{"gcode", "GYS_1"}, {"gname", "配件商行"}, {"qqcode", " 12345 "}, {"ywlx", "存在"}}).ok);
    QVERIFY(Parties::add(t.db(), gys, {{"gcode", "GYS_2"}, {"gname", "轮胎店"}, {"qqcode", "12a45"}}).ok);
    Sql::exec(t.db(), "UPDATE gysinfo SET gysyfk = 10 WHERE gcode = 'GYS_1'");
    // A supplier with money owed (gysyfk 10) cannot be removed; the other one can.
    QCOMPARE(Parties::remove(t.db(), gys, "GYS_1").message, QString("存在未结款项，不能删除。"));
    QVERIFY(Parties::remove(t.db(), gys, "GYS_2").ok);

    // chatLink accepts only digits after trimming: four and thirteen digits are refused, five are
    // accepted, and a refused number yields an empty link.
    QCOMPARE(Parties::chatLink("1234"), QString());
    QCOMPARE(Parties::chatLink("1234567890123"), QString());
    QCOMPARE(Parties::chatLink("1234a"), QString());
    QCOMPARE(Parties::chatLink(" 12345 "), AppSettings::chatLinkPrefix() + "12345");

    QStringList opened;
    // The hook receives links instead of the shell, records them and reports success.
    ShellOpen::setHook([&](const QString &link) {
        opened << link;
        return true;
    });
    // A stored 业务联系 that matches neither item selects none, and saving keeps it.
    Sql::exec(t.db(), "UPDATE gysinfo SET ywlx = '暂停' WHERE gcode = 'GYS_1'");
    {
        PartyEditor editor(gys, RecordEditor::Mode::Modify);
        editor.setValues(Parties::read(t.db(), gys, "GYS_1"));
        // A stored value matching no item leaves the combo at -1. values() still returns the
        // stored text, so saving writes it back unchanged.
        QCOMPARE(editor.findChild<QComboBox *>("edtywlx")->currentIndex(), -1);
        QVERIFY(Parties::modify(t.db(), gys, editor.values()).ok);
        QCOMPARE(Sql::value(t.db(), "SELECT ywlx FROM gysinfo WHERE gcode = 'GYS_1'").toString(), QString("暂停"));
        PartyEditor fresh(gys, RecordEditor::Mode::Add);
        // An add editor starts on 存在.
        QCOMPARE(fresh.findChild<QComboBox *>("edtywlx")->currentText(), QString("存在"));
    }
    TJB_gysFrm list;
    // Only GYS_1 is left, so row 0 is its record and chat opens its trimmed number.
    list.grid()->selectRow(0);
    list.chat();
    QCOMPARE(opened, QStringList{AppSettings::chatLinkPrefix() + "12345"});
    // Once the number is no longer all digits, chat refuses through the prompt and opens nothing.
    Sql::exec(t.db(), "UPDATE gysinfo SET qqcode = '12345&x=1'");
    list.refresh();
    list.chat();
    QCOMPARE(prompt.last(), QString("QQ号不存在。"));
    QCOMPARE(opened.size(), 1);
    // The hook is cleared so later tests no longer record links here.
    ShellOpen::setHook({});
}

void TestMasterData::partsCatalog()
{
    TestDb t;
    ScriptedPrompt prompt;
    // Prices and flags go in as strings; useys 是 marks a part in use.
    QVariantMap part = {{"pjcode", "0123"}, {"pjname", "机油滤清器"}, {"parea", "国产"}, {"costprice", "10"},
                        {"useys", "是"}, {"units", "个"}, {"wdprice", "12.5"}};
    QVERIFY(Parties::customers().table == "khinfo");
    QVERIFY(Parts::add(t.db(), part).ok);
    QVariantMap again = part;
    again["costprice"] = "12";
    QCOMPARE(Parts::add(t.db(), again).message, QString("配件资料重复。")); // ordinary mode: code + origin
    // pjdatasetup 1 switches to cost-lot mode, where the cost price joins code and origin in the
    // key.
    Sql::exec(t.db(), "UPDATE softsetup SET pjdatasetup = 1");
    QVERIFY(Parts::add(t.db(), again).ok); // cost-lot mode: another cost, another part
    QCOMPARE(Parts::add(t.db(), again).message, QString("配件资料重复。"));
    // An empty origin is refused with the message listing every required field.
    QCOMPARE(Parts::add(t.db(), {{"pjcode", "X"}, {"pjname", "y"}, {"parea", ""}, {"costprice", "1"}}).message,
             QString("配件编号、配件名称、产地、成本价（参与定位时）不能为空。"));
    QVERIFY(Parts::add(t.db(), {{"pjcode", "A12"}, {"pjname", "刹车片"}, {"parea", "进口"}, {"costprice", "0"}, {"useys", "否"}}).ok);
    // The name's pinyin initials are stored in pjnamepy.
    QCOMPARE(Sql::value(t.db(), "SELECT pjnamepy FROM pjdata WHERE pjcode = 'A12'").toString(), QString("SCP"));

    TJB_pjzlFrm list;
    QCOMPARE(list.model()->rowCount(), 2); // the part out of use is hidden
    list.findChild<QCheckBox *>("chcall")->setChecked(true);
    // With all parts shown, the code filter matches substrings, and refresh applies it.
    list.findChild<QLineEdit *>("edtcode")->setText("12");
    list.refresh();
    QCOMPARE(list.model()->rowCount(), 3); // 0123 twice and A12: substring matches

    // An intake row for the lot costing 10 counts as history and blocks that lot's removal.
    Sql::exec(t.db(), "INSERT INTO rkmx (rk_no, pjcode, parea, rkdj) VALUES ('RK1', '0123', '国产', 10)");
    QCOMPARE(Parts::remove(t.db(), "0123", "国产", 10).message, Parts::historyMessage());
    QVERIFY(Parts::remove(t.db(), "0123", "国产", 12).ok); // the other cost lot has no history
    // Modifying the lot costing 10 to a new name recomputes its pinyin.
    QVERIFY(Parts::modify(t.db(), {{"pjcode", "0123"}, {"pjname", "机滤"}, {"parea", "国产"}, {"costprice", "10"}, {"useys", "否"}}).ok);
    QCOMPARE(Sql::value(t.db(), "SELECT pjnamepy FROM pjdata WHERE pjcode = '0123'").toString(), QString("JL"));
}

void TestMasterData::partEditorHandsThePartBack()
{
    TestDb t;
    ScriptedPrompt prompt;
    // The origin combo offers only origins stored in cdtab, so one is inserted first.
    Sql::exec(t.db(), "INSERT INTO cdtab (parea) VALUES ('国产')");
    // The second argument is kept as the editor's purpose and read back below.
    TGX_pjbjFrm editor(RecordEditor::Mode::Add, "RK");
    QVERIFY(!editor.findChild<QLineEdit *>("edtcostprice")->isEnabled()); // ordinary mode
    QVariantMap handed;
    // saved is emitted once the record is written; values() then holds what a caller receives.
    connect(&editor, &RecordEditor::saved, [&] { handed = editor.values(); });
    editor.findChild<QLineEdit *>("edtpjcode")->setText("P9");
    editor.findChild<QLineEdit *>("edtpjname")->setText("火花塞");
    editor.findChild<QComboBox *>("cbparea")->setCurrentText("国产");
    editor.findChild<QLineEdit *>("edtwdprice")->setText("25");
    editor.findChild<QPushButton *>("btnok")->click();
    QCOMPARE(handed.value("pjcode").toString(), QString("P9"));
    QCOMPARE(editor.purpose(), QString("RK"));
    // Add mode stores the part as in use without that field being set.
    QCOMPARE(count("SELECT count(*) FROM pjdata WHERE pjcode = 'P9' AND wdprice = 25 AND useys = '是'"), 1);

    TGX_pjbjFrm view(RecordEditor::Mode::View, "XG");
    // The double 25.0 is shown as 25 in view mode.
    view.setValues({{"pjcode", "P9"}, {"pjname", "火花塞"}, {"parea", "国产"}, {"wdprice", 25.0}});
    QVERIFY(view.findChild<QPushButton *>("btnok")->isHidden());
    QCOMPARE(view.findChild<QLineEdit *>("edtwdprice")->text(), QString("25"));
}

void TestMasterData::vehicles()
{
    TestDb t;
    const QSqlDatabase db = t.db();
    Sql::exec(db, "INSERT INTO khinfo (khcode, khmc, khpinyin, khysk) VALUES ('KH_1', '张三', 'ZS', 0), ('KH_2', '李四', 'LS', 10)");
    Vehicle v;
    v.cpcode = " 浙A12345 ";
    // Without an owner code the add is refused; plate, owner code and owner name are all required.
    QCOMPARE(Vehicles::add(db, v, "张三").message, QString("车牌号，编号，名称不能为空。"));
    v.khcode = "KH_1";
    // An empty mileage is stored as 0 and a blank date as NULL; the plate is stored trimmed.
    v.mileage = "";
    v.ccDate = " ";
    v.checkDate = "2013-05-06";
    QVERIFY(Vehicles::add(db, v, "张三").ok);
    QCOMPARE(Sql::value(db, "SELECT cpcode FROM carinfo").toString(), QString("浙A12345")); // stored trimmed
    QCOMPARE(Sql::value(db, "SELECT mileage FROM carinfo").toInt(), 0);
    QVERIFY(Sql::value(db, "SELECT cc_date FROM carinfo").isNull());
    QCOMPARE(Vehicles::add(db, v, "张三").message, QString("此车牌号已存在。"));
    // A plate changed in the editor's modify mode is refused; the vehicle stays as it was.
    Vehicle changed = v;
    changed.cpcode = "浙A99999";
    // Without an id, modify finds the vehicle by plate, so an unknown plate fails and nothing is
    // written.
    QCOMPARE(Vehicles::modify(db, changed, "张三").message, QString("此车记录不存在。"));
    v.mileage = "12000";
    QVERIFY(Vehicles::modify(db, v, "张三").ok);
    QCOMPARE(Sql::value(db, "SELECT mileage FROM carinfo").toInt(), 12000);
    // Changed as loaded (by its row): typing another car's plate never rewrites that car.
    Vehicle second;
    second.cpcode = "浙A10001";
    second.khcode = "KH_2";
    second.vincode = "VIN-B";
    QVERIFY(Vehicles::add(db, second, "李四").ok);
    // Setting the id makes modify find the car by its row, so the plate may change. Here it is set
    // to the second car's plate.
    Vehicle loaded = v;
    loaded.id = Sql::value(db, "SELECT id FROM carinfo WHERE cpcode = '浙A12345'").toLongLong();
    loaded.cpcode = "浙A10001";
    loaded.vincode = "VIN-A";
    // This runs on a second connection opened by TestDb. The clash is refused, and the second car
    // keeps its owner and VIN.
    QCOMPARE(Vehicles::modify(t.open("other"), loaded, "张三").message, QString("车牌号已存在。"));
    QCOMPARE(Sql::value(db, "SELECT khcode || vincode FROM carinfo WHERE cpcode = '浙A10001'").toString(), QString("KH_2VIN-B"));
    // Given back its own plate, the same row saves with the new VIN.
    loaded.cpcode = "浙A12345";
    QVERIFY(Vehicles::modify(db, loaded, "张三").ok);
    QCOMPARE(Sql::value(db, "SELECT vincode FROM carinfo WHERE cpcode = '浙A12345'").toString(), QString("VIN-A"));
    QVERIFY(Vehicles::remove(db, "浙A10001").ok);
    // The list: vehicles whose owner exists, found by the owner's pinyin.
    Vehicle other;
    other.cpcode = "浙B0001";
    other.khcode = "KH_gone";
    // KH_gone has no customer row, so this vehicle is stored but never listed.
    QVERIFY(Vehicles::add(db, other, "无主").ok);
    // Builds the list query with only the name filter set and counts the rows it returns.
    auto listed = [&](const QString &name) {
        const auto [sql, values] = Vehicles::query({}, name, {}, {});
        return Sql::rows(db, sql, values).size();
    };
    // Only the KH_1 vehicle has an existing owner. zs matches that owner's pinyin, while ls
    // matches an owner with no vehicle left.
    QCOMPARE(listed({}), 1);
    QCOMPARE(listed("zs"), 1);
    QCOMPARE(listed("ls"), 0);
    // Plates: a new one that exists is refused, only carinfo changes.
    QCOMPARE(Vehicles::changePlate(db, "浙A12345", "浙B0001").message, QString("此车牌号已存在。"));
    QCOMPARE(Vehicles::changePlate(db, "浙A12345", " ").message, QString("车牌号不能为空。"));
    QVERIFY(Vehicles::changePlate(db, "浙A12345", "浙A54321").ok);
    QVERIFY(Vehicles::exists(db, "浙A54321") && !Vehicles::exists(db, "浙A12345"));
    // Removing a plate that is gone reports that another operator may have removed it.
    QCOMPARE(Vehicles::remove(db, "浙A12345").message, QString("车牌号不存在，此信息可能已被其他操作员删除。"));
    QVERIFY(Vehicles::remove(db, "浙A54321").ok);
    // The unique plate holds in the database itself.
    QVERIFY_THROWS_EXCEPTION(SqlError, Sql::exec(db, "INSERT INTO carinfo (cpcode, khcode) VALUES ('浙B0001', 'KH_1')"));
    // The vehicle list is registered under the name vehicles.
    QVERIFY(Lists::find("vehicles"));
}

void TestMasterData::vehicleScreens()
{
    TestDb t;
    ScriptedPrompt prompt;
    // KH_2 has an open balance of 10, which later stops its removal.
    Sql::exec(t.db(), "INSERT INTO khinfo (khcode, khmc, khpinyin, khysk, kcity) VALUES ('KH_1', '张三', 'ZS', 0, '杭州'), "
                      "('KH_2', '李四', 'LS', 10, '宁波')");
    TJB_carFrm list;
    // 新增: the owner from the lookup, the editor stays open and empty for the next vehicle.
    onNextModal([](QWidget *m) {
        auto *editor = static_cast<TGX_carbjFrm *>(m);
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), QString("edtcpcode"));
        editor->findChild<QLineEdit *>("edtcpcode")->setText("浙A12345");
        // A second callback is registered inside the first, before lookUpOwner opens the owner
        // lookup. Return filters at once, and OK takes the match.
        onNextModal([](QWidget *lookup) {
            auto *filter = lookup->findChild<QLineEdit *>("edtfilter");
            filter->setText("LS");
            QTest::keyClick(filter, Qt::Key_Return); // searches at once
            lookup->findChild<QPushButton *>("btnok")->click();
        });
        editor->lookUpOwner();
        // ownerCode holds what the lookup picked: KH_2, found by its LS initials.
        const QString owner = editor->ownerCode();
        if (owner != "KH_2")
            editor->reject(); // never leave the dialog open on a failure
        QCOMPARE(owner, QString("KH_2"));
        // Saving in add mode clears the form for the next vehicle, resetting mileage to 0, and
        // leaves it open, hence the reject.
        editor->findChild<QPushButton *>("btnok")->click();
        QCOMPARE(editor->findChild<QLineEdit *>("edtcpcode")->text(), QString());
        QCOMPARE(editor->findChild<QLineEdit *>("edtmileage")->text(), QString("0"));
        editor->reject();
    });
    // openEditor blocks until the callback rejects. The list then holds the saved vehicle, with
    // the owner's name joined in as khmc.
    list.openEditor(RecordEditor::Mode::Add);
    QCOMPARE(list.model()->rowCount(), 1);
    QCOMPARE(list.current("cpcode").toString(), QString("浙A12345"));
    QCOMPARE(list.current("khmc").toString(), QString("李四"));
    // 修改: the plate names the car being changed and is not typed over.
    onNextModal([](QWidget *m) {
        // In modify mode the plate is read-only, since it names the car being changed.
        QVERIFY(m->findChild<QLineEdit *>("edtcpcode")->isReadOnly());
        static_cast<QDialog *>(m)->reject();
    });
    list.openEditor(RecordEditor::Mode::Modify);
    // 删除, and the owner too: an owner with an open balance stays, the vehicle is gone.
    list.removeCurrent();
    QCOMPARE(prompt.texts().mid(prompt.texts().size() - 3),
             (QStringList{"确定删除当前记录吗？", "车辆信息已删除，是否同时删除车辆所属用户信息？", "存在未结款项，不能删除。"}));
    QCOMPARE(list.model()->rowCount(), 0);
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM khinfo WHERE khcode = 'KH_2'").toInt(), 1);
}

GARAGE_TEST_MAIN(TestMasterData)
#include "tst_masterdata.moc"
