#pragma once

#include "core/prompt.h"

// Message boxes over QMessageBox, parented to the active window.
class MessagePrompt : public Prompt
{
public:
    Answer show(Icon icon, const QString &caption, const QString &text, Buttons buttons) override;
};
