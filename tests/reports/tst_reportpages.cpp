/*
 * Exercises report screens against a fresh TestDb. Each test inserts rows into the shop's tables,
 * then drives a screen through its actions, date fields, tabs and grids, and checks the model
 * rows, status text, chart data and printed pages. ScriptedPrompt's last() gives the most recent
 * message a screen showed, onNextModal handles the dialog that a breakdown action opens, and
 * DocumentPrinter::setSink captures printed pages rather than printing them.
 */
#include "core/connection.h"
#include "core/rowsmodel.h"
#include "printing/basetemplates.h"
#include "printing/ui/documentprinter.h"
#include "reports/ui/reportscreens.h"
#include "shell/areas.h"
#include "support/guardedmain.h"
#include "support/modal.h"
#include "support/scriptedprompt.h"
#include "support/testdb.h"
#include "widgets/formgrid.h"

#include <QAction>
#include <QCalendarWidget>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QDialog>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

class TestReportPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void businessReportThroughThePage();
    void categoriesAndMechanics();
    void partsSummaryTabs();
    void chartNamesEveryBarItsOwn();
};

void TestReportPages::businessReportThroughThePage()
{
    TestDb t;
    ScriptedPrompt prompt;
    Sql::exec(t.db(), "INSERT INTO depot (kfcode, kfname) VALUES (1, '总库')");
    // 18 customers, customer i buying for 10·i at cost 5·i.
    for (int i = 1; i <= 18; ++i) {
        const QString no = QString("XS%1").arg(i);
        // Names are zero-padded to two digits (客户01 … 客户18), so they sort in number order.
        // Customer 18 has the largest amount, 180.
        Sql::exec(t.db(), "INSERT INTO pjxsmxsum (xs_no, xs_date, khmc) VALUES (?, '2026-03-02 10:00:00', ?)", {no, QString("客户%1").arg(i, 2, 10, QChar('0'))});
        Sql::exec(t.db(), "INSERT INTO pjxsmx (xs_no, kfcode, pjcode, parea, xsqty, costprice, xsjine) VALUES (?, 1, 'P1', '国产', 1, ?, ?)",
                  {no, 5.0 * i, 10.0 * i});
    }
    TBB_jybbFrm page;
    // A query before a warehouse and dates are chosen only prompts.
    page.findChild<QAction *>("tbquery")->trigger();
    QCOMPARE(prompt.last(), QString("请选择仓库和日期段。"));
    // An empty day field starts from today: Up gives today, the calendar opens on this month.
    auto *to = page.findChild<QDateEdit *>("dtpto");
    to->calendarWidget()->window()->show();
    QCOMPARE(to->calendarWidget()->yearShown(), QDate::currentDate().year());
    QCOMPARE(to->calendarWidget()->monthShown(), QDate::currentDate().month());
    to->calendarWidget()->window()->hide();
    // dayOf returns an invalid date while the field is still empty.
    QVERIFY(!FormGrid::dayOf(to).isValid());
    QTest::keyClick(to, Qt::Key_Up);
    QCOMPARE(FormGrid::dayOf(to), QDate::currentDate());
    auto *from = page.findChild<QDateEdit *>("dtpfrom");
    // The typed digits fill the year, month and day in turn.
    QTest::keyClicks(from, "20260301");
    QCOMPARE(FormGrid::dayOf(from), QDate(2026, 3, 1));
    // PageUp/PageDown move a month, with Ctrl a year; a part selected takes the digits typed.
    QTest::keyClick(from, Qt::Key_PageDown);
    // PageDown moves back a month, 2026-03-01 to 2026-02-01. Ctrl+PageUp then moves forward a
    // year, to 2027-02-01.
    QCOMPARE(FormGrid::dayOf(from), QDate(2026, 2, 1));
    QTest::keyClick(from, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(FormGrid::dayOf(from), QDate(2027, 2, 1));
    // A click into the month takes the digits typed next.
    auto *text = from->findChild<QLineEdit *>();
    // Clicks three pixels past the width of the first six characters of the text, a point the test
    // expects to fall inside the month section.
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->fontMetrics().horizontalAdvance(text->text().left(6)) + 3, text->height() / 2));
    QCOMPARE(from->currentSection(), QDateTimeEdit::MonthSection);
    QTest::keyClicks(from, "11");
    QCOMPARE(FormGrid::dayOf(from), QDate(2027, 11, 1));
    from->setDate(QDate(2026, 3, 1));
    auto *warehouse = page.findChild<QComboBox *>("cbck");
    warehouse->setCurrentIndex(warehouse->findText("总库"));
    page.findChild<QDateEdit *>("dtpfrom")->setDate(QDate(2026, 3, 1));
    page.findChild<QDateEdit *>("dtpto")->setDate(QDate(2026, 3, 31));
    page.findChild<QAction *>("tbquery")->trigger();
    // 18 customer rows plus the 合计 row. The status line counts only the 18.
    QCOMPARE(page.model()->rowCount(), 19);
    QCOMPARE(page.model()->value(18, "khmc").toString(), QString("合计"));
    QCOMPARE(page.findChild<QLabel *>("status")->text(), QString("查询到记录数：18 条。")); // 合计 is no customer
    // The total is 10·(1+2+…+18) = 10·171 = 1710.
    QCOMPARE(page.model()->value(18, "je").toDouble(), 1710.0);
    QCOMPARE(page.model()->data(page.model()->index(18, 1), RowsModel::ColourRole).toInt(), 0x800000);
    // The chart: the 15 largest by amount, then 其他 with the rest; 合计 is not plotted.
    const ReportPage::ChartData &c = page.chartData();
    // The 15 largest plus 其他 make 16 categories. The rest are customers 1 to 3: amounts 10+20+30 =
    // 60 in values.at(0), and profits 5i (10i − 5i), so 5+10+15 = 30, in values.at(1).
    QCOMPARE(c.categories.size(), 16);
    QCOMPARE(c.categories.first(), QString("客户18"));
    QCOMPARE(c.categories.last(), QString("其他"));
    QCOMPARE(c.values.at(0).first(), 180.0);
    QCOMPARE(c.values.at(0).last(), 10.0 + 20 + 30);
    QCOMPARE(c.values.at(1).last(), 5.0 + 10 + 15); // profit of the rest
    QCOMPARE(page.chart()->chart()->series().size(), 1);
    // 数据打印: title, filters, column titles, rows and 合计 (bold), the chart on page 1.
    page.show();
    QList<Report::Page> pages;
    QString name;
    // The sink records the job name and its pages. It is cleared right after the print so later
    // prints go through normally.
    DocumentPrinter::setSink([&](const QString &n, const QList<Report::Page> &p) {
        name = n;
        pages = p;
    });
    page.findChild<QAction *>("tbprint")->trigger();
    DocumentPrinter::setSink({});
    QCOMPARE(name, QString("配件经营报表"));
    QVERIFY(!pages.isEmpty());
    QStringList texts;
    bool chart = false, boldTotal = false;
    for (const Report::PageItem &i : pages.first().items) {
        texts << i.text;
        chart = chart || (i.kind == Report::Item::Kind::Picture && !i.picture.isEmpty());
    }
    // The bold total may land on any page, so all pages are searched. The chart is looked for only
    // on page 1.
    for (const Report::Page &p : pages)
        for (const Report::PageItem &i : p.items)
            boldTotal = boldTotal || (i.text == "1710.00" && i.font.bold);
    QVERIFY(chart);
    QVERIFY(boldTotal);
    QVERIFY(texts.contains("配件经营报表") && texts.contains("出库金额") && texts.contains("客户01"));
    QVERIFY(texts.contains("仓库：总库  出库日期：2026-03-01 至 2026-03-31  方式：销售+领料"));
    // A wide report turns the page.
    QList<Report::ListColumn> wide;
    for (int i = 0; i < 12; ++i)
        wide << Report::ListColumn{"列", "c", 20, 2};
    // Twelve columns of width 20 switch to a landscape A4 width of 297, while five stay at the
    // portrait width of 210.
    QCOMPARE(Report::listTemplate(wide, false).pageWidth, 297.0);
    QCOMPARE(Report::listTemplate(wide.mid(0, 5), false).pageWidth, 210.0);
    // Few or many, the columns fill the width between the margins.
    for (const QList<Report::ListColumn> &cols : {wide, wide.mid(0, 3)}) {
        const Report::Template t = Report::listTemplate(cols, false);
        // Band 1 holds the column titles. The right edge of its last title must meet the printable
        // width.
        const Report::Item &lastTitle = t.bands.at(1).items.last();
        QCOMPARE(qRound(lastTitle.rect.right()), qRound(t.pageWidth - t.marginLeft - t.marginRight));
    }
    // A new query draws anew.
    page.findChild<QDateEdit *>("dtpto")->setDate(QDate(2026, 3, 1));
    page.findChild<QAction *>("tbquery")->trigger();
    QCOMPARE(page.model()->rowCount(), 1);
    QVERIFY(page.chartData().categories.isEmpty());
    QCOMPARE(page.chart()->chart()->series().size(), 0);
}

