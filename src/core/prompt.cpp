/*
 * Routes every message box through one installed Prompt, kept in a function-local static pointer.
 * install only stores the pointer and takes no ownership. Each static helper picks an icon and a
 * button set, and the question helpers reduce the answer to a bool.
 */
#include "core/prompt.h"

#include <QDebug>

namespace {
Prompt *&current()
{
    static Prompt *p = nullptr;
    return p;
}

Prompt::Answer ask(Prompt::Icon icon, const QString &caption, const QString &text,
                   Prompt::Buttons buttons)
{
    // With nothing installed, the text goes to qWarning and the answer is Rejected, so every
    // question answers false.
    if (!current()) {
        qWarning().noquote() << caption << text;
        return Prompt::Rejected;
    }
    return current()->show(icon, caption, text, buttons);
}
} // namespace

Prompt *Prompt::instance() { return current(); }
void Prompt::install(Prompt *prompt) { current() = prompt; }

void Prompt::information(const QString &text, const QString &caption)
{
    ask(Information, caption, text, Ok);
}
void Prompt::warning(const QString &text, const QString &caption) { ask(Warning, caption, text, Ok); }
void Prompt::error(const QString &text, const QString &caption) { ask(Error, caption, text, Ok); }
bool Prompt::confirm(const QString &text, const QString &caption)
{
    return ask(Question, caption, text, OkCancel) == Accepted;
}
bool Prompt::yesNo(const QString &text, const QString &caption)
{
    return ask(Question, caption, text, YesNo) == Accepted;
}

bool Prompt::yesNoDefaultNo(const QString &text, const QString &caption)
{
    return ask(Question, caption, text, YesNoDefaultNo) == Accepted;
}

bool Prompt::yesNoNoDefault(const QString &text, const QString &caption)
{
    return ask(Question, caption, text, YesNoNoDefault) == Accepted;
}

bool Prompt::confirmWarning(const QString &text, const QString &caption)
{
    return ask(Warning, caption, text, OkCancel) == Accepted;
}
