/*
 * Builds the main window from the Commands data. Every menu item, toolbar button, navigation
 * button and first-use button is created from those lists and calls openCommand with a command
 * name, which chooses a tab, dialog or window by the command's Kind. m_items and m_buttons keep
 * the created actions and buttons by name, so applyPermissions can show, hide or enable them after
 * login. m_screens maps screen class names to open screens through QPointer, so a closed screen
 * reads as not open. start shows the window and then runs runStartup, whose later checks come from
 * a two-second single-shot timer; closing goes through exitProcedure, which may back up the data
 * file first.
 */
#include "shell/ui/mainwindow.h"

#include "care/care.h"
#include "care/ui/carescreens.h"
#include "admin/ui/logindialog.h"

#include "admin/backupcopy.h"
#include "shell/commands.h"
#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/documentnumbers.h"
#include "admin/initialization.h"
#include "admin/systemsettings.h"
#include "admin/permissions.h"
#include "core/prompt.h"
#include "admin/databasesetup.h"
#include "core/schema.h"
#include "core/session.h"
#include "core/settings.h"
#include "widgets/calculator.h"
#include "widgets/documentscreen.h"
#include "widgets/filedialogs.h"
#include "admin/ui/logindialog.h"
#include "widgets/screenregistry.h"
#include "widgets/shellopen.h"
#include "workshop/ui/ledgerscreen.h"
#include "inventory/stockmaintenance.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kProductTitle = QStringLiteral("汽车维修及配件管理系统");

// Window preferences live in sset.ini inside the data folder and are opened afresh on each call;
// the keys used here are bmp/tp, bmp/tpd and softsz/dhl.
QSettings windowPrefs()
{
    return QSettings(AppSettings::dataFile(QStringLiteral("sset.ini")), QSettings::IniFormat);
}

// With no primary screen nothing moves. A widget never resized is first sized to its hint, so
// width() and height() are real. A 400 by 300 dialog on a 1920 by 1040 area at the origin lands at
// (759, 369), because QRect::center counts from the last pixel, 1919 by 1039.
void centreOnScreen(QWidget *w)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (!w->testAttribute(Qt::WA_Resized))
        w->adjustSize();
    const QRect area = screen->availableGeometry();
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

// A command works when its screen is built (or, for an action, when the window runs it).
bool commandAvailable(const QString &command)
{
    // Unknown names count as unavailable. Among actions only xtcsh is one the window runs, and any
    // other command needs its screen class registered with Screens.
    const Commands::Command *c = Commands::find(command);
    if (!c)
        return false;
    if (c->kind == Commands::Kind::Action)
        return command == QLatin1String("xtcsh");
    return Screens::has(c->screen);
}

// A database error reads as 0, so a flag that cannot be read acts as switched off and a count that
// cannot be read acts as empty.
int intSetting(const QString &sql)
{
    try {
        return Sql::value(Connection::database(), sql, {}, 0).toInt();
    } catch (const SqlError &) {
        return 0;
    }
}

} // namespace

// ---- background ----

BackgroundView::BackgroundView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Im1"));
    // Starts with the built-in picture from the resources.
    m_picture = QPixmap(QStringLiteral(":/ui/background.png"));
}

// A new picture also undoes an earlier hide, so choosing an image after ZX4 shows it again.
void BackgroundView::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_visible = true;
    update();
}

void BackgroundView::setStretched(bool stretched)
{
    m_stretched = stretched;
    update();
}

void BackgroundView::setPictureVisible(bool visible)
{
    m_visible = visible;
    update();
}

void BackgroundView::paintEvent(QPaintEvent *)
{
    // The window colour is painted first, so a hidden or missing picture leaves a plain
    // background. A stretched picture fills the whole widget; otherwise it is drawn at natural
    // size from the top-left corner and may be clipped or leave a margin.
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_visible || m_picture.isNull())
        return;
    if (m_stretched)
        p.drawPixmap(rect(), m_picture);
    else
        p.drawPixmap(0, 0, m_picture);
}

// ---- main window ----

