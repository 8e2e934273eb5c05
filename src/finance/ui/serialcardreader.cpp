/*
 * Drives a card reader on a serial port. open parses the port text with CardReading::parse, closes
 * any port already open, applies the name, speed, data bits, stop bits and parity, and opens the
 * port read-only. read gathers bytes until a line end arrives or a 1.5 s wait passes with no data,
 * then returns the first line as the card.
 */
#include "finance/ui/serialcardreader.h"

bool SerialCardReader::open(const QString &portText)
{
    const CardReading::PortSettings s = CardReading::parse(portText);
    if (!s.ok)
        return false;
    if (m_port.isOpen())
        m_port.close();
    m_port.setPortName(s.port);
    m_port.setBaudRate(s.baud);
    m_port.setDataBits(QSerialPort::DataBits(s.dataBits));
    m_port.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port.setParity(s.parity == QLatin1Char('e') ? QSerialPort::EvenParity
                     : s.parity == QLatin1Char('o') ? QSerialPort::OddParity
                                                     : QSerialPort::NoParity);
    return m_port.open(QIODevice::ReadOnly);
}

CardReader::Read SerialCardReader::read(QString *card)
{
    if (!m_port.isOpen())
        return Read::Failed;
    // A card held to the reader arrives within a moment; none means no card.
    QByteArray data = m_port.readAll();
    while (!data.contains('\n') && !data.contains('\r') && m_port.waitForReadyRead(1500))
        data += m_port.readAll();
    // A timeout is how an empty reader ends the wait, so only other port errors count as failure.
    if (m_port.error() != QSerialPort::NoError && m_port.error() != QSerialPort::TimeoutError)
        return Read::Failed;
    const QString text = QString::fromLatin1(data).trimmed();
    if (text.isEmpty())
        return Read::NoCard;
    *card = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return Read::Card;
}
