/*
 * Turns the bytes of a spreadsheet file into a Sheet of rows of cells, choosing the reader by
 * content. A compound file goes first to the reader's own BIFF8 walk and, when that refuses it, to
 * libfreexl in a child process; a zip goes to the .xlsx reader, a bare BIFF record stream to
 * readBiff, and a file named .csv to the CSV reader. Every reader places its cells through a
 * Builder, which enforces the Limits and a running memory estimate. Damage or a passed cap raises
 * Unreadable, which guarded turns into a Sheet holding only the reason, after read and readBytes
 * have bounded the file size and the memory budget. The free functions at the end turn single
 * cells into text, numbers and dates for callers.
 */
#include "exchange/spreadsheet.h"

#include <QBuffer>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <freexl.h>
#include <iconv.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cmath>
#include <cstring>
#include <functional>

namespace Spreadsheet {

namespace {

// Raised past a cap or on damage; caught at the top, where it becomes "unreadable" (with the
// words for the reader when there is more to say than that).
struct Unreadable
{
    // The words to show; left empty by most throws here, which then mean the plain "unreadable".
    QString why;
};

// A sheet that would take more memory than its budget is refused, not read at any cost.
Unreadable tooLarge() { return {QStringLiteral("文件内容太多，请分批导入。")}; }

// Collects cells into rows while checking each one against the Limits and a running estimate of
// the memory the rows take; a reader calls put for every cell it finds, clear to take one back,
// and finish once at the end to hand the rows over.
class Builder
{
public:
    // Only a reference to the limits is kept, so they must outlive the builder; every caller here
    // passes a parameter of its own that does.
    explicit Builder(const Limits &limits) : m_limits(limits) {}

    // Negative coordinates and rows at or past limits.rows make the whole sheet unreadable, while
    // columns at or past limits.columns are dropped without a word. A text is measured before it
    // is trimmed, stored trimmed, and not stored when nothing is left; an Empty cell is not stored
    // either. A non-finite number counts as damage.
    void put(qint64 row, qint64 column, Cell cell)
    {
        if (row < 0 || column < 0)
            throw Unreadable();
        if (row >= m_limits.rows)
            throw Unreadable();
        if (column >= m_limits.columns)
            return; // beyond what any layout reads
        if (cell.kind == Cell::Text) {
            if (cell.text.size() > m_limits.cellChars)
                throw Unreadable();
            cell.text = cell.text.trimmed();
            if (cell.text.isEmpty())
                return;
        }
        if (cell.kind == Cell::Number && !std::isfinite(cell.number))
            throw Unreadable();
        if (cell.kind == Cell::Empty)
            return;
        // What the rows take as the allocator sees it: lists grow by half again, every text has
        // a header and the allocator's own.
        if (m_rows.size() <= row)
            m_bytes += (row + 1 - m_rows.size()) * qint64(sizeof(Row) * 3 / 2 + 32);
        // Rows between the last one and this are filled with empty rows, so row indexes match the
        // file's, blank rows included.
        while (m_rows.size() <= row)
            m_rows.append(Row());
        Row &r = m_rows[row];
        // Every new slot of the row, fillers included, is counted at half again the size of a
        // Cell, the same growth allowance as for rows.
        if (r.size() <= column)
            m_bytes += (column + 1 - r.size()) * qint64(sizeof(Cell) * 3 / 2);
        // A text adds a fixed 48 bytes for its header and allocation plus two per UTF-16 unit: a
        // 10-character text counts 48 + 20 = 68 bytes.
        if (!cell.text.isEmpty())
            m_bytes += 48 + cell.text.size() * 2;
        // Passing the budget raises tooLarge, whose words ask for an import in parts, rather than
        // a bare Unreadable.
        if (m_bytes > m_limits.memoryBytes)
            throw tooLarge();
        while (r.size() <= column)
            r.append(Cell());
        // Overwrites whatever was at that place, so a later record for the same coordinates wins.
        r[column] = std::move(cell);
    }

    // Takes back what was put there (a formula's placeholder when its text result comes).
    void clear(qint64 row, qint64 column)
    {
        // A placeholder in a column past limits.columns was dropped by put, so there may be
        // nothing to take back; out-of-range coordinates are ignored.
        if (row >= 0 && row < m_rows.size() && column >= 0 && column < m_rows[row].size())
            m_rows[row][column] = Cell();
    }

    // Marks the sheet readable and moves the rows out, leaving the builder empty; each reader
    // calls it once, after its last put.
    Sheet finish()
    {
        Sheet s;
        s.readable = true;
        s.rows = std::move(m_rows);
        return s;
    }

private:
    const Limits &m_limits;
    QList<Row> m_rows;
    // Running estimate of what m_rows takes, compared with limits.memoryBytes; it only grows, also
    // when a cell is overwritten or cleared.
    qint64 m_bytes = 0;
};

// A number in BIFF's packed RK form: an integer or the top of a double, divided by 100 when
// its lowest bit says so.
double rkNumber(quint32 rk)
{
    double v = 0;
    // Bit 1 set: the upper 30 bits are a signed integer, and the shift on a qint32 keeps its sign.
    // For example 0x192 is 100 shifted left by two with bit 1 set, giving 100; 0x193 also has bit
    // 0 set and gives 1.
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        // Otherwise the word with its two flag bits cleared becomes the high 32 bits of a double
        // whose low 32 bits are zero.
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

// ---- text in code page 936 ----

QString fromGbk(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    // GB18030 decodes every sequence of code page 936, of which it is a superset; a converter that
    // cannot be opened makes the text unreadable.
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == iconv_t(-1))
        throw Unreadable();
    // Twice the input plus slack always suffices: a two-byte character becomes at most three UTF-8
    // bytes, a one-byte character one byte, and a four-byte sequence four.
    QByteArray out(bytes.size() * 2 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *o = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // An invalid sequence, or one cut off at the end, makes iconv return -1; the caller then gets
    // Unreadable rather than part of the text.
    if (r == size_t(-1))
        throw Unreadable();
    // outLeft is the room iconv left unused, so cutting it off leaves only the converted bytes.
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

// ---- dates ----

QDateTime fromSerial(double serial, bool from1904)
{
    // A negative, non-finite or too large serial is damage, not a date, and makes the whole sheet
    // unreadable.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) // up to 9999-12-31
        throw Unreadable();
    const QDate base = from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const double days = std::floor(serial);
    // The fraction of a day becomes rounded milliseconds: serial 1.25 gives the day after the base
    // at 06:00, since 0.25 × 86,400,000 = 21,600,000 ms.
    const qint64 msecs = qint64(std::llround((serial - days) * 86400000.0));
    return QDateTime(base.addDays(qint64(days)), QTime(0, 0)).addMSecs(msecs);
}

// Decides whether a number format shows dates, first by its id and then by the letters of its code
// outside quotes, escapes and brackets.
bool isDateFormat(int id, const QString &code)
{
    // Ids in these ranges count as date formats even when the file gives no code for them.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    // Any other id without a code of its own is taken as a plain number format.
    if (code.isEmpty())
        return false;
    QString plain;
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        // Quoted text, the character after a backslash and anything in square brackets are left
        // out, so "0.0\"d\"" and "[Red]0.00" stay number formats.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\\'))
            ++i;
        else if (c == QLatin1Char('['))
            ++bracket;
        else if (c == QLatin1Char(']'))
            bracket = qMax(0, bracket - 1);
        else if (bracket == 0)
            plain += c.toLower();
    }
    // A y or a d marks a date; an h counts only together with an s. So "yyyy-mm-dd" and "hh:mm:ss"
    // are dates, while "mm" and "0.00" are not.
    return plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d')) ||
           (plain.contains(QLatin1Char('h')) && plain.contains(QLatin1Char('s')));
}

// ---- .xls: a compound file, through libfreexl ----

Sheet readCompound(const QString &path, const Limits &limits)
{
    // freexl_open may fill the handle even when it fails; such a handle is closed before the
    // throw.
    const void *handle = nullptr;
    if (freexl_open(path.toLocal8Bit().constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        throw Unreadable();
    }
    // Closes the handle on every way out of this function from here on, throws included.
    struct Closer
    {
        const void *h;
        ~Closer() { freexl_close(h); }
    } closer{handle};
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) != FREEXL_OK || password == FREEXL_BIFF_OBFUSCATED)
        throw Unreadable();
    // Only the first worksheet is read.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        throw Unreadable();
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        throw Unreadable();
    // The row count is checked before any cell is read; columns past the limit are not refused but
    // left unread through readColumns.
    if (rows > unsigned(limits.rows))
        throw Unreadable();
    Builder b(limits);
    const unsigned short readColumns = qMin<unsigned short>(columns, quint16(limits.columns));
    // Every cell of the reported dimensions is asked for, empty ones included; put drops those.
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < readColumns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                throw Unreadable();
            Cell cell;
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell.kind = Cell::Number;
                cell.number = v.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cell.kind = Cell::Number;
                cell.number = v.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.kind = Cell::Text;
                cell.text = QString::fromUtf8(v.value.text_value);
                break;
            // libfreexl hands dates back as text: a date-only value ends as midnight of its day,
            // and a text that does not parse stays a Text cell holding the raw characters.
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                const QString t = QString::fromUtf8(v.value.text_value);
                cell.date = QDateTime::fromString(t, v.type == FREEXL_CELL_DATE ? QStringLiteral("yyyy-MM-dd")
                                                                                : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (v.type == FREEXL_CELL_DATE)
                    cell.date = QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
                cell.kind = cell.date.isValid() ? Cell::Date : Cell::Text;
                if (!cell.date.isValid())
                    cell.text = t;
                break;
            }
            // Times of day are kept as their text.
            case FREEXL_CELL_TIME:
                cell.kind = Cell::Text;
                cell.text = QString::fromUtf8(v.value.text_value);
                break;
            // Any other type leaves the cell Empty, which put skips.
            default:
                break;
            }
            b.put(r, c, cell);
        }
    return b.finish();
}

