#pragma once

#include <QString>

#include <optional>

// Member cards: points earned by a payment and what the card pays of it. Worked in whole cents,
// so 99.99 + 0.01 earns exactly what 100 earns.
struct MemberSettings // hysz
{
    bool points = false;    // jf_or_ye: payments earn points
    bool carry = false;     // jf_lj: what is left over counts towards the next payment
    double unitAmount = 0;  // jf_je: amount per unit of points
    int unitPoints = 0;     // jf_fz: points per unit without a category rule
    bool multiples = false; // xfxz: the card pays whole multiples of `multiple` only
    double multiple = 0;    // xze
};

struct PointsRule // jffs: per repair category
{
    double perUnit = 0; // xfe
    int points = 0;     // jfz
};

namespace Membership {

qint64 cents(double amount);

struct Points
{
    int points = 0;
    double carried = 0; // the card's amount carried to the next payment (hyye)
};
// The points a payment of `amount` earns; `carried` the card's carry before it. No points for an
// amount ≤ 0 or a divisor that is not above 0; the carry then stays as it was.
Points points(const MemberSettings &s, const std::optional<PointsRule> &rule, double amount, double carried);

struct Split
{
    double card = 0;      // kje: paid from the card
    double cash = 0;      // zfe: paid otherwise
    double selfPaid = 0;  // p: what the card rule leaves to the customer
    double shortfall = 0; // s: what the card's balance lacks of its part
};
// What the card pays of `amount` with its balance (never below 0, never more than the balance).
Split split(const MemberSettings &s, double amount, double balance);
// The cashier's reminder of cash to take, empty when there is none.
QString cashNotice(const MemberSettings &s, const Split &split, double amount, double balance);

} // namespace Membership
