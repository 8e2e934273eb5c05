#pragma once

#include "dbkeeper/keeper.h"

#include <QWidget>

#include <functional>

class QLabel;

// TForm1 "朔嘉数据管理": a borderless window with a picture and three buttons.
class TForm1 : public QWidget, public KeeperUi
{
    Q_OBJECT
public:
    TForm1(SqlRunner &runner, const KeeperSettings &settings, QWidget *parent = nullptr);

    QString saveFile(const QString &proposed) override;
    QString openFile() override;
    bool confirm(const QString &text, bool warning) override;
    void information(const QString &text) override;
    void error(const QString &text) override;
    void busy(const QString &text) override;

    // Tests: answers instead of the dialogs and message boxes while set.
    std::function<QString(const QString &)> fileHook;
    std::function<bool(const QString &)> messageHook;

private:
    Keeper m_keeper;
    QLabel *m_panel;
};