void TestReportPages::categoriesAndMechanics()
{
    TestDb t;
    ScriptedPrompt prompt;
    // Two settled orders in one category, 保养, for 100 and 50, both worked by 张师傅.
    Sql::exec(t.db(), "INSERT INTO wx_receive (wx_no, flmc, wxjd, cpcode) VALUES ('W1', '保养', '已结', '京A1'), ('W2', '保养', '已结', '京A2')");
    Sql::exec(t.db(), "INSERT INTO wx_expense (wx_no, jszt, js_date, gsf, sum_jine, sjjine) VALUES ('W1', '已结', '2026-03-10 10:00:00', 100, 100, 100), "
                      "('W2', '已结', '2026-03-11 10:00:00', 50, 50, 50)");
    Sql::exec(t.db(), "INSERT INTO wx_xmtab (wx_no, xmdm, wx_man, man_haur, wxgsjine) VALUES ('W1', 'A', '张师傅', 2, 100), ('W2', 'B', '张师傅', 1, 50)");
    TBB_wxflFrm categories;
    DatedReport *settled = categories.page(false);
    settled->search();
    QCOMPARE(prompt.last(), QString("请选择日期段。"));
    settled->fromField()->setDate(QDate(2026, 3, 1));
    settled->toField()->setDate(QDate(2026, 3, 31));
    settled->search();
    QCOMPARE(settled->model()->rowCount(), 2);
    // 查看明细: the category's orders; their figures add up to its row.
    double shown = 0;
    // Registered before the action that opens the dialog. It sums the detail grid's ysjine values,
    // then rejects the dialog to close it.
    onNextModal([&](QWidget *m) {
        auto *grid = m->findChild<QTableView *>("dbgmx");
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown += static_cast<RowsModel *>(grid->model())->value(r, "ysjine").toDouble();
        static_cast<QDialog *>(m)->reject();
    });
    settled->grid()->selectRow(0);
    categories.showDetail();
    // The detail rows must add up exactly to the figure in the category's own row.
    QCOMPARE(shown, settled->model()->value(0, "ysjine").toDouble());

    TBB_wxgFrm mechanics;
    mechanics.fromField()->setDate(QDate(2026, 3, 1));
    mechanics.toField()->setDate(QDate(2026, 3, 31));
    mechanics.search();
    // The value 2 matches 张师傅's two item rows, A and B.
    QCOMPARE(mechanics.model()->value(0, "wxtc").toInt(), 2);
    QCOMPARE(mechanics.items()->rowCount(), 2); // the first mechanic's items below
    mechanics.grid()->selectRow(1);             // 合计 lists nothing
    QCOMPARE(mechanics.items()->rowCount(), 0);
}

