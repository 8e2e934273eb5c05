#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

// Empties the business data in one transaction, keeping the settings, numbering, company,
// templates, a few reference lists and operator 100.
namespace Initialization {

// Tables kept whole.
const QStringList &keepList();

// Progress: called with (done, total) after each table.
using Progress = std::function<void(int, int)>;
// True on success; on failure nothing has changed.
bool run(const QSqlDatabase &db, const QDate &today, const Progress &progress = {});

} // namespace Initialization
