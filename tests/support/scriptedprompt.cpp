/*
 * Logs each prompt and replies from the queued answers; texts() returns the logged texts in
 * display order.
 */
#include "scriptedprompt.h"

Prompt::Answer ScriptedPrompt::show(Icon icon, const QString &caption, const QString &text,
                                    Buttons buttons)
{
    m_shown.append({icon, caption, text, buttons});
    // An empty queue means Accepted.
    return m_answers.isEmpty() ? Accepted : m_answers.dequeue();
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}
