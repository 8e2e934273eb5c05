#include "app/money.h"

#include <cmath>

namespace Money {

double round2(double v)
{
    const double scaled = v * 100.0;
    double r = std::nearbyint(scaled); // the default rounding mode: ties to even
    if (std::abs(std::abs(scaled - std::trunc(scaled)) - 0.5) < 1e-9)
        r = std::nearbyint(std::trunc(scaled) + std::copysign(0.5, scaled));
    return r / 100.0;
}

} // namespace Money