TFrm::TFrm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFrm"));
    setWindowTitle(kProductTitle);
    setMinimumSize(500, 500);
    resize(1280, 800);

    // Order matters: the menu and toolbar fill m_items, and the navigation panel must exist before
    // it is put in the row. The first-use panel is made after m_workspace because it is created as
    // its child and floats over whichever page is current.
    buildMenu();
    buildToolbar();

    auto *central = new QWidget;
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    buildNavigation();
    row->addWidget(m_navigation);
    m_workspace = new QStackedWidget;
    m_background = new BackgroundView;
    m_tabPanel = new QWidget;
    m_tabPanel->setObjectName(QStringLiteral("pelbq"));
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->setTabsClosable(true);
    m_tabs->setDocumentMode(true);
    auto *tabLayout = new QVBoxLayout(m_tabPanel);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(m_tabs);
    // Page 0 of the stack is the background and page 1 the tab panel; tabsChanged switches between
    // them by tab count.
    m_workspace->addWidget(m_background);
    m_workspace->addWidget(m_tabPanel);
    row->addWidget(m_workspace, 1);
    setCentralWidget(central);
    // Closing a tab closes the screen rather than removing the page, so the screen can refuse or
    // clean up. WA_DeleteOnClose then deletes it, and the tab widget drops the page.
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (QWidget *w = m_tabs->widget(index))
            w->close();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, &TFrm::tabsChanged);

    buildFirstUsePanel();
    buildStatusBar();

    // A child of the window, hidden until showPanel centres it during initialisation or a backup.
    m_busy = new QLabel(QStringLiteral("正在处理数据，请稍后……"), this);
    m_busy->setObjectName(QStringLiteral("pants"));
    m_busy->setAlignment(Qt::AlignCenter);
    m_busy->setFrameShape(QFrame::Panel);
    m_busy->setAutoFillBackground(true);
    m_busy->resize(260, 48);
    m_busy->hide();

    m_clock = new QTimer(this);
    m_clock->setObjectName(QStringLiteral("Timer1"));
    m_clock->setInterval(1000);
    // m_clockPane exists because buildStatusBar ran above. The tick runs once right away so the
    // pane is filled before the first one-second timeout.
    auto tick = [this] {
        m_clockPane->setText(QStringLiteral("【本机时间：") +
                             DateFmt::stampOf(QDateTime::currentDateTime()) + QStringLiteral("】"));
    };
    connect(m_clock, &QTimer::timeout, this, tick);
    tick();
    m_clock->start();

    // Repeats every second while the first-use panel is open, so the colours follow data entered
    // in other screens. startupTimerFired starts it and closeFirstUsePanel stops it.
    m_firstUseTimer = new QTimer(this);
    m_firstUseTimer->setObjectName(QStringLiteral("timscjc"));
    m_firstUseTimer->setInterval(1000);
    connect(m_firstUseTimer, &QTimer::timeout, this, &TFrm::refreshFirstUseColours);

    // Fires once, two seconds after runStartup starts it, for the stock alarm, the reminder, the
    // first-use panel and the manual.
    m_startupTimer = new QTimer(this);
    m_startupTimer->setObjectName(QStringLiteral("kcbjTimer"));
    m_startupTimer->setInterval(2000);
    m_startupTimer->setSingleShot(true);
    connect(m_startupTimer, &QTimer::timeout, this, &TFrm::startupTimerFired);

    // Until a login applies the operator's grants, nothing but the always-visible items shows.
    applyPermissions({});
}

TFrm::~TFrm()
{
    // Screens still open go down with the window; they need not report back.
    for (const QPointer<QWidget> &screen : std::as_const(m_screens))
        if (screen)
            screen->disconnect(this);
}

// The action takes the given caption, or the command's caption when the given one is empty and the
// command exists. Only actions with a known command are wired to openCommand, and they are
// disabled when the command's screen is not registered. Each action is stored in m_items under its
// object name, which applyPermissions uses as the permission code unless m_codes holds another.
QAction *TFrm::commandAction(const QString &name, const QString &command, const QString &caption)
{
    const Commands::Command *c = Commands::find(command);
    auto *a = new QAction(caption.isEmpty() && c ? c->caption : caption, this);
    a->setObjectName(name);
    if (c) {
        a->setEnabled(commandAvailable(command));
        connect(a, &QAction::triggered, this, [this, command] { openCommand(command); });
    }
    m_items.insert(name, a);
    return a;
}