// libfreexl trusts a damaged workbook more than it should (a stack underflow was seen under
// AddressSanitizer): it runs in a child process of its own, which hands the cells back through a
// pipe. Whatever happens to the child, this process reads "unreadable" at worst.
Sheet readCompoundApart(const QString &path, const Limits &limits)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw Unreadable();
    // The child inherits both ends of the pipe and does all the parsing; the parent never calls
    // libfreexl here and only reads the bytes that come back.
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw Unreadable();
    }
    // In the child: the result is serialized as a status byte 1, the row count, and for each row
    // its cell count followed by the kind, text, number and date of each cell; a lone status byte
    // 0 stands for any failure.
    if (child == 0) {
        ::close(fds[0]);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            try {
                const Sheet s = readCompound(path, limits);
                out << quint8(1) << qint32(s.rows.size());
                for (const Row &r : s.rows) {
                    out << qint32(r.size());
                    for (const Cell &c : r)
                        out << quint8(c.kind) << c.text << c.number << c.date;
                }
            } catch (...) {
                // catch (...) turns every exception, not only Unreadable, into the status byte 0,
                // so the child still exits normally and the parent reads a refusal.
                out << quint8(0);
            }
        }
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        // A failed write leaves the data short; the parent's QDataStream checks then report it as
        // damage. _exit below leaves out the exit handlers of the parent's copy of the process.
        while (left > 0) {
            const ssize_t n = ::write(fds[1], data, size_t(left));
            if (n <= 0)
                break;
            data += n;
            left -= n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray bytes;
    char chunk[1 << 16];
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    // Reads while the child writes, so a sheet larger than the pipe's buffer cannot stall it;
    // polling in one-second steps lets the 60-second limit be checked even when nothing arrives.
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        // After 60 seconds in all, or when poll itself fails, the child counts as hung.
        if (clock.elapsed() > 60000 || ready < 0) {
            timedOut = true;
            break;
        }
        if (ready == 0)
            continue;
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file, which follows the child's exit, or a read error ends the loop; the exit
        // status then decides.
        if (n <= 0)
            break;
        bytes.append(chunk, qsizetype(n));
        // Output over four times the file limit is treated like a hang: with fileBytes at
        // 10,000,000 the child may send at most 40,000,000 bytes.
        if (bytes.size() > limits.fileBytes * 4) {
            timedOut = true;
            break;
        }
    }
    ::close(fds[0]);
    // Only the child given up on is killed; waitpid below reaps it in every case, so no finished
    // child is left behind.
    if (timedOut)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A killed child, one ended by a signal, or a non-zero exit all read as unreadable.
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Unreadable();
    QDataStream in(bytes);
    quint8 ok = 0;
    qint32 rows = 0;
    in >> ok;
    // Status byte 0, or a missing one, means the child could not read the workbook.
    if (ok != 1)
        throw Unreadable();
    in >> rows;
    if (rows < 0 || rows > limits.rows)
        throw Unreadable();
    // The cells go through a fresh Builder, so the limits hold again whatever the child sent.
    Builder b(limits);
    // Stops early when the data runs dry; the status check after the loop then refuses the sheet.
    for (qint32 r = 0; r < rows && in.status() == QDataStream::Ok; ++r) {
        qint32 cells = 0;
        in >> cells;
        if (cells < 0 || cells > limits.columns)
            throw Unreadable();
        for (qint32 c = 0; c < cells; ++c) {
            quint8 kind = 0;
            Cell cell;
            in >> kind >> cell.text >> cell.number >> cell.date;
            // A kind byte past the last Cell kind is damage; the cast below needs a valid value.
            if (kind > Cell::Unresolved)
                throw Unreadable();
            cell.kind = Cell::Kind(kind);
            // The column is the cell's place in its serialized row, which matches the child's row
            // since its Builder had filled every gap.
            b.put(r, c, cell);
        }
    }
    if (in.status() != QDataStream::Ok)
        throw Unreadable();
    return b.finish();
}

// ---- .xls: a BIFF8 workbook walked by the reader itself ----
// libfreexl gives no value for a formula cell and refuses some workbooks other programs write;
// this walk reads the cells it needs (shared strings, labels, numbers, booleans, errors and the
// cached result of each formula) straight from the compound file's workbook stream. What it
// does not know (BIFF5, encryption) goes to libfreexl.

