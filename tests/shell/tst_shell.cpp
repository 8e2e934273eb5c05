/*
 * Qt Test suite that drives the application's shell and admin windows against a fresh test
 * database: main window permissions and tabs, login, operators and permissions, settings, company
 * details, exit backup, first start, the calculator and grid column widths. Each test builds its
 * own TestDb, and most also build a ScriptedPrompt that records every message shown and answers
 * questions. Modal dialogs are handled by onNextModal callbacks, which act on the next modal
 * before it would block the test. The data-driven tests pair a _data slot with QFETCH rows, and
 * initTestCase registers the screens that navigation opens.
 */
#include "core/connection.h"
#include "admin/permissions.h"
#include "core/session.h"
#include "core/settings.h"
#include "admin/ui/logindialog.h"
#include "shell/ui/firststart.h"
#include "shell/ui/mainwindow.h"
#include "admin/ui/operatordialogs.h"
#include "admin/ui/permissioneditor.h"
#include "shell/ui/screens.h"
#include "widgets/screenregistry.h"
#include "admin/ui/settingsdialogs.h"
#include "widgets/calculator.h"
#include "widgets/filedialogs.h"
#include "widgets/shellopen.h"
#include "widgets/gridview.h"
#include "core/rowsmodel.h"
#include "support/scriptedprompt.h"
#include "support/modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QDialog>
#include <QLabel>
#include <QtTest>

namespace {
// Finds a named descendant of the given type. When it is missing, a warning names it before the
// caller goes on with the null pointer, so a renamed widget shows up in the log.
template <typename T> T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qWarning("no widget %s", name);
    return w;
}

// Returns the first value of a scalar query on the default connection as an int. Row counts and
// 0/1 flag columns can then be compared with QCOMPARE directly.
int count(const QString &sql) { return Sql::value(Connection::database(), sql, {}, 0).toInt(); }

// Test screens standing in for screens of other areas.
class FakeScreen : public QWidget
{
};
} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows that the slot of the
// same name fetches with QFETCH.
class TestAppUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void permissionsShowOnlyGrantedItems_data();
    void permissionsShowOnlyGrantedItems();
    void commandsWithoutScreensAreDisabled();
    void tabRules();
    void login();
    void loginEndsWithoutAnimation();
    void startupIgnoresAnUnreadableCompany();
    void careReminder_data();
    void careReminder();
    void permissionEditorSavesWithGroups();
    void operatorListAndEditor();
    void changePasswordDialog();
    void exitProcedure();
    void exitBackupFailureKeepsProgramOpen();
    void firstUsePanel();
    void navigationToggleIsRemembered();
    void settingsDialog();
    void companyDialog();
    void initializationAsksFirst();
    void firstStartMakesAShop();
    void calculator_data();
    void calculator();
    void gridColumnsShowWholeValues_data();
    void gridColumnsShowWholeValues();
};

// Runs once before all tests. The real screens are registered first. Then the two fake factories
// are added under TJH_rkFrm and TJB_khFrm, so openCommand("pjrk") and openCommand("khgl") have
// something to open as tabs.
void TestAppUi::initTestCase()
{
    Screens::registerAll();
    Screens::add("TJH_rkFrm", [](QWidget *) { return new FakeScreen; });
    Screens::add("TJB_khFrm", [](QWidget *) { return new FakeScreen; });
}

// Each row gives the codes saved for operator 101, the items that must then be visible, and the
// items that must be hidden.
void TestAppUi::permissionsShowOnlyGrantedItems_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("hidden");
    // Granting only A03 also shows A00 and the tool button tobrk, while the other groups and their
    // buttons (A04, B00, tobtk, …) stay hidden.
    QTest::newRow("only 配件入库") << QStringList{"A03"}
                                   << QStringList{"A00", "A03", "tobrk", "H00", "N97", "Y01", "J05", "rjsm", "ZX1"}
                                   << QStringList{"A04", "A06", "B00", "B03", "D00", "tobtk", "tobxs", "tobjd", "H03", "H10"};
    // The E10 item itself is shown, but F00 and F01 stay hidden.
    QTest::newRow("E10 alone stays unreachable") << QStringList{"E10"} << QStringList{"E10"}
                                                 << QStringList{"F00", "F01"};
    QTest::newRow("repair ledger") << QStringList{"D00"} << QStringList{"D00", "tobjd"}
                                   << QStringList{"A00", "tobrk", "tobkc"};
    QTest::newRow("finance and care") << QStringList{"I04", "X02"} << QStringList{"I00", "I04", "X00", "X02"}
                                      << QStringList{"I05", "X01"};
    // With no grant at all, H00, N97, Y01, tobtc and RzToolButton2 are still visible, so these
    // items do not depend on permissions.
    QTest::newRow("nothing") << QStringList{} << QStringList{"H00", "N97", "Y01", "tobtc", "RzToolButton2"}
                             << QStringList{"H01", "H02", "H03", "H04", "A00", "G00"};
}

// The codes go through Permissions::save and Permissions::granted, so the window is fed what the
// database returns, not the test's list.
void TestAppUi::permissionsShowOnlyGrantedItems()
{
    QFETCH(QStringList, checked);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, hidden);
    TestDb t;
    Permissions::save(t.db(), "101", checked);
    TFrm w;
    w.applyPermissions(Permissions::granted(t.db(), "101"));
    // Existence is checked before visibility, so an unknown item name fails the check instead of
    // being dereferenced. The name is printed on failure.
    for (const QString &name : visible)
        QVERIFY2(w.item(name) && w.item(name)->isVisible(), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(w.item(name) && !w.item(name)->isVisible(), qPrintable(name));
    // Navigation follows the menu: 配件入库 has a (test) screen here.
    QCOMPARE(w.findChild<QToolButton *>("dhlrkd")->isEnabled(), checked.contains("A03"));
    // dhlthd stays disabled in every row, whatever was granted.
    QVERIFY(!w.findChild<QToolButton *>("dhlthd")->isEnabled());
}