void TFrm::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Recursive filler. Separators are added but not stored in m_items. A submenu stores its menu
    // action under the item name and recurses. A leaf becomes a command action whose permission
    // code goes into m_codes, which is how dysz answers to H02.
    std::function<void(QMenu *, const QList<Commands::MenuItem> &)> fill =
        [&](QMenu *menu, const QList<Commands::MenuItem> &items) {
            for (const Commands::MenuItem &m : items) {
                if (m.caption == QLatin1String("-")) {
                    QAction *s = menu->addSeparator();
                    s->setObjectName(m.name);
                } else if (!m.children.isEmpty()) {
                    QMenu *sub = menu->addMenu(m.caption);
                    sub->setObjectName(m.name + QStringLiteral("Menu"));
                    sub->menuAction()->setObjectName(m.name);
                    m_items.insert(m.name, sub->menuAction());
                    fill(sub, m.children);
                } else {
                    QAction *a = commandAction(m.name, m.command, m.caption);
                    a->setCheckable(m.checkable);
                    m_codes.insert(m.name, m.permission());
                    menu->addAction(a);
                }
            }
        };
    for (const Commands::MenuItem &top : Commands::menuTree()) {
        // Top-level leaves such as D00 go straight onto the menu bar. They get no m_codes entry,
        // so they are checked under their own name.
        if (top.children.isEmpty()) {
            bar->addAction(commandAction(top.name, top.command, top.caption));
            continue;
        }
        QMenu *menu = bar->addMenu(top.caption);
        menu->setObjectName(top.name + QStringLiteral("Menu"));
        menu->menuAction()->setObjectName(top.name);
        m_items.insert(top.name, menu->menuAction());
        fill(menu, top.children);
    }

    // The help menu's own items.
    connect(m_items.value(QStringLiteral("ZX1")), &QAction::triggered, this, &TFrm::chooseBackground);
    QAction *zx2 = m_items.value(QStringLiteral("ZX2")), *zx3 = m_items.value(QStringLiteral("ZX3"));
    zx2->setCheckable(true);
    zx3->setCheckable(true);
    zx2->setChecked(true);
    // ZX2 and ZX3 work as a pair. Each click checks one and unchecks the other, stores 1 or 0
    // under bmp/tpd and sets the stretch to match.
    connect(zx2, &QAction::triggered, this, [this, zx2, zx3] {
        windowPrefs().setValue(QStringLiteral("bmp/tpd"), QStringLiteral("1"));
        zx2->setChecked(true);
        zx3->setChecked(false);
        m_background->setStretched(true);
    });
    connect(zx3, &QAction::triggered, this, [this, zx2, zx3] {
        windowPrefs().setValue(QStringLiteral("bmp/tpd"), QStringLiteral("0"));
        zx2->setChecked(false);
        zx3->setChecked(true);
        m_background->setStretched(false);
    });
    connect(m_items.value(QStringLiteral("ZX4")), &QAction::triggered, this,
            [this] { m_background->setPictureVisible(false); });
    connect(m_items.value(QStringLiteral("J05")), &QAction::triggered, this, [this](bool checked) {
        setNavigationVisible(checked);
        windowPrefs().setValue(QStringLiteral("softsz/dhl"), checked ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // The start-up manual flag goes to the softsetup table, not the ini file. A failed write is
    // dropped and the check mark stays as clicked.
    connect(m_items.value(QStringLiteral("rjsm")), &QAction::triggered, this, [](bool checked) {
        try {
            WriteTransaction tx;
            Sql::exec(tx.db(), QStringLiteral("UPDATE softsetup SET rjsm = ?"), {checked ? 1 : 0});
            tx.commit();
        } catch (const SqlError &) {
        }
    });
    connect(m_items.value(QStringLiteral("about")), &QAction::triggered, this, [] {
        const ConnectionSettings s = AppSettings::connection();
        // Shows host, port and database for a server connection, and the data file path otherwise.
        const QString data = s.isPostgres() ? QStringLiteral("PostgreSQL %1:%2/%3").arg(s.host).arg(s.port).arg(s.database)
                                            : QDir::toNativeSeparators(Connection::dataFilePath());
        Prompt::information(QStringLiteral("%1\n\n版本：%2\n账套文件夹：%3\n数据：%4")
                                .arg(kProductTitle, AppSettings::version(), QDir::toNativeSeparators(AppSettings::dataDir()), data),
                            QStringLiteral("关于"));
    });
    // These items have no command for commandAvailable to judge, so they are switched on here
    // explicitly.
    for (const char *own : {"ZX1", "ZX2", "ZX3", "ZX4", "J05", "rjsm", "about"})
        m_items.value(QString::fromLatin1(own))->setEnabled(true);
}

void TFrm::buildToolbar()
{
    QToolBar *bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("RzToolbar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Icons come from the style's standard set by button name; a name missing from this map would
    // get a default-constructed StandardPixmap.
    const QHash<QString, QStyle::StandardPixmap> icons = {
        {QStringLiteral("tobrk"), QStyle::SP_ArrowDown},   {QStringLiteral("tobtk"), QStyle::SP_ArrowUp},
        {QStringLiteral("tobxs"), QStyle::SP_ArrowRight},  {QStringLiteral("tobth"), QStyle::SP_ArrowLeft},
        {QStringLiteral("tobjd"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("tobkc"), QStyle::SP_DriveHDIcon},
    };
    for (const Commands::Button &b : Commands::toolbar()) {
        QAction *a = commandAction(b.name, b.command, b.caption);
        a->setIcon(style()->standardIcon(icons.value(b.name)));
        bar->addAction(a);
    }
    bar->addSeparator();
    auto *calc = new QAction(style()->standardIcon(QStyle::SP_ComputerIcon), QStringLiteral("计 算 器"), this);
    calc->setObjectName(QStringLiteral("RzToolButton2"));
    connect(calc, &QAction::triggered, this, [this] {
        // The desktop's calculator where there is one, our own otherwise.
        if (!ShellOpen::program(AppSettings::calculatorCommand())) {
            auto *c = new Calculator(this);
            c->setAttribute(Qt::WA_DeleteOnClose);
            c->show();
        }
    });
    bar->addAction(calc);
    auto *quit = new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("退出系统"), this);
    quit->setObjectName(QStringLiteral("tobtc"));
    // On Quit, quitProgram marks the window as quitting, so closeEvent does not run the exit
    // procedure a second time.
    connect(quit, &QAction::triggered, this, [this] {
        if (exitProcedure(true) == ExitChoice::Quit)
            quitProgram();
    });
    bar->addAction(quit);
    // Stored in m_items so applyPermissions can force the calculator and quit visible.
    m_items.insert(calc->objectName(), calc);
    m_items.insert(quit->objectName(), quit);
}

void TFrm::buildNavigation()
{
    m_navigation = new QToolBox;
    m_navigation->setObjectName(QStringLiteral("CategoryPanelGroup1"));
    m_navigation->setFixedWidth(153);
    const char *const names[2] = {"Cpanel1", "CPanel2"};
    const QString titles[2] = {QStringLiteral("业务下单"), QStringLiteral("查询报表")};
    // One page for each navigationPanel list. A button with no caption takes its command's
    // caption, which requires every command named in those lists to be in the table.
    for (int p = 0; p < 2; ++p) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(names[p]));
        auto *col = new QVBoxLayout(page);
        for (const Commands::Button &b : Commands::navigationPanel(p)) {
            auto *button = new QToolButton;
            button->setObjectName(b.name);
            const Commands::Command *c = Commands::find(b.command);
            button->setText(b.caption.isEmpty() ? c->caption : b.caption);
            button->setAutoRaise(true);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            const QString command = b.command;
            connect(button, &QToolButton::clicked, this, [this, command] { openCommand(command); });
            col->addWidget(button);
            m_buttons.insert(b.name, button);
        }
        col->addStretch();
        m_navigation->addItem(page, titles[p]);
    }
    m_navigation->setCurrentIndex(0);
    // Hidden until runStartup applies the softsz/dhl preference through setNavigationVisible.
    m_navigation->hide();
}

void TFrm::buildFirstUsePanel()
{
    m_firstUse = new QFrame(m_workspace);
    m_firstUse->setObjectName(QStringLiteral("panscsy"));
    m_firstUse->setFrameShape(QFrame::StyledPanel);
    m_firstUse->setAutoFillBackground(true);
    auto *col = new QVBoxLayout(m_firstUse);
    auto *title = new QLabel(QStringLiteral("首次使用，请设置以下信息："));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    col->addWidget(title);
    // As on the navigation pages, an empty caption falls back to the command's. applyPermissions
    // later enables each button only for an operator holding its menu code.
    for (const Commands::Button &b : Commands::firstUsePanel()) {
        const Commands::Command *c = Commands::find(b.command);
        auto *button = new QPushButton(b.caption.isEmpty() ? c->caption : b.caption);
        button->setObjectName(b.name);
        button->setFlat(true);
        const QString command = b.command;
        connect(button, &QPushButton::clicked, this, [this, command] { openCommand(command); });
        col->addWidget(button);
        m_buttons.insert(b.name, button);
    }
    auto *bottom = new QHBoxLayout;
    m_firstUseCheck = new QCheckBox(QStringLiteral("关闭后不再显示"));
    m_firstUseCheck->setObjectName(QStringLiteral("chc"));
    auto *close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("RzToolButton1"));
    bottom->addWidget(m_firstUseCheck);
    bottom->addWidget(close);
    col->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, &TFrm::closeFirstUsePanel);
    // The check box writes scgb on each click, while closeFirstUsePanel writes scsy = 1 if the box
    // is ticked at close; write errors are dropped.
    connect(m_firstUseCheck, &QCheckBox::clicked, this, [](bool checked) {
        try {
            WriteTransaction tx;
            Sql::exec(tx.db(), QStringLiteral("UPDATE softsetup SET scgb = ?"), {checked ? 1 : 0});
            tx.commit();
        } catch (const SqlError &) {
        }
    });
    m_firstUse->adjustSize();
    m_firstUse->hide();
}

