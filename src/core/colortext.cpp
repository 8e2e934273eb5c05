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
    for (auto it = names().cbegin(); it != names().cend(); ++it)
        if (it.key().compare(t, Qt::CaseInsensitive) == 0) {
            *rgb = it.value();
            return true;
        }
    if (!t.startsWith(QLatin1Char('$')))
        return false;
    bool ok = false;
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
    const unsigned bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace ColorText
