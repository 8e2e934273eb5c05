/*
 * Turns amounts into Chinese capital numerals and text into pinyin initials. Amounts go through
 * Currency's integer ten-thousandths. The initials come from a table of characters to letters,
 * built once on first use by decoding the GB2312 first-level block through iconv.
 */
#include "core/texthelpers.h"

#include <QHash>

#include <cmath>
#include <iconv.h>

// Rounds to the nearest ten-thousandth, so 1.005 becomes 10050.
Currency Currency::fromDouble(double amount) { return Currency{qint64(std::llround(amount * 10000.0))}; }

QString AmountInCapitals(Currency amount)
{
    static const QString D = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString U = QStringLiteral("万仟佰拾亿仟佰拾万仟佰拾元");
    const QChar zero = D.at(0);

    // "0.00", half up from four decimals.
    const qint64 cents = (qAbs(amount.tenThousandths) + 50) / 100;
    const QString I = QString::number(cents / 100);
    const QString F = QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    if (I.size() > U.size())
        return I + QLatin1Char('.') + F;

    QString R;
    if (I != QLatin1String("0")) {
        const int n = int(I.size());
        for (int i = 1; i <= n; ++i) {
            QString d = D.at(I.at(i - 1).digitValue());
            QString u = U.at(U.size() - n + i - 1);
            // p is the character two from the end, which is the last digit written when each step
            // appended a digit and then a unit.
            const QString p = R.isEmpty() ? QString() : R.size() == 1 ? R.left(1) : R.mid(R.size() - 2, 1);
            if (d == zero && p == zero)
                R.chop(2);
            // A zero in the 亿, 万 or 元 place writes that unit in the digit's stead, followed by 零
            // for 亿 and 万 and by nothing for 元. A zero in any other place keeps its 零 but drops
            // its unit.
            if (d == zero && (u == QStringLiteral("亿") || u == QStringLiteral("万") || u == QStringLiteral("元"))) {
                const bool yuan = u == QStringLiteral("元");
                d = u;
                u = yuan ? QString() : QString(zero);
            } else if (d == zero) {
                u.clear();
            }
            R += d + u;
        }
    }
    // For 1005 the loop writes 壹仟, then 零 and 零 without units, then 伍元, giving 壹仟零零伍元, which the
    // 零零 rule turns into 壹仟零伍元.
    R.replace(QStringLiteral("零亿"), QStringLiteral("亿"));
    R.replace(QStringLiteral("零万"), QStringLiteral("万"));
    R.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    R.replace(QStringLiteral("零零"), QStringLiteral("零"));
    R.replace(QStringLiteral("零元"), QStringLiteral("元"));

    QString J;
    const int f1 = F.at(0).digitValue(), f2 = F.at(1).digitValue();
    if (f1 != 0)
        J = D.at(f1) + QStringLiteral("角");
    // A zero 角 between yuan and a nonzero 分 is written as 零: 1.05 gives 壹元零伍分, while 0.05 gives
    // 伍分.
    if (f2 != 0) {
        if (I != QLatin1String("0") && f1 == 0)
            J = zero;
        return R + J + D.at(f2) + QStringLiteral("分");
    }
    return R + J + QStringLiteral("整");
}

namespace {

// Area-position ranges of the first-level GB2312 characters, ordered by pinyin.
struct Range
{
    int from, to;
    char letter;
};
constexpr Range kRanges[] = {
    {1601, 1636, 'A'}, {1637, 1832, 'B'}, {1833, 2077, 'C'}, {2078, 2273, 'D'}, {2274, 2301, 'E'},
    {2302, 2432, 'F'}, {2433, 2593, 'G'}, {2594, 2786, 'H'}, {2787, 3105, 'J'}, {3106, 3211, 'K'},
    {3212, 3471, 'L'}, {3472, 3634, 'M'}, {3635, 3722, 'N'}, {3723, 3729, 'O'}, {3730, 3857, 'P'},
    {3858, 4026, 'Q'}, {4027, 4085, 'R'}, {4086, 4389, 'S'}, {4390, 4557, 'T'}, {4558, 4683, 'W'},
    {4684, 4924, 'X'}, {4925, 5248, 'Y'}, {5249, 5589, 'Z'},
};

char letterOf(int q)
{
    for (const Range &r : kRanges)
        if (q >= r.from && q <= r.to)
            return r.letter;
    return 0;
}

// Only two-byte GBK codes whose bytes are both 0xA1 or more and whose area-position falls in
// the table give a letter, and those are exactly the first-level GB2312 characters (the GBK
// extensions have a byte below 0xA1 or lie outside the areas). So the letters are worked out
// once, by decoding that block through iconv, and looked up by character afterwards.
QHash<char16_t, char> buildLetters()
{
    QHash<char16_t, char> letters;
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    if (cd == iconv_t(-1))
        return letters;
    // Lead bytes 0xB0 to 0xD7 are areas 16 to 55: lead 0xB0 with trail 0xA1 gives (176 - 160) *
    // 100 + (161 - 160) = 1601, the first code of the table.
    for (int b1 = 0xB0; b1 <= 0xD7; ++b1) {
        for (int b2 = 0xA1; b2 <= 0xFE; ++b2) {
            const char letter = letterOf((b1 - 160) * 100 + (b2 - 160));
            if (!letter)
                continue;
            char in[2] = {char(b1), char(b2)};
            char out[4];
            char *inPtr = in, *outPtr = out;
            size_t inLeft = 2, outLeft = sizeof out;
            // A code iconv rejects, or one that decodes to anything but a single UTF-16 unit, is
            // skipped.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || sizeof out - outLeft != 2)
                continue;
            const char16_t c = char16_t(uchar(out[0]) | uchar(out[1]) << 8);
            letters.insert(c, letter);
        }
    }
    iconv_close(cd);
    return letters;
}

} // namespace

QString PinyinInitials(const QString &text)
{
    // Built on the first call, under the language's guarantee for static locals. If iconv cannot
    // open GBK the table is empty, and only the ASCII characters survive.
    static const QHash<char16_t, char> letters = buildLetters();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        const auto it = letters.constFind(c.unicode());
        if (it != letters.constEnd())
            out += QLatin1Char(it.value());
    }
    return out;
}
