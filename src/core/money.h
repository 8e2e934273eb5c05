#pragma once

#include <QString>
#include <QtGlobal>

// Money and quantity helpers shared by every document, and their one text form: never exponent
// form, never six significant digits (QString::arg(double) shows 34271.92 as "34271.9").
namespace Money {
// Two decimals, ties to even (a value a hair off a tie in binary counts as the tie).
double round2(double v);
// Money compared with a tolerance of half a cent.
inline bool same(double a, double b) { return qAbs(a - b) < 0.005; }

// "34271.92", "-0.50", "1234567.89": fixed, two decimals, rounded as round2.
QString text(double v);
// "1,234,567.89": the same with thousands grouped, where a screen shows grouping.
QString grouped(double v);
} // namespace Money

namespace Quantity {
// "3", "0.5", "2.125": up to four decimals, trailing zeros dropped, never exponent form.
QString text(double v);
} // namespace Quantity
