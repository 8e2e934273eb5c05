#pragma once

#include <QString>

// Every message box of the program goes through here, so tests can script the answers.
class Prompt
{
public:
    enum Icon { Information, Warning, Error, Question };
    enum Buttons { Ok, OkCancel, YesNo, YesNoDefaultNo, YesNoNoDefault };
    enum Answer { Accepted, Rejected }; // OK/Yes, or Cancel/No/closed

    virtual ~Prompt() = default;
    virtual Answer show(Icon icon, const QString &caption, const QString &text, Buttons buttons) = 0;

    static Prompt *instance();
    static void install(Prompt *prompt); // the program or a test owns it

    static void information(const QString &text, const QString &caption = defaultCaption());
    static void warning(const QString &text, const QString &caption = defaultCaption());
    static void error(const QString &text, const QString &caption = defaultCaption());
    static bool confirm(const QString &text, const QString &caption = defaultCaption()); // OK/Cancel
    static bool confirmWarning(const QString &text, const QString &caption = defaultCaption()); // OK/Cancel, warning icon
    static bool yesNo(const QString &text, const QString &caption = defaultCaption());
    static bool yesNoDefaultNo(const QString &text, const QString &caption = defaultCaption());
    // Neither answer preselected: Enter answers nothing, the operator picks one.
    static bool yesNoNoDefault(const QString &text, const QString &caption = defaultCaption());
    static QString defaultCaption() { return QStringLiteral("提示"); }
};
