/*
 * Drives the stock screens against a fresh test database seeded with two warehouses and one part
 * holding 5 units at cost 10. The transfer test queues nested onNextModal handlers before each
 * action that opens a modal dialog. ScriptedPrompt records every message shown, and a
 * DocumentPrinter sink captures printed pages. Together these let one test walk a transfer from
 * entry through saving, printing and execution, then check quantities and integrity. The other
 * tests check the search preconditions and column visibility on the movement pages, and check that
 * the price dialog refuses text that is not a number.
 */
#include "admin/integrity.h"
#include "core/rowsmodel.h"
#include "inventory/ui/stocksearchpanel.h"
#include "inventory/ui/transferscreens.h"
#include "inventory/ui/stockscreens.h"
#include "inventory/ui/movementscreens.h"
#include "widgets/listscreen.h"
#include <QCheckBox>
#include <QTabWidget>
#include "printing/ui/documentprinter.h"
#include "support/guardedmain.h"
#include "support/modal.h"
#include "support/scriptedprompt.h"
#include "support/testdb.h"
#include "widgets/linesmodel.h"
#include "widgets/numberedit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// Reads the first column of the first row through the default connection as a double, for checks
// against one figure.
double value(const QString &sql, const QVariantList &params = {})
{
    return Sql::value(Connection::database(), sql, params, 0).toDouble();
}

// Emits activated by hand after setCurrentIndex, because setting the index alone does not emit
// activated, and screens that react to user choice would stay unchanged; a missing entry records a
// failure naming the text.
void pick(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    Q_EMIT combo->activated(i);
}

// Two warehouses; P1 in the first.
void twoWarehouses(const QSqlDatabase &db)
{
    // The stock row of 5 at cost 10 is the base of the transfer figures below: 3 moved leaves 2,
    // and a price under 10 is refused.
    Sql::exec(db, "INSERT INTO depot (kfcode, kfname) VALUES (1, '总库'), (2, '分库')");
    Sql::exec(db, "INSERT INTO pjdata (pjcode, parea, costprice, pjname, units) VALUES ('P1', '国产', 10, '机滤', '个')");
    Sql::exec(db, "INSERT INTO pjkctabx (pjcode, parea, kfcode, rk_no, qty, costprice, xsprice, pfprice, dlprice) VALUES "
                  "('P1', '国产', 1, 'RK1', 5, 10, 15, 14, 13)");
}
} // namespace

class TestStockScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholeTransferThroughTheScreens();
    void movementPages();
    void priceThatIsNoNumber_data();
    void priceThatIsNoNumber();
};

