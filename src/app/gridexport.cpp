/*
 * Exports grid rows to a binary Excel sheet. GridTitle splits each column title on '|' into
 * stacked header rows. write orders the sheet columns from the grid's columns and then the
 * remaining fields, writes the header rows, then one cell per sheet column for every data row
 * through Biff, which appends records to a buffer and flushes it in blocks. Text goes out as GBK
 * to match the code page set in begin. writeFile adds opening, flushing and closing the file, and
 * deletes it on failure.
 */
#include "app/gridexport.h"

#include <QFile>
#include <QHash>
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
        // Missing parts come out empty, so "D" fills row 0 and leaves rows 1 and 2 blank.
        const QStringList parts = c.title.split(QLatin1Char('|'));
        for (int r = 0; r < rows; ++r)
            out[r] << parts.value(r);
    }
    return out;
}

} // namespace GridTitle

namespace GridExport {

namespace {

// Records go straight into one buffer, flushed to the device in large blocks.
class Biff
{
public:
    // Room for 128 KiB so a block fills without reallocation.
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
    // Length 8 covers row, column and format plus the 16-bit text length; the bytes follow.
    void text(quint16 row, quint16 col, const QByteArray &gbk)
    {
        head(0x0204, quint16(8 + gbk.size()));
        cell(row, col, 0);
        put16(quint16(gbk.size()));
        m_buffer.append(gbk);
    }
    // Length 14 is the 6-byte cell header plus an 8-byte little-endian double.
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
        // The value is shifted left two bits with 2 added; for example, 5 is stored as 22.
        qToLittleEndian(quint32(value) * 4u + 2u, raw);
        m_buffer.append(raw, 4);
    }
    void empty(quint16 row, quint16 col)
    {
        head(0x0201, 6);
        cell(row, col, 0x0017);
    }

    // flush(false) writes only once the buffer holds 64 KiB; a forced flush writes whatever is
    // left.
    bool flush(bool force = true)
    {
        if (m_buffer.isEmpty() || (!force && m_buffer.size() < (1 << 16)))
            return m_ok;
        // One short write marks the export as failed for good; the later flushes then return
        // false.
        if (m_out.write(m_buffer) != m_buffer.size())
            m_ok = false;
        m_buffer.clear();
        return m_ok;
    }

private:
    // Little-endian, low byte first.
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
    if (text.isEmpty())
        return {};
    // Plain ASCII is copied byte for byte, since those bytes are the same in GBK.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    // Opened once per thread and reused; if it cannot be opened, the text falls back to Latin-1,
    // where other characters become "?".
    thread_local iconv_t cd = iconv_open("GBK//TRANSLIT", "UTF-8");
    if (cd == iconv_t(-1))
        return text.toLatin1();
    QByteArray in = text.toUtf8();
    // Trimmed to the bytes actually written at the end.
    QByteArray out(in.size() * 2 + 8, Qt::Uninitialized);
    char *inPtr = in.data(), *outPtr = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    // Resets the reused converter's shift state before each text.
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
            // Capped so an incomplete sequence at the end never skips past the input; for example,
            // a lead byte 0xE4 skips three bytes and writes one "?".
            len = int(qMin(size_t(len), inLeft));
            inPtr += len;
            inLeft -= size_t(len);
            if (outLeft > 0) {
                *outPtr++ = '?';
                --outLeft;
            }
        } else {
            // Any other error stops the conversion, keeping what was written so far.
            break;
        }
    }
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

// Case-sensitive: "a.XLS" becomes "a.XLS.xls".
QString withXlsSuffix(const QString &name)
{
    return name.endsWith(QLatin1String(".xls")) ? name : name + QStringLiteral(".xls");
}

Result write(QIODevice &out, const QList<RowsModel::Column> &columns, const QStringList &fields,
             const QList<QVariantList> &rows, const std::function<void(int, int)> &progress)
{
    const int headerRows = GridTitle::rowCount(columns);
    // Row numbers are written as 16-bit values, so oversized exports are refused before anything
    // is written.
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
        // Columns with no matching field, or a field already placed, get no sheet column.
        if (f < 0 || used[f])
            continue;
        used[f] = true;
        // A title containing "*****" is exported as a hidden column: no header, blank cells.
        sheet << Slot{f, c.visible && !c.title.contains(QStringLiteral("*****")), c.title};
    }
    // Example: fields a, b, c and columns b, a give sheet columns b, a, c, with c always blank.
    for (int f = 0; f < fields.size(); ++f)
        if (!used[f])
            sheet << Slot{f, false, {}};

    static const QVariant kNone;
    // Lists repeat their texts (origins, series, units…): each is converted once.
    QHash<QString, QByteArray> gbk;
    auto converted = [&gbk](const QString &text) -> QByteArray {
        bool ascii = true;
        for (QChar c : text)
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii)
            return text.toLatin1();
        auto it = gbk.constFind(text);
        if (it != gbk.constEnd())
            return it.value();
        const QByteArray bytes = toGbk(text);
        // Caching stops at 20000 entries; later texts are still converted, just not stored.
        if (gbk.size() < 20000)
            gbk.insert(text, bytes);
        return bytes;
    };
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
            // A row shorter than the field list gives null values, written as blank cells.
            const QVariant &v = sheet[s].field < values.size() ? values.at(sheet[s].field) : kNone;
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
                // Example: 600000000 is not below 2^29 (536870912), so it is written as a double.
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
            // Binary values are written as empty text cells.
            case QMetaType::QByteArray:
                biff.text(row, col, {});
                break;
            default:
                biff.text(row, col, converted(v.toString()));
            }
        }
        // Reports every 256 rows and once more after the last one.
        if (progress && (i % 256 == 255 || i + 1 == rows.size()))
            progress(i + 1, int(rows.size()));
        // Buffered records are written per row once a block fills, so a failing device stops the
        // export early.
        if (!biff.flush(false))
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
    // Checked before opening, so an oversized export never creates or truncates the file.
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
    // Errors found on close count too; any failure removes the partial file and keeps write's own
    // message when it has one.
    if (!r.ok || file.error() != QFileDevice::NoError) {
        file.remove();
        return {false, r.ok ? QStringLiteral("导出失败。") : r.message};
    }
    return r;
}

} // namespace GridExport
