#pragma once

#include <QString>

// Outcome of an operation: empty message on plain success, otherwise the text to show.
struct Outcome
{
    bool ok = false;
    QString message;
};

// What a document's completion came to: the number, or the message to show (a stock refusal
// is shown as the ledger's warning box).
struct Completion
{
    bool ok = false;
    QString number;
    QString message;
    bool refused = false;
};
