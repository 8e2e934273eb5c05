#include "app/gridexport.h"

#include <QFile>
#include <QtEndian>

#include <iconv.h>

#include <cmath>

namespace GridTitle {

int rowCount(const QList<RowsModel::Column> &columns)
{
    int most = 0;
    for (const RowsModel::Column &c : columns)
        most = qMax(most, int(c.title.count(QLatin1Char('|'))));
    return most + 1;
}

QList<QStringList> cells(const QList<RowsModel::Column> &columns)
{
    const int rows = rowCount(columns);
    QList<QStringList> out(rows);
    for (const RowsModel::Column &c : columns) {
        if (!c.visible)
            continue;
        const QStringList parts = c.title.split(QLatin1Char('|'));
        for (int r = 0; r < rows; ++r)
            out[r] << parts.value(r);
    }
    return out;
}

} // namespace GridTitle

namespace GridExport {

namespace {

class Biff
{
public:
    explicit Biff(QIODevice &out) : m_out(out) {}

    void record(quint16 type, const QByteArray &body)
    {
        put16(type);
        put16(quint16(body.size()));
        m_buffer += body;
        if (m_buffer.size() > (1 << 16))
            flush();
    }
    void begin()
    {
        record(0x0809, bytes16({0x0000, 0x0010, 0x0000, 0x0000}));
        // Code page 936, so readers that do not assume it still show the Chinese text.
        record(0x0042, bytes16({936}));
    }
    void end() { record(0x000A, {}); }
    void text(quint16 row, quint16 col, const QByteArray &gbk)
    {
        QByteArray body = bytes16({row, col, 0, quint16(gbk.size())});
        body += gbk;
        record(0x0204, body);
    }
    void number(quint16 row, quint16 col, double value)
    {
        QByteArray body = bytes16({row, col, 0});
        char raw[8];
        qToLittleEndian(value, raw);
        body.append(raw, 8);
        record(0x0203, body);
    }
    void integer(quint16 row, quint16 col, qint32 value)
    {
        QByteArray body = bytes16({row, col, 0});
        char raw[4];
        qToLittleEndian(quint32(value) * 4u + 2u, raw);
        body.append(raw, 4);
        record(0x027E, body);
    }
    void empty(quint16 row, quint16 col) { record(0x0201, bytes16({row, col, 0x0017})); }

    bool flush()
    {
        if (m_buffer.isEmpty())
            return m_ok;
        if (m_out.write(m_buffer) != m_buffer.size())
            m_ok = false;
        m_buffer.clear();
        return m_ok;
    }

private:
    static QByteArray bytes16(std::initializer_list<quint16> values)
    {
        QByteArray b;
        for (quint16 v : values) {
            b.append(char(v & 0xFF));
            b.append(char(v >> 8));
        }
        return b;
    }
    void put16(quint16 v)
    {
        m_buffer.append(char(v & 0xFF));
        m_buffer.append(char(v >> 8));
    }

    QIODevice &m_out;
    QByteArray m_buffer;
    bool m_ok = true;
};

} // namespace

QByteArray toGbk(const QString &text)
{
    if (text.isEmpty())
        return {};
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    thread_local iconv_t cd = iconv_open("GBK//TRANSLIT", "UTF-8");
    if (cd == iconv_t(-1))
        return text.toLatin1();
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 2 + 8, Qt::Uninitialized);
    char *inPtr = in.data(), *outPtr = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // Skip the character it cannot hold (one UTF-8 sequence) and write "?".
            int len = 1;
            const uchar lead = uchar(*inPtr);
            if (lead >= 0xF0)
                len = 4;
            else if (lead >= 0xE0)
                len = 3;
            else if (lead >= 0xC0)
                len = 2;
            len = int(qMin(size_t(len), inLeft));
            inPtr += len;
            inLeft -= size_t(len);
            if (outLeft > 0) {
                *outPtr++ = '?';
                --outLeft;
            }
        } else {
            break;
        }
    }
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

QString withXlsSuffix(const QString &name)
{
    return name.endsWith(QLatin1String(".xls")) ? name : name + QStringLiteral(".xls");
}

Result write(QIODevice &out, const QList<RowsModel::Column> &columns, const QStringList &fields,
             const QList<QVariantList> &rows, const std::function<void(int, int)> &progress)
{
    const int headerRows = GridTitle::rowCount(columns);
    if (rows.size() + headerRows > kMaxRows + 1)
        return {false, QStringLiteral("数据超过65535行，无法导出。")};

    // Sheet order: grid columns, then the other fields; which field each sheet column shows.
    struct Slot
    {
        int field;
        bool visible;
        QString title;
    };
    QList<Slot> sheet;
    QList<bool> used(fields.size(), false);
    for (const RowsModel::Column &c : columns) {
        const int f = int(fields.indexOf(c.field));
        if (f < 0 || used[f])
            continue;
        used[f] = true;
        sheet << Slot{f, c.visible && !c.title.contains(QStringLiteral("*****")), c.title};
    }
    for (int f = 0; f < fields.size(); ++f)
        if (!used[f])
            sheet << Slot{f, false, {}};

    Biff biff(out);
    biff.begin();
    for (int r = 0; r < headerRows; ++r)
        for (int s = 0; s < sheet.size(); ++s)
            if (sheet[s].visible)
                biff.text(quint16(r), quint16(s), toGbk(sheet[s].title.split(QLatin1Char('|')).value(r)));

    for (int i = 0; i < rows.size(); ++i) {
        const quint16 row = quint16(headerRows + i);
        const QVariantList &values = rows.at(i);
        for (int s = 0; s < sheet.size(); ++s) {
            const quint16 col = quint16(s);
            const QVariant v = values.value(sheet[s].field);
            if (!sheet[s].visible || !v.isValid() || v.isNull()) {
                biff.empty(row, col);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort: {
                const qint64 n = v.toLongLong();
                // The integer cell holds 30 bits; larger values go as numbers.
                if (n > -(qint64(1) << 29) && n < (qint64(1) << 29))
                    biff.integer(row, col, qint32(n));
                else
                    biff.number(row, col, double(n));
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float:
                biff.number(row, col, v.toDouble());
                break;
            case QMetaType::QByteArray:
                biff.text(row, col, {});
                break;
            default:
                biff.text(row, col, toGbk(v.toString()));
            }
        }
        if (progress && (i % 256 == 255 || i + 1 == rows.size()))
            progress(i + 1, int(rows.size()));
        if (!biff.flush())
            return {false, QStringLiteral("导出失败。")};
    }
    biff.end();
    if (!biff.flush())
        return {false, QStringLiteral("导出失败。")};
    return {true, {}};
}

Result writeFile(const QString &path, const QList<RowsModel::Column> &columns, const QStringList &fields,
                 const QList<QVariantList> &rows, const std::function<void(int, int)> &progress)
{
    const int headerRows = GridTitle::rowCount(columns);
    if (rows.size() + headerRows > kMaxRows + 1)
        return {false, QStringLiteral("数据超过65535行，无法导出。")};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {false, QStringLiteral("导出失败。")};
    Result r = write(file, columns, fields, rows, progress);
    if (r.ok && !file.flush())
        r = {false, QStringLiteral("导出失败。")};
    file.close();
    if (!r.ok || file.error() != QFileDevice::NoError) {
        file.remove();
        return {false, r.ok ? QStringLiteral("导出失败。") : r.message};
    }
    return r;
}

} // namespace GridExport
