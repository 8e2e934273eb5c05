/*
 * Holds the one installed card reader in a file-level pointer and supplies the text helpers around
 * it: the port text built from the settings file, its parse into port settings, and the reduction
 * of a read to a card number. install only stores the pointer and instance returns the last one
 * stored, or null before any install.
 */
#include "finance/cardreader.h"

#include "core/settings.h"

#include <QSettings>

namespace {
CardReader *g_reader = nullptr;
}

CardReader *CardReader::instance() { return g_reader; }
void CardReader::install(CardReader *reader) { g_reader = reader; }

namespace CardReading {

QString portText()
{
    const QSettings ini(AppSettings::dataFile(QStringLiteral("duroduve.ini")), QSettings::IniFormat);
    // The port name is trimmed and the fixed serial settings appended; an empty or absent key
    // gives ",9600,n,8,1", which parse rejects because its name part is empty.
    return ini.value(QStringLiteral("bmp/dkh")).toString().trimmed() + QStringLiteral(",9600,n,8,1");
}

PortSettings parse(const QString &portText)
{
    PortSettings s;
    const QStringList parts = portText.split(QLatin1Char(','));
    if (parts.size() != 5 || parts.at(0).trimmed().isEmpty())
        return s;
    bool baud = false, data = false, stop = false;
    s.port = parts.at(0).trimmed();
    s.baud = parts.at(1).trimmed().toInt(&baud);
    const QString parity = parts.at(2).trimmed().toLower();
    s.dataBits = parts.at(3).trimmed().toInt(&data);
    s.stopBits = parts.at(4).trimmed().toInt(&stop);
    // Parity must be one character out of n, e or o after lowering, so "COM3,9600,N,8,1" is ok
    // with parity 'n' while "none" fails on size; when not ok the parsed numbers stay in the
    // struct but parity keeps its default.
    s.ok = baud && data && stop && parity.size() == 1 && QStringLiteral("neo").contains(parity) && s.baud > 0 &&
           s.dataBits >= 5 && s.dataBits <= 8 && (s.stopBits == 1 || s.stopBits == 2);
    if (s.ok)
        s.parity = parity.at(0);
    return s;
}

QString cardNumber(const QString &read)
{
    const QString digits = read.trimmed();
    if (digits.isEmpty())
        return {};
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    // The number's value: leading zeros read from the card do not count twice.
    QString n = digits;
    // One zero is always kept, so "00123" becomes "123" then "000123", "0000" becomes "000000",
    // and a seven-digit number stays seven digits.
    while (n.size() > 1 && n.startsWith(QLatin1Char('0')))
        n.remove(0, 1);
    return n.rightJustified(6, QLatin1Char('0'));
}

} // namespace CardReading
