/*
 * Turns payment amounts into whole cents before any arithmetic, then works out the points a member
 * card earns and how a payment divides between the card and other means. points and split do not
 * depend on each other. cashNotice reads a Split made by split for the same settings, amount and
 * balance to phrase the cashier's reminder.
 */
#include "finance/membership.h"

#include <QtMath>

namespace Membership {

namespace {
double fromCents(qint64 c) { return double(c) / 100.0; }

// The shortest decimal form of an amount, for messages.
QString shortest(double v) { return QString::number(fromCents(cents(v)), 'g', 15); }
} // namespace

// Rounds to the nearest cent, halves away from zero: 0.125 gives 13.
qint64 cents(double amount) { return qRound64(amount * 100.0); }

Points points(const MemberSettings &s, const std::optional<PointsRule> &rule, double amount, double carried)
{
    Points out;
    out.carried = carried;
    const qint64 a = cents(amount);
    if (!s.points || a <= 0)
        return out;
    // With carry on, the category rule is not consulted and each whole unit of unitAmount counts
    // once: unitAmount 10, amount 25 and carried 3 give 2800 cents, 2 points and 8.00 carried.
    if (s.carry) {
        const qint64 divisor = cents(s.unitAmount);
        if (divisor <= 0)
            return out;
        const qint64 total = a + cents(carried);
        out.points = int(total / divisor);
        out.carried = fromCents(total - out.points * divisor);
        return out;
    }
    if (rule) {
        const qint64 divisor = cents(rule->perUnit);
        if (divisor > 0)
            out.points = int(a / divisor) * rule->points;
        return out;
    }
    const qint64 divisor = cents(s.unitAmount);
    if (divisor > 0)
        out.points = int(a / divisor) * s.unitPoints;
    return out;
}

Split split(const MemberSettings &s, double amount, double balance)
{
    Split out;
    const qint64 a = cents(amount), have = qMax<qint64>(0, cents(balance));
    if (a <= 0) {
        out.cash = amount;
        return out;
    }
    qint64 need = a; // what the card should pay
    const qint64 unit = cents(s.multiple);
    // The card takes whole multiples only. With multiple 50 and amount 120, n is 2, self is 20 and
    // the card's part is 100. An amount of 50 or less is left wholly to the customer.
    if (s.multiples && unit > 0) {
        const qint64 n = a / unit;
        const qint64 self = a > unit ? a - n * unit : a;
        out.selfPaid = fromCents(self);
        need = a - self;
    }
    const qint64 card = qMin(have, need);
    out.shortfall = fromCents(need - card);
    out.card = fromCents(card);
    out.cash = fromCents(a - card);
    return out;
}

QString cashNotice(const MemberSettings &s, const Split &split, double amount, double balance)
{
    if (s.multiples && cents(s.multiple) > 0) {
        const double due = split.selfPaid + split.shortfall;
        return cents(due) > 0 ? QStringLiteral("请注意收取：%1 元的会员自费金额。").arg(shortest(due)) : QString();
    }
    if (cents(balance) < cents(amount))
        return QStringLiteral("会员卡金额不足，请注意收取：%1 元的差额。").arg(shortest(amount - qMax(0.0, balance)));
    return {};
}

} // namespace Membership