void TestStockScreens::wholeTransferThroughTheScreens()
{
    TestDb t;
    ScriptedPrompt prompt;
    twoWarehouses(t.db());
    QStringList printed;
    // Collects the report name, then every item text of the first page only, so the print checks
    // below look only at page one.
    DocumentPrinter::setSink([&](const QString &name, const QList<Report::Page> &pages) {
        printed << name;
        for (const Report::PageItem &i : pages.first().items)
            printed << i.text;
    });
    TKC_dbFrm screen;
    screen.show();
    auto *source = screen.findChild<QComboBox *>("cbck");
    pick(source, "总库");
    auto *found = screen.findChild<QTableView *>("dbgcx");
    QCOMPARE(screen.stock()->model()->rowCount(), 1);
    QCOMPARE(screen.stock()->model()->value(0, "kfname").toString(), QString("总库")); // 源仓库 on the row
    found->selectRow(0);
    // A price below the cost is refused in the editor, which stays open for the correction.
    onNextModal([](QWidget *m) {
        QCOMPARE(m->findChild<NumberEdit *>("dbjg")->text(), QString("10"));
        m->findChild<NumberEdit *>("dbqty")->setText("3");
        m->findChild<NumberEdit *>("dbjg")->setText("9");
        // Queued inside the first handler, before its click, because the refusal reopens the
        // editor from within that click.
        onNextModal([](QWidget *again) {
            again->findChild<NumberEdit *>("dbjg")->setText("11");
            again->findChild<QPushButton *>("btnok")->click();
        });
        m->findChild<QPushButton *>("btnok")->click();
    });
    QTest::keyClick(found, Qt::Key_Return);
    // One prompt carries both rules, since the price 9 is below the cost 10.
    QCOMPARE(prompt.texts(), QStringList{"调拨价格不能为0，调拨价格不能小于成本价。调拨数量不能为空或0，调拨数不能大于库存数。"});
    QCOMPARE(screen.pending()->rowCount(), 1);
    // The line total is quantity times price: 3 × 11 = 33.
    QCOMPARE(screen.pending()->row(0).value("dbhj").toDouble(), 33.0);
    QVERIFY(!source->isEnabled()); // one source per document
    // The document: no target, the source as target, then saved and printed.
    prompt.clear();
    QString number;
    bool completedState = false;
    // Presses complete three times: with no target, with the source as target, then with the other
    // warehouse, which passes on to the confirmation and print questions.
    onNextModal([&](QWidget *m) {
        auto *dialog = static_cast<DocumentDialog *>(m);
        dialog->completeButton()->click();
        auto *target = m->findChild<QComboBox *>("cbxkf");
        pick(target, "总库");
        dialog->completeButton()->click();
        pick(target, "分库");
        // After the print question the completed dialog stays: it only prints and closes.
        onNextModal([](QWidget *) {});
        dialog->completeButton()->click();
        number = dialog->number();
        completedState = dialog->completed() && !dialog->completeButton()->isEnabled();
        dialog->reject();
    });
    screen.findChild<QAction *>("tbcomplete")->trigger();
    // The four prompts appear in the order of the three presses, the last press giving both the
    // confirmation and the print question.
    QCOMPARE(prompt.texts(), (QStringList{"请选择目标库。", "同仓库不能调拨。", "确定完成吗？", "是否打印?"}));
    QVERIFY(number.startsWith("DB"));
    QVERIFY(completedState);
    QCOMPARE(Sql::value(t.db(), "SELECT db_no FROM dbmx WHERE bj = 1").toString(), number);
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE kfcode = 1"), 5.0); // saving moves nothing
    QVERIFY(printed.contains("调拨单") && printed.contains("调 拨 单") && printed.contains("目标库：分库"));
    // The printed total of 33 also appears in words.
    QVERIFY(printed.contains("※叁拾叁元整"));
    QCOMPARE(screen.pending()->rowCount(), 0);
    QVERIFY(source->isEnabled());

    // 执行调拨: the document is listed; Yes moves the stock and it leaves the list.
    TKC_dbqrFrm execution;
    execution.show();
    // The saved document is the only one waiting for execution and is selected at once.
    QCOMPARE(execution.documents()->rowCount(), 1);
    QCOMPARE(execution.current(), number);
    QCOMPARE(execution.findChild<QLabel *>("labxkf")->text(), QString("分库"));
    prompt.clear();
    execution.findChild<QAction *>("tbexecute")->trigger();
    QCOMPARE(prompt.texts(), QStringList{"是否确认本单调拨业务？"});
    // Execution takes 3 from the source, leaving 5 − 3 = 2, and the target row gets 3 with the
    // transfer price 11 as its cost.
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE kfcode = 1"), 2.0);
    QCOMPARE(value("SELECT qty FROM pjkctabx WHERE kfcode = 2"), 3.0);
    QCOMPARE(value("SELECT costprice FROM pjkctabx WHERE kfcode = 2"), 11.0);
    QCOMPARE(execution.documents()->rowCount(), 0);
    DocumentPrinter::setSink({});
    const QStringList problems = Integrity::problems(t.db());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestStockScreens::movementPages()
{
    TestDb t;
    ScriptedPrompt prompt;
    twoWarehouses(t.db());
    TKC_crhzFrm summary;
    summary.search();
    QCOMPARE(prompt.last(), QString("请选择仓库和日期段。"));
    pick(summary.findChild<QComboBox *>("cbck"), "总库");
    summary.search();
    QCOMPARE(summary.summary()->model()->rowCount(), 2); // P1 with its stock, then 合计
    QCOMPARE(summary.summary()->model()->value(1, "pjcode").toString(), QString("合计"));
    // The total row carries its own colour under ColourRole.
    QCOMPARE(summary.summary()->model()->data(summary.summary()->model()->index(1, 1), RowsModel::ColourRole).toInt(), 0x800000);
    // The opening columns only for a range up to today.
    QTableView *grid = summary.summary()->grid();
    // Column 4 stays hidden while the range box is checked; unchecking it shows the column and
    // disables the end date.
    QVERIFY(grid->isColumnHidden(4));
    summary.findChild<QCheckBox *>("chcrange")->setChecked(false);
    QVERIFY(!grid->isColumnHidden(4));
    QVERIFY(!summary.findChild<QWidget *>("dtpto")->isEnabled());
    // The second page has its own precondition, needing part details as well as a warehouse.
    summary.pages()->setCurrentIndex(1);
    summary.search();
    QCOMPARE(prompt.last(), QString("请选择仓库、配件信息。"));

    TKC_zcxcxFrm analysis;
    pick(analysis.page(false)->findChild<QComboBox *>("cbck"), "总库");
    analysis.page(false)->findChild<QLineEdit *>("edtcl")->setText("0");
    // A count of 0 is treated as missing, so the search is refused even with a warehouse chosen.
    analysis.search();
    QCOMPARE(prompt.last(), QString("请选择仓库，日期段，输入次数。"));
}

void TestStockScreens::priceThatIsNoNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    // Each row pairs the typed text with whether the dialog accepts it: ".", "-" and "1e5" are
    // refused, while "16.5" and ".5" are taken.
    QTest::newRow(".") << "." << false;
    QTest::newRow("-") << "-" << false;
    QTest::newRow("1e5") << "1e5" << false;
    QTest::newRow("16.5") << "16.5" << true;
    QTest::newRow(".5") << ".5" << true;
}

void TestStockScreens::priceThatIsNoNumber()
{
    // 价格修改 with a price that reads as no number: said, the dialog stays on the field, nothing stored.
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    TestDb t;
    ScriptedPrompt prompt;
    twoWarehouses(t.db());
    // The dialog is built from the row's values, so the stored retail price starts at 15.
    TKC_jgxgFrm dialog({{"kfcode", 1}, {"pjcode", "P1"}, {"parea", "国产"}, {"xsprice", 15}, {"pfprice", 14}, {"dlprice", 13}});
    dialog.show();
    NumberEdit *price = dialog.price("xsprice");
    price->setText(typed);
    dialog.confirm();
    QCOMPARE(dialog.result() == QDialog::Accepted, taken);
    QCOMPARE(prompt.last(), taken ? QString() : QString("请输入正确的数字。"));
    // The stored price differs from 15 only when the dialog accepted the input.
    QCOMPARE(value("SELECT xsprice FROM pjkctabx") != 15.0, taken);
}

GARAGE_GUARDED_TEST_MAIN(TestStockScreens)
#include "tst_stockscreens.moc"
