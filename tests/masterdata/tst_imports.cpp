/*
 * Tests the spreadsheet imports of customers, suppliers, vehicles and parts through Imports::run.
 * Each run takes a fixed time, and the tests check the result's counts, duplicate list, error
 * lines and message, and the rows written. Inbound receipt imports go through InboundImport::run
 * and merge. Sheets are built in memory from CSV lines, and each test opens its own TestDb. Two
 * tests drive the list and receipt screens instead, using a FileDialogs hook and queued modal
 * handlers. Many tests end by asking Integrity::problems for an empty list.
 */
#include "admin/integrity.h"
#include "core/connection.h"
#include "masterdata/imports.h"
#include "masterdata/ui/partyscreens.h"
#include "purchasing/inboundimport.h"
#include "purchasing/ui/receiptscreens.h"
#include "support/modal.h"
#include "support/scriptedprompt.h"
#include "widgets/filedialogs.h"
#include "widgets/linesmodel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include "support/guardedmain.h"
#include "support/testdb.h"

#include <QtTest>

using Imports::Kind;

namespace {
// Fixes the import time, so generated codes carry 20130506 and any date left blank takes this
// time.
const QDateTime kNow(QDate(2013, 5, 6), QTime(9, 30));

// A sheet from CSV lines (row 1 the titles).
Spreadsheet::Sheet sheet(const QStringList &lines)
{
    // The lines are joined with CRLF and read as UTF-8 bytes.
    return Spreadsheet::readBytes(lines.join("\r\n").toUtf8(), "import.csv");
}

QStringList column(const QSqlDatabase &db, const QString &sql)
{
    QStringList out;
    for (const QVariantList &r : Sql::rows(db, sql))
        out << r.at(0).toString().trimmed();
    return out;
}

void noProblems(const QSqlDatabase &db)
{
    const QStringList p = Integrity::problems(db);
    QVERIFY2(p.isEmpty(), qPrintable(p.join('\n')));
}

// Fifteen titles, which the inbound import demands exactly and without spaces.
const QString kInboundTitles = "配件编号,配件名称,产地,数量,单位,参考价,成本价,零售价,领料价,批发价,代理价,品牌,车系,车型,货位";

QString writeFile(const QTemporaryDir &dir, const QString &name, const QStringList &lines)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(lines.join("\r\n").toUtf8());
    return f.fileName();
}

// Fifteen titles, and the column numbers in the error texts count from them: 5 driver, 10 mileage,
// 12 factory date, 14 first-service mileage.
const QString kCarTitles = "客户名称,车牌号,VIN码,发动机号,司机,证件号码,品牌,车型,颜色,行驶里程,出厂编号,出厂日期,首保日期,首保里程,登记日期";
} // namespace

class TestImports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void customersInBatches();
    void suppliers();
    void vehicleRowErrors_data();
    void vehicleRowErrors();
    void vehicles();
    void anotherKindsSheetRefused();
    void partsAndDuplicates();
    void allOrNothing();
    void inboundChecks_data();
    void inboundChecks();
    void inboundMerge();
    void customerListImport();
    void receiptImport();
};

