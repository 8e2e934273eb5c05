#pragma once

#include <QTextStream>

// The spreadsheet imports on 50,000-row files: the read rate of each format, the whole import
// against bare inserts, the inbound import into a pending list, the reader's peak memory.
namespace ImportBench {
// `reader` runs the reader alone in a process of its own (`--reader-memory FILE`).
void run(QTextStream &out, int rounds, const QString &reader);
// The child: reads FILE (none: nothing) and prints the peak memory in KiB.
int readerMemory(const QString &file);
} // namespace ImportBench