void TFrm::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("RzStatusBar1"));
    m_operatorPane = new QLabel;
    m_operatorPane->setObjectName(QStringLiteral("rzczy"));
    m_operatorPane->setMinimumWidth(150);
    m_clockPane = new QLabel;
    m_clockPane->setObjectName(QStringLiteral("rzsj"));
    m_clockPane->setFixedWidth(230);
    QFont bold = m_operatorPane->font();
    bold.setBold(true);
    m_operatorPane->setFont(bold);
    m_clockPane->setFont(bold);
    bar->addWidget(m_operatorPane);
    bar->addPermanentWidget(m_clockPane);
}

// Codes are trimmed before matching. Each non-separator action shows only when its code is
// granted: its m_codes entry, or else its own name. The always-visible items, the calculator and
// quit are then forced on, and toolbar actions are set again to follow their menu code. Navigation
// and first-use buttons are enabled, not hidden, when their menu item may be used and the
// command's screen exists. Called with an empty list from the constructor, this leaves only the
// forced items.
void TFrm::applyPermissions(const QStringList &granted)
{
    m_granted = granted;
    QSet<QString> codes;
    for (const QString &code : granted)
        codes.insert(code.trimmed());
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        if (!it.value()->isSeparator())
            it.value()->setVisible(codes.contains(m_codes.value(it.key(), it.key())));
    for (const QString &name : Commands::alwaysVisible())
        m_items.value(name)->setVisible(true);
    for (const char *own : {"RzToolButton2", "tobtc"})
        m_items.value(QString::fromLatin1(own))->setVisible(true);

    // A menu code with no action counts as not visible.
    auto menuVisible = [this](const QString &code) {
        const QAction *a = m_items.value(code);
        return a && a->isVisible();
    };
    auto commandReady = [](const QString &command) { return commandAvailable(command); };
    // This overrides the visibility that the first loop gave toolbar actions by their own names.
    for (const Commands::Button &b : Commands::toolbar())
        m_items.value(b.name)->setVisible(menuVisible(b.menuCode));
    for (int p = 0; p < 2; ++p)
        for (const Commands::Button &b : Commands::navigationPanel(p))
            m_buttons.value(b.name)->setEnabled(menuVisible(b.menuCode) && commandReady(b.command));
    // A first-use button opens its screen only for an operator who holds its menu code.
    for (const Commands::Button &b : Commands::firstUsePanel())
        m_buttons.value(b.name)->setEnabled(granted.contains(b.menuCode) && commandReady(b.command));
}