void TestImports::customersInBatches()
{
    TestDb t;
    // A hand-made code with a "D" is no batch.
    Sql::exec(t.db(), "INSERT INTO khinfo (khcode, khmc, khysk) VALUES ('KH_DEMO', '演示', 0), ('KH_2013x506D1', '怪', 0)");
    // The nameless row is skipped, while the all-empty row and the empty line are counted neither
    // as stored nor as skipped, giving 3 and 1.
    const Spreadsheet::Sheet file = sheet({"客户名称,地址", "张三,北京", "李四,上海", ",无名", "王五,", ",,", ""});
    Imports::Result r = Imports::run(t.db(), Kind::Customers, file, kNow);
    QVERIFY(r.ok);
    QCOMPARE(r.stored, 3); // rows after the nameless one are stored too
    QCOMPARE(r.skipped, 1);
    QCOMPARE(r.message(), QString("数据导入成功!\r\r共导入3条，名称为空未导入1条。"));
    // Codes are the kind prefix, the date, a batch marker and a sequence starting at 10001, and
    // the hand-made codes above do not shift it.
    QCOMPARE(column(t.db(), "SELECT khcode FROM khinfo WHERE khcode LIKE 'KH_20130506D%' ORDER BY khcode"),
             (QStringList{"KH_20130506D10001", "KH_20130506D10002", "KH_20130506D10003"}));
    // The pinyin initials of the name are stored, with the membership flag and the balance
    // defaulted.
    QCOMPARE(column(t.db(), "SELECT khpinyin || huiy FROM khinfo WHERE khmc = '张三' AND khysk = 0"), QStringList{"ZS否"});
    // The next import, whatever the day, takes the next batch.
    r = Imports::run(t.db(), Kind::Customers, file, kNow.addDays(30));
    QVERIFY(r.ok);
    // The second batch's date is the first batch's date plus one day, 20130507, not the import
    // time plus 30 days.
    QCOMPARE(column(t.db(), "SELECT khcode FROM khinfo WHERE khmc = '王五' ORDER BY khcode"),
             (QStringList{"KH_20130506D10003", "KH_20130507D10003"}));
    noProblems(t.db());
}

void TestImports::suppliers()
{
    TestDb t;
    const Imports::Result r = Imports::run(t.db(), Kind::Suppliers, sheet({"供应商名称,省/市/地区", "配件城,广州", "轮胎行,"}), kNow);
    QVERIFY(r.ok);
    // Each supplier gets a generated code, the initials of its name, and the same business type.
    QCOMPARE(column(t.db(), "SELECT gcode || gpinyin || ywlx FROM gysinfo WHERE gysyfk = 0 ORDER BY gcode"),
             (QStringList{"GYS_20130506D10001PJC存在", "GYS_20130506D10002LTX存在"}));
    noProblems(t.db());
}

void TestImports::vehicleRowErrors_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("errors");
    // Row numbers count the title line as row 1, so the first data row is reported as row 2.
    QTest::newRow("text in a number") << QStringList{"张三,京A1,,,,,,,,很多"} << QStringList{"第2行第10列（行驶里程）：不是数值。"};
    QTest::newRow("bad date") << QStringList{"张三,京A1,,,,,,,,,,2013-02-30"} << QStringList{"第2行第12列（出厂日期）：不是日期。"};
    // A plate repeated in the file is reported on the later line, naming the first.
    QTest::newRow("plate twice in the file") << QStringList{"张三,京A1", "李四,京A2", "王五,京A1"}
                                             << QStringList{"第4行：车牌号与第2行相同。"};
    // The plate 京Z9 is seeded into carinfo by the test body, so it already exists.
    QTest::newRow("plate stored") << QStringList{"张三,京Z9"} << QStringList{"第2行：车牌号已存在。"};
    // Numbers beyond their column never reach the database (an integer column on PostgreSQL, a
    // wrapped 64-bit value on SQLite).
    for (const char *mileage : {"99999999999999999999", "3000000000", "1000000000", "-5"})
        QTest::newRow(qPrintable(QString("mileage ") + mileage)) << QStringList{QString("张三,京A1,,,,,,,,") + mileage}
                                                                 << QStringList{"第2行第10列（行驶里程）：数值应在0到999999999之间。"};
    QTest::newRow("NUL in a text") << QStringList{QString("张三,京A1,,,司") + QChar(0) + "机"} << QStringList{"第2行第5列（司机）：含有无效字符。"};
    // All faults are collected rather than stopping at the first: two bad numbers in row 2 and a
    // missing plate in row 3.
    QTest::newRow("several") << QStringList{"张三,京A1,,,,,,,,x,,,,y", "李四,"}
                             << QStringList{"第2行第10列（行驶里程）：不是数值。", "第2行第14列（首保里程）：不是数值。", "第3行：车牌号不能为空。"};
}

