/*
 * Rounds money to cents and turns money and quantities into fixed-point text; Money::text builds
 * on round2, and grouped builds on text.
 */
#include "core/money.h"

#include <cmath>

namespace Money {

double round2(double v)
{
    const double scaled = v * 100.0;
    double r = std::nearbyint(scaled); // the default rounding mode: ties to even
    // 1.005 * 100 is 100.49999999999999, which nearbyint takes to 100. Within 1e-9 of .5 it counts
    // as the tie 100.5, which nearbyint takes to the even 100, so the result is 1.00.
    if (std::abs(std::abs(scaled - std::trunc(scaled)) - 0.5) < 1e-9)
        r = std::nearbyint(std::trunc(scaled) + std::copysign(0.5, scaled));
    return r / 100.0;
}

QString text(double v)
{
    const double r = round2(v);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2); // no "-0.00"
}

QString grouped(double v)
{
    QString s = text(v);
    const int sign = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (int i = s.indexOf(QLatin1Char('.')) - 3; i > sign; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

} // namespace Money

namespace Quantity {

QString text(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    QString s = QString::number(v, 'f', 4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

} // namespace Quantity
