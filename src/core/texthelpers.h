#pragma once

#include <QString>
#include <QtGlobal>

// A money value with four decimals, as printed amounts are computed: 1.005 is exactly 1.0050.
struct Currency
{
    qint64 tenThousandths = 0;

    static Currency fromDouble(double amount);
    static Currency fromUnits(qint64 units) { return Currency{units}; }
};

// The amount in Chinese capital numerals ("壹仟零伍元整"), rounded half up to cents. Callers pass
// zero or more; amounts of 10^13 and more, which the unit table cannot read, come back as the
// plain number text.
QString AmountInCapitals(Currency amount);
inline QString AmountInCapitals(double amount) { return AmountInCapitals(Currency::fromDouble(amount)); }

// The pinyin initials of the first-level GB2312 characters of `text`; ASCII is kept as it is,
// every other character gives nothing. 张三 → ZS, 丰田A6 → FTA6, 鑫源 → Y.
QString PinyinInitials(const QString &text);