void TFrm::openCommand(const QString &name)
{
    // Unknown and unavailable commands do nothing. Screens are looked up in m_screens by class
    // name. An entry whose screen was deleted reads as null through QPointer, so a closed screen
    // opens anew.
    const Commands::Command *c = Commands::find(name);
    if (!c || !commandAvailable(name))
        return;
    using K = Commands::Kind;
    switch (c->kind) {
    case K::Tab:
    case K::TabShowAgain: {
        // addTab keys tab screens by their object name, so this lookup finds an open one only when
        // that name equals the command's screen class. A Tab command leaves an open tab where it
        // is, while TabShowAgain brings it forward.
        if (QWidget *open = m_screens.value(c->screen)) {
            if (c->kind == K::TabShowAgain)
                m_tabs->setCurrentWidget(open);
            return;
        }
        // Created without a parent; adding it to the tab widget reparents it.
        QWidget *screen = Screens::create(c->screen, nullptr);
        if (!screen)
            return;
        addTab(screen, c->screenCaption);
        return;
    }
    case K::Window: {
        // The stock alarm is kept as one instance, recentred and raised on every call, and deleted
        // when it is closed.
        QWidget *w = m_screens.value(c->screen);
        if (!w) {
            w = Screens::create(c->screen, this);
            w->setWindowFlag(Qt::Window);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->setWindowTitle(c->screenCaption);
            m_screens.insert(c->screen, w);
        }
        centreOnScreen(w);
        w->show();
        w->raise();
        return;
    }
    case K::LedgerCommand: {
        // 维修领料 / 维修退料 for the ledger's current order; a ledger just opened lets the user pick it first.
        auto *ledger = qobject_cast<TWX_ywcxFrm *>(m_screens.value(QStringLiteral("TWX_ywcxFrm")));
        openCommand(QStringLiteral("wxywcx"));
        if (ledger) {
            if (name == QLatin1String("pjll"))
                ledger->requisition();
            else
                ledger->returnParts();
        }
        return;
    }
    case K::LedgerModal:
        // The ledger tab is opened first when it is not already open; the dialog is then shown
        // like any Modal one.
        if (!m_screens.value(QStringLiteral("TWX_ywcxFrm")))
            openCommand(QStringLiteral("wxywcx"));
        [[fallthrough]];
    case K::Modal: {
        if (m_screens.value(c->screen))
            return; // already showing
        // A screen that is not a QDialog cannot run modally, so it is deleted at once.
        QWidget *w = Screens::create(c->screen, this);
        auto *dialog = qobject_cast<QDialog *>(w);
        if (!dialog) {
            delete w;
            return;
        }
        m_screens.insert(c->screen, dialog);
        dialog->setWindowTitle(c->screenCaption);
        centreOnScreen(dialog);
        // exec blocks until the dialog closes. Deleting it afterwards nulls its m_screens entry,
        // so the next call opens a new one.
        dialog->exec();
        delete dialog;
        // The program does not run without the shop's own data.
        if (c->screen == QLatin1String("TXT_qyxxFrm") && companyMissing())
            quitProgram();
        return;
    }
    case K::Action:
        if (name == QLatin1String("xtcsh"))
            runInitialization();
        return;
    }
}