void TestImports::vehicleRowErrors()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, errors);
    TestDb t;
    Sql::exec(t.db(), "INSERT INTO carinfo (cpcode, khcode) VALUES ('京Z9', 'KH_1')");
    const Imports::Result r = Imports::run(t.db(), Kind::Vehicles, sheet(QStringList{kCarTitles} + rows), kNow);
    QVERIFY(!r.ok);
    QCOMPARE(r.errors, errors);
    // The message is a fixed heading followed by the errors, the first of them directly after the
    // heading.
    QVERIFY(r.message().startsWith("数据导入失败，请检查Excel文件格式是否符合要求。\r\r" + errors.first()));
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM khinfo").toInt(), 0);
    // A failed run writes nothing: no customers, and only the seeded vehicle.
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM carinfo").toInt(), 1);
}

void TestImports::anotherKindsSheetRefused()
{
    // Row 1 names the kind's columns: suppliers or parts are never stored as customers.
    TestDb t;
    const Imports::Result suppliers = Imports::run(t.db(), Kind::Customers, sheet({"供应商名称,省/市/地区", "配件城,广州"}), kNow);
    QVERIFY(!suppliers.ok);
    // Each title is compared with the one expected at its column, so a sheet of another kind fails
    // on its first title.
    QCOMPARE(suppliers.errors.value(0), QString("第1行第1列：标题应为“客户名称”，不是“供应商名称”。"));
    const Imports::Result parts = Imports::run(t.db(), Kind::Customers, sheet({"客户名称,配件名称", "张三,机油"}), kNow);
    QCOMPARE(parts.errors, QStringList{"第1行第2列：标题应为“地址”，不是“配件名称”。"});
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM khinfo").toInt(), 0);
    // Columns left out at the end, or without a title, are no fault.
    QVERIFY(Imports::run(t.db(), Kind::Customers, sheet({"客户名称,,邮编", "张三,,100000"}), kNow).ok);
}

void TestImports::vehicles()
{
    TestDb t;
    const Imports::Result r = Imports::run(
        t.db(), Kind::Vehicles,
        sheet({kCarTitles, "张三,京A1,VIN1,,,,大众,捷达,白,12000.4,,2010-1-2,,5000,2012/03/04", "张三,京A2", ",京A3"}), kNow);
    QVERIFY2(r.ok, qPrintable(r.message()));
    QCOMPARE(r.stored, 2);
    QCOMPARE(r.skipped, 1);
    // One customer per line, even for the same name; dates read or the import's time; whole numbers.
    QCOMPARE(column(t.db(), "SELECT c.cpcode || '/' || k.khmc || '/' || c.mileage || '/' || c.sbmi || '/' || coalesce(c.cc_date, '-') || '/' || "
                            "c.check_date FROM carinfo c JOIN khinfo k ON k.khcode = c.khcode ORDER BY c.cpcode"),
             (QStringList{"京A1/张三/12000/5000/2010-01-02 00:00:00/2012-03-04 00:00:00", "京A2/张三/0/0/-/2013-05-06 09:30:00"}));
    // Both rows named 张三 got separate customer codes.
    QCOMPARE(Sql::value(t.db(), "SELECT count(DISTINCT khcode) FROM khinfo").toInt(), 2);
    noProblems(t.db());
}

