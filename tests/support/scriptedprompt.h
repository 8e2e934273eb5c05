/*
 * Declares a prompt that installs itself as the program's prompt for its own lifetime. It logs
 * every message box the code under test shows and returns answers queued in advance, so a test can
 * both steer and inspect dialogs.
 */
#pragma once

#include "core/prompt.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Records every message box and answers from a queue (OK/Yes when the queue is empty).
class ScriptedPrompt : public Prompt
{
public:
    struct Shown
    {
        Icon icon;
        QString caption;
        QString text;
        Buttons buttons;
    };

    ScriptedPrompt() { Prompt::install(this); }
    ~ScriptedPrompt() override { Prompt::install(nullptr); }

    Answer show(Icon icon, const QString &caption, const QString &text, Buttons buttons) override;

    void answer(Answer a) { m_answers.enqueue(a); }
    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    // Returns an empty string when nothing has been shown.
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    // Clears only the log; queued answers stay pending.
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    QQueue<Answer> m_answers;
};