void TestReportPages::partsSummaryTabs()
{
    TestDb t;
    ScriptedPrompt prompt;
    Areas::registerAll();
    Sql::exec(t.db(), "INSERT INTO depot (kfcode, kfname) VALUES (1, '总库'), (2, '分库')");
    Sql::exec(t.db(), "INSERT INTO pjxsmxsum (xs_no, xs_date, jbr) VALUES ('XS1', '2026-03-05 10:00:00', '小王')");
    // One sale with a line in each depot: 总库 sells 大众 捷达, and 分库 sells 丰田 卡罗拉.
    Sql::exec(t.db(), "INSERT INTO pjxsmx (xs_no, kfcode, chexi, chexing, xsqty, costprice, xsjine) VALUES "
                      "('XS1', 1, '大众', '捷达', 2, 10, 30), ('XS1', 2, '丰田', '卡罗拉', 1, 5, 9)");
    TBB_pjfxFrm page;
    // Switching tabs before any query prompts, and the tabs go back to tab 0.
    page.tabs()->setCurrentIndex(1); // before any query
    QCOMPARE(prompt.last(), QString("请选择仓库。"));
    QCOMPARE(page.tabs()->currentIndex(), 0);
    page.page(0)->fromField()->setDate(QDate(2026, 3, 1));
    page.page(0)->toField()->setDate(QDate(2026, 3, 31));
    page.search();
    // Two warehouse rows plus 合计.
    QCOMPARE(page.page(0)->model()->rowCount(), 3);
    // The breakdowns follow the current warehouse row, on every change of tab.
    page.page(0)->grid()->selectRow(page.page(0)->model()->value(0, "ckmc").toString() == "分库" ? 0 : 1);
    page.tabs()->setCurrentIndex(1);
    QCOMPARE(page.page(1)->model()->value(0, "cx").toString(), QString("丰田"));
    // The query action is disabled on a breakdown tab.
    QVERIFY(!page.page(1)->findChild<QAction *>("tbquery")->isEnabled());
    page.tabs()->setCurrentIndex(0);
    QVERIFY(page.page(0)->findChild<QAction *>("tbquery")->isEnabled()); // a second query is possible
    page.page(0)->grid()->selectRow(page.page(0)->model()->value(0, "ckmc").toString() == "总库" ? 0 : 1);
    page.tabs()->setCurrentIndex(2);
    QCOMPARE(page.page(2)->model()->value(0, "cxing").toString(), QString("捷达"));
    page.tabs()->setCurrentIndex(0);
    // Row 2 is 合计. With it selected, the next tab switch stays on tab 0.
    page.page(0)->grid()->selectRow(2); // 合计 counts as no warehouse
    page.tabs()->setCurrentIndex(1);
    QCOMPARE(page.tabs()->currentIndex(), 0);

    // 配件业务员销售报表 › 车系查看: the salesperson's series.
    TBB_ywyFrm people;
    people.fromField()->setDate(QDate(2026, 3, 1));
    people.toField()->setDate(QDate(2026, 3, 31));
    people.search();
    QCOMPARE(people.model()->rowCount(), 2);
    int series = 0;
    onNextModal([&](QWidget *m) {
        // Reads the row count of the breakdown dialog's ReportPage, then closes the dialog.
        series = m->findChild<ReportPage *>()->model()->rowCount();
        static_cast<QDialog *>(m)->reject();
    });
    people.grid()->selectRow(0);
    people.showBreakdown(false);
    QCOMPARE(series, 3); // 大众, 丰田, 合计
}