class Compound
{
public:
    // Parses the header of a compound file held in memory: sector size, mini-stream cutoff, the
    // FAT gathered from the header and the DIFAT chain, the directory, and the root's mini stream
    // with its table. Every offset is checked through u16 and u32, which throw past the end of the
    // bytes.
    explicit Compound(const QByteArray &bytes) : m_b(bytes)
    {
        if (bytes.size() < 512)
            throw Unreadable();
        // Only sector shifts 9 and 12, that is 512- and 4096-byte sectors, and a mini-sector shift
        // of 6, 64 bytes, are accepted; miniChain relies on the 64.
        const int shift = u16(0x1E), miniShift = u16(0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            throw Unreadable();
        m_sector = 1 << shift;
        // Streams smaller than this many bytes live in the mini stream.
        m_cutoff = u32(0x38);
        // Sectors that start within the file, a partial last one included: 1,124 bytes after the
        // 512-byte header with 512-byte sectors give (1,124 + 511) / 512 = 3.
        m_sectors = quint32((bytes.size() - 512 + m_sector - 1) / m_sector);
        // The FAT's own sectors: 109 in the header, the rest in the DIFAT chain.
        const quint32 fatSectors = u32(0x2C);
        // A FAT needing more sectors than the file holds cannot be right.
        if (fatSectors > m_sectors)
            throw Unreadable();
        QList<quint32> fatIds;
        // The header holds up to 109 FAT sector ids from offset 0x4C.
        for (int i = 0; i < 109 && quint32(fatIds.size()) < fatSectors; ++i)
            fatIds << u32(0x4C + 4 * i);
        quint32 difat = u32(0x44);
        // Each DIFAT sector gives m_sector / 4 − 1 more ids (127 for 512-byte sectors) and ends
        // with the id of the next one; more hops than there are sectors means a loop.
        for (quint32 hops = 0; quint32(fatIds.size()) < fatSectors && difat < kEnd; ++hops) {
            if (hops > m_sectors)
                throw Unreadable();
            const qint64 at = offset(difat);
            for (int i = 0; i < m_sector / 4 - 1 && quint32(fatIds.size()) < fatSectors; ++i)
                fatIds << u32(at + 4 * i);
            difat = u32(at + m_sector - 4);
        }
        // The FAT becomes one flat table: entry n holds the sector that follows sector n in its
        // chain.
        for (quint32 id : std::as_const(fatIds)) {
            const qint64 at = offset(id);
            for (int i = 0; i < m_sector / 4; ++i)
                m_fat << u32(at + 4 * i);
        }
        // The directory, the mini stream (the root's) and its table.
        const QByteArray directory = chain(u32(0x30), -1);
        // Directory entries are 128 bytes each; the name length at 0x40 counts bytes including the
        // terminating zero, so 64 bytes give 31 characters.
        for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
            const int nameBytes = qFromLittleEndian<quint16>(directory.constData() + at + 0x40);
            const int type = uchar(directory.at(at + 0x42));
            // Only types 2 and 5 are kept, since the root must be type 5 and stream() looks up
            // type 2; entries with other types or impossible name lengths are passed over.
            if (nameBytes < 2 || nameBytes > 64 || (type != 2 && type != 5))
                continue;
            Entry e;
            e.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(directory.constData() + at), nameBytes / 2 - 1);
            e.type = type;
            e.start = qFromLittleEndian<quint32>(directory.constData() + at + 0x74);
            e.size = qFromLittleEndian<quint32>(directory.constData() + at + 0x78);
            m_entries << e;
        }
        // The first entry kept must be the root.
        if (m_entries.isEmpty() || m_entries.first().type != 5)
            throw Unreadable();
        // The mini stream itself lies in normal sectors, from the root entry's start and with its
        // size.
        m_miniStream = chain(m_entries.first().start, m_entries.first().size);
        // The mini FAT chain starts at the header field 0x3C and is taken whole.
        const QByteArray miniFat = chain(u32(0x3C), -1);
        for (qint64 at = 0; at + 4 <= miniFat.size(); at += 4)
            m_miniFat << qFromLittleEndian<quint32>(miniFat.constData() + at);
    }

    // The stream of that name in the root storage; empty when there is none.
    QByteArray stream(const QString &name, qint64 cap) const
    {
        // Names compare without case and the first match wins; a stream larger than `cap` is
        // refused before any of its sectors is read.
        for (const Entry &e : m_entries) {
            if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (e.size > cap)
                throw Unreadable();
            // Below the cutoff the stream lives in 64-byte mini sectors, else in normal ones.
            return e.size < m_cutoff ? miniChain(e.start, e.size) : chain(e.start, e.size);
        }
        return {};
    }

private:
    static constexpr quint32 kEnd = 0xFFFFFFFA; // from here on: markers, not sectors
    struct Entry
    {
        QString name;
        int type = 0;
        quint32 start = 0;
        qint64 size = 0;
    };

    // Reads a little-endian field at a byte offset of the file, throwing when it would pass the
    // end; every header field goes through these two.
    int u16(qint64 at) const
    {
        if (at < 0 || at + 2 > m_b.size())
            throw Unreadable();
        return qFromLittleEndian<quint16>(m_b.constData() + at);
    }
    quint32 u32(qint64 at) const
    {
        if (at < 0 || at + 4 > m_b.size())
            throw Unreadable();
        return qFromLittleEndian<quint32>(m_b.constData() + at);
    }
    // Byte offset of a sector after the 512-byte header; ids at or past m_sectors are damage.
    qint64 offset(quint32 sector) const
    {
        if (sector >= m_sectors)
            throw Unreadable();
        return 512 + qint64(sector) * m_sector;
    }
    // A chain of sectors; `size` < 0 takes the whole chain. A loop or a sector past the file is damage.
    QByteArray chain(quint32 start, qint64 size) const
    {
        QByteArray out;
        quint32 hops = 0;
        // Each step follows the FAT; a sector id outside the table is refused below, and the hop
        // count stops a looping chain after m_sectors steps.
        for (quint32 s = start; s < kEnd && (size < 0 || out.size() < size); s = m_fat.value(qsizetype(s), kEnd + 1)) {
            if (++hops > m_sectors || s >= quint32(m_fat.size()))
                throw Unreadable();
            const qint64 at = offset(s);
            // The last sector of a file may be cut short; only the bytes present are taken, and
            // the size check below catches a stream that needed more.
            out.append(m_b.constData() + at, qMin<qint64>(m_sector, m_b.size() - at));
        }
        // A known size must be fully present, and the rest of the last sector is cut: size 700
        // with 512-byte sectors reads two sectors, 1,024 bytes, and keeps 700.
        if (size >= 0) {
            if (out.size() < size)
                throw Unreadable();
            out.truncate(size);
        }
        return out;
    }
    // The same walk over 64-byte mini sectors inside m_miniStream, with the mini FAT as its table
    // and its length as the bound on hops.
    QByteArray miniChain(quint32 start, qint64 size) const
    {
        QByteArray out;
        quint32 hops = 0;
        for (quint32 s = start; s < kEnd && out.size() < size; s = m_miniFat.value(qsizetype(s), kEnd + 1)) {
            if (++hops > quint32(m_miniFat.size()) || qint64(s) * 64 + 64 > m_miniStream.size())
                throw Unreadable();
            out.append(m_miniStream.constData() + qint64(s) * 64, 64);
        }
        if (out.size() < size)
            throw Unreadable();
        out.truncate(size);
        return out;
    }

    // Refers to the caller's bytes, which must outlive the object; readWorkbook keeps the file's
    // bytes alive throughout.
    const QByteArray &m_b;
    int m_sector = 512;
    quint32 m_cutoff = 4096, m_sectors = 0;
    QList<quint32> m_fat, m_miniFat;
    QList<Entry> m_entries;
    QByteArray m_miniStream;
};

