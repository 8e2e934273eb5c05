#pragma once

#include <QDate>
#include <QSqlDatabase>

namespace DocumentNumbers {

// At start-up: when the stored month is before `today`'s, every month flag goes back to 0
// and the month becomes today's. Returns false (and changes nothing) on any error.
bool resetMonthFlags(const QSqlDatabase &db, const QDate &today);

} // namespace DocumentNumbers
