#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBox;
class QToolButton;
class QPushButton;
#include "admin/ui/logindialog.h"

// The background picture (Im1).
class BackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit BackgroundView(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);
    void setStretched(bool stretched);
    void setPictureVisible(bool visible);
    bool stretched() const { return m_stretched; }
    bool pictureVisible() const { return m_visible; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    bool m_stretched = true;
    bool m_visible = true;
};

// The main window: menu, toolbar, navigation, tab workspace, status bar, first-use panel.
class TFrm : public QMainWindow
{
    Q_OBJECT
public:
    enum class ExitChoice { Quit, StayOpen };

    explicit TFrm(QWidget *parent = nullptr);
    ~TFrm() override;

    // Shows the window maximized and runs the start-up sequence.
    void start();
    // The start-up sequence; false when the program must end (data missing, login cancelled).
    bool runStartup();
    // The company data could be read and is not there.
    static bool companyMissing();
    void applyPermissions(const QStringList &granted);
    // Opens a command's screen by the command's rules.
    void openCommand(const QString &command);
    ExitChoice exitProcedure(bool fromToolbar);

    QAction *item(const QString &name) const { return m_items.value(name); }
    QWidget *openScreen(const QString &className) const { return m_screens.value(className); }
    QTabWidget *tabs() const { return m_tabs; }
    TXT_dlFrm *loginDialog() const { return m_login; }
    void startupTimerFired(); // kcbjTimer
    void refreshFirstUseColours(); // timscjc
    void closeFirstUsePanel();
    void setNavigationVisible(bool visible);
    // 系统数据初始化: asks, empties the business data, re-runs the open lists.
    void runInitialization();
    // Open screens that show data read again ("refresh()" slot).
    void refreshOpenScreens();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenu();
    void buildToolbar();
    void buildNavigation();
    void buildFirstUsePanel();
    void buildStatusBar();
    QAction *commandAction(const QString &name, const QString &command, const QString &caption);
    void addTab(QWidget *screen, const QString &caption);
    void tabsChanged();
    void chooseBackground();
    void showPanel(QWidget *panel);
    void quitProgram();

    QHash<QString, QAction *> m_items;    // menu items and toolbar actions by component name
    QHash<QString, QString> m_codes;      // menu item -> the permission code that shows it
    QHash<QString, QWidget *> m_buttons;  // navigation and first-use buttons by name
    QHash<QString, QPointer<QWidget>> m_screens; // open tab pages and windows by class name
    QStringList m_granted;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_tabPanel = nullptr; // pelbq
    QStackedWidget *m_workspace = nullptr;
    BackgroundView *m_background = nullptr;
    QToolBox *m_navigation = nullptr;
    QFrame *m_firstUse = nullptr;
    QCheckBox *m_firstUseCheck = nullptr;
    QLabel *m_busy = nullptr; // pants
    QLabel *m_operatorPane = nullptr;
    QLabel *m_clockPane = nullptr;
    QTimer *m_clock = nullptr, *m_firstUseTimer = nullptr, *m_startupTimer = nullptr;
    QPointer<TXT_dlFrm> m_login;
    bool m_started = false;
    bool m_quitting = false;
};