// One record with its CONTINUE records, read as one piece; a string's characters that cross
// into a CONTINUE start again with their own flags byte there.
class RecordReader
{
public:
    // The parts are the record's own data followed by each continuation's; numbers are read
    // straight across their boundaries, strings as string() describes.
    RecordReader(QList<QByteArray> parts) : m_parts(std::move(parts)) {}

    bool atEnd() const { return m_part >= m_parts.size() || (m_part == m_parts.size() - 1 && m_at >= m_parts.last().size()); }
    quint8 u8() { return quint8(take(1).at(0)); }
    quint16 u16() { return qFromLittleEndian<quint16>(take(2).constData()); }
    quint32 u32() { return qFromLittleEndian<quint32>(take(4).constData()); }
    // Moves on in steps of at most 1 MiB, so a huge count from a damaged record never builds one
    // buffer that large; it throws once the parts run out.
    void skip(qint64 n)
    {
        while (n > 0) {
            const qint64 step = qMin<qint64>(n, 1 << 20);
            take(step);
            n -= step;
        }
    }
    // An XLUnicodeString (rich and phonetic parts skipped); `cchBytes` 1 for the short form.
    QString string(int cchBytes = 2)
    {
        // The character count comes first, one byte long in the short form and two in the long
        // one.
        const int cch = cchBytes == 1 ? u8() : u16();
        // Bit 0x01 picks two-byte characters over one-byte ones; 0x08 and 0x04 announce the run
        // count and extension size read next, whose bytes are skipped after the text.
        quint8 flags = u8();
        const int runs = (flags & 0x08) ? u16() : 0;
        const quint32 ext = (flags & 0x04) ? u32() : 0;
        QString out;
        out.reserve(cch);
        for (int i = 0; i < cch; ++i) {
            // Only at a part boundary between characters does a new flags byte come, so a string
            // may switch between one- and two-byte characters midway.
            if (m_part < m_parts.size() && m_at >= m_parts[m_part].size() && m_part + 1 < m_parts.size()) {
                ++m_part; // characters go on in a CONTINUE, with a flags byte of their own
                m_at = 0;
                flags = u8();
            }
            // One-byte characters are widened as they stand, so byte 0xE9 becomes U+00E9; with cch
            // 3 and flags 0 three bytes are read.
            out.append((flags & 0x01) ? QChar(char16_t(u16())) : QChar(char16_t(u8())));
        }
        skip(qint64(runs) * 4);
        skip(ext);
        return out;
    }

private:
    // Copies n bytes across parts and throws when they run out. It moves to the next part only
    // when more bytes are still needed, so a read ending exactly at a part's end leaves m_at at
    // that part's size, which is how string() finds a boundary.
    QByteArray take(qint64 n)
    {
        QByteArray out;
        while (out.size() < n) {
            if (m_part >= m_parts.size())
                throw Unreadable();
            const QByteArray &p = m_parts[m_part];
            const qint64 step = qMin<qint64>(n - out.size(), p.size() - m_at);
            out.append(p.constData() + m_at, step);
            m_at += step;
            if (m_at >= p.size() && out.size() < n) {
                ++m_part;
                m_at = 0;
            }
        }
        return out;
    }

    QList<QByteArray> m_parts;
    qsizetype m_part = 0;
    qint64 m_at = 0;
};

// Maps an error code of a BOOLERR record or a formula result to the text a spreadsheet shows;
// unknown codes get "#ERROR".
QString errorText(int code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#ERROR");
    }
}

