/*
 * Drives the customer-care screens end to end against a TestDb. Each test inserts repair-order
 * rows with Sql::exec, builds a list screen, then fires the action that opens a modal dialog. The
 * dialog's steps are scripted by an onNextModal callback registered before that action. When one
 * dialog opens another, the inner callback is registered inside the outer one, before the click
 * that opens it. ScriptedPrompt collects every message shown, so each test checks both the exact
 * order of prompts and the rows left in the database afterwards.
 */
#include "care/ui/carescreens.h"
#include "core/connection.h"
#include "core/rowsmodel.h"
#include "shell/areas.h"
#include "support/guardedmain.h"
#include "support/modal.h"
#include "support/scriptedprompt.h"
#include "support/testdb.h"
#include "widgets/documentview.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

class TestCareScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before both tests, so the areas are registered before any screen is constructed.
    void initTestCase() { Areas::registerAll(); }
    void unhappyVisitBooksAnAppointment();
    void complaintThroughTheScreens();
};

void TestCareScreens::unhappyVisitBooksAnAppointment()
{
    TestDb t;
    ScriptedPrompt prompt;
    // Taken relative to the current time, so the order is four days past settlement whenever the
    // test runs; the text format matches the other inserted timestamps.
    const QString settled = QDateTime::currentDateTime().addDays(-4).toString("yyyy-MM-dd HH:mm:ss");
    Sql::exec(t.db(), "INSERT INTO wx_receive (wx_no, cpcode, khmc, khcode, lxr1, wxjd, hfbj, bclc) VALUES "
                      "('W1', '京A1', '张三', 'KH_1', '张三', '已结', 1, 9000)");
    // Joined to the receive row by wx_no; settled is bound to the single placeholder.
    Sql::exec(t.db(), "INSERT INTO wx_expense (wx_no, jszt, js_date, sjjine) VALUES ('W1', '已结', ?, 300)", {settled});
    Sql::exec(t.db(), "INSERT INTO bylc (lc) VALUES (5000), (10000)");
    TWX_hfFrm list;
    QCOMPARE(list.model()->rowCount(), 1);
    QCOMPARE(list.model()->data(list.model()->index(0, 0), RowsModel::ColourRole).toInt(), 0xFF0000); // four days: late
    // Visit: not satisfied, then booked at once.
    onNextModal([&prompt](QWidget *m) {
        // Enter in 回访内容 moves on; it stores nothing half-filled.
        m->findChild<QLineEdit *>("edthfnr")->setText("询问维修质量");
        // Pressing Return here must raise no prompt, which the empty prompt list proves.
        QTest::keyClick(m->findChild<QLineEdit *>("edthfnr"), Qt::Key_Return);
        QVERIFY(prompt.texts().isEmpty());
        m->findChild<QLineEdit *>("edthfr")->clear();
        // Each refused click adds one message, and these become the first two expected prompt
        // texts.
        m->findChild<QPushButton *>("btnok")->click(); // no visitor: refused
        m->findChild<QLineEdit *>("edthfr")->setText("小刘");
        m->findChild<QPushButton *>("btnok")->click(); // no result: refused
        m->findChild<QPlainTextEdit *>("memhfjg")->setPlainText("异响未除");
        // Index 1 is the choice stored as 不满意, as the joined ureturn row shows afterwards.
        m->findChild<QComboBox *>("cbmyd")->setCurrentIndex(1);
        // Queued before OK: after the confirmation and the follow-up question, the booking dialog
        // opens and takes this callback.
        onNextModal([](QWidget *booking) {
            QCOMPARE(booking->findChild<QLineEdit *>("edtcpcode")->text(), QString("京A1"));
            // The plate arrives filled from the visited order, and the look-up button is not
            // shown.
            QVERIFY(!booking->findChild<QPushButton *>("btnlookup")->isVisible());
            booking->findChild<QPlainTextEdit *>("memyynr")->setPlainText("返修");
            booking->findChild<QPushButton *>("btnok")->click(); // no arrival day: refused
            booking->findChild<QDateEdit *>("dtpdz")->setDate(QDate::currentDate().addDays(2));
            booking->findChild<QPushButton *>("btnok")->click();
        });
        // This click runs the whole chain: confirmation, question, then the booking dialog.
        m->findChild<QPushButton *>("btnok")->click();
    });
    // Triggering tbvisit opens the visit dialog, which takes the queued callback.
    list.findChild<QAction *>("tbvisit")->trigger();
    QCOMPARE(prompt.texts(), (QStringList{"回访人不能为空。", "回访结果不能为空。", "确定完成吗？", "回访客户不满意，是否同时预约？",
                                          "预约内容、预约人、预约来站日期不能空。", "确定预约此客户吗？"}));
    QCOMPARE(list.model()->rowCount(), 0); // visited: no longer due
    // The fourth column compares both sides' yy_no, so it is true only when the return record
    // names the appointment made from it.
    const QList<QVariantList> booked = Sql::rows(t.db(), "SELECT y.wx_no, y.yyr, u.myd, u.yy_no = y.yy_no FROM useryy y JOIN ureturn u ON u.hf_no = y.hf_no");
    QCOMPARE(booked.size(), 1);
    QCOMPARE(booked.first().mid(0, 3), (QVariantList{"W1", "小刘", "不满意"}));
    QVERIFY(booked.first().at(3).toBool());
    // The appointment list shows it, not yet arrived.
    TWX_khyyFrm appointments;
    QCOMPARE(appointments.model()->rowCount(), 1);
    QVERIFY(appointments.findChild<QLabel *>("status")->text().contains("未到站客户：1 个"));
}