void TFrm::addTab(QWidget *screen, const QString &caption)
{
    // The screen deletes itself on close; registering it by object name lets openCommand find the
    // open tab.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setWindowTitle(caption);
    const QString className = screen->objectName();
    m_screens.insert(className, screen);
    // When a screen closes, its own tab goes (QTabWidget drops a deleted page by itself).
    connect(screen, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &TFrm::tabsChanged); });
    const int index = m_tabs->addTab(screen, caption);
    m_tabs->setCurrentIndex(index);
    tabsChanged();
}

void TFrm::tabsChanged()
{
    // Shows the tab panel when any tab is open, and the background otherwise.
    const bool any = m_tabs->count() > 0;
    m_workspace->setCurrentWidget(any ? m_tabPanel : static_cast<QWidget *>(m_background));
    m_tabPanel->setVisible(any);
    // Only the active tab shows its close button.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (QWidget *b = m_tabs->tabBar()->tabButton(i, QTabBar::RightSide))
            b->setVisible(i == m_tabs->currentIndex());
    // The first-use panel shares m_workspace as parent with the pages, so it is raised again to
    // stay above the page just shown.
    m_firstUse->raise();
}

void TFrm::setNavigationVisible(bool visible)
{
    m_navigation->setVisible(visible);
    // Keeps the J05 check mark in step when the stored preference, rather than the menu, sets the
    // visibility.
    m_items.value(QStringLiteral("J05"))->setChecked(visible);
}