// Reads the first worksheet of a BIFF8 workbook in two passes over the Workbook stream: the
// globals give the date system, number formats, XF formats, shared strings and the worksheet's
// position; then the worksheet's cell records go into a Builder. Any Unreadable from here makes
// readAny try libfreexl instead.
Sheet readWorkbook(const QByteArray &file, const Limits &limits)
{
    const Compound compound(file);
    // The stream is capped at the file limit before its sectors are read.
    QByteArray stream = compound.stream(QStringLiteral("Workbook"), limits.fileBytes);
    if (stream.isEmpty())
        throw Unreadable(); // "Book": BIFF5, for libfreexl
    // The records from `at`, each with its CONTINUE records.
    struct Record
    {
        quint16 id = 0;
        QList<QByteArray> parts;
    };
    // Reads one record at `at` together with the continuation records (id 0x003C) that follow it,
    // moving `at` past all of them; the first record's id is kept whatever it is.
    const auto next = [&](qint64 &at) {
        Record r;
        if (at + 4 > stream.size())
            throw Unreadable();
        r.id = qFromLittleEndian<quint16>(stream.constData() + at);
        for (bool first = true;; first = false) {
            const quint16 id = qFromLittleEndian<quint16>(stream.constData() + at);
            const quint16 length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
            if (!first && id != 0x003C)
                break;
            if (at + 4 + length > stream.size())
                throw Unreadable();
            r.parts << stream.mid(at + 4, length);
            at += 4 + length;
            // Fewer than four bytes left leaves no room for another header; the loop ends, and a
            // later call to next throws.
            if (at + 4 > stream.size())
                break;
        }
        return r;
    };

    // The globals: BIFF8 only, dates' formats, the shared strings, the first worksheet.
    qint64 at = 0;
    // The stream must open with record 0x0809 whose first word is 0x0600; anything else leaves
    // this walk.
    Record bof = next(at);
    if (bof.id != 0x0809 || bof.parts.first().size() < 4 || qFromLittleEndian<quint16>(bof.parts.first().constData()) != 0x0600)
        throw Unreadable();
    bool from1904 = false;
    QHash<int, QString> formats;
    QList<int> xfFormats;
    QStringList strings;
    qint64 sheetAt = -1;
    qint64 stringChars = 0;
    // The globals run until record 0x000A.
    for (;;) {
        Record r = next(at);
        RecordReader in(r.parts);
        if (r.id == 0x000A)
            break;
        switch (r.id) {
        case 0x002F: // FILEPASS: encrypted
            throw Unreadable();
        case 0x0022:
            // A non-zero first word selects the 1904 date system for fromSerial.
            from1904 = in.u16() != 0;
            break;
        // A format id with its code, kept for isDateFormat.
        case 0x041E: {
            const int id = in.u16();
            formats.insert(id, in.string());
            break;
        }
        // Each such record appends its second word, so xfFormats[i] is the format id of XF index
        // i.
        case 0x00E0:
            in.u16();
            xfFormats << in.u16();
            break;
        // A total count (skipped), the unique count, then that many strings, which may run on into
        // continuation parts.
        case 0x00FC: {
            in.u32();
            const quint32 unique = in.u32();
            // The unique count is weighed against stringBytes before any string is read, each
            // string costing at least one QString.
            if (unique > quint32(limits.stringBytes / sizeof(QString)))
                throw tooLarge();
            for (quint32 i = 0; i < unique; ++i) {
                strings << in.string();
                stringChars += strings.last().size();
                // Running cost is two bytes per character plus one QString per entry: 1,000
                // strings of 10 characters cost 20,000 plus 1,000 times sizeof(QString).
                if (stringChars * 2 + qint64(strings.size() * sizeof(QString)) > limits.stringBytes)
                    throw tooLarge();
            }
            break;
        }
        // A sheet's position in the stream, a byte skipped, then its type; the first of type 0 is
        // the one read.
        case 0x0085: {
            const quint32 pos = in.u32();
            in.u8();
            const int type = in.u8();
            if (sheetAt < 0 && type == 0)
                sheetAt = pos;
            break;
        }
        default:
            break;
        }
    }
    if (sheetAt < 0 || sheetAt >= stream.size())
        throw Unreadable();

    Builder b(limits);
    // A number whose XF uses a date format becomes a Date through fromSerial; an XF index without
    // an entry counts as format 0, a plain number.
    const auto number = [&](int xf, double value) {
        Cell c;
        const int format = xfFormats.value(xf, 0);
        if (isDateFormat(format, formats.value(format))) {
            c.kind = Cell::Date;
            c.date = fromSerial(value, from1904);
        } else {
            c.kind = Cell::Number;
            c.number = value;
        }
        return c;
    };
    const auto text = [](const QString &t) {
        Cell c;
        c.kind = Cell::Text;
        c.text = t;
        return c;
    };
    // The worksheet must open with record 0x0809 as well.
    at = sheetAt;
    if (next(at).id != 0x0809)
        throw Unreadable();
    // A formula whose result is a string: its text comes in the STRING record after it.
    qint64 pendingRow = -1, pendingColumn = -1;
    // Cell records run until 0x000A; reaching the end of the stream without it is damage.
    for (;;) {
        if (at + 4 > stream.size())
            throw Unreadable();
        Record r = next(at);
        RecordReader in(r.parts);
        if (r.id == 0x000A)
            break;
        switch (r.id) {
        case 0x00FD: { // LABELSST
            // Row, column, an XF that is ignored, and an index into the shared strings; an index
            // past the list is damage.
            const int row = in.u16(), col = in.u16();
            in.u16();
            const quint32 index = in.u32();
            if (index >= quint32(strings.size()))
                throw Unreadable();
            b.put(row, col, text(strings.at(index)));
            break;
        }
        case 0x0204: { // LABEL
            const int row = in.u16(), col = in.u16();
            in.u16();
            b.put(row, col, text(in.string()));
            break;
        }
        case 0x0203: { // NUMBER
            const int row = in.u16(), col = in.u16(), xf = in.u16();
            const quint32 lo = in.u32(), hi = in.u32();
            // The double is rebuilt from its two little-endian halves; a non-finite value is
            // refused.
            const quint64 bits = quint64(hi) << 32 | lo;
            double v = 0;
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v))
                throw Unreadable();
            b.put(row, col, number(xf, v));
            break;
        }
        case 0x027E: { // RK
            const int row = in.u16(), col = in.u16(), xf = in.u16();
            b.put(row, col, number(xf, rkNumber(in.u32())));
            break;
        }
        case 0x00BD: { // MULRK: xf and value for each column, the last column at the end
            // Row and first column, then six bytes per cell (XF and RK), then two bytes of last
            // column: three cells make 4 + 18 + 2 = 24 bytes, and (24 − 6) / 6 = 3. Only the first
            // part is measured.
            const QByteArray d = r.parts.first();
            if (d.size() < 6 || (d.size() - 6) % 6 != 0)
                throw Unreadable();
            const int row = in.u16(), first = in.u16();
            for (int i = 0; i < (d.size() - 6) / 6; ++i) {
                const int xf = in.u16();
                b.put(row, first + i, number(xf, rkNumber(in.u32())));
            }
            break;
        }
        case 0x0205: { // BOOLERR
            const int row = in.u16(), col = in.u16();
            in.u16();
            // An error byte makes the cell Unresolved with its error text; otherwise the value
            // becomes the number 1 or 0.
            const int value = in.u8(), isError = in.u8();
            Cell c;
            if (isError) {
                c.kind = Cell::Unresolved;
                c.text = errorText(value);
            } else {
                c.kind = Cell::Number;
                c.number = value ? 1 : 0;
            }
            b.put(row, col, c);
            break;
        }
        case 0x0006: { // FORMULA: the result it had when last computed
            const int row = in.u16(), col = in.u16(), xf = in.u16();
            // The cached result is the eight bytes from offset 6 of the record.
            const QByteArray result = r.parts.first().mid(6, 8);
            if (result.size() < 8)
                throw Unreadable();
            // When bytes 6 and 7 are both 0xFF the result is no double: byte 0 gives its type and
            // byte 2 carries a boolean or an error code.
            const bool special = uchar(result.at(6)) == 0xFF && uchar(result.at(7)) == 0xFF;
            pendingRow = pendingColumn = -1;
            if (!special) {
                const double v = qFromLittleEndian<double>(result.constData());
                Cell c;
                c.kind = Cell::Unresolved;
                c.text = QStringLiteral("#NUM!");
                // A non-finite cached double becomes an Unresolved "#NUM!" instead of failing the
                // whole sheet in put.
                b.put(row, col, std::isfinite(v) ? number(xf, v) : c);
                break;
            }
            Cell c;
            switch (uchar(result.at(0))) {
            case 0: // a string, in the STRING record to come; until then it has no result
                pendingRow = row;
                pendingColumn = col;
                c.kind = Cell::Unresolved;
                break;
            case 1:
                c.kind = Cell::Number;
                c.number = result.at(2) ? 1 : 0;
                break;
            case 2:
                c.kind = Cell::Unresolved;
                c.text = errorText(uchar(result.at(2)));
                break;
            default: // an empty string
                break;
            }
            b.put(row, col, c);
            break;
        }
        case 0x0207: // STRING: the text result of the formula before it
            if (pendingRow >= 0) {
                // The placeholder is cleared first because put skips a text that trims to nothing:
                // an empty string result then leaves an empty cell, not an Unresolved one.
                b.clear(pendingRow, pendingColumn);
                b.put(pendingRow, pendingColumn, text(in.string()));
            }
            // A STRING with no formula waiting is ignored; only FORMULA and STRING records reset
            // the waiting place, so records between them keep it.
            pendingRow = pendingColumn = -1;
            break;
        default:
            break;
        }
    }
    return b.finish();
}

// ---- .xls: the raw record stream our export writes ----

bool isBiffStream(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return false;
    const quint16 id = qFromLittleEndian<quint16>(bytes.constData());
    // Accepts a stream whose first record id is one of these four start records.
    return id == 0x0809 || id == 0x0409 || id == 0x0209 || id == 0x0009;
}