void TestCareScreens::complaintThroughTheScreens()
{
    TestDb t;
    ScriptedPrompt prompt;
    Sql::exec(t.db(), "INSERT INTO wx_receive (wx_no, cpcode, khmc, khcode, wxjd, wx_date) VALUES ('W1', '京A1', '张三', 'KH_1', '已结', '2026-03-01 08:00:00')");
    Sql::exec(t.db(), "INSERT INTO wx_expense (wx_no, jszt, js_date, sjjine) VALUES ('W1', '已结', '2026-03-02 10:00:00', 300)");
    Sql::exec(t.db(), "INSERT INTO wx_receive (wx_no, cpcode, khmc, khcode, wxjd, wx_date) VALUES ('W2', '沪B2', '李四', 'KH_2', '已结', '2026-03-01 09:00:00')");
    Sql::exec(t.db(), "INSERT INTO wx_expense (wx_no, jszt, js_date, sjjine) VALUES ('W2', '已结', '2026-03-02 11:00:00', 100)");
    Sql::exec(t.db(), "INSERT INTO wx_pjmx (wx_no, pjcode, pjname, sl, wxpjdj, wxpjjine) VALUES ('W1', 'P1', '机滤', 1, 30, 30)");
    // Two settled orders with different plates; only W1 has a parts line.
    TWX_khtsFrm list;
    onNextModal([](QWidget *m) {
        // The cast relies on the modal being the complaint dialog.
        auto *dialog = static_cast<TWX_kstsFrm *>(m);
        dialog->content()->setPlainText("异响");
        // Refused because no order is chosen yet, giving the first expected prompt.
        m->findChild<QPushButton *>("btnok")->click(); // no order picked
        // A plate typed narrows the picker to its orders.
        QVERIFY(!dialog->field("cpcode")->isReadOnly());
        // 京A matches only W1's plate, so the picker grid holds one row.
        dialog->field("cpcode")->setText("京A");
        onNextModal([](QWidget *picker) {
            auto *grid = picker->findChild<QTableView *>("dbgwxd");
            QCOMPARE(grid->model()->rowCount(), 1);
            // Return on the grid picks its current row and closes the picker.
            QTest::keyClick(grid, Qt::Key_Return);
        });
        // lookUp opens the picker modally, so its callback is queued just before.
        dialog->lookUp();
        QCOMPARE(dialog->field("wx_no")->text(), QString("W1"));
        m->findChild<QPushButton *>("btnok")->click();
    });
    list.add();
    QCOMPARE(prompt.texts(), (QStringList{"请选择车辆并输入投诉内容。", "确定完成投诉吗？"}));
    QCOMPARE(list.model()->rowCount(), 1);
    QVERIFY(list.findChild<QLabel *>("status")->text().contains("未处理：1 个"));
    // process acts on the selected row, so a row is selected before each call.
    list.grid()->selectRow(0);
    onNextModal([](QWidget *m) {
        static_cast<TWX_tsclFrm *>(m)->solution()->setText("免费返修");
        m->findChild<QPushButton *>("btnok")->click();
    });
    list.process();
    QCOMPARE(Sql::value(t.db(), "SELECT tscl FROM userts").toString(), QString("免费返修"));
    // Processed: 投诉处理 does nothing more.
    prompt.clear();
    list.grid()->selectRow(0);
    list.process();
    QVERIFY(prompt.texts().isEmpty());
    // 单据查看: the order's VIN, dates and amount, its labour and its parts.
    onNextModal([](QWidget *m) {
        auto *view = static_cast<DocumentView *>(m);
        // Values are found by their label text; the settled 300 shows with two decimals.
        QCOMPARE(view->value("结算金额："), QString("300.00"));
        QCOMPARE(view->value("接待日期："), QString("2026-03-01 08:00:00"));
        QVERIFY(view->moreLines());
        // One row: the single wx_pjmx line inserted for W1.
        QCOMPARE(view->moreLines()->rowCount(), 1);
        view->accept();
    });
    list.findChild<QAction *>("tbview")->trigger();
}

GARAGE_GUARDED_TEST_MAIN(TestCareScreens)
#include "tst_carescreens.moc"
