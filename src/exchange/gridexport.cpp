/*
 * Writes the rows of a grid to a spreadsheet file in one of three formats: a binary sheet with
 * text in code page 936, a zipped Office Open XML workbook, or UTF-8 CSV. write turns the grid
 * columns, and then every store field they leave out, into sheet columns. It emits the header rows
 * from '|'-split titles and then the data rows through one SheetWriter, which buffers the output
 * and hands it on in blocks of 64 KiB or more. writeFile picks the format from the file suffix and
 * runs write inside SafeFile::writeWhole. The GBK table is built once and shared by toGbk and the
 * binary writer.
 */
#include "exchange/gridexport.h"

#include "core/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <iconv.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace GridTitle {

// The header takes as many rows as the most '|'-separated parts in any title, hidden columns
// included: titles "Stock|Qty" and "Name" give 2, and an empty column list gives 1.
int rowCount(const QList<RowsModel::Column> &columns)
{
    int most = 0;
    for (const RowsModel::Column &c : columns)
        most = qMax(most, int(c.title.count(QLatin1Char('|'))));
    return most + 1;
}

// One list per header row with an entry for each visible column, in column order; a title with
// fewer parts gets empty strings below them. For example, titles "A|B" and "C" give [A, C] and [B,
// ""].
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
    // Built on first use only; C++ initialises a function-local static once, even when several
    // threads call this together.
    static const std::vector<quint16> table = [] {
        std::vector<quint16> t(65536, 0);
        iconv_t cd = iconv_open("UTF-16LE", "GBK");
        // When the converter cannot be opened, the table stays all zero, so every character from
        // 0x80 up is written as '?'.
        if (cd == iconv_t(-1))
            return t;
        // Walks every two-byte pair in the lead and trail ranges, skipping trail 0x7F. A lead byte
        // is at least 0x81, so a stored code is never 0, and 0 can mean "no code".
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                char in[2] = {char(lead), char(trail)};
                char out[4];
                char *inPtr = in, *outPtr = out;
                size_t inLeft = 2, outLeft = sizeof out;
                // Resets the converter's shift state so that a pair that failed cannot affect the
                // next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                // Keeps only pairs that decode to exactly one UTF-16 unit, so each table slot is a
                // single char16_t.
                if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || sizeof out - outLeft != 2)
                    continue;
                const quint16 unit = quint16(uchar(out[0]) | uchar(out[1]) << 8);
                // When two pairs decode to the same unit, the first one met, the lower code, wins.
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
    // Reserves 128 KiB, twice the 64 KiB threshold at which an unforced flush writes, so the
    // buffer rarely grows.
    explicit Biff(QIODevice &out) : m_out(out) { m_buffer.reserve(1 << 17); }

    // Must come before any cell: it writes the record that opens the stream, then the code page
    // record.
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
        // The record's data is 6 bytes of cell fields, a 2-byte length and the text, so the text
        // gets at most 2072 bytes. For example, 2100 ASCII bytes are cut to 2072.
        if (8 + gbk.size() > kMaxRecord) {
            // Cut at the record's limit, on a character boundary (a lead byte has its high bit).
            qsizetype keep = 0;
            while (keep < gbk.size()) {
                // A byte with its high bit set starts a two-byte character, so keep only ever
                // lands between characters.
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
    // The same, converting straight into the buffer (no text of its own per cell). False when
    // the cell holds less than the text: a character code page 936 lacks, or cut at the limit.
    bool text(quint16 row, quint16 col, const QString &text, const std::vector<quint16> &table)
    {
        // A record holds at most kMaxRecord bytes: a longer text is cut there, never mid-character.
        qsizetype length = 0, chars = 0;
        bool whole = true;
        for (QChar c : text) {
            const bool known = c.unicode() < 0x80 || table[c.unicode()];
            const int size = c.unicode() >= 0x80 && known ? 2 : 1;
            if (8 + length + size > kMaxRecord) {
                whole = false;
                break;
            }
            whole = whole && known;
            length += size;
            ++chars;
        }
        head(0x0204, quint16(8 + length));
        cell(row, col, 0);
        put16(quint16(length));
        // The second pass writes only the characters measured, so the bytes appended match the
        // length field just written.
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
        return whole;
    }
    // Data is 6 bytes of cell fields plus the 8-byte little-endian double, hence 14.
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
        // The value is shifted left two bits and the low bits are set to 2, for example 5 becomes
        // 22. Only values in the 30-bit range that XlsWriter::integer checks survive the shift.
        qToLittleEndian(quint32(value) * 4u + 2u, raw);
        m_buffer.append(raw, 4);
    }
    void empty(quint16 row, quint16 col)
    {
        head(0x0201, 6);
        cell(row, col, 0x0017);
    }

    // An unforced call writes nothing until 64 KiB has gathered. m_ok stays false after the first
    // short write, so later flushes keep reporting the failure.
    bool flush(bool force = true)
    {
        if (m_buffer.isEmpty() || (!force && m_buffer.size() < (1 << 16)))
            return m_ok;
        if (m_out.write(m_buffer) != m_buffer.size())
            m_ok = false;
        // The buffer is dropped even after a failed write, so memory does not grow once the device
        // refuses data.
        m_buffer.clear();
        return m_ok;
    }

private:
    // Every field of the format is little-endian, low byte first.
    void put16(quint16 v)
    {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        m_buffer.append(b, 2);
    }
    // The length counts only the data after this 4-byte head.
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

    // The device is borrowed: it must outlive this object, and this class never closes it.
    QIODevice &m_out;
    QByteArray m_buffer;
    bool m_ok = true;
};

} // namespace