void TestImports::partsAndDuplicates()
{
    TestDb t;
    Sql::exec(t.db(), "INSERT INTO pjdata (pjcode, parea, pjname, costprice) VALUES ('P1', '国产', '机滤', 0)");
    const QString titles = "配件编码,配件名称,产地,品牌,车系,车型,是否在用,单位,参考价,货位,安全库存,通用说明,每包装数量,重量";
    // P1 already exists and P2 appears twice, so both go to the duplicate list and only the first
    // P2 and P3 are stored.
    Imports::Result r = Imports::run(t.db(), Kind::Parts, sheet({titles, "P2,空滤,国产,,,,否,个,12.5,,3", "P1,机油滤清器,国产", "P2,空滤,国产",
                                                                 "P3,火花塞,进口,,,,,,,,,,,1.5"}),
                                     kNow);
    QVERIFY(r.ok);
    QCOMPARE(r.stored, 2);
    QCOMPARE(r.duplicates, (QList<QStringList>{{"P1", "机油滤清器", "国产"}, {"P2", "空滤", "国产"}}));
    QList<QVariantList> stored = Sql::rows(t.db(), "SELECT pjcode, useys, pjnamepy, wdprice, sastock, weight, costprice FROM pjdata "
                                                   "WHERE pjcode <> 'P1' ORDER BY pjcode");
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(0).mid(0, 3), (QVariantList{"P2", "是", "KL"}));
    // Packs two figures into one check: reference price 12.5 × 100 + safety stock 3 = 1253.
    QCOMPARE(stored.at(0).at(3).toDouble() * 100 + stored.at(0).at(4).toDouble(), 1253.0);
    // Weight comes from column 14, the last one in P3's row.
    QCOMPARE(stored.at(1).at(5).toDouble(), 1.5);
    QCOMPARE(stored.at(1).at(2).toString(), QString("HHS"));
    // A row that holds anything but lacks its origin is a fault, not the end of the data.
    r = Imports::run(t.db(), Kind::Parts, sheet({titles, "P4,刹车片", "P5,刹车盘,国产,,,,,,x"}), kNow);
    QCOMPARE(r.errors, (QStringList{"第2行：配件编号、配件名称、产地不能为空。", "第3行第9列（参考价）：不是数值。"}));
    // The failed second run added nothing to the three parts already stored.
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM pjdata").toInt(), 3);
    noProblems(t.db());
}

void TestImports::allOrNothing()
{
    TestDb t;
    QStringList lines = {"客户名称"};
    for (int i = 0; i < 1200; ++i)
        lines << QString("客户%1").arg(i);
    // The write breaks off after 500 rows: nothing of the file stays.
    int calls = 0;
    // The callback receives rows done and a total, and throws only on the third call or later that
    // reports 500, so earlier calls reporting 500 pass; the failed run leaves no customers.
    const Imports::Result r = Imports::run(t.db(), Kind::Customers, sheet(lines), kNow, false, [&](int done, int) {
        if (++calls > 2 && done == 500)
            throw SqlError("forced");
    });
    QVERIFY(!r.ok);
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM khinfo").toInt(), 0);
    // --check writes nothing either.
    QVERIFY(Imports::run(t.db(), Kind::Customers, sheet(lines), kNow, true).ok);
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM khinfo").toInt(), 0);
}