void TestReportPages::chartNamesEveryBarItsOwn()
{
    // A name twice (a part from two origins), an empty name, and a 合计 row whose key is empty
    // (a breakdown's): every bar keeps its own figure and a name of its own; 合计 is no bar and
    // stands in maroon.
    TestDb t;
    ReportPage::Setup s;
    s.title = "测试";
    s.totalKey = "mc";
    s.labelFields = {"mc"};
    // totalKey "mc" marks the total row. Here the total row's mc is empty, and only its ord value
    // of 1 sets it apart.
    s.list = {"chart test", "查询到记录数：", {{"ord", QString(), false}, {"mc", "名称"}, {"je", "金额", true, RowsModel::Format::Money}}, QString()};
    s.bars = {{"je", "金额"}};
    DatedReport page(s, QString(), QString(), {});
    page.setQuery([] {
        // ORDER BY 1, 3 DESC puts the ord 0 rows first, by amount (100, 50, 30), and the ord 1 row
        // last, as row 3, the total.
        return qMakePair(QString("SELECT 0 AS ord, '机滤' AS mc, 100.0 AS je UNION ALL SELECT 0, '机滤', 50.0 UNION ALL "
                                 "SELECT 0, '', 30.0 UNION ALL SELECT 1, '', 180.0 ORDER BY 1, 3 DESC"),
                         QVariantList());
    });
    page.refresh();
    // The repeated name gets a " (2)" suffix and the empty name is shown as （空）. The 180 total is
    // not plotted.
    QCOMPARE(page.chartData().categories, (QStringList{"机滤", "机滤 (2)", "（空）"}));
    QCOMPARE(page.chartData().values.at(0), (QList<double>{100, 50, 30}));
    // Row 3 is coloured as the total even though its key is empty.
    QCOMPARE(page.model()->data(page.model()->index(3, 1), RowsModel::ColourRole).toInt(), 0x800000);
    // Nothing but zeros still draws (no empty range).
    page.setQuery([] { return qMakePair(QString("SELECT 0 AS ord, '机滤' AS mc, 0.0 AS je"), QVariantList()); });
    page.refresh();
    QCOMPARE(page.chartData().categories.size(), 1);
}

GARAGE_GUARDED_TEST_MAIN(TestReportPages)
#include "tst_reportpages.moc"