// Reads the bare record stream the export writes: LABEL text in code page 936, NUMBER and RK
// values; every other record is stepped over by its length. Without record 0x000A the stream
// counts as cut off.
Sheet readBiff(const QByteArray &bytes, const Limits &limits)
{
    Builder b(limits);
    qsizetype at = 0;
    bool ended = false;
    while (at + 4 <= bytes.size()) {
        const quint16 id = qFromLittleEndian<quint16>(bytes.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        at += 4;
        if (at + length > bytes.size())
            throw Unreadable();
        const char *d = bytes.constData() + at;
        // Every field read is checked against this record's length.
        const auto u16 = [&](int offset) {
            if (offset + 2 > length)
                throw Unreadable();
            return qFromLittleEndian<quint16>(d + offset);
        };
        switch (id) {
        case 0x0204: { // LABEL: row, column, format, length, code page 936 bytes
            // A two-byte byte count at offset 6 and the bytes from offset 8: a record of length 12
            // holds at most 4 bytes of text.
            const quint16 size = u16(6);
            if (8 + size > length)
                throw Unreadable();
            Cell c;
            c.kind = Cell::Text;
            c.text = fromGbk(QByteArray(d + 8, size));
            b.put(u16(0), u16(2), c);
            break;
        }
        case 0x0203: { // NUMBER
            if (length < 14)
                throw Unreadable();
            Cell c;
            c.kind = Cell::Number;
            c.number = qFromLittleEndian<double>(d + 6);
            b.put(u16(0), u16(2), c);
            break;
        }
        case 0x027E: { // RK
            if (length < 10)
                throw Unreadable();
            const double v = rkNumber(qFromLittleEndian<quint32>(d + 6));
            Cell c;
            c.kind = Cell::Number;
            c.number = v;
            b.put(u16(0), u16(2), c);
            break;
        }
        case 0x000A:
            ended = true;
            break;
        default: // BOF, CODEPAGE, BLANK and anything else: nothing to read
            break;
        }
        // Steps over the body by its stated length whatever the record, so the next header is
        // found even in records not read.
        at += length;
        if (ended)
            break;
    }
    if (!ended)
        throw Unreadable();
    return b.finish();
}

// ---- .xlsx ----

class Zip
{
public:
    // QBuffer reads the caller's bytes in place, which must outlive the Zip; m_buffer is declared
    // before m_zip, so it exists when QuaZip is built on it.
    explicit Zip(const QByteArray &bytes) : m_buffer(const_cast<QByteArray *>(&bytes)), m_zip(&m_buffer)
    {
        if (!m_zip.open(QuaZip::mdUnzip))
            throw Unreadable();
    }
    ~Zip() { m_zip.close(); }

    // Also makes that entry the current one of the archive.
    bool has(const QString &name) { return m_zip.setCurrentFile(name); }

    // The entry, or empty when it is missing; past the cap or damaged: unreadable.
    QByteArray entry(const QString &name, qint64 cap)
    {
        // A missing entry returns empty, which callers treat as "not there".
        if (!m_zip.setCurrentFile(name))
            return {};
        QuaZipFile f(&m_zip);
        if (!f.open(QIODevice::ReadOnly))
            throw Unreadable();
        QByteArray out;
        char chunk[1 << 16];
        for (;;) {
            const qint64 n = f.read(chunk, sizeof chunk);
            if (n < 0)
                throw Unreadable();
            if (n == 0)
                break;
            // Checked before each append, so no more than `cap` bytes are ever held; passing it
            // reads as too much rather than as damage.
            if (out.size() + n > cap)
                throw tooLarge();
            out.append(chunk, qsizetype(n));
        }
        f.close();
        // Errors that only show when the entry is closed still make it unreadable.
        if (f.getZipError() != UNZ_OK)
            throw Unreadable();
        return out;
    }

private:
    QBuffer m_buffer;
    QuaZip m_zip;
};

// readNext stops at an XML error without throwing; each parse loop calls this afterwards to turn
// the error into Unreadable.
void check(const QXmlStreamReader &x)
{
    if (x.hasError())
        throw Unreadable();
}

// "worksheets/sheet1.xml" against the folder of `base` ("xl/workbook.xml"); "/xl/…" as it stands.
QString resolve(const QString &base, const QString &target)
{
    // "/xl/workbook.xml" gives "xl/workbook.xml"; with base "xl/workbook.xml",
    // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and "../media/a.png" gives
    // "media/a.png". An empty base resolves against the package root.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QString dir = base.left(base.lastIndexOf(QLatin1Char('/')) + 1);
    QStringList parts = QString(dir + target).split(QLatin1Char('/'));
    QStringList out;
    for (const QString &p : parts) {
        if (p == QLatin1String(".."))
            out.isEmpty() ? void() : out.removeLast();
        else if (p != QLatin1String("."))
            out << p;
    }
    return out.join(QLatin1Char('/'));
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty part gives "_rels/.rels", the
// package's own relationships.
QString relsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Maps each relationship id of a part to its type and target; a part without a relationships entry
// gives an empty map.
QHash<QString, QPair<QString, QString>> relationships(Zip &zip, const QString &part, const Limits &limits)
{
    QHash<QString, QPair<QString, QString>> out; // id → (type, target)
    const QByteArray xml = zip.entry(relsOf(part), qMin(limits.entryBytes, limits.memoryBytes));
    if (xml.isEmpty())
        return out;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Relationship"))
            out.insert(x.attributes().value(QLatin1String("Id")).toString(),
                       {x.attributes().value(QLatin1String("Type")).toString(), x.attributes().value(QLatin1String("Target")).toString()});
    }
    check(x);
    return out;
}

// Column and row of "AB12" (0-based); false when it is not a reference.
bool parseRef(QStringView ref, qint64 *row, qint64 *column)
{
    // Letters give a base-26 column counted from 1 and digits the row: "AB12" gives column 1 × 26
    // + 2 = 28 and row 12, stored 0-based as 27 and 11.
    qint64 c = 0, r = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (c > 16384)
            return false;
        ++i;
    }
    // Letters only, or no letters at all, is not a reference.
    if (i == 0 || i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        if (!ref.at(i).isDigit())
            return false;
        r = r * 10 + ref.at(i).digitValue();
        if (r > 1048576)
            return false;
    }
    *row = r - 1;
    *column = c - 1;
    // "A0" is refused, though row and column are already written.
    return r > 0;
}

// The text of an <si> or <is>: its <t>, or the <t> of its runs; phonetic runs left out.
QString stringItem(QXmlStreamReader &x, const Limits &limits)
{
    // Expects the reader on the start element and reads to its matching end, joining the text of
    // every <t> outside an <rPh>. readElementText also takes the <t>'s end element, hence the
    // depth goes down at once.
    QString out;
    const QString end = x.name().toString();
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            if (x.name() == QLatin1String("rPh"))
                phonetic = true;
            else if (x.name() == QLatin1String("t") && !phonetic) {
                out += x.readElementText();
                --depth;
                if (out.size() > limits.cellChars)
                    throw Unreadable();
            }
        } else if (x.isEndElement()) {
            --depth;
            if (x.name() == QLatin1String("rPh"))
                phonetic = false;
        }
    }
    check(x);
    return out;
}