// Permissions::codes() grants every code, so each item checked here is enabled by its screen being
// available.
void TestAppUi::commandsWithoutScreensAreDisabled()
{
    TestDb t;
    TFrm w;
    w.applyPermissions(Permissions::codes());
    QVERIFY(w.item("H03")->isEnabled()); // 操作员信息管理 is built
    QVERIFY(w.item("N97")->isEnabled());
    QVERIFY(w.item("X04")->isEnabled()); // every command's screen is built now
    QVERIFY(w.item("X04")->isVisible());
    QVERIFY(w.item("B04")->isEnabled()); // 配件退货 with its tool button
    QVERIFY(w.item("tobth")->isEnabled());
    QVERIFY(w.item("X01")->isEnabled());
    QVERIFY(w.item("C09")->isEnabled());
    // A first-use button needs its menu code as well as its screen.
    QVERIFY(w.findChild<QPushButton *>("btnczy")->isEnabled());
    // A second applyPermissions replaces the first grant instead of adding to it: btnczy, enabled
    // a moment ago, goes disabled.
    w.applyPermissions({"G01"});
    QVERIFY(!w.findChild<QPushButton *>("btnczy")->isEnabled());
    QVERIFY(!w.findChild<QPushButton *>("btnqx")->isEnabled());
}

// Covers the tab strip pelbq: it appears with the first tab, a repeated command switches or does
// nothing, and closing a screen removes its own tab.
void TestAppUi::tabRules()
{
    TestDb t;
    TFrm w;
    w.applyPermissions(Permissions::codes());
    QWidget *pelbq = w.findChild<QWidget *>("pelbq");
    w.show();
    // The strip stays hidden while no screen is open.
    QVERIFY(!pelbq->isVisible());

    w.openCommand("pjrk");
    // openScreen looks up an already open screen by its name and returns it, or null when none is
    // open (see the check after the last tab closes).
    QWidget *rk = w.openScreen("TJH_rkFrm");
    QVERIFY(rk);
    QVERIFY(pelbq->isVisible());
    QCOMPARE(w.tabs()->tabText(0), QString("配件入库"));
    w.openCommand("khgl");
    QWidget *kh = w.openScreen("TJB_khFrm");
    QCOMPARE(w.tabs()->count(), 2);
    QCOMPARE(w.tabs()->currentWidget(), kh);

    w.openCommand("pjrk"); // shown again if open
    QCOMPARE(w.tabs()->currentWidget(), rk);
    // An open khgl is not brought forward: the current tab stays rk, and no second copy is made.
    w.openCommand("khgl"); // already open: nothing happens
    QCOMPARE(w.tabs()->currentWidget(), rk);
    QCOMPARE(w.tabs()->count(), 2);

    // The screen that closes takes its own tab, not the active one.
    kh->close();
    // QTRY_COMPARE polls, because the tab is only removed once events have been processed after
    // close().
    QTRY_COMPARE(w.tabs()->count(), 1);
    QCOMPARE(w.tabs()->currentWidget(), rk);
    QCOMPARE(w.tabs()->tabText(0), QString("配件入库"));

    // The tab's close button closes the screen; the last tab hides the strip.
    Q_EMIT w.tabs()->tabCloseRequested(0);
    QTRY_COMPARE(w.tabs()->count(), 0);
    QTRY_VERIFY(!pelbq->isVisible());
    // openScreen only finds, it never creates: after the close it returns null. The next
    // openCommand builds a fresh tab.
    QVERIFY(!w.openScreen("TJH_rkFrm"));
    w.openCommand("pjrk");
    QCOMPARE(w.tabs()->count(), 1);

    // 维修领料 from the menu: the ledger first, to pick the order in; once it is open, its
    // command for the current order (an empty ledger has none: nothing opens).
    ScriptedPrompt prompt;
    // pjll opens the ledger TWX_ywcxFrm as a new, current tab.
    w.openCommand("pjll");
    QCOMPARE(w.tabs()->count(), 2);
    QWidget *ledger = w.openScreen("TWX_ywcxFrm");
    QVERIFY(ledger);
    QCOMPARE(w.tabs()->currentWidget(), ledger);
    // rk is made current, so the pjtl check shows the command switching back to the ledger.
    w.tabs()->setCurrentWidget(w.openScreen("TJH_rkFrm"));
    w.openCommand("pjtl");
    QCOMPARE(w.tabs()->currentWidget(), ledger);
    QCOMPARE(w.tabs()->count(), 2);
    // The empty ledger has no current order, so pjtl opens nothing and shows no message.
    QVERIFY(prompt.shown().isEmpty());
}