void TestImports::inboundChecks_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    QTest::newRow("14 columns") << QStringList{"配件编号,配件名称,产地,数量,单位,参考价,成本价,零售价,领料价,批发价,代理价,品牌,车系,车型", "P1,机滤,国产,1,个,1,1,1,1,1,1"}
                                << "列信息必须与样表一致（列数：15列，标题不能存在空格），请核对。";
    QTest::newRow("a title with a space") << QStringList{QString(kInboundTitles).replace("成本价", "成本 价")}
                                          << "列信息必须与样表一致（列数：15列，标题不能存在空格），请核对。";
    QTest::newRow("required") << QStringList{kInboundTitles, "P1,机滤,国产,1,个,1,1,1,1,1,1", "P2,,国产,1,个,1,1,1,1,1,1"}
                              << "需导入的表中配件编号、配件名称、产地不能为空，请补充完整。\r\r第3行。";
    // Both faults go into one message, listed as row and column with the column title, joined in
    // row order.
    QTest::newRow("numbers") << QStringList{kInboundTitles, "P1,机滤,国产,1,个,1,1,1,1,1,", "P2,空滤,国产,x,个,1,1,1,1,1,1"}
                             << "数值类信息（如：价格、数量）不能为空，且必须为数值类型，无用的价格可设置为0，请核对。\r\r第2行第11列（代理价）、第3行第4列（数量）。";
    QTest::newRow("quantity 0 or below, a negative cost")
        << QStringList{kInboundTitles, "P1,机滤,国产,0,个,1,1,1,1,1,1", "P2,空滤,国产,-2,个,1,1,1,1,1,1", "P3,汽滤,国产,1,个,1,-5,1,1,1,1"}
        << "数量必须大于0，价格不能为负数，且都不能超过1000000000000，请核对。\r\r第2行第4列（数量）、第3行第4列（数量）、第4行第7列（成本价）。";
    // 10^12 + 1 is over the limit; the message sets the bound at 10^12.
    QTest::newRow("beyond 10^12") << QStringList{kInboundTitles, "P1,机滤,国产,1,个,1,1000000000001,1,1,1,1"}
                                  << "数量必须大于0，价格不能为负数，且都不能超过1000000000000，请核对。\r\r第2行第7列（成本价）。";
    QTest::newRow("NUL in a text") << QStringList{kInboundTitles, QString("P1,机") + QChar(0) + "滤,国产,1,个,1,1,1,1,1,1"}
                                   << "表中文字含有无效字符（如控制字符），请核对。\r\r第2行第2列（配件名称）。";
}

void TestImports::inboundChecks()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    TestDb t;
    const InboundImport::Result r = InboundImport::run(t.db(), sheet(lines));
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    // A refused inbound sheet yields no lines and adds no parts.
    QVERIFY(r.lines.isEmpty());
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM pjdata").toInt(), 0);
}

void TestImports::inboundMerge()
{
    TestDb t;
    Sql::exec(t.db(), "INSERT INTO pjdata (pjcode, parea, pjname, costprice, useys) VALUES ('P1', '国产', '机滤', 0, '否')");
    // P1 already exists, so only P2 counts as added; the all-empty last row is ignored.
    const InboundImport::Result r = InboundImport::run(
        t.db(), sheet({kInboundTitles, "P1,机滤,国产,2,个,9,8,0,0,0,0", "P2,空滤,进口,3,个,20,18,0,0,0,0,博世,大众,捷达,A1",
                       "P2,空滤,进口,4,个,20,25,0,0,0,0", ",,,,,,,,,,,,,,"}));
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.added, 1);
    // The new part takes its values from the first P2 row (cost 18, reference 20, brand,
    // location), not from the second row's cost of 25.
    QCOMPARE(Sql::rows(t.db(), "SELECT useys, sastock, costprice, wdprice, pinpai, hplace FROM pjdata WHERE pjcode = 'P2'").value(0),
             (QVariantList{"是", 0.0, 18.0, 20.0, "博世", "A1"}));
    // Against a line already pending: quantities summed, the first price kept.
    ReceiptLine pending;
    pending.pjcode = "P1";
    pending.parea = "国产";
    pending.rkqty = 1;
    pending.rkdj = 7.5;
    // Lines merge by part and origin: P1 gives 1 + 2 = 3 at the pending price 7.5, and P2 gives 3
    // + 4 = 7 at its first price 18.
    const QList<ReceiptLine> merged = InboundImport::merge({pending}, r.lines);
    QCOMPARE(merged.size(), 2);
    QCOMPARE(merged.at(0).rkqty, 3.0);
    QCOMPARE(merged.at(0).rkdj, 7.5);
    QCOMPARE(merged.at(1).rkqty, 7.0);
    QCOMPARE(merged.at(1).rkdj, 18.0);
    noProblems(t.db());
}