// Reads the first sheet of an .xlsx package: relationships lead from the package to the workbook,
// from it to the first sheet, the shared strings and the styles; styles tell which cell style
// shows dates. Cells are then streamed from the sheet XML into a Builder.
Sheet readXlsx(const QByteArray &bytes, const Limits &limits)
{
    Zip zip(bytes);
    // The workbook, through the package's relationships.
    QString workbook = QStringLiteral("xl/workbook.xml");
    // The officeDocument relationship names the workbook; without one the usual path stands.
    for (const auto &[type, target] : relationships(zip, QString(), limits))
        if (type.endsWith(QLatin1String("/officeDocument")))
            workbook = resolve(QString(), target);
    const QByteArray workbookXml = zip.entry(workbook, qMin(limits.entryBytes, limits.memoryBytes));
    if (workbookXml.isEmpty())
        throw Unreadable();
    bool from1904 = false;
    QString firstSheetId;
    {
        QXmlStreamReader x(workbookXml);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("workbookPr")) {
                const QStringView v = x.attributes().value(QLatin1String("date1904"));
                from1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (x.name() == QLatin1String("sheet") && firstSheetId.isEmpty()) {
                // Any attribute with local name "id" is taken, whatever its prefix, so sheetId
                // does not match.
                for (const QXmlStreamAttribute &a : x.attributes())
                    if (a.name() == QLatin1String("id"))
                        firstSheetId = a.value().toString();
            }
        }
        check(x);
    }
    const auto rels = relationships(zip, workbook, limits);
    // A first sheet without a relationship, or no sheet at all, makes the package unreadable.
    if (!rels.contains(firstSheetId))
        throw Unreadable();
    const QString sheetPart = resolve(workbook, rels.value(firstSheetId).second);
    QString sharedPart, stylesPart;
    for (const auto &[type, target] : rels) {
        if (type.endsWith(QLatin1String("/sharedStrings")))
            sharedPart = resolve(workbook, target);
        else if (type.endsWith(QLatin1String("/styles")))
            stylesPart = resolve(workbook, target);
    }

    QStringList shared;
    if (!sharedPart.isEmpty()) {
        // A missing shared strings entry reads as empty XML, leaving the list empty.
        QXmlStreamReader x(zip.entry(sharedPart, qMin(limits.stringBytes, limits.memoryBytes)));
        qint64 total = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                shared << stringItem(x, limits);
                // Empty strings cost their place in the list all the same.
                total += qint64(sizeof(QString)) + shared.last().size() * 2;
                if (total > limits.stringBytes)
                    throw tooLarge();
            }
        }
        check(x);
    }
    // One flag per <xf> inside <cellXfs>, in order, so a cell's s attribute indexes its flag;
    // formats are looked up as they stand when each xf is read.
    QList<bool> dateStyles;
    if (!stylesPart.isEmpty()) {
        QHash<int, QString> formats;
        QXmlStreamReader x(zip.entry(stylesPart, qMin(limits.entryBytes, limits.memoryBytes)));
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
                formats.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                               x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            else if (inCellXfs && x.isStartElement() && x.name() == QLatin1String("xf")) {
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                dateStyles << isDateFormat(id, formats.value(id));
            }
        }
        check(x);
    }

    Builder b(limits);
    QXmlStreamReader x(zip.entry(sheetPart, qMin(limits.entryBytes, limits.memoryBytes)));
    // The current row and the column a cell without a reference gets.
    qint64 row = -1, nextColumn = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            const QStringView r = x.attributes().value(QLatin1String("r"));
            bool ok = false;
            const qint64 n = r.toLongLong(&ok);
            // A row without a usable r follows the previous one, the first without one being row
            // 0.
            row = ok && n > 0 ? n - 1 : row + 1;
            nextColumn = 0;
        } else if (x.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = x.attributes();
            qint64 r = row, c = nextColumn;
            // A cell's own reference wins and a malformed one is damage; without one the cell
            // takes the current row and the column after the previous cell.
            if (a.hasAttribute(QLatin1String("r")) && !parseRef(a.value(QLatin1String("r")), &r, &c))
                throw Unreadable();
            // Only a cell before any <row> gets here, and lands in row 0.
            if (r < 0)
                r = row < 0 ? 0 : row;
            nextColumn = c + 1;
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString value;
            bool inlineText = false;
            // Reads the cell's children up to </c>: <v> gives the value, <is> an inline string.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    value = x.readElementText();
                    if (value.size() > limits.cellChars)
                        throw Unreadable();
                } else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    value = stringItem(x, limits);
                    inlineText = true;
                }
            }
            check(x);
            Cell cell;
            // A shared string by index; an index that does not parse or lies outside the list is
            // damage.
            if (type == QLatin1String("s")) {
                bool ok = false;
                const qsizetype i = value.toLongLong(&ok);
                if (!ok || i < 0 || i >= shared.size())
                    throw Unreadable();
                cell.kind = Cell::Text;
                cell.text = shared.at(i);
            } else if (inlineText || type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
                cell.kind = Cell::Text;
                cell.text = value;
            } else if (type == QLatin1String("b")) {
                cell.kind = Cell::Number;
                cell.number = value.toInt();
            } else if (type == QLatin1String("e")) {
                cell.kind = Cell::Text;
                cell.text = value;
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double v = value.toDouble(&ok);
                if (!ok)
                    throw Unreadable();
                if (style >= 0 && style < dateStyles.size() && dateStyles.at(style)) {
                    cell.kind = Cell::Date;
                    cell.date = fromSerial(v, from1904);
                } else {
                    cell.kind = Cell::Number;
                    cell.number = v;
                }
            }
            // A cell without a value stays Empty, which put drops.
            b.put(r, c, cell);
        }
    }
    check(x);
    return b.finish();
}

// ---- .csv ----

// Text in code page 936 keeps its two-byte characters almost all in the common block (first and
// second byte 0xA1–0xFE); another code page read as GBK (Shift-JIS, say) lands mostly outside
// it, in rare characters, and would be stored garbled.
bool plausibleGbk(const QByteArray &bytes)
{
    // Counts bytes 0x80 and above as lead bytes of a pair and how many of those pairs fall outside
    // the common block.
    qint64 pairs = 0, rare = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = quint8(bytes.at(i));
        if (lead < 0x80)
            continue;
        const auto trail = i + 1 < bytes.size() ? quint8(bytes.at(i + 1)) : 0;
        ++pairs;
        // A lead above 0xF7, a trail below 0xA1 or a trail of 0xFF counts as rare; a lead at the
        // last byte has trail 0 and counts too.
        if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail == 0xFF)
            ++rare;
        // A trail digit starts a four-byte sequence, so three more bytes are passed over;
        // otherwise the trail byte alone.
        i += trail >= 0x30 && trail <= 0x39 ? 3 : 1; // a four-byte sequence counts as one
    }
    // At most one rare pair always passes; beyond that a third at most may be rare: 3 rare of 10
    // passes since 9 ≤ 10, 4 of 10 fails since 12 > 10.
    return rare < 2 || rare * 3 <= pairs;
}

QString decodeText(const QByteArray &bytes)
{
    QByteArray body = bytes;
    // A UTF-8 byte order mark, as the export writes, is dropped before decoding.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Stateless decoding makes hasError report any invalid sequence in the whole body.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: the Chinese code page of the desktop spreadsheets, or nothing.
    const Unreadable notText{QStringLiteral("文件的文字不是UTF-8或GBK编码，请另存为UTF-8的CSV文件后再导入。")};
    // Bytes that look like neither encoding get the same words as bytes iconv cannot decode.
    if (!plausibleGbk(body))
        throw notText;
    try {
        return fromGbk(body);
    } catch (const Unreadable &) {
        throw notText;
    }
}

// Splits decoded text into fields at commas and lines at CR, LF or CRLF; a field may be quoted,
// with a doubled quote standing for one. Every field is stored as text, and empty ones vanish in
// put while keeping later columns and rows in place.
Sheet readCsv(const QByteArray &bytes, const Limits &limits)
{
    const QString text = decodeText(bytes);
    Builder b(limits);
    qint64 row = 0, column = 0;
    QString field;
    bool quoted = false, wasQuoted = false;
    // Stores the field at the current place and moves to the next column; called at each comma and
    // line end.
    const auto endField = [&] {
        Cell c;
        c.kind = Cell::Text;
        c.text = field;
        b.put(row, column, c);
        field.clear();
        wasQuoted = false;
        ++column;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one quote character; a single one closes the
                // quotes.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
            if (field.size() > limits.cellChars)
                throw Unreadable();
            continue;
        }
        // A quote opens quoting only at the start of a field not quoted yet: in ab"c, and in a
        // quote after a closing one, it stays a plain character.
        if (ch == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (ch == QLatin1Char(',')) {
            endField();
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            // CRLF counts as one line end.
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endField();
            ++row;
            column = 0;
        } else {
            field += ch;
            if (field.size() > limits.cellChars)
                throw Unreadable();
        }
    }
    if (quoted)
        throw Unreadable(); // a quote never closed
    // A last line without a line end is stored too; after a final line end column is 0 and nothing
    // more is stored.
    if (!field.isEmpty() || column > 0)
        endField();
    return b.finish();
}