// Maps text through the same table as the binary sheet, with no length limit. Output is at most
// two bytes per UTF-16 unit, hence the reserve.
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

// Counts every sheet row, headers included. CSV has no limit of its own beyond int.
int maxRows(Format format)
{
    switch (format) {
    case Format::Xls:
        return kMaxRows + 1;
    case Format::Xlsx:
        return 1048576;
    case Format::Csv:
        break;
    }
    return std::numeric_limits<int>::max();
}

bool fits(Format format, const QList<RowsModel::Column> &columns, int rows)
{
    // The sum is done in qint64 because rows plus the header count can pass the int maximum for
    // CSV. For Xlsx with 2 header rows, up to 1048574 data rows fit.
    return qint64(rows) + GridTitle::rowCount(columns) <= maxRows(format);
}

// The message for the binary sheet names its row count directly; the others name maxRows less one.
QString tooManyRows(Format format)
{
    return format == Format::Xls ? QStringLiteral("数据超过65535行，无法导出。") : QStringLiteral("数据超过%1行，无法导出。").arg(maxRows(format) - 1);
}

namespace {
// What a format's writer is handed: the cells of the sheet, row by row, each column called.
class SheetWriter
{
public:
    // The calls come in this order: begin, then for each row one call per sheet column from 0
    // upwards, then endRow; after the last row come end and a forced flush.
    virtual ~SheetWriter() = default;
    virtual void begin() {}
    virtual void empty(int row, int col) = 0;
    virtual void text(int row, int col, const QString &text) = 0;
    virtual void number(int row, int col, double value) = 0;
    // By default an integer goes out as a double.
    virtual void integer(int row, int col, qint64 value) { number(row, col, double(value)); }
    virtual void endRow() {}
    virtual void end() = 0;
    // Hands what is buffered to the device (at least every 64 KiB unless `force`); false on failure.
    virtual bool flush(bool force) = 0;
    // Writers raise this themselves, and write returns it in the result.
    int altered = 0; // cells that hold less than their text
};

class XlsWriter : public SheetWriter
{
public:
    // The table reference stays valid for the program's life because gbkTable holds it in a
    // static.
    explicit XlsWriter(QIODevice &out) : m_biff(out), m_table(gbkTable()) {}
    void begin() override { m_biff.begin(); }
    void empty(int row, int col) override { m_biff.empty(quint16(row), quint16(col)); }
    void text(int row, int col, const QString &text) override
    {
        // A cut or unmapped character counts the cell as altered.
        if (!m_biff.text(quint16(row), quint16(col), text, m_table))
            ++altered;
    }
    void number(int row, int col, double value) override { m_biff.number(quint16(row), quint16(col), value); }
    void integer(int row, int col, qint64 n) override
    {
        // The integer cell holds 30 bits; larger values go as numbers.
        if (n > -(qint64(1) << 29) && n < (qint64(1) << 29))
            m_biff.integer(quint16(row), quint16(col), qint32(n));
        else
            m_biff.number(quint16(row), quint16(col), double(n));
    }
    void end() override { m_biff.end(); }
    bool flush(bool force) override { return m_biff.flush(force); }

private:
    Biff m_biff;
    const std::vector<quint16> &m_table;
};

// Text as its shortest exact decimal.
QString decimal(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// RFC 4180: comma-separated, CRLF, a field with a comma, quote or line break quoted; UTF-8 with
// a byte order mark so that spreadsheet programs read the Chinese text right.
class CsvWriter : public SheetWriter
{
public:
    explicit CsvWriter(QIODevice &out) : m_out(out) {}
    // The UTF-8 byte order mark goes first, ahead of any field.
    void begin() override { m_buffer.append("\xEF\xBB\xBF"); }
    // An empty cell is only its separator, so every row keeps its column count.
    void empty(int, int col) override { separate(col); }
    void text(int, int col, const QString &text) override
    {
        separate(col);
        // A field is quoted when it holds a comma, quote, CR or LF, with inner quotes doubled: He
        // said "hi" becomes "He said ""hi""".
        if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
            text.contains(QLatin1Char('\r'))) {
            QString quoted = text;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            m_buffer.append('"').append(quoted.toUtf8()).append('"');
        } else {
            m_buffer.append(text.toUtf8());
        }
    }
    void number(int, int col, double value) override
    {
        separate(col);
        // Numbers go out as the shortest decimal that reads back to the same double, for example
        // 0.1 rather than 0.10000000000000001.
        m_buffer.append(decimal(value).toLatin1());
    }
    void endRow() override { m_buffer.append("\r\n"); }
    void end() override {}
    bool flush(bool force) override
    {
        if (m_buffer.isEmpty() || (!force && m_buffer.size() < (1 << 16)))
            return m_ok;
        // Once a write falls short, m_ok stays false.
        m_ok = m_ok && m_out.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        return m_ok;
    }

private:
    void separate(int col)
    {
        // The separator goes before every column but the first, which relies on write calling each
        // column in order from 0 on every row.
        if (col > 0)
            m_buffer.append(',');
    }
    QIODevice &m_out;
    QByteArray m_buffer;
    bool m_ok = true;
};

// Office Open XML: one worksheet of inline strings, numbers and dates (a text that is a day or a
// time stamp becomes a date cell shown the same way), zipped as the format wants it.
class XlsxWriter : public SheetWriter
{
public:
    // m_zip is declared before m_sheet, so it already exists when m_sheet is bound to it.
    explicit XlsxWriter(QIODevice &out) : m_zip(&out), m_sheet(&m_zip) {}
    void begin() override
    {
        m_zip.setAutoClose(false); // the device is the caller's to commit
        m_ok = m_zip.open(QuaZip::mdCreate);
        if (!m_ok)
            return;
        m_zip.setUtf8Enabled(true);
        // Each fixed part is written and closed as its own entry. The worksheet entry is opened
        // last and left open, because rows stream into it until end.
        part("[Content_Types].xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "</Types>");
        part("_rels/.rels",
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
             "</Relationships>");
        part("xl/workbook.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
        part("xl/_rels/workbook.xml.rels",
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
             "</Relationships>");
        // Style 1 a day, style 2 a time stamp, as the program shows them.
        part("xl/styles.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
             "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/>"
             "<numFmt numFmtId=\"165\" formatCode=\"yyyy\\-mm\\-dd hh:mm:ss\"/></numFmts>"
             "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
             "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
             "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
             "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
             "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
             "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
             "</styleSheet>");
        // The sheet only opens if every part before it succeeded.
        m_ok = m_ok && m_sheet.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/worksheets/sheet1.xml")));
        // The buffer starts with the worksheet head; rows follow and end closes it.
        m_buffer.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    }
    void empty(int row, int col) override { startCell(row, col); }
    void text(int row, int col, const QString &text) override
    {
        startCell(row, col);
        // Text matching a day, or a day with a time of day, may become a date cell. Any other
        // text, and any match that is not a real date, stays text.
        static const QRegularExpression stamp(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
        if (const QRegularExpressionMatch m = stamp.match(text); m.hasMatch()) {
            const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            const QTime time = m.capturedLength(4) ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()) : QTime(0, 0);
            // A day such as month 13, or a year before 1900, fails here and falls through to an
            // ordinary text cell.
            if (day.isValid() && time.isValid() && day.year() >= 1900) {
                // The serial counts days from the epoch plus the fraction of the day: 45000 days
                // after it at 12:00:00 gives 45000.5.
                const double serial = double(QDate(1899, 12, 30).daysTo(day)) + time.msecsSinceStartOfDay() / 86400000.0;
                // Style 1 is used for a day alone and style 2 for a day with a time, matching the
                // two formats in the styles part.
                m_buffer.append("<c r=\"").append(reference(row, col)).append(m.capturedLength(4) ? "\" s=\"2\"><v>" : "\" s=\"1\"><v>");
                m_buffer.append(decimal(serial).toLatin1()).append("</v></c>");
                return;
            }
        }
        m_buffer.append("<c r=\"").append(reference(row, col)).append("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">");
        // The characters &, < and > are escaped. Control characters other than tab, LF and CR, and
        // U+FFFE and U+FFFF, are dropped, and the cell counts as altered.
        bool whole = true;
        QString escaped;
        escaped.reserve(text.size());
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u == '&')
                escaped += QStringLiteral("&amp;");
            else if (u == '<')
                escaped += QStringLiteral("&lt;");
            else if (u == '>')
                escaped += QStringLiteral("&gt;");
            else if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
                whole = false; // no place for it in XML
            else
                escaped += c;
        }
        if (!whole)
            ++altered;
        m_buffer.append(escaped.toUtf8()).append("</t></is></c>");
    }
    void number(int row, int col, double value) override
    {
        startCell(row, col);
        // An infinite or NaN value writes no cell element, so the cell is left blank; the row it
        // opened is still open.
        if (!std::isfinite(value))
            return;
        m_buffer.append("<c r=\"").append(reference(row, col)).append("\"><v>").append(decimal(value).toLatin1()).append("</v></c>");
    }
    // A row element exists only once a cell in it has opened it, so a sheet with no columns writes
    // no rows.
    void endRow() override
    {
        if (m_rowOpen)
            m_buffer.append("</row>");
        m_rowOpen = false;
    }
    void end() override
    {
        m_buffer.append("</sheetData></worksheet>");
        // The buffer must reach the sheet entry before it closes; closing the entry comes before
        // closing the archive.
        flush(true);
        if (m_sheet.isOpen()) {
            m_sheet.close();
            m_ok = m_ok && m_sheet.getZipError() == 0;
        }
        // With auto-close off, closing the archive finishes the zip but leaves the device open for
        // the caller.
        m_zip.close();
        m_ok = m_ok && m_zip.getZipError() == 0;
    }
    bool flush(bool force) override
    {
        if (m_buffer.isEmpty() || (!force && m_buffer.size() < (1 << 16)))
            return m_ok;
        // Writing fails when the sheet entry never opened, for example because the archive failed
        // to open in begin.
        m_ok = m_ok && m_sheet.isOpen() && m_sheet.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        return m_ok;
    }

private:
    void part(const char *name, const char *xml)
    {
        QuaZipFile f(&m_zip);
        m_ok = m_ok && f.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name)));
        if (!m_ok)
            return;
        const qsizetype size = qsizetype(strlen(xml));
        // m_ok is known to be true here, so plain assignment keeps the same meaning as the earlier
        // checks.
        m_ok = f.write(xml, size) == size;
        f.close();
        m_ok = m_ok && f.getZipError() == 0;
    }
    // Only the first cell of a row opens the row element; rows are numbered from 1.
    void startCell(int row, int)
    {
        if (!m_rowOpen) {
            m_buffer.append("<row r=\"").append(QByteArray::number(row + 1)).append("\">");
            m_rowOpen = true;
        }
    }
    static QByteArray reference(int row, int col)
    {
        QByteArray letters;
        // Columns are numbered in base 26 with digits 1 to 26. Column 0 gives A and column 25
        // gives Z; column 26 gives c=27, so the last letter is A and c becomes 1, giving AA.
        // Column 27 gives AB.
        for (int c = col + 1; c > 0; c = (c - 1) / 26)
            letters.prepend(char('A' + (c - 1) % 26));
        return letters + QByteArray::number(row + 1);
    }

    QuaZip m_zip;
    QuaZipFile m_sheet;
    QByteArray m_buffer;
    bool m_ok = true, m_rowOpen = false;
};

