#pragma once

#include "finance/cardreader.h"

#include <QSerialPort>

// The card reader on a serial port: it sends the card number as a line of digits.
class SerialCardReader : public CardReader
{
public:
    bool open(const QString &portText) override;
    Read read(QString *card) override;

private:
    QSerialPort m_port;
};