bool isCompound(const QByteArray &bytes) { return bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }

// Picks the reader by the file's first bytes, and by its name only for CSV; empty bytes are
// unreadable.
Sheet readAny(const QByteArray &bytes, const QString &name, const QString &path, const Limits &limits)
{
    if (bytes.isEmpty())
        throw Unreadable();
    if (isCompound(bytes)) {
        // Any Unreadable from the own walk, its too-large refusal included, sends the file on to
        // libfreexl.
        try {
            return readWorkbook(bytes, limits);
        } catch (const Unreadable &) {
            // not a BIFF8 workbook this walk knows: libfreexl tries
        }
        // libfreexl reads from a path: the file's own when there is one, else the bytes written to
        // a temporary file that lives until the child is done.
        if (!path.isEmpty())
            return readCompoundApart(path, limits);
        QTemporaryFile file;
        if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
            throw Unreadable();
        return readCompoundApart(file.fileName(), limits);
    }
    if (bytes.startsWith("PK\x03\x04"))
        return readXlsx(bytes, limits);
    if (isBiffStream(bytes))
        return readBiff(bytes, limits);
    if (name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return readCsv(bytes, limits);
    throw Unreadable();
}

// Runs a reader and turns Unreadable into a Sheet holding only its reason, and running out of
// memory into a default Sheet.
Sheet guarded(const std::function<Sheet()> &read)
{
    try {
        Sheet s = read();
        // Rows past the last one holding anything are no data.
        while (!s.rows.isEmpty() && s.rows.last().isEmpty())
            s.rows.removeLast();
        return s;
    } catch (const Unreadable &e) {
        Sheet s;
        s.why = e.why;
        return s;
    } catch (const std::bad_alloc &) {
        return {};
    }
}

// The memory a sheet may take: a constant and a few times the file.
Limits forFile(Limits limits, qint64 fileBytes)
{
    // The budget is the smaller of memoryBytes and memoryBase plus memoryPerFileByte per file
    // byte: with a base of 1,000,000 and 10 per byte, a 200,000-byte file gets at most 3,000,000.
    limits.memoryBytes = qMin(limits.memoryBytes, limits.memoryBase + limits.memoryPerFileByte * fileBytes);
    return limits;
}

} // namespace

// The size limit is checked before anything is parsed; `name` serves only to recognize CSV, and
// the empty path makes readAny use a temporary file for libfreexl.
Sheet readBytes(const QByteArray &bytes, const QString &name, const Limits &limits)
{
    if (bytes.size() > limits.fileBytes)
        return guarded([] () -> Sheet { throw tooLarge(); });
    const Limits bounded = forFile(limits, bytes.size());
    return guarded([&] { return readAny(bytes, name, QString(), bounded); });
}

Sheet read(const QString &path, const Limits &limits)
{
    // Only a file's own bytes: a pipe would be waited on for ever, a device never ends.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file that cannot be opened gives a default Sheet without a reason.
    if (fd < 0)
        return {};
    struct stat st = {};
    // Non-blocking open followed by this check keeps FIFOs and devices out before any byte is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return guarded([] () -> Sheet { throw Unreadable{QStringLiteral("不是普通文件。")}; });
    }
    QFile f;
    // AutoCloseHandle hands the descriptor to the QFile, which closes it from here on.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    // The size is checked before readAll, so an oversized file is never loaded.
    if (f.size() > limits.fileBytes)
        return guarded([] () -> Sheet { throw tooLarge(); });
    const QByteArray bytes = f.readAll();
    const Limits bounded = forFile(limits, bytes.size());
    // The path serves both as the name for the CSV check and as the file for libfreexl.
    return guarded([&] { return readAny(bytes, path, path, bounded); });
}

// Text and Unresolved cells must be valid UTF-16 without control characters other than tab,
// newline and carriage return, and without 0x7F, U+FFFE or U+FFFF; other kinds always pass.
bool validText(const Cell &c)
{
    if (c.kind != Cell::Text && c.kind != Cell::Unresolved)
        return true;
    if (!QStringView(c.text).isValidUtf16())
        return false;
    for (const QChar ch : c.text) {
        const char16_t u = ch.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

// For an Unresolved cell, the message for a formula without a result or, when the cell holds an
// error text, the error message followed by that text; empty for any other kind.
QString unresolved(const Cell &c)
{
    if (c.kind != Cell::Unresolved)
        return {};
    return c.text.isEmpty() ? QStringLiteral("公式没有计算结果") : QStringLiteral("公式结果为错误值 ") + c.text;
}

QString asText(const Cell &c)
{
    switch (c.kind) {
    case Cell::Text: return c.text.trimmed();
    case Cell::Number:
        // Whole numbers below 1e15 print without a fraction, so 3.0 gives "3"; others take the
        // shortest round-tripping form, such as "2.5" or "1e+16".
        if (c.number == std::floor(c.number) && std::fabs(c.number) < 1e15)
            return QString::number(qint64(c.number));
        return QString::number(c.number, 'g', QLocale::FloatingPointShortest);
    case Cell::Date: return c.date.date().toString(QStringLiteral("yyyy-MM-dd"));
    case Cell::Empty:
    case Cell::Unresolved: break;
    }
    return {};
}

// Empty counts as 0 and Number as itself; a Date or Unresolved cell is no number.
bool asNumber(const Cell &c, double *out)
{
    switch (c.kind) {
    case Cell::Empty: *out = 0; return true;
    case Cell::Number: *out = c.number; return true;
    case Cell::Text: {
        // Plain decimals only: "12.", ".5" and "+3" match, while "1e5" and "1,000" do not.
        static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
        const QString t = c.text.trimmed();
        if (!decimal.match(t).hasMatch())
            return false;
        *out = t.toDouble();
        return true;
    }
    case Cell::Date:
    case Cell::Unresolved: break;
    }
    return false;
}

// Empty gives a null QDateTime and true; Number and Unresolved cells are no date.
bool asDate(const Cell &c, QDateTime *out)
{
    switch (c.kind) {
    case Cell::Empty: *out = QDateTime(); return true;
    case Cell::Date: *out = c.date; return true;
    case Cell::Text: {
        // A four-digit year, then month and day of one or two digits separated by -, / or ., then
        // an optional time of hours and minutes with optional seconds after a space or T.
        static const QRegularExpression day(
            QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
        const QRegularExpressionMatch m = day.match(c.text.trimmed());
        if (!m.hasMatch())
            return false;
        // A missing seconds group reads as 0; a day or time out of range, such as month 13, fails
        // validation.
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime t = m.captured(4).isEmpty() ? QTime(0, 0) : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!d.isValid() || !t.isValid())
            return false;
        *out = QDateTime(d, t);
        return true;
    }
    case Cell::Number:
    case Cell::Unresolved: break;
    }
    return false;
}

// Any place outside the stored rows, or past a row's last cell, gives a shared empty Cell, so
// callers need not check the size of a ragged row.
const Cell &cell(const Sheet &s, int r, int c)
{
    static const Cell none;
    if (r < 0 || r >= s.rows.size() || c < 0 || c >= s.rows.at(r).size())
        return none;
    return s.rows.at(r).at(c);
}

} // namespace Spreadsheet
