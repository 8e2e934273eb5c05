#pragma once

#include <QApplication>

// The application with the program's one barrier: an exception that leaves an event handler or
// a slot (a database error nobody could name) is caught here, written to the log, and told in
// short; the window stays alive. It also gives every calendar its one-character weekday names.
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    static QString failureMessage() { return QStringLiteral("数据库操作失败，请重试。"); }
    // Qt's own texts (file, colour and print dialogs, context menus) in Chinese.
    static void loadTranslations(QApplication &app);

private:
    void failed(const QString &what);
    bool m_telling = false;
};
