#pragma once

#include <QString>

// The member card reader at a serial port. The program installs the real one; tests install
// their own.
class CardReader
{
public:
    enum class Read { Card, NoCard, Failed };

    virtual ~CardReader() = default;
    // Opens the port named by a text such as "COM3,9600,n,8,1" or "/dev/ttyUSB0,9600,n,8,1".
    virtual bool open(const QString &portText) = 0;
    // One card: its number into `card`.
    virtual Read read(QString *card) = 0;

    static CardReader *instance();
    static void install(CardReader *reader); // the caller owns it
};

namespace CardReading {

// The port text: "duroduve.ini" beside the program, [bmp] dkh, with ",9600,n,8,1" after it.
QString portText();

struct PortSettings
{
    QString port;
    int baud = 9600;
    QChar parity = QLatin1Char('n'); // n, e, o
    int dataBits = 8, stopBits = 1;
    bool ok = false;
};
// "name,baud,parity,data,stop"; any length of name. Not ok when a part is not understood.
PortSettings parse(const QString &portText);

// A card number as the list searches it: an all-digit text as at least six digits ("123" →
// "000123"); anything else empty. Only a six-character number starts a search.
QString cardNumber(const QString &read);

} // namespace CardReading