// Covers the login dialog: the operator list, wrong and right passwords, the granted codes, and
// cancel.
void TestAppUi::login()
{
    TestDb t;
    ScriptedPrompt prompt;
    // Operator 101 gets the stored password text below, which the test's own comment gives as
    // "abc".
    Sql::exec(t.db(), "INSERT INTO czytab (xh, czy, czymm, pjfd) VALUES ('101', '张三', ?, 0)",
              {QString("A448017AAF21D8525FC10AE87AA6729D")}); // "abc", carried over
    Permissions::save(t.db(), "101", {"A03"});
    TXT_dlFrm dialog;
    QVERIFY(dialog.prepare());
    auto *operators = child<QComboBox>(&dialog, "DBLC");
    // Two entries: the built-in operator 100 and the 101 just inserted. Each reads as number, two
    // spaces, name.
    QCOMPARE(operators->count(), 2);
    QCOMPARE(operators->itemText(0), QString("100  管理员"));
    QCOMPARE(child<QLineEdit>(&dialog, "edtmm")->echoMode(), QLineEdit::Password);
    // Nobody is preselected: Enter twice does not log in as operator 100 with its empty password.
    QCOMPARE(operators->currentIndex(), -1);
    // Without a chosen operator, neither Enter accepts the dialog (result 0) or shows a message.
    QTest::keyClick(operators, Qt::Key_Return);
    QTest::keyClick(child<QLineEdit>(&dialog, "edtmm"), Qt::Key_Return);
    QCOMPARE(dialog.result(), 0);
    QVERIFY(prompt.shown().isEmpty());
    operators->setFocus();
    // Typing "101" picks the row through the combo box's keyboard search. Choosing a row already
    // fills the Session's current operator before any password is checked.
    QTest::keyClicks(operators, "101"); // the list's keyboard search
    QCOMPARE(operators->currentIndex(), 1);
    QCOMPARE(Session::instance().currentOperatorNo, QString("101"));
    QCOMPARE(Session::instance().currentOperatorName, QString("张三"));

    // "abd" instead of "abc" gives the wrong-password message and leaves the dialog open.
    QTest::keyClicks(child<QLineEdit>(&dialog, "edtmm"), "abd");
    QTest::mouseClick(child<QPushButton>(&dialog, "btnlogin"), Qt::LeftButton);
    QCOMPARE(prompt.last(), QString("密码错误。"));
    QCOMPARE(dialog.result(), 0);

    child<QLineEdit>(&dialog, "edtmm")->setText("abc");
    QTest::keyClick(child<QLineEdit>(&dialog, "edtmm"), Qt::Key_Return); // Enter in the last field logs in
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The count is still 1, so a successful login adds no message of its own.
    QCOMPARE(prompt.shown().size(), 1);
    QStringList granted = dialog.grantedCodes();
    granted.sort();
    // Only A03 was stored, yet A00 comes back as well: the grant includes the group that holds
    // A03.
    QCOMPARE(granted, (QStringList{"A00", "A03"}));
    // A successful login rewrites the stored password into a string starting with "$argon2id$".
    QVERIFY(Sql::value(t.db(), "SELECT czymm FROM czytab WHERE xh = '101'").toString().startsWith("$argon2id$"));

    TXT_dlFrm cancelled;
    QVERIFY(cancelled.prepare());
    QTest::mouseClick(child<QPushButton>(&cancelled, "btncancel"), Qt::LeftButton);
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
}

// A shipped directory without the shipped files makes prepare() fail with the reinstall message.
void TestAppUi::loginEndsWithoutAnimation()
{
    TestDb t;
    ScriptedPrompt prompt;
    AppSettings::setShippedDir(t.dir()); // a program whose shipped files are gone
    TXT_dlFrm dialog;
    const bool prepared = dialog.prepare();
    // The directory is reset before the checks, because a failing QVERIFY returns at once and
    // would leave the setting in place for later tests.
    AppSettings::setShippedDir({});
    QVERIFY(!prepared);
    QCOMPARE(prompt.last(), QString("缺失文件，请重新安装后使用。"));
}

// Without the qyxx table, startup neither fails nor asks for company details.
void TestAppUi::startupIgnoresAnUnreadableCompany()
{
    TestDb t;
    ScriptedPrompt prompt;
    Sql::exec(t.db(), "DROP TABLE qyxx"); // the company row cannot be read
    TFrm w;
    // The callback logs in as operator 100 by the item data "100" through the modal login that
    // runStartup shows.
    onNextModal([](QWidget *login) {
        auto *operators = login->findChild<QComboBox *>("DBLC");
        operators->setCurrentIndex(operators->findData("100"));
        login->findChild<QPushButton *>("btnlogin")->click();
    });
    QVERIFY(w.runStartup()); // no company prompt, the program stays
    // No company screen was opened.
    QVERIFY(!w.openScreen("TXT_qyxxFrm"));
    QVERIFY(prompt.shown().isEmpty());
    QVERIFY(TFrm::companyMissing() == false);
}

// Covers the permission editor: save without an operator, bulk buttons, clicks on a row's text,
// and what is stored.
void TestAppUi::permissionEditorSavesWithGroups()
{
    TestDb t;
    ScriptedPrompt prompt;
    Sql::exec(t.db(), "INSERT INTO czytab (xh, czy, czymm, pjfd) VALUES ('101', '张三', '', 0)");
    // Operator 101 starts with T13 and D00.
    Sql::exec(t.db(), "INSERT INTO czy_qx (xh, qxh) VALUES ('101', 'T13'), ('101', 'D00')");
    TXT_qxFrm editor;
    auto *operators = child<QTreeWidget>(&editor, "lvczy");
    QCOMPARE(operators->topLevelItemCount(), 2);

    QTest::mouseClick(child<QPushButton>(&editor, "btnsave"), Qt::LeftButton);
    // The caption keeps its four leading spaces.
    QCOMPARE(prompt.last(), QString("权限修改失败。")); // no operator chosen
    QCOMPARE(prompt.shown().last().caption, QString("    提示"));

    // Row 1 is operator 101. The editor lists only D00 as checked, so T13 is not among its
    // entries, yet it is still stored after the save below.
    operators->setCurrentItem(operators->topLevelItem(1));
    QVERIFY(!child<QTreeWidget>(&editor, "lvqx")->isHidden());
    QCOMPARE(editor.checkedCodes(), QStringList{"D00"});
    // After btnall and then btnpj, D00 and T06 are unchecked while T01 stays checked.
    QTest::mouseClick(child<QPushButton>(&editor, "btnall"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&editor, "btnpj"), Qt::LeftButton);
    QVERIFY(!editor.checkedCodes().contains("D00"));
    QVERIFY(!editor.checkedCodes().contains("T06"));
    QVERIFY(editor.checkedCodes().contains("T01"));
    QTest::mouseClick(child<QPushButton>(&editor, "btnnone"), Qt::LeftButton);
    QVERIFY(editor.checkedCodes().isEmpty());
    editor.setChecked({"A03"}, true);
    // A click on the row's text marks it too, a second one clears it.
    editor.show();
    auto *entries = child<QTreeWidget>(&editor, "lvqx");
    QTreeWidgetItem *g02 = nullptr;
    for (int i = 0; i < entries->topLevelItemCount(); ++i)
        if (entries->topLevelItem(i)->data(0, Qt::UserRole).toString() == "G02")
            g02 = entries->topLevelItem(i);
    QVERIFY(g02);
    entries->scrollToItem(g02);
    const int y = entries->visualItemRect(g02).center().y();
    // The x is just inside the end of the first column, so the click lands on the text beside the
    // check box, not on the box.
    const int firstColumnEnd = entries->header()->sectionSize(0) - 3; // beside the box, not on it
    // Starting unchecked: the first click at the column edge checks G02, the second at x=400
    // unchecks it, and the third checks it again.
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, QPoint(click == 1 ? 400 : firstColumnEnd, y));
        QCOMPARE(g02->checkState(0), click == 1 ? Qt::Unchecked : Qt::Checked);
    }
    QVERIFY(editor.checkedCodes().contains("G02"));
    QTest::mouseClick(child<QPushButton>(&editor, "btnsave"), Qt::LeftButton);
    QCOMPARE(prompt.last(), QString("权限修改成功。"));
    QStringList stored = Permissions::granted(t.db(), "101");
    stored.sort();
    // The stored list adds the group codes A00 and G00 for A03 and G02, and keeps T13, which the
    // editor never showed.
    QCOMPARE(stored, (QStringList{"A00", "A03", "G00", "G02", "T13"}));
}

