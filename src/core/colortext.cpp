/*
 * Converts colour text to and from 0xRRGGBB numbers. The text is either a colour name, matched
 * regardless of case, or "$" followed by hex digits in blue-green-red byte order. The conversion
 * swaps the outer bytes in both directions. `fromRgb` prefers a name when the value has one.
 * `displayName` gives a Chinese name for a named colour, or a "#RRGGBB" form for a hex value.
 */
#include "core/colortext.h"

#include <QHash>

namespace ColorText {

namespace {
const QHash<QString, unsigned> &names()
{
    static const QHash<QString, unsigned> all = {
        {"clBlack", 0x000000},  {"clMaroon", 0x800000}, {"clGreen", 0x008000},   {"clOlive", 0x808000},
        {"clNavy", 0x000080},   {"clPurple", 0x800080}, {"clTeal", 0x008080},    {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0xFF0000},    {"clLime", 0x00FF00},    {"clYellow", 0xFFFF00},
        {"clBlue", 0x0000FF},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},   {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0}, {"clMedGray", 0xA0A0A4},
    };
    return all;
}
} // namespace

bool toRgb(const QString &text, unsigned *rgb)
{
    const QString t = text.trimmed();
    // A linear scan, because the hash lookup would be case-sensitive.
    for (auto it = names().cbegin(); it != names().cend(); ++it)
        if (it.key().compare(t, Qt::CaseInsensitive) == 0) {
            *rgb = it.value();
            return true;
        }
    if (!t.startsWith(QLatin1Char('$')))
        return false;
    bool ok = false;
    // Fails on empty or non-hex digits. "$000000FF" gives bgr 0xFF, which is swapped to rgb
    // 0xFF0000.
    const unsigned bgr = t.mid(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    *rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    return true;
}

QString fromRgb(unsigned rgb)
{
    for (auto it = names().cbegin(); it != names().cend(); ++it)
        if (it.value() == rgb)
            return it.key();
    // A value with no name: rgb 0x123456 becomes bgr 0x563412, written as "$00563412".
    const unsigned bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

QString displayName(const QString &text)
{
    static const QHash<QString, QString> chinese = {
        {"clblack", "黑色"},  {"clmaroon", "栗色"},  {"clgreen", "绿色"},    {"clolive", "橄榄色"}, {"clnavy", "藏青色"},
        {"clpurple", "紫色"}, {"clteal", "青色"},    {"clgray", "灰色"},     {"clsilver", "银色"},  {"clred", "红色"},
        {"cllime", "亮绿色"}, {"clyellow", "黄色"},  {"clblue", "蓝色"},     {"clfuchsia", "品红色"}, {"claqua", "水绿色"},
        {"clwhite", "白色"},  {"clmoneygreen", "钱绿色"}, {"clskyblue", "天蓝色"}, {"clcream", "奶油色"}, {"clmedgray", "中灰色"},
    };
    // Keys are lower-case, so any casing of a name matches.
    const QString name = chinese.value(text.trimmed().toLower());
    if (!name.isEmpty())
        return name;
    unsigned rgb = 0;
    // Named colours were already caught above, so this formats "$" values: "$000000FF" shows as
    // "自定义 #FF0000". Unreadable text is returned as it is.
    return toRgb(text, &rgb) ? QStringLiteral("自定义 #%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper()
                             : text;
}

} // namespace ColorText