std::unique_ptr<SheetWriter> writerFor(Format format, QIODevice &out)
{
    switch (format) {
    case Format::Xlsx:
        return std::make_unique<XlsxWriter>(out);
    case Format::Csv:
        return std::make_unique<CsvWriter>(out);
    case Format::Xls:
        break;
    }
    // Xls, and any value outside the switch, gets the binary writer.
    return std::make_unique<XlsWriter>(out);
}
} // namespace

Result write(QIODevice &out, Format format, const QList<RowsModel::Column> &columns, const RowStore &rows,
             const std::vector<int> &order, const Progress &progress)
{
    const int headerRows = GridTitle::rowCount(columns);
    // An empty order means all store rows in store order; otherwise order lists store row indexes
    // in sheet order.
    const int count = order.empty() ? rows.rowCount() : int(order.size());
    // The row limit is checked here as well as in writeFile, so a direct call also refuses before
    // writing anything.
    if (!fits(format, columns, count))
        return {false, tooManyRows(format)};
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
    // Each grid column whose field is in the store gets a sheet column, first occurrence only. A
    // title containing "*****" is written as hidden.
    for (const RowsModel::Column &c : columns) {
        const int f = int(fields.indexOf(c.field));
        if (f < 0 || used[f])
            continue;
        used[f] = true;
        sheet << Slot{f, c.visible && !c.title.contains(QStringLiteral("*****")), c.title};
    }
    // Store fields no grid column shows follow as hidden columns in store order. Fields [id, name,
    // price] with columns name and hidden price give name, price, id.
    for (int f = 0; f < fields.size(); ++f)
        if (!used[f])
            sheet << Slot{f, false, {}};

    const std::unique_ptr<SheetWriter> writer = writerFor(format, out);
    writer->begin();
    // Each header row takes one '|' part of each visible title; a title with fewer parts gets an
    // empty string.
    for (int r = 0; r < headerRows; ++r) {
        for (int s = 0; s < sheet.size(); ++s) {
            if (sheet[s].visible)
                writer->text(r, s, sheet[s].title.split(QLatin1Char('|')).value(r));
            else if (format != Format::Xls) // the binary sheet leaves a title cell out, a text file needs its place
                writer->empty(r, s);
        }
        writer->endRow();
    }

    for (int i = 0; i < count; ++i) {
        const int row = headerRows + i;
        const int storeRow = order.empty() ? i : order[i];
        for (int s = 0; s < sheet.size(); ++s) {
            // Hidden columns still get an empty cell in every data row, which keeps the CSV column
            // count fixed.
            if (!sheet[s].visible) {
                writer->empty(row, s);
                continue;
            }
            const QVariant v = rows.value(storeRow, sheet[s].field);
            if (!v.isValid() || v.isNull()) {
                writer->empty(row, s);
                continue;
            }
            // Integer types go as integers and floating types as numbers. A byte array goes as
            // empty text; anything else is converted to a string.
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                writer->integer(row, s, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                writer->number(row, s, v.toDouble());
                break;
            case QMetaType::QByteArray:
                writer->text(row, s, {});
                break;
            case QMetaType::QDateTime:
                // Dates are formatted to match the Xlsx date pattern, so that writer turns them
                // into date cells; the other writers keep them as text.
                writer->text(row, s, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                break;
            case QMetaType::QDate:
                writer->text(row, s, v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
                break;
            default:
                writer->text(row, s, v.toString());
            }
        }
        writer->endRow();
        // Progress is reported after every 256th row and after the last: 600 rows give 256, 512
        // and 600.
        if (progress && (i % 256 == 255 || i + 1 == count))
            progress(i + 1, count);
        // An unforced flush after each row writes only full blocks. A failure returns at once
        // without end; the writer is destroyed with its unique_ptr.
        if (!writer->flush(false))
            return {false, QStringLiteral("导出失败。")};
    }
    // end adds the closing records or XML, and the forced flush then writes whatever is left in
    // the buffer.
    writer->end();
    if (!writer->flush(true))
        return {false, QStringLiteral("导出失败。")};
    return {true, {}, writer->altered};
}

std::optional<Format> formatOf(const QString &path)
{
    // Only the last suffix counts, compared in lower case: report.XLSX is Xlsx, and a name without
    // a suffix is refused.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return Format::Xls;
    if (suffix == QLatin1String("xlsx"))
        return Format::Xlsx;
    if (suffix == QLatin1String("csv"))
        return Format::Csv;
    return std::nullopt;
}

Result writeFile(const QString &path, const QList<RowsModel::Column> &columns, const RowStore &rows,
                 const std::vector<int> &order, const Progress &progress)
{
    const std::optional<Format> format = formatOf(path);
    if (!format)
        return {false, QStringLiteral("不支持的文件类型：%1（可导出 .xls、.xlsx、.csv）。").arg(QFileInfo(path).fileName())};
    // Both refusals happen before SafeFile is called, so the file at path is never touched.
    if (!fits(*format, columns, order.empty() ? rows.rowCount() : int(order.size())))
        return {false, tooManyRows(*format)};
    // r starts as a failure, so if the callback never runs the caller still gets an error.
    Result r{false, QStringLiteral("导出失败。")};
    QString error;
    // The callback's result tells writeWhole whether the writing succeeded. r keeps write's own
    // message and altered count.
    const bool written = SafeFile::writeWhole(path, [&](QIODevice &out) {
        r = write(out, *format, columns, rows, order, progress);
        return r.ok;
    }, &error);
    if (!written && r.ok)
        return {false, QStringLiteral("导出失败。")}; // the disk refused what was written
    return r;
}

} // namespace GridExport
