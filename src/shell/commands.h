#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The main window's commands, menu tree, toolbar, navigation and first-use panel as data, so
// that permissions and tests can reason about them without a window.
namespace Commands {

enum class Kind {
    Tab,          // tab page; opening it again does nothing
    TabShowAgain, // tab page; opening it again brings it to the front
    Modal,        // centred modal dialog
    Window,       // centred, not modal
    LedgerModal,  // the repair ledger's tab first, then a modal dialog
    LedgerCommand, // the repair ledger opened or brought forward; when it was open, its command runs
    Action,       // runs something, opens no screen
};

struct Command
{
    QString name;
    QString caption;
    QString screen;        // class name of the screen it opens
    QString screenCaption; // that screen's caption
    Kind kind;
};

struct MenuItem
{
    QString name;    // component name, also the permission code
    QString caption; // empty: the command's caption; "-": a separator
    QString command; // empty for submenus and own actions
    QList<MenuItem> children;
    bool checkable = false;
    QString code; // permission code when it is not the item's own name
    QString permission() const { return code.isEmpty() ? name : code; }
};

struct Button
{
    QString name;
    QString caption; // empty: the command's caption
    QString command;
    QString menuCode; // the menu item whose visibility it follows
};

const QList<Command> &all();
const Command *find(const QString &name);

const QList<MenuItem> &menuTree();
// Menu items that every operator sees, whatever his permissions.
const QStringList &alwaysVisible();

const QList<Button> &toolbar();
const QList<Button> &navigationPanel(int panel); // 0: 业务下单, 1: 查询报表
const QList<Button> &firstUsePanel();
// The table each first-use button watches ("" for the special rules of czytab and czy_qx).
QString firstUseTable(const QString &button);

} // namespace Commands