// Covers the operator list: the admin guards, adding several operators, editing, and deleting
// after a question.
void TestAppUi::operatorListAndEditor()
{
    TestDb t;
    ScriptedPrompt prompt;
    TXT_czyFrm list;
    auto *grid = child<QTableView>(&list, "DBGrid1");
    // Only operator 100 exists. The model tester keeps checking the model's consistency through
    // every change below.
    QCOMPARE(grid->model()->rowCount(), 1);
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTest::mouseClick(child<QPushButton>(&list, "btnedit"), Qt::LeftButton);
    QCOMPARE(prompt.last(), QString("不能修改管理员。"));
    QTest::mouseClick(child<QPushButton>(&list, "btndel"), Qt::LeftButton);
    QCOMPARE(prompt.last(), QString("管理员不能删除。"));

    // Add two operators in one go: the editor stays open and clears itself.
    onNextModal([](QWidget *modal) {
        auto *editor = qobject_cast<TXT_czyxzFrm *>(modal);
        QVERIFY(editor);
        for (const auto &[xh, name] : {std::pair{"101", "张三"}, std::pair{"102", "李四"}}) {
            editor->findChild<QLineEdit *>("edtxh")->setText(xh);
            editor->findChild<QLineEdit *>("edtczy")->setText(name);
            // An empty field is saved as 0, and after each save the editor shows "0" again in it.
            editor->findChild<QLineEdit *>("edtpjfd")->setText("");
            QTest::mouseClick(editor->findChild<QPushButton *>("btnok"), Qt::LeftButton);
            QCOMPARE(editor->findChild<QLineEdit *>("edtxh")->text(), QString());
            QCOMPARE(editor->findChild<QLineEdit *>("edtpjfd")->text(), QString("0"));
        }
        // reject() closes the editor, so the btnadd click returns and the grid can be checked.
        editor->reject();
    });
    QTest::mouseClick(child<QPushButton>(&list, "btnadd"), Qt::LeftButton);
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(count("SELECT count(*) FROM czytab WHERE xh IN ('101', '102') AND pjfd = 0"), 2);

    // Modify: the number cannot change; the row opened is the one updated.
    grid->selectRow(1);
    onNextModal([](QWidget *modal) {
        QVERIFY(modal->findChild<QLineEdit *>("edtxh")->isReadOnly());
        QCOMPARE(modal->findChild<QLineEdit *>("edtczy")->text(), QString("张三"));
        modal->findChild<QLineEdit *>("edtczy")->setText("张三丰");
        QTest::mouseClick(modal->findChild<QPushButton *>("btnok"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(&list, "btnedit"), Qt::LeftButton);
    QCOMPARE(count("SELECT count(*) FROM czytab WHERE xh = '101' AND czy = '张三丰'"), 1);

    // Delete asks first; Cancel keeps the operator.
    grid->selectRow(2);
    // The delete question is answered with Cancel. The second btndel click, with no answer set,
    // deletes row 2 (operator 102).
    prompt.answer(Prompt::Rejected);
    QTest::mouseClick(child<QPushButton>(&list, "btndel"), Qt::LeftButton);
    QCOMPARE(prompt.last(), QString("确定删除此用户吗？"));
    QCOMPARE(grid->model()->rowCount(), 3);
    grid->selectRow(2);
    QTest::mouseClick(child<QPushButton>(&list, "btndel"), Qt::LeftButton);
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(count("SELECT count(*) FROM czytab WHERE xh = '102'"), 0);
}

// Covers the change-password dialog for the session's operator 100.
void TestAppUi::changePasswordDialog()
{
    TestDb t;
    ScriptedPrompt prompt;
    Session::instance().currentOperatorNo = "100";
    Session::instance().currentOperatorName = "管理员";
    TXT_xgmmFrm dialog;
    dialog.show();
    QCOMPARE(child<QLineEdit>(&dialog, "edtname")->text(), QString("管理员"));
    QCOMPARE(child<QLineEdit>(&dialog, "edtnew")->echoMode(), QLineEdit::Password);
    child<QLineEdit>(&dialog, "edtnew")->setText("a1");
    child<QLineEdit>(&dialog, "edtconfirm")->setText("a2");
    QTest::mouseClick(child<QPushButton>(&dialog, "btnok"), Qt::LeftButton);
    QCOMPARE(prompt.last(), QString("新密码两次输入不一致。"));
    // "a1 " with a trailing space is accepted as matching "a1". The dialog hides after success.
    child<QLineEdit>(&dialog, "edtconfirm")->setText("a1 ");
    QTest::mouseClick(child<QPushButton>(&dialog, "btnok"), Qt::LeftButton);
    QCOMPARE(prompt.last(), QString("密码修改成功。"));
    QVERIFY(!dialog.isVisible());
}

// Covers exitProcedure: backup switched off, a backup folder that is missing, and a working backup
// folder.
void TestAppUi::exitProcedure()
{
    TestDb t;
    ScriptedPrompt prompt;
    TFrm w;
    using C = TFrm::ExitChoice;
    const QStringList before = QDir(t.dir()).entryList(QDir::Files);
    QCOMPARE(w.exitProcedure(true), C::Quit); // tcbf = 0: nothing is copied
    QCOMPARE(QDir(t.dir()).entryList(QDir::Files), before);

    // tcbf is set to 1 and bflj points at a folder that does not exist.
    Sql::exec(t.db(), "UPDATE softsetup SET tcbf = 1, bflj = ?", {QString(t.dir() + "/missing/")});
    if (TestEngine::current() == Engine::Postgres) {
        // The server's copy is the server's business: no question, no file.
        QCOMPARE(w.exitProcedure(true), C::Quit);
        QVERIFY(prompt.shown().isEmpty());
        return;
    }
    // Cancel at the missing-folder question still quits.
    prompt.answer(Prompt::Rejected);
    QCOMPARE(w.exitProcedure(true), C::Quit);
    QCOMPARE(prompt.last(), QString("备份目录不存在，请重新设置。（确认---重新设置，取消---直接退出）"));
    // OK opens the settings to set a new folder; from the toolbar the program then stays open,
    // closing the window ends it all the same.
    bool settingsShown = false;
    // The callback records whether the modal shown is the settings dialog, then closes it.
    onNextModal([&](QWidget *modal) {
        settingsShown = modal->objectName() == "TXT_csszFrm";
        modal->close();
    });
    // With true the program stays open after the settings were shown. With false it quits all the
    // same.
    QCOMPARE(w.exitProcedure(true), C::StayOpen);
    QVERIFY(settingsShown);
    onNextModal([](QWidget *modal) { modal->close(); });
    QCOMPARE(w.exitProcedure(false), C::Quit);

    // Once bflj names an existing folder, exactly one copy is written there, named by 14 digits
    // plus .bak, and no message is shown.
    QDir(t.dir()).mkdir("bak");
    Sql::exec(t.db(), "UPDATE softsetup SET bflj = ?", {QString(t.dir() + "/bak/")});
    prompt.clear();
    QCOMPARE(w.exitProcedure(true), C::Quit);
    const QStringList copies = QDir(t.dir() + "/bak").entryList(QDir::Files);
    QCOMPARE(copies.size(), 1);
    QVERIFY(QRegularExpression("^\\d{14}\\.bak$").match(copies.first()).hasMatch());
    QVERIFY(prompt.shown().isEmpty());
}

// Runs only on Sqlite, where the backup copies the data file.
void TestAppUi::exitBackupFailureKeepsProgramOpen()
{
    if (TestEngine::current() != Engine::Sqlite)
        QSKIP("no exit backup on a server");
    TestDb t;
    ScriptedPrompt prompt;
    TFrm w;
    QDir(t.dir()).mkdir("bak");
    Sql::exec(t.db(), "UPDATE softsetup SET tcbf = 1, bflj = ?", {QString(t.dir() + "/bak/")});
    // The file vanishes under the open connection: the copy cannot be made.
    QFile::rename(Connection::dataFilePath(), t.dir() + "/elsewhere.zid");
    // The failed copy keeps the program open with a message, leaves the backup folder empty, and
    // keeps pants hidden.
    QCOMPARE(w.exitProcedure(true), TFrm::ExitChoice::StayOpen);
    QVERIFY(prompt.last().contains("备份失败"));
    QVERIFY(QDir(t.dir() + "/bak").entryList(QDir::Files).isEmpty());
    QVERIFY(!w.findChild<QWidget *>("pants")->isVisible());
}

// Covers the first-use panel panscsy: its empty markers, the check box, the refusal to close
// without a depot, and staying closed.
void TestAppUi::firstUsePanel()
{
    TestDb t;
    ScriptedPrompt prompt;
    TFrm w;
    w.applyPermissions(Permissions::codes());
    w.show();
    // Calls the timer slot directly instead of waiting for the timer.
    w.startupTimerFired();
    QWidget *panel = w.findChild<QWidget *>("panscsy");
    QVERIFY(panel->isVisible());
    // Both buttons carry the "empty" property: the depot table has no rows, and czytab holds only
    // operator 100.
    QVERIFY(w.findChild<QPushButton *>("btnckxx")->property("empty").toBool());
    QVERIFY(w.findChild<QPushButton *>("btnczy")->property("empty").toBool()); // only one operator

    // Clicking chc stores scgb = 1 at once.
    w.findChild<QCheckBox *>("chc")->click();
    QCOMPARE(count("SELECT scgb FROM softsetup"), 1);
    // With no depot row, closing is refused with a message and the panel stays.
    w.closeFirstUsePanel();
    QCOMPARE(prompt.last(), QString("仓库信息必须创建，否则无法进行业务处理。"));
    QVERIFY(panel->isVisible());

    // With a depot row the panel closes and scsy is set to 1.
    Sql::exec(t.db(), "INSERT INTO depot (kfcode, kfname, ks_je, js_je) VALUES (1, '总库', 0, 999999)");
    w.closeFirstUsePanel();
    QVERIFY(!panel->isVisible());
    QCOMPARE(count("SELECT scsy FROM softsetup"), 1);

    // Once closed for good it stays away.
    TFrm again;
    again.show();
    again.startupTimerFired();
    QVERIFY(!again.findChild<QWidget *>("panscsy")->isVisible());
}

// Each row gives the granted codes, the gxtx switch, whether due rows are inserted, and the label
// texts expected in the reminder.
void TestAppUi::careReminder_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("gxtx");
    QTest::addColumn<bool>("due");
    QTest::addColumn<QStringList>("lines");
    const QString visits = "需回访用户：1 个，其中超过3天未回访：1 个。", complaints = "未处理投诉：1 个。";
    QTest::newRow("both codes") << QStringList{"X01", "X04"} << 1 << true << QStringList{visits, complaints};
    QTest::newRow("visits only") << QStringList{"X01"} << 1 << true << QStringList{visits};
    // X03 alone shows no reminder: neither line's code is granted.
    QTest::newRow("without the codes") << QStringList{"X03"} << 1 << true << QStringList{};
    QTest::newRow("switched off") << QStringList{"X01", "X04"} << 0 << true << QStringList{};
    QTest::newRow("nothing due") << QStringList{"X01", "X04"} << 1 << false << QStringList{};
}

// The reminder TWX_gxtxFrm is shown at startup only when gxtx is on, something is due, and a
// matching code is granted.
void TestAppUi::careReminder()
{
    QFETCH(QStringList, codes);
    QFETCH(int, gxtx);
    QFETCH(bool, due);
    QFETCH(QStringList, lines);
    TestDb t;
    ScriptedPrompt prompt;
    Sql::exec(t.db(), "UPDATE softcheck SET gxtx = ?, kcbj = 0", {gxtx});
    // scsy = 1 keeps the first-use panel from showing at startup.
    Sql::exec(t.db(), "UPDATE softsetup SET scsy = 1");
    if (due) {
        // The order was settled five days ago, beyond the three days in the message, so it counts
        // in both numbers of the first line.
        const QString settled = QDateTime::currentDateTime().addDays(-5).toString("yyyy-MM-dd HH:mm:ss");
        // One repair order and one complaint make each count 1.
        Sql::exec(t.db(), "INSERT INTO wx_receive (wx_no, cpcode, wxjd, hfbj, bclc) VALUES ('W1', '京A1', '已结', 1, 100)");
        Sql::exec(t.db(), "INSERT INTO wx_expense (wx_no, jszt, js_date) VALUES ('W1', '已结', ?)", {settled});
        Sql::exec(t.db(), "INSERT INTO userts (ts_no, tsbj) VALUES ('TS1', 1)");
    }
    TFrm w;
    w.applyPermissions(codes);
    w.show();
    w.startupTimerFired();
    auto *reminder = w.findChild<QDialog *>("TWX_gxtxFrm");
    // The dialog exists exactly when lines are expected.
    QCOMPARE(reminder != nullptr, !lines.isEmpty());
    if (!reminder)
        return;
    QStringList shown;
    // Labels are collected in findChildren order and must match the expected lines in that order.
    for (QLabel *l : reminder->findChildren<QLabel *>())
        shown << l->text();
    QCOMPARE(shown, lines);
}

// Each trigger of J05 toggles CategoryPanelGroup1 and writes softsz/dhl to sset.ini at once: "1"
// when shown, "0" when hidden.
void TestAppUi::navigationToggleIsRemembered()
{
    TestDb t;
    TFrm w;
    w.show();
    QAction *j05 = w.item("J05");
    j05->trigger();
    QVERIFY(w.findChild<QWidget *>("CategoryPanelGroup1")->isVisible());
    QCOMPARE(QSettings(AppSettings::dataFile("sset.ini"), QSettings::IniFormat).value("softsz/dhl").toString(),
             QString("1"));
    j05->trigger();
    QVERIFY(!w.findChild<QWidget *>("CategoryPanelGroup1")->isVisible());
    QCOMPARE(QSettings(AppSettings::dataFile("sset.ini"), QSettings::IniFormat).value("softsz/dhl").toString(),
             QString("0"));
}

// Covers the settings dialog: defaults, colour buttons, rejected input, the backup folder picker,
// and saving.
void TestAppUi::settingsDialog()
{
    TestDb t;
    ScriptedPrompt prompt;
    TXT_csszFrm dialog;
    dialog.show();
    // panbflj stays hidden until chcbfts is checked.
    QVERIFY(!child<QWidget>(&dialog, "panbflj")->isVisible());
    QCOMPARE(child<QLineEdit>(&dialog, "edttzts")->text(), QString("30"));
    // Colours by their Chinese names with a swatch; the stored text keeps its form.
    QCOMPARE(child<QPushButton>(&dialog, "zx")->text(), QString("蓝色"));
    QCOMPARE(child<QPushButton>(&dialog, "zx")->toolTip(), QString("clBlue"));
    QVERIFY(!child<QPushButton>(&dialog, "zx")->icon().isNull());

    // The non-numeric "abc" makes the whole save fail with an error icon. The checked CheckBox3 is
    // not stored either, so xsysbj stays 0.
    child<QCheckBox>(&dialog, "CheckBox3")->setChecked(true);
    child<QLineEdit>(&dialog, "edttzts")->setText("abc");
    QTest::mouseClick(child<QPushButton>(&dialog, "btnok"), Qt::LeftButton);
    QCOMPARE(prompt.last(), QString("设置保存失败。"));
    QCOMPARE(prompt.shown().last().icon, Prompt::Error);
    QCOMPARE(count("SELECT xsysbj FROM softsetup"), 0);

    child<QLineEdit>(&dialog, "edttzts")->setText("7");
    child<QCheckBox>(&dialog, "chcbfts")->setChecked(true);
    QVERIFY(child<QWidget>(&dialog, "panbflj")->isVisible());
    // The hook answers the folder dialog with that caption with " /srv/bak ", and any other
    // caption with an empty string.
    FileDialogs::setHook([](const QString &caption, const QString &) {
        return caption == "请选择维修资料保存路径：" ? QString(" /srv/bak ") : QString();
    });
    QTest::mouseClick(child<QPushButton>(&dialog, "btnbflj"), Qt::LeftButton);
    FileDialogs::setHook({});
    // The chosen path is trimmed and gets a trailing slash: " /srv/bak " becomes "/srv/bak/".
    QCOMPARE(child<QLineEdit>(&dialog, "edtbflj")->text(), QString("/srv/bak/"));
    QTest::mouseClick(child<QPushButton>(&dialog, "btnok"), Qt::LeftButton);
    QCOMPARE(prompt.last(), QString("设置保存成功。"));
    QVERIFY(dialog.isVisible()); // stays open
    QCOMPARE(count("SELECT tcbf FROM softsetup"), 1);
    QCOMPARE(count("SELECT tzts FROM softsetup"), 7);
    QCOMPARE(Sql::value(t.db(), "SELECT bflj FROM softsetup").toString(), QString("/srv/bak/"));
}

// Covers the company dialog: province before city, how the address is stored, and reopening with
// the stored values.
void TestAppUi::companyDialog()
{
    TestDb t;
    ScriptedPrompt prompt;
    {
        TXT_qyxxFrm dialog;
        // With no company row yet the dialog shows 1001 and the btncode button.
        QCOMPARE(child<QLineEdit>(&dialog, "edtxingh")->text(), QString("1001"));
        QVERIFY(!child<QPushButton>(&dialog, "btncode")->isHidden());
        auto *city = child<QComboBox>(&dialog, "cbshi");
        // Opening the city list before a province is chosen gives a message and leaves it empty.
        city->showPopup();
        QCOMPARE(prompt.last(), QString("请先选择省。"));
        QCOMPARE(city->count(), 0);
        auto *province = child<QComboBox>(&dialog, "cbsheng");
        QCOMPARE(province->currentIndex(), -1);
        province->setCurrentIndex(province->findText("浙江省"));
        // fillCities loads only the chosen province's cities.
        QVERIFY(dialog.fillCities());
        QVERIFY(city->findText("杭州市") >= 0);
        QCOMPARE(city->findText("深圳市"), -1);
        city->setCurrentIndex(city->findText("杭州市"));
        child<QLineEdit>(&dialog, "edtqymc")->setText("宏达汽修");
        child<QLineEdit>(&dialog, "edtqydz")->setText("文三路8号");
        QTest::mouseClick(child<QPushButton>(&dialog, "btnok"), Qt::LeftButton);
        QCOMPARE(prompt.last(), QString("编辑成功。"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // The stored address is province, city and street joined without separators.
    QCOMPARE(Sql::value(t.db(), "SELECT qydz FROM qyxx").toString(), QString("浙江省杭州市文三路8号"));
    TXT_qyxxFrm again;
    // Once a company row exists, btncode is hidden.
    QVERIFY(child<QPushButton>(&again, "btncode")->isHidden());
    // The stored province and city open selected; saving unchanged keeps the address as it was.
    QCOMPARE(child<QComboBox>(&again, "cbsheng")->currentText(), QString("浙江省"));
    QCOMPARE(child<QComboBox>(&again, "cbshi")->currentText(), QString("杭州市"));
    QCOMPARE(child<QLineEdit>(&again, "edtqydz")->text(), QString("文三路8号"));
    QTest::mouseClick(child<QPushButton>(&again, "btnok"), Qt::LeftButton);
    QCOMPARE(Sql::value(t.db(), "SELECT qydz FROM qyxx").toString(), QString("浙江省杭州市文三路8号"));
    TXT_qyxxFrm cancelled;
    QTest::mouseClick(child<QPushButton>(&cancelled, "btncancel"), Qt::LeftButton);
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
}

// Covers the H10 command: a question first, clearing business data, and what cancel leaves.
void TestAppUi::initializationAsksFirst()
{
    TestDb t;
    ScriptedPrompt prompt;
    // A customer row makes the clearing visible in khinfo.
    Sql::exec(t.db(), "INSERT INTO khinfo (khcode, khmc) VALUES ('KH_1', '张三')");
    TFrm w;
    w.applyPermissions(Permissions::codes());
    QVERIFY(w.item("H10")->isEnabled());
    w.openCommand("pjrk");
    prompt.answer(Prompt::Rejected);
    w.item("H10")->trigger();
    QCOMPARE(prompt.last(), QString("系统初始化将清空所有业务数据，确定执行吗？"));
    QCOMPARE(count("SELECT count(*) FROM khinfo"), 1);
    QVERIFY(w.openScreen("TJH_rkFrm")); // cancelling leaves open screens alone
    // With no answer set, the second trigger goes through and khinfo is empty.
    w.item("H10")->trigger();
    QCOMPARE(prompt.last(), QString("初始化成功。"));
    QCOMPARE(count("SELECT count(*) FROM khinfo"), 0);
}

// Covers FirstStart on Sqlite: when a shop is needed, declining, picking another folder, and
// making an empty shop.
void TestAppUi::firstStartMakesAShop()
{
    if (TestEngine::current() != Engine::Sqlite)
        QSKIP("a shop's file");
    ScriptedPrompt prompt;
    QTemporaryDir home;
    const QString shop = home.filePath("garagedesk"), other = home.filePath("other");
    // Schedules a click on the next modal's first button whose text starts with the caption, or
    // fails the test if there is none.
    const auto press = [](const QString &caption) {
        onNextModal([caption](QWidget *box) {
            for (QPushButton *b : box->findChildren<QPushButton *>())
                if (b->text().startsWith(caption))
                    return b->click();
            QFAIL(qPrintable("no button " + caption));
        });
    };
    // A portable copy keeps its own rule; an installed one without a file asks.
    AppSettings::setDataDir(shop, AppSettings::DataDirSource::Portable);
    QVERIFY(!FirstStart::needed());
    AppSettings::setDataDir(shop, AppSettings::DataDirSource::User);
    QVERIFY(FirstStart::needed());
    // Declined: nothing made.
    press("退出");
    QVERIFY(!FirstStart::offer());
    QVERIFY(!QFileInfo::exists(shop));
    // Another folder that holds no shop asks again there; one that holds a shop is taken.
    QVERIFY(QDir().mkpath(other));
    // Creating garagedesk.ini in the other folder is enough for it to be taken as a shop.
    QFile(other + "/garagedesk.ini").open(QIODevice::WriteOnly);
    FileDialogs::setHook([&](const QString &, const QString &) { return other; });
    press("选择其他文件夹");
    QVERIFY(FirstStart::offer());
    FileDialogs::setHook({});
    QCOMPARE(AppSettings::dataDir(), other);
    // An empty shop: the folder and the file made, the operator told how to log in.
    AppSettings::setDataDir(shop, AppSettings::DataDirSource::User);
    press("新建空白账套");
    QVERIFY(FirstStart::offer());
    // The data file is created in the new folder. The message mentions 100, the operator to log in
    // as, and no further first start is needed.
    QVERIFY(QFileInfo::exists(shop + "/VEVevuve.zid"));
    QVERIFY(prompt.last().contains("100"));
    QVERIFY(!FirstStart::needed());
    QString error;
    // The new file is opened under its own connection name "made", so the default connection is
    // left alone. It is closed at the end.
    QVERIFY2(Connection::openSqliteFile(shop + "/VEVevuve.zid", &error, "made"), qPrintable(error));
    QVERIFY(Sql::value(Connection::database("made"), "SELECT count(*) FROM czytab").toInt() > 0);
    Connection::close("made");
}

// Each row gives a value and its column format. The test checks that the column is wide enough for
// the formatted text.
void TestAppUi::gridColumnsShowWholeValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("format");
    // Twenty copies of one wide character.
    QTest::newRow("a 20-character name") << QVariant(QString(20, QChar(u'汽'))) << int(RowsModel::Format::Auto);
    QTest::newRow("an 11-digit phone") << QVariant(QString("13912345678")) << int(RowsModel::Format::Auto);
    // Formatted as money, with twelve digits before the decimal point.
    QTest::newRow("a 12-digit amount") << QVariant(123456789012.34) << int(RowsModel::Format::Money);
    QTest::newRow("a code") << QVariant(QString("GYS_20130506070809")) << int(RowsModel::Format::Auto);
}

void TestAppUi::gridColumnsShowWholeValues()
{
    QFETCH(QVariant, value);
    QFETCH(int, format);
    QWidget window;
    window.resize(1024, 768);
    // Column b carries the format under test. Columns a and c hold short text around it.
    RowsModel model({{"a", "名称"}, {"b", "值", true, RowsModel::Format(format)}, {"c", "备注"}});
    auto *view = new QTableView(&window);
    view->resize(1000, 700);
    // The view is set up before the rows arrive, so the width is fitted to the data given
    // afterwards.
    GridView::setup(view, &model);
    model.setRows({"a", "b", "c"}, {{"x", value, "y"}});
    window.show();
    const QString shown = model.data(model.index(0, 1)).toString();
    QVERIFY(!shown.isEmpty());
    // The column must be at least the shown text's pixel width plus 4. On failure, the width and
    // the text are printed.
    QVERIFY2(view->columnWidth(1) >= view->fontMetrics().horizontalAdvance(shown) + 4,
             qPrintable(QString("%1 px for %2").arg(view->columnWidth(1)).arg(shown)));
    // String values also come back whole as the cell's tooltip.
    if (value.typeId() == QMetaType::QString) // the whole text as tooltip
        QCOMPARE(model.data(model.index(0, 1), Qt::ToolTipRole).toString(), value.toString());
}

// Each row gives an expression, whether it should evaluate, and the result. Failures return 0.0.
void TestAppUi::calculator_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("precedence") << "1+2*3" << true << 7.0;
    QTest::newRow("brackets") << "(1+2)*3" << true << 9.0;
    // "-10/4" is -2.5, and "+ +1" adds a unary-plus 1, giving -1.5.
    QTest::newRow("division and signs") << "-10/4+ +1" << true << -1.5;
    // × and ÷ act as * and /: 12.5×2 is 25, and 25÷5 is 5.
    QTest::newRow("the shop's signs") << "12.5×2÷5" << true << 5.0;
    QTest::newRow("by zero") << "1/0" << false << 0.0;
    QTest::newRow("open bracket") << "2*(3" << false << 0.0;
    QTest::newRow("letters") << "2a" << false << 0.0;
}

void TestAppUi::calculator()
{
    QFETCH(QString, expression);
    QFETCH(bool, ok);
    QFETCH(double, value);
    bool done = false;
    // evaluate returns the value and reports success through the bool pointer, so both are
    // checked.
    QCOMPARE(Calculator::evaluate(expression, &done), value);
    QCOMPARE(done, ok);
    // Without a calculator on the desktop, "计 算 器" opens our own.
    TestDb t;
    // The hook makes the external launch report failure, so RzToolButton2 falls back to the
    // built-in Calculator. The hook is cleared afterwards.
    ShellOpen::setHook([](const QString &) { return false; });
    TFrm w;
    w.item("RzToolButton2")->trigger();
    QVERIFY(w.findChild<Calculator *>());
    ShellOpen::setHook({});
}

GARAGE_TEST_MAIN(TestAppUi)
#include "tst_shell.moc"