void TFrm::chooseBackground()
{
    const QString file = FileDialogs::openFile(
        this, QStringLiteral("选择背景图片"),
        QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
    // An empty or blank choice changes nothing. The path is stored trimmed under bmp/tp and
    // bmp/tpd is set to 0. The picture is shown and made visible again, without changing the
    // current stretch mode.
    if (file.trimmed().isEmpty())
        return;
    QSettings prefs = windowPrefs();
    prefs.setValue(QStringLiteral("bmp/tp"), file.trimmed());
    prefs.setValue(QStringLiteral("bmp/tpd"), QStringLiteral("0"));
    m_background->setPicture(QPixmap(file.trimmed()));
}

bool TFrm::companyMissing()
{
    // A read error counts as present, so a database problem never triggers the company dialog or a
    // quit over company data.
    try {
        return !Company::exists(Connection::database());
    } catch (const SqlError &) {
        return false;
    }
}

bool TFrm::runStartup()
{
    // A false return makes start quit the program. m_started is set first, so from here on a close
    // goes through the exit procedure in closeEvent.
    m_started = true;
    const ConnectionSettings settings = AppSettings::connection();
    if (!settings.problem.isEmpty())
        return false; // a settings file that says nothing sound: said at start, nothing to run on
    const bool postgres = settings.isPostgres();
    // 1. The data must be there.
    if (postgres ? !Connection::database().isOpen() : !QFileInfo::exists(Connection::dataFilePath())) {
        Prompt::error(postgres ? QStringLiteral("无法连接数据库服务器，请检查设置后重新启动本程序。")
                               : QStringLiteral("数据文件不存在，请重新安装本程序。如需帮助，请与软件供应商联系。"));
        return false;
    }
    // A failed migration is ignored, and start-up goes on with the stored schema.
    try {
        if (Schema::storedVersion(Connection::database()) < DatabaseSetup::currentVersion())
            DatabaseSetup::migrate(Connection::database());
    } catch (const SqlError &) {
    }
    // 2.-3. Login.
    m_firstUse->hide();
    m_login = new TXT_dlFrm(this);
    // When prepare fails the dialog is deleted and start-up stops without asking anything.
    if (!m_login->prepare()) {
        delete m_login;
        return false;
    }
    centreOnScreen(m_login);
    const bool loggedIn = m_login->exec() == QDialog::Accepted;
    // The grants are read before the dialog is deleted; a refused login grants nothing and ends
    // start-up.
    const QStringList granted = loggedIn ? m_login->grantedCodes() : QStringList();
    delete m_login;
    if (!loggedIn)
        return false;
    applyPermissions(granted);

    // 4. The start-up notice stays up while the rest runs.
    QLabel notice;
    notice.setObjectName(QStringLiteral("TXT_bzFrm"));
    notice.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    notice.setWindowTitle(QStringLiteral("启动说明"));
    notice.setPixmap(QPixmap(QStringLiteral(":/ui/background.png")).scaledToWidth(420, Qt::SmoothTransformation));
    centreOnScreen(&notice);
    notice.show();
    notice.repaint();

    // 5. Monthly reset of the numbering flags.
    DocumentNumbers::resetMonthFlags(Connection::database(), QDate::currentDate());
    // 6.-8.
    tabsChanged();
    m_operatorPane->setText(QStringLiteral("【操作员：") + Session::instance().currentOperatorName + QStringLiteral("】"));
    setNavigationVisible(windowPrefs().value(QStringLiteral("softsz/dhl")).toString() == QLatin1String("1"));
    // 9.-10.
    m_startupTimer->start();
    notice.close();
    // 11. The shop's own data first; closing that dialog without it ends the program. A read
    // error is no missing data: nothing is asked then.
    if (companyMissing()) {
        // The qyxxgl dialog quits the program itself when it closes without company data, and the
        // second check stops start-up here in that case too.
        openCommand(QStringLiteral("qyxxgl"));
        if (companyMissing())
            return false;
    }
    // 12.
    setWindowTitle(kProductTitle);
    return true;
}

void TFrm::startupTimerFired()
{
    m_startupTimer->stop();
    // The stock alarm, when switched on and something is short.
    if (intSetting(QStringLiteral("SELECT kcbj FROM softcheck")) == 1) {
        int short_ = 0;
        try {
            short_ = StockMaintenance::alarmCount(Connection::database());
        } catch (const SqlError &) {
        }
        if (short_ > 0)
            openCommand(QStringLiteral("kcbj"));
    }
    // The customer-care reminder: only what this operator can act on.
    if (intSetting(QStringLiteral("SELECT gxtx FROM softcheck")) == 1) {
        Care::Reminder due;
        try {
            // The reminder is limited by the grants kept from applyPermissions. A read error
            // leaves it empty, and then nothing shows.
            due = Care::reminder(Connection::database(), m_granted, QDateTime::currentDateTime());
        } catch (const SqlError &) {
        }
        if (!due.lines().isEmpty()) {
            auto *reminder = new TWX_gxtxFrm(due, this);
            connect(reminder, &TWX_gxtxFrm::openCommand, this, [this](const QString &command) { openCommand(command); });
            reminder->adjustSize();
            // Placed 20 pixels from the right and 40 from the bottom of the window. For a 1280 by
            // 800 window and a 300 by 200 reminder, its top-left is (960, 560) in window
            // coordinates, mapped to the screen.
            reminder->move(mapToGlobal(QPoint(width() - reminder->width() - 20, height() - reminder->height() - 40)));
            reminder->show();
        }
    }
    // First-use panel.
    if (intSetting(QStringLiteral("SELECT scsy FROM softsetup")) == 0) {
        m_firstUse->adjustSize();
        // 50 pixels from the workspace's right edge and 8 from its top; resizeEvent keeps it
        // there.
        m_firstUse->move(m_workspace->width() - m_firstUse->width() - 50, 8);
        refreshFirstUseColours();
        m_firstUse->show();
        m_firstUse->raise();
        m_firstUseTimer->start();
    }
    // Start-up manual.
    const bool manual = intSetting(QStringLiteral("SELECT rjsm FROM softsetup")) == 1;
    // The check mark mirrors the stored flag. The manual in the shipped demo folder is opened only
    // when the flag is on.
    m_items.value(QStringLiteral("rjsm"))->setChecked(manual);
    if (manual)
        ShellOpen::file(QDir(AppSettings::shippedFile(QStringLiteral("demo"))).filePath(QStringLiteral("软件说明.doc")));
}

// A button counts as empty in three cases. btnczy is empty when czytab has fewer than two rows,
// and btnqx when czy_qx has no row whose xh is other than '100'. Any other button is empty when
// its table from firstUseTable has no rows. A query error reads as 0, so it marks the button empty
// too. Empty buttons get blue text and the rest black, and the empty property is what
// closeFirstUsePanel checks.
void TFrm::refreshFirstUseColours()
{
    for (const Commands::Button &b : Commands::firstUsePanel()) {
        bool empty = false;
        if (b.name == QLatin1String("btnczy"))
            empty = intSetting(QStringLiteral("SELECT count(*) FROM czytab")) < 2;
        else if (b.name == QLatin1String("btnqx"))
            empty = intSetting(QStringLiteral("SELECT count(*) FROM czy_qx WHERE xh <> '100'")) == 0;
        else
            empty = intSetting(QStringLiteral("SELECT count(*) FROM ") + Commands::firstUseTable(b.name)) == 0;
        QWidget *button = m_buttons.value(b.name);
        button->setProperty("empty", empty);
        button->setStyleSheet(empty ? QStringLiteral("QPushButton:enabled { color: blue }")
                                   : QStringLiteral("QPushButton:enabled { color: black }"));
    }
}

void TFrm::closeFirstUsePanel()
{
    // Refreshed first so the depot check sees current data. While btnckxx is empty, the panel
    // stays open and keeps its timer running.
    refreshFirstUseColours();
    if (m_buttons.value(QStringLiteral("btnckxx"))->property("empty").toBool()) {
        Prompt::information(QStringLiteral("仓库信息必须创建，否则无法进行业务处理。"));
        return;
    }
    m_firstUse->hide();
    m_firstUseTimer->stop();
    if (m_firstUseCheck->isChecked()) {
        try {
            WriteTransaction tx;
            Sql::exec(tx.db(), QStringLiteral("UPDATE softsetup SET scsy = 1"));
            tx.commit();
        } catch (const SqlError &) {
        }
    }
}

void TFrm::runInitialization()
{
    // Asked first, so that cancelling leaves every open screen as it was.
    if (!Prompt::confirm(QStringLiteral("系统初始化将清空所有业务数据，确定执行吗？")))
        return;
    showPanel(m_busy);
    const QString caption = m_busy->text();
    // The callback shows done/total after the caption, for example the caption followed by 3/12.
    // It processes only non-input events, so the window repaints but clicks and keys wait until
    // the run ends.
    const bool ok = Initialization::run(Connection::database(), QDate::currentDate(), [this, caption](int done, int total) {
        m_busy->setText(caption + QStringLiteral("  %1/%2").arg(done).arg(total));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The plain caption is restored, so the next use of the busy label starts without counts.
    m_busy->setText(caption);
    m_busy->hide();
    if (!ok) {
        Prompt::information(QStringLiteral("初始化失败。"));
        return;
    }
    Prompt::information(QStringLiteral("初始化成功。"));
    refreshOpenScreens();
}

void TFrm::refreshOpenScreens()
{
    // Any open screen whose meta-object knows a refresh() method is told to reload; screens
    // without one are left as they are.
    for (const QPointer<QWidget> &screen : std::as_const(m_screens))
        if (screen && screen->metaObject()->indexOfMethod("refresh()") >= 0)
            QMetaObject::invokeMethod(screen, "refresh");
}

void TFrm::showPanel(QWidget *panel)
{
    // Centres the panel in the window's own coordinates, which fits panels that are children of
    // the window. A 260-wide panel in a 1280-wide window goes to x 510. repaint draws it before
    // the blocking work that follows.
    panel->move(qRound(width() / 2.0 - panel->width() / 2.0), qRound(height() / 2.0 - panel->height() / 2.0));
    panel->show();
    panel->raise();
    panel->repaint();
}

// Returns Quit or StayOpen for the caller to act on and never closes the window itself. If the
// user answers no about unsaved documents, nothing else runs. A backup runs only when tcbf is 1
// and the data is not on a server.
TFrm::ExitChoice TFrm::exitProcedure(bool fromToolbar)
{
    // Lines entered on a document screen go only when the user says so.
    if (DocumentScreen::anyUnsaved(this) && !Prompt::confirmWarning(QStringLiteral("有未完成的单据，确定退出吗？")))
        return ExitChoice::StayOpen;
    if (intSetting(QStringLiteral("SELECT tcbf FROM softsetup")) != 1)
        return ExitChoice::Quit;
    // The server copy is backed up by the server's own tools.
    if (Connection::engine(Connection::database()) == Engine::Postgres)
        return ExitChoice::Quit;
    QString folder;
    try {
        folder = Sql::value(Connection::database(), QStringLiteral("SELECT bflj FROM softsetup")).toString().trimmed();
    } catch (const SqlError &) {
    }
    // With no usable backup folder the user chooses. Cancel quits without a backup, and confirm
    // opens the parameters dialog. From the toolbar the program then stays open so the user can
    // quit again; from a window close it quits after the dialog.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        if (!Prompt::confirm(QStringLiteral("备份目录不存在，请重新设置。（确认---重新设置，取消---直接退出）")))
            return ExitChoice::Quit;
        openCommand(QStringLiteral("xtcs"));
        return fromToolbar ? ExitChoice::StayOpen : ExitChoice::Quit;
    }
    showPanel(m_busy);
    const BackupCopy::Result r = BackupCopy::toFolder(Connection::dataFilePath(), folder, QDateTime::currentDateTime());
    m_busy->hide();
    // A failed copy keeps the program running, whether the exit came from the toolbar or from
    // closing the window.
    if (!r.ok) {
        Prompt::error(QStringLiteral("数据备份失败，请检查备份目录后重试。如需帮助，请与软件供应商联系。"));
        return ExitChoice::StayOpen;
    }
    return ExitChoice::Quit;
}

void TFrm::quitProgram()
{
    // Set before close(), so closeEvent accepts without running the exit procedure again; exit
    // then ends the event loop.
    m_quitting = true;
    close();
    QCoreApplication::exit(0);
}

void TFrm::start()
{
    showMaximized();
    // The start-up sequence runs once the window is on screen.
    QTimer::singleShot(0, this, [this] {
        if (!runStartup())
            quitProgram();
    });
}

void TFrm::closeEvent(QCloseEvent *event)
{
    // Before start-up begins, or once quitting has been decided, the close is accepted without
    // checks.
    if (m_quitting || !m_started) {
        event->accept();
        return;
    }
    // A failed backup keeps the program open, so nothing is lost unnoticed.
    if (exitProcedure(false) == ExitChoice::StayOpen) {
        event->ignore();
        return;
    }
    m_quitting = true;
    event->accept();
    QCoreApplication::exit(0);
}

void TFrm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Keeps the first-use panel at its place relative to the workspace's right edge while it is
    // shown.
    if (m_firstUse && m_firstUse->isVisible())
        m_firstUse->move(m_workspace->width() - m_firstUse->width() - 50, 8);
}
