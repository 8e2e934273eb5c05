/*
 * Checks that the spreadsheet reader returns the same cells from every supported form of one small
 * sheet, and that it reads formula results, CSV quoting and cell conversions. The supported forms
 * are a BIFF8 compound file, OOXML zips built here in memory, an .xls written by GridExport, and
 * CSV as UTF-8, UTF-8 with a BOM, and GB18030. Builders in the anonymous namespace make the bytes,
 * and forms() pairs each with a file name for both the data-driven comparison and the damage loop.
 * The other slots need damaged, oversize, non-regular or wrongly encoded input to come back
 * unreadable, often with a reason in why.
 */
#include "exchange/gridexport.h"
#include "exchange/spreadsheet.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>

#include <iconv.h>
#include <sys/stat.h>
#include <QTemporaryDir>

using namespace Spreadsheet;

namespace {
// The logical sheet every form holds: titles, two data rows (trailing spaces, a text "0012", a
// phone number, a decimal, a date, an empty middle cell), then an empty row.
const QDate kFirst(2026, 3, 5), kSecond(2026, 12, 31);

// Packs the named entries, in the order given, into an archive held entirely in memory through a
// QBuffer. If the archive cannot be created the result is empty bytes, which callers then meet as
// an unreadable file.
QByteArray zipOf(const QList<QPair<QString, QByteArray>> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (const auto &[name, data] : entries) {
        QuaZipFile f(&zip);
        f.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        f.write(data);
        f.close();
    }
    zip.close();
    return bytes;
}

// `badShared`: the sheet names a shared string that does not exist.
// `sharedStrings`: other shared strings than the sheet's own.
QByteArray xlsx(bool from1904, bool badShared = false, const QByteArray &sharedStrings = {})
{
    // Serial day numbers count from the epoch of the chosen date system, so the same two dates
    // give different <v> values in the two workbooks. The reader must honour workbookPr date1904
    // to get the same dates back.
    const QDate base = from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const auto serial = [&](const QDate &d) { return QByteArray::number(base.daysTo(d)); };
    // Row 2 mixes inline and shared strings. C2 is a bare eleven-digit number that must come out
    // without an exponent, and E2/E3 use styles 1 and 2 (built-in format 14 and custom format
    // 176), so both must be recognised as dates. Row 3 has no B3 cell, which is the empty middle
    // cell, and row 4 is empty.
    QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>编号</t></is></c><c r=\"C1\" t=\"s\"><v>1</v></c>"
        "<c r=\"D1\" t=\"s\"><v>2</v></c><c r=\"E1\" t=\"s\"><v>3</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">张三  </t></is></c><c r=\"B2\" t=\"s\"><v>4</v></c>"
        "<c r=\"C2\"><v>13800138000</v></c><c r=\"D2\"><v>12.5</v></c><c r=\"E2\" s=\"1\"><v>" + serial(kFirst) + "</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>5</v></c><c r=\"C3\"><v>13900000000</v></c><c r=\"D3\"><v>3</v></c>"
        "<c r=\"E3\" s=\"2\"><v>" + serial(kSecond) + "</v></c></row>"
        "<row r=\"4\"/></sheetData></worksheet>";
    // Index 99 lies past the six shared strings, which the unreadable test expects to refuse the
    // whole workbook.
    if (badShared)
        sheet.replace("<v>5</v>", "<v>99</v>");
    // Shared string 2 is split into two runs plus a phonetic rPh run. Only the runs make the text,
    // so the reader has to join them and drop the phonetic part to get the header of column D.
    const QByteArray shared = !sharedStrings.isEmpty() ? sharedStrings :
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>名称</t></si><si><t>电话</t></si><si><r><t>金</t></r><r><t>额</t></r><rPh><t>きん</t></rPh></si><si><t>日期</t></si>"
        "<si><t>0012</t></si><si><t>李四</t></si></sst>";
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"1\"><numFmt numFmtId=\"176\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/></numFmts>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"176\"/></cellXfs></styleSheet>";
    // The data sheet is listed first but has sheetId 7 and relationship rId9, while sheet1.xml
    // belongs to the second sheet. The reader must take the first sheet in workbook order and
    // resolve it through the relationships, not by id or file name.
    const QByteArray workbook = QByteArray("<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">") +
                                (from1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>") +
                                "<sheets><sheet name=\"数据\" sheetId=\"7\" r:id=\"rId9\"/><sheet name=\"其他\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // The styles target is absolute from the package root while the others are relative to xl/, so
    // both forms of Target have to resolve.
    const QByteArray rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/data.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"/xl/styles.xml\"/>"
        "</Relationships>";
    const QByteArray root =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    // A one-cell decoy sheet: reading it instead of data.xml would fail every check on the header
    // row.
    const QByteArray other = "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>";
    return zipOf({{"_rels/.rels", root},
                  {"xl/workbook.xml", workbook},
                  {"xl/_rels/workbook.xml.rels", rels},
                  {"xl/sharedStrings.xml", shared},
                  {"xl/styles.xml", styles},
                  {"xl/worksheets/sheet1.xml", other},
                  {"xl/worksheets/data.xml", sheet}});
}

// Writes the same sheet through the program's own exporter, with numbers as doubles, a null
// QVariant for the empty cell, and both dates as text with different separators.
QByteArray exported()
{
    const QList<RowsModel::Column> columns = {{"a", "名称"}, {"b", "编号"}, {"c", "电话"}, {"d", "金额"}, {"e", "日期"}};
    const RowStore rows = RowStore::fromRows({"a", "b", "c", "d", "e"},
                                             {{"张三  ", "0012", 13800138000.0, 12.5, "2026-03-05"},
                                              {"李四", QVariant(), 13900000000.0, 3, "2026/12/31"}});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    GridExport::write(buffer, GridExport::Format::Xls, columns, rows);
    return bytes;
}

// The second date has dots and a midnight time. The last line holds only separators and is the
// empty row the reader must drop.
const char *kCsv = "名称,编号,电话,金额,日期\r\n张三  ,0012,13800138000,12.5,2026-03-05\r\n李四,,13900000000,3,2026.12.31 00:00\r\n,,,,\r\n";

// Converts UTF-8 to the given code page with iconv into a buffer twice the input size, then cuts
// off the unused tail using the byte count iconv reports as left.
QByteArray encoded(const QByteArray &utf8, const char *codePage = "GB18030")
{
    iconv_t cd = iconv_open(codePage, "UTF-8");
    QByteArray out(utf8.size() * 2, '\0');
    char *in = const_cast<char *>(utf8.constData()), *o = out.data();
    size_t inLeft = size_t(utf8.size()), outLeft = size_t(out.size());
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

// A BIFF8 workbook in a compound file, made by data/make-xls.py.
QByteArray compound()
{
    // A missing fixture gives empty bytes, so the g.xls row fails as unreadable instead of being
    // skipped.
    QFile f(QStringLiteral(FIXTURE_DIR "/sheet.xls"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QPair<QByteArray, QString>> forms()
{
    // The xlsx forms are recognised by content. CSV depends on the extension, matched regardless
    // of case as e.CSV shows, and f.csv carries no marker of its GB18030 encoding.
    return {{compound(), "g.xls"},
            {xlsx(false), "a.xlsx"},
            {xlsx(true), "b.xls"}, // the name does not decide
            {exported(), "c.xls"},
            {QByteArray(kCsv), "d.csv"},
            {QByteArray("\xEF\xBB\xBF") + kCsv, "e.CSV"},
            {encoded(kCsv), "f.csv"}};
}
} // namespace

class TestSpreadsheet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameCellsInEveryForm_data();
    void sameCellsInEveryForm();
    void csvQuoting();
    void formulasReadAsTheirResults();
    void unreadable_data();
    void unreadable();
    void damagedFilesNeverHang();
    void refusedWithAReason();
    void cellRules();
};

void TestSpreadsheet::sameCellsInEveryForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    for (const auto &[bytes, name] : forms())
        QTest::newRow(qPrintable(name)) << bytes << name;
}

void TestSpreadsheet::sameCellsInEveryForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    // Rows and columns count from zero, and row 0 is the header. The checks cover the joined
    // rich-text header, trailing spaces trimmed from text, leading zeros kept in "0012", the phone
    // number without an exponent, the missing cell as empty text, and dates whether stored as
    // serials, as date-formatted numbers or as text.
    const Sheet s = readBytes(bytes, name);
    QVERIFY(s.readable);
    QCOMPARE(s.rows.size(), 3); // the trailing empty row is no data
    QCOMPARE(asText(cell(s, 0, 3)), QString("金额"));
    QCOMPARE(asText(cell(s, 1, 0)), QString("张三"));
    QCOMPARE(asText(cell(s, 1, 1)), QString("0012"));
    QCOMPARE(asText(cell(s, 1, 2)), QString("13800138000"));
    QCOMPARE(asText(cell(s, 2, 1)), QString());
    double n = 0;
    QVERIFY(asNumber(cell(s, 1, 3), &n));
    QCOMPARE(n, 12.5);
    QVERIFY(asNumber(cell(s, 2, 3), &n));
    QCOMPARE(n, 3.0);
    QDateTime d;
    QVERIFY(asDate(cell(s, 1, 4), &d));
    QCOMPARE(d, QDateTime(kFirst, QTime(0, 0)));
    QVERIFY(asDate(cell(s, 2, 4), &d));
    QCOMPARE(d.date(), kSecond);
}

void TestSpreadsheet::formulasReadAsTheirResults()
{
    // Written by real programs (data/formulas.README): each formula cell as its cached result.
    const auto fixture = [](const char *name) {
        QFile f(QStringLiteral(FIXTURE_DIR "/") + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    Spreadsheet::Sheet s = Spreadsheet::readBytes(fixture("formulas-libreoffice.xls"), "formulas.xls");
    QVERIFY(s.readable); // libfreexl refused this one whole
    // at captures s by reference, so after s is reassigned below it reads the newly loaded sheet.
    const auto at = [&](int r, int c) { return Spreadsheet::cell(s, r, c); };
    // Each tuple is row, column and the cached number expected there.
    for (const auto &[r, c, v] : QList<std::tuple<int, int, double>>{{1, 1, 10}, {1, 2, 3}, {1, 4, 1}, {2, 1, 15}, {2, 2, 4}}) {
        QCOMPARE(at(r, c).kind, Spreadsheet::Cell::Number);
        QCOMPARE(at(r, c).number, v);
    }
    // A cached error result is not turned into a number; unresolved() explains it with the error
    // code.
    QCOMPARE(Spreadsheet::unresolved(at(1, 5)), QString("公式结果为错误值 #DIV/0!"));

    QByteArray bytes = fixture("formulas-gnumeric.xls");
    s = Spreadsheet::readBytes(bytes, "formulas.xls");
    QVERIFY(s.readable);
    QCOMPARE(at(0, 1).text, QString("参考价"));
    QCOMPARE(at(1, 0).text, QString("机油滤清器"));
    QCOMPARE(at(1, 1).kind, Spreadsheet::Cell::Number);
    QCOMPARE(at(1, 1).number, 10.0);
    QCOMPARE(at(1, 2).number, 3.0);
    QCOMPARE(at(1, 3).text, QString("公式配件二"));
    QCOMPARE(at(1, 4).number, 1.0); // TRUE
    QCOMPARE(Spreadsheet::unresolved(at(1, 5)), QString("公式结果为错误值 #DIV/0!"));
    QCOMPARE(at(1, 6).kind, Spreadsheet::Cell::Empty); // =""
    QCOMPARE(at(2, 1).number, 15.0);
    QCOMPARE(at(2, 2).number, 4.0);
    QCOMPARE(at(2, 3).text, QString("空气滤清器"));
    // A text result whose STRING record is present is plain text, so unresolved() gives nothing.
    QVERIFY(Spreadsheet::unresolved(at(2, 3)).isEmpty());
    // A text formula whose STRING record is gone has no result: said, never read as nothing.
    const QByteArray record = QByteArray("\x05\x00\x01", 3) + QByteArray(reinterpret_cast<const char *>(QString("公式配件二").utf16()), 10);
    const qsizetype found = bytes.indexOf(record);
    // found > 4 keeps found - 4 inside the buffer. The two bytes there are the record type, 0x0207
    // in little-endian order.
    QVERIFY(found > 4 && bytes.mid(found - 4, 2) == QByteArray("\x07\x02", 2));
    bytes[found - 4] = char(0x99); // no longer a STRING record
    s = Spreadsheet::readBytes(bytes, "formulas.xls");
    QVERIFY(s.readable);
    QCOMPARE(Spreadsheet::unresolved(at(1, 3)), QString("公式没有计算结果"));
}

void TestSpreadsheet::csvQuoting()
{
    // One quoted field holds a comma, one a bare LF, and one doubled quotes. The last line has no
    // line ending, yet "x" must still form row 1.
    const Sheet s = readBytes("\"a,b\",\"line\nbreak\",\"say \"\"hi\"\"\"\nx", "q.csv");
    QVERIFY(s.readable);
    QCOMPARE(asText(cell(s, 0, 0)), QString("a,b"));
    QCOMPARE(asText(cell(s, 0, 1)), QString("line\nbreak"));
    QCOMPARE(asText(cell(s, 0, 2)), QString("say \"hi\""));
    QCOMPARE(asText(cell(s, 1, 0)), QString("x"));
}

void TestSpreadsheet::unreadable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::newRow("html named .xls") << QByteArray("<html><body><table><tr><td>1</td></tr></table></body></html>") << "a.xls";
    QTest::newRow("empty") << QByteArray() << "a.csv";
    QTest::newRow("text not named .csv") << QByteArray(kCsv) << "a.txt";
    // The length is given because the literal holds a NUL. The quote opened before b is never
    // closed, so the field runs to the end of input.
    QTest::newRow("open quote") << QByteArray("a,\"b\0c,d\n", 9) << "a.csv";
    // A zip whose mimetype names an OpenDocument spreadsheet: being a zip is not enough to be read
    // as xlsx.
    QTest::newRow("ods") << zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", "<x/>"}}) << "a.ods";
    QTest::newRow("shared string out of range") << xlsx(false, true)
                                                << "a.xlsx";
}

void TestSpreadsheet::unreadable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QVERIFY(!readBytes(bytes, name).readable);
}

void TestSpreadsheet::damagedFilesNeverHang()
{
    // An entry bigger unpacked than allowed is refused whatever its header claims.
    Limits small;
    // One MiB caps both the whole file and any single unpacked entry.
    small.fileBytes = small.entryBytes = 1 << 20;
    // Four MiB of spaces packs small. The next check asserts that the packed archive is under the
    // file limit, so only the entry limit can refuse it.
    const QByteArray bomb = zipOf({{"_rels/.rels", ""}, {"xl/workbook.xml", QByteArray(4 << 20, ' ')}});
    QVERIFY(bomb.size() < small.fileBytes);
    QVERIFY(!readBytes(bomb, "a.xlsx", small).readable);
    Limits few;
    // kCsv has three data rows, more than the two allowed.
    few.rows = 2;
    QVERIFY(!readBytes(kCsv, "a.csv", few).readable);

    // Every form cut short, bytes flipped, blocks zeroed: cells or "unreadable", never a crash,
    // each within a second.
    QRandomGenerator rng(20261213);
    QElapsedTimer slowest;
    qint64 worst = 0;
    for (const auto &[bytes, name] : forms()) {
        QList<QByteArray> cases;
        // Prefixes at about 97 evenly spaced lengths, starting with the empty input. For example,
        // a 9700-byte form is cut at 0, 100, …, 9600.
        for (int cut = 0; cut < bytes.size(); cut += qMax<int>(1, int(bytes.size() / 97)))
            cases << bytes.left(cut);
        // 200 copies with 1 to 4 random bytes overwritten, the count cycling with i % 4.
        for (int i = 0; i < 200; ++i) {
            QByteArray b = bytes;
            for (int k = 0; k < 1 + i % 4; ++k)
                b[rng.bounded(int(b.size()))] = char(rng.bounded(256));
            cases << b;
        }
        for (int i = 0; i < 40; ++i) {
            QByteArray b = bytes;
            // 40 copies, each with a zeroed block of 1 to 512 bytes clipped at the end of the
            // buffer.
            const int at = rng.bounded(int(b.size())), length = qMin<int>(int(b.size()) - at, 1 + rng.bounded(512));
            b.replace(at, length, QByteArray(length, '\0'));
            cases << b;
        }
        // Each read is timed on its own. Only the slowest counts, and its milliseconds go into the
        // failure message.
        for (const QByteArray &b : cases) {
            slowest.start();
            (void)readBytes(b, name);
            worst = qMax(worst, slowest.elapsed());
        }
    }
    QVERIFY2(worst < 1000, qPrintable(QString::number(worst)));
}

void TestSpreadsheet::refusedWithAReason()
{
    // Japanese text read as GBK would be stored garbled; plain GBK with a rare character is not.
    const Sheet japanese = readBytes(encoded("名前,電話\r\n山田太郎,03-1234\r\nやまだ はなこ,\r\n", "SHIFT_JIS"), "a.csv");
    QVERIFY(!japanese.readable);
    QVERIFY2(japanese.why.contains("UTF-8或GBK"), qPrintable(japanese.why));
    QCOMPARE(asText(cell(readBytes(encoded("名称\r\n朱镕基\r\n"), "a.csv"), 1, 0)), QString("朱镕基"));

    // Only regular files are read: a pipe nobody writes to, a device without end.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.csv"), zero = dir.filePath("zero.csv");
    // A named pipe with no writer would block a plain read, and the link points at an endless
    // device. Both names end in .csv, so only the file type can refuse them.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QFile::link("/dev/zero", zero));
    // read() takes a path, unlike readBytes, and both paths must be refused with the same message.
    for (const QString &path : {fifo, zero}) {
        const Sheet s = read(path);
        QVERIFY(!s.readable);
        QCOMPARE(s.why, QString("不是普通文件。"));
    }

    // Memory stays within a constant and a few times the file: many tiny cells are refused
    // beyond that, and read within it.
    QByteArray tiny;
    // 4000 rows of 50 one-character cells: 200,000 cells in 408,000 bytes, since each row is 50 ×
    // 2 bytes plus CRLF.
    for (int row = 0; row < 4000; ++row)
        tiny += QByteArray("1,").repeated(50) + "\r\n";
    Limits small;
    small.memoryBase = 1 << 20;
    // The budget here is 1 MiB plus 4 bytes per file byte, about 2.7 MB for this file, which
    // 200,000 cells must exceed. With default limits the same file is read in full.
    small.memoryPerFileByte = 4;
    const Sheet refused = readBytes(tiny, "a.csv", small);
    QVERIFY(!refused.readable);
    QVERIFY2(refused.why.contains("分批"), qPrintable(refused.why));
    QCOMPARE(readBytes(tiny, "a.csv").rows.size(), 4000);
    // Empty shared strings take their place in memory too.
    const QByteArray empties = "<sst>" + QByteArray("<si/>").repeated(4'000'000) + "</sst>";
    const Sheet strings = readBytes(xlsx(false, false, empties), "a.xlsx");
    QVERIFY(!strings.readable);
    QVERIFY2(strings.why.contains("分批"), qPrintable(strings.why));
}

void TestSpreadsheet::cellRules()
{
    Cell number;
    number.kind = Cell::Number;
    number.number = 1234567.25;
    // 1234567.25 keeps its fraction and has no exponent, while 1e16 switches to exponent notation.
    QCOMPARE(asText(number), QString("1234567.25"));
    number.number = 1e16;
    QCOMPARE(asText(number), QString("1e+16"));
    Cell text;
    text.kind = Cell::Text;
    double n = 0;
    QDateTime d;
    // The condition lets an empty text pass either way and only insists that the three non-empty
    // strings fail.
    for (const char *bad : {"12a", "1,000", "", "."}) {
        text.text = bad;
        QVERIFY2(!asNumber(text, &n) || QByteArray(bad).isEmpty(), bad);
    }
    // Single-digit parts, slashes or dots as separators, and a time with or without seconds must
    // all parse to the same day as kFirst.
    for (const char *good : {"2026-3-5", "2026/03/05 08:30", "2026.3.5 08:30:15"}) {
        text.text = good;
        QVERIFY2(asDate(text, &d) && d.date() == kFirst, good);
    }
    // An impossible month, day-first order and a word must all be rejected.
    for (const char *bad : {"2026-13-01", "05/03/2026", "明天"}) {
        text.text = bad;
        QVERIFY2(!asDate(text, &d), bad);
    }
}

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
