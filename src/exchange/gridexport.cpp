#include "exchange/gridexport.h"

#include <QSaveFile>

#include <QFile>
#include <QtEndian>

#include <iconv.h>

#include <cmath>
#include <vector>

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
// Code page 936 for every UTF-16 unit: the two bytes of its GBK code, 0 where GBK has none.
// Built once by decoding the whole GBK code space through iconv.
const std::vector<quint16> &gbkTable()
{
    static const std::vector<quint16> table = [] {
        std::vector<quint16> t(65536, 0);
        iconv_t cd = iconv_open("UTF-16LE", "GBK");
        if (cd == iconv_t(-1))
            return t;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                char in[2] = {char(lead), char(trail)};
                char out[4];
                char *inPtr = in, *outPtr = out;
                size_t inLeft = 2, outLeft = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || sizeof out - outLeft != 2)
                    continue;
                const quint16 unit = quint16(uchar(out[0]) | uchar(out[1]) << 8);
                if (t[unit] == 0)
                    t[unit] = quint16(lead << 8 | trail);
            }
        iconv_close(cd);
        return t;
    }();
    return table;
}

// The most data one record of this format holds (BIFF2 to BIFF5).
constexpr qsizetype kMaxRecord = 2080;

// Records go straight into one buffer, flushed to the device in large blocks.
class Biff
{
public:
    explicit Biff(QIODevice &out) : m_out(out) { m_buffer.reserve(1 << 17); }

    void begin()
    {
        head(0x0809, 8);
        put16(0x0000);
        put16(0x0010);
        put16(0x0000);
        put16(0x0000);
        // Code page 936, so readers that do not assume it still show the Chinese text.
        head(0x0042, 2);
        put16(936);
    }
    void end() { head(0x000A, 0); }
    void text(quint16 row, quint16 col, QByteArray gbk)
    {
        if (8 + gbk.size() > kMaxRecord) {
            // Cut at the record's limit, on a character boundary (a lead byte has its high bit).
            qsizetype keep = 0;
            while (keep < gbk.size()) {
                const int size = uchar(gbk.at(keep)) >= 0x80 ? 2 : 1;
                if (8 + keep + size > kMaxRecord)
                    break;
                keep += size;
            }
            gbk.truncate(keep);
        }
        head(0x0204, quint16(8 + gbk.size()));
        cell(row, col, 0);
        put16(quint16(gbk.size()));
        m_buffer.append(gbk);
    }
    // The same, converting straight into the buffer (no text of its own per cell).
    void text(quint16 row, quint16 col, const QString &text, const std::vector<quint16> &table)
    {
        // A record holds at most kMaxRecord bytes: a longer text is cut there, never mid-character.
        qsizetype length = 0, chars = 0;
        for (QChar c : text) {
            const int size = c.unicode() >= 0x80 && table[c.unicode()] ? 2 : 1;
            if (8 + length + size > kMaxRecord)
                break;
            length += size;
            ++chars;
        }
        head(0x0204, quint16(8 + length));
        cell(row, col, 0);
        put16(quint16(length));
        for (QChar c : QStringView(text).left(chars)) {
            const char16_t u = c.unicode();
            if (u < 0x80) {
                m_buffer.append(char(u));
            } else if (const quint16 code = table[u]) {
                const char b[2] = {char(code >> 8), char(code & 0xFF)};
                m_buffer.append(b, 2);
            } else {
                m_buffer.append('?');
            }
        }
    }
    void number(quint16 row, quint16 col, double value)
    {
        head(0x0203, 14);
        cell(row, col, 0);
        char raw[8];
        qToLittleEndian(value, raw);
        m_buffer.append(raw, 8);
    }
    void integer(quint16 row, quint16 col, qint32 value)
    {
        head(0x027E, 10);
        cell(row, col, 0);
        char raw[4];
        qToLittleEndian(quint32(value) * 4u + 2u, raw);
        m_buffer.append(raw, 4);
    }
    void empty(quint16 row, quint16 col)
    {
        head(0x0201, 6);
        cell(row, col, 0x0017);
    }

    bool flush(bool force = true)
    {
        if (m_buffer.isEmpty() || (!force && m_buffer.size() < (1 << 16)))
            return m_ok;
        if (m_out.write(m_buffer) != m_buffer.size())
            m_ok = false;
        m_buffer.clear();
        return m_ok;
    }

private:
    void put16(quint16 v)
    {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        m_buffer.append(b, 2);
    }
    void head(quint16 type, quint16 length)
    {
        put16(type);
        put16(length);
    }
    void cell(quint16 row, quint16 col, quint16 format)
    {
        put16(row);
        put16(col);
        put16(format);
    }

    QIODevice &m_out;
    QByteArray m_buffer;
    bool m_ok = true;
};

} // namespace


QByteArray toGbk(const QString &text)
{
    const std::vector<quint16> &table = gbkTable();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.append(char(u));
        } else if (const quint16 code = table[u]) {
            out.append(char(code >> 8));
            out.append(char(code & 0xFF));
        } else {
            out.append('?'); // not in code page 936 (and each half of a surrogate pair)
        }
    }
    return out;
}

QString withXlsSuffix(const QString &name)
{
    return name.endsWith(QLatin1String(".xls")) ? name : name + QStringLiteral(".xls");
}

bool fits(const QList<RowsModel::Column> &columns, int rows) { return rows + GridTitle::rowCount(columns) <= kMaxRows + 1; }

Result write(QIODevice &out, const QList<RowsModel::Column> &columns, const RowStore &rows,
             const std::vector<int> &order, const Progress &progress)
{
    const int headerRows = GridTitle::rowCount(columns);
    const int count = order.empty() ? rows.rowCount() : int(order.size());
    if (!fits(columns, count))
        return {false, QStringLiteral("数据超过65535行，无法导出。")};
    const QStringList &fields = rows.fields();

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

    const std::vector<quint16> &table = gbkTable();
    Biff biff(out);
    biff.begin();
    for (int r = 0; r < headerRows; ++r)
        for (int s = 0; s < sheet.size(); ++s)
            if (sheet[s].visible)
                biff.text(quint16(r), quint16(s), toGbk(sheet[s].title.split(QLatin1Char('|')).value(r)));

    for (int i = 0; i < count; ++i) {
        const quint16 row = quint16(headerRows + i);
        const int storeRow = order.empty() ? i : order[i];
        for (int s = 0; s < sheet.size(); ++s) {
            const quint16 col = quint16(s);
            if (!sheet[s].visible) {
                biff.empty(row, col);
                continue;
            }
            const QVariant v = rows.value(storeRow, sheet[s].field);
            if (!v.isValid() || v.isNull()) {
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
                biff.text(row, col, v.toString(), table);
            }
        }
        if (progress && (i % 256 == 255 || i + 1 == count))
            progress(i + 1, count);
        if (!biff.flush(false))
            return {false, QStringLiteral("导出失败。")};
    }
    biff.end();
    if (!biff.flush())
        return {false, QStringLiteral("导出失败。")};
    return {true, {}};
}

Result writeFile(const QString &path, const QList<RowsModel::Column> &columns, const RowStore &rows,
                 const std::vector<int> &order, const Progress &progress)
{
    if (!fits(columns, order.empty() ? rows.rowCount() : int(order.size())))
        return {false, QStringLiteral("数据超过65535行，无法导出。")};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, QStringLiteral("导出失败。")};
    const Result r = write(file, columns, rows, order, progress);
    if (!r.ok) {
        file.cancelWriting();
        return r;
    }
    if (!file.commit())
        return {false, QStringLiteral("导出失败。")};
    return r;
}

} // namespace GridExport
