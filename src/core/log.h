#pragma once

#include <QString>

// The program's log, "garagedesk.log" beside the program: what the user was only told in short
// (an unexpected database error). At 1 MiB it moves to "garagedesk.log.1" and starts again.
namespace Log {
void error(const QString &text);
QString path();
} // namespace Log
