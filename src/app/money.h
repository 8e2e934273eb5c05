#pragma once

#include <QtGlobal>

// Money and quantity helpers shared by every document.
namespace Money {
// Two decimals, ties to even (a value a hair off a tie in binary counts as the tie).
double round2(double v);
// Money compared with a tolerance of half a cent.
inline bool same(double a, double b) { return qAbs(a - b) < 0.005; }
} // namespace Money