void TestImports::customerListImport()
{
    TestDb t;
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString file = writeFile(dir, "客户.csv", {"客户名称,地址", "张三,北京", "李四,上海"});
    // The hook returns the file only for the expected caption, so a dialog with another caption
    // gets an empty path.
    FileDialogs::setHook([&](const QString &caption, const QString &) {
        return caption == "请选择相应的Excel文件" ? file : QString();
    });
    TJB_khFrm list;
    QVERIFY(list.findChild<QAction *>("tbimport")->isEnabled());
    // Pressing OK with no path gives the warning, choosing fills the path field, and OK again
    // imports.
    onNextModal([&](QWidget *m) {
        QCOMPARE(m->objectName(), QString("TJB_khdrFrm"));
        m->findChild<QPushButton *>("btnok")->click(); // no file yet
        m->findChild<QPushButton *>("btnchoose")->click();
        QCOMPARE(m->findChild<QLineEdit *>("edtpath")->text(), file);
        m->findChild<QPushButton *>("btnok")->click();
    });
    list.findChild<QAction *>("tbimport")->trigger();
    FileDialogs::setHook({});
    const QString question = "客户信息导入，编号为自编号方式，不进行重复记录验证，\r\r客户名称为空的信息不导入，确定导入吗？";
    // The confirmation is asked before the path is checked, so it appears twice around the
    // warning.
    QCOMPARE(prompt.texts(), (QStringList{question, "请选择需导入文件路径。", question, "数据导入成功!\r\r共导入2条。"}));
    QCOMPARE(prompt.shown().at(1).caption, QString("警告"));
    QCOMPARE(list.model()->rowCount(), 2); // the list shows them at once
}

void TestImports::receiptImport()
{
    TestDb t;
    ScriptedPrompt prompt;
    // The warehouse's retail factor of 1.5 sets the price of imported lines.
    Sql::exec(t.db(), "INSERT INTO depot (kfcode, kfname, ks_je, js_je, xsjjv, pfjjv, lljjv, dljjv) VALUES (1, '总库', 0, 999999, 1.5, 1.3, 1.2, 1.1)");
    QTemporaryDir dir;
    const QString file = writeFile(dir, "入库.csv", {kInboundTitles, "P7,刹车片,国产,2,套,90,80,0,0,0,0"});
    FileDialogs::setHook([&](const QString &, const QString &) { return file; });
    TJH_rkFrm screen;
    screen.importLines();
    // Importing before a warehouse is chosen only asks for one.
    QCOMPARE(prompt.last(), QString("请选择仓库。"));
    auto *warehouses = screen.findChild<QComboBox *>("cbck");
    warehouses->setCurrentIndex(warehouses->findText("总库"));
    // Emits activated by hand, as pick does in the stock tests, so the screen reacts to the
    // choice.
    Q_EMIT warehouses->activated(warehouses->currentIndex());
    onNextModal([](QWidget *m) {
        QCOMPARE(m->objectName(), QString("TJH_rkdrFrm"));
        m->findChild<QPushButton *>("btnchoose")->click();
        m->findChild<QPushButton *>("btnok")->click();
    });
    screen.importLines();
    FileDialogs::setHook({});
    QCOMPARE(prompt.last(), QString("数据导入成功!"));
    QCOMPARE(screen.pending()->rowCount(), 1);
    const QVariantMap line = screen.pending()->row(0);
    QCOMPARE(line.value("rkqty").toDouble(), 2.0);
    QCOMPARE(line.value("rkdj").toDouble(), 80.0);
    // 80 × 1.5 = 120, from the line's cost and the warehouse's retail factor.
    QCOMPARE(line.value("xsprice").toDouble(), 120.0); // priced from the warehouse's band
    QCOMPARE(Sql::value(t.db(), "SELECT count(*) FROM pjdata WHERE pjcode = 'P7'").toInt(), 1);
}

GARAGE_GUARDED_TEST_MAIN(TestImports)
#include "tst_imports.moc"
