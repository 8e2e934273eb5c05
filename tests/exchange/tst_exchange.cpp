/*
 * Tests GridExport's xls, xlsx and csv output, the ExportRunner dialog flow, and a read-back
 * through the Spreadsheet reader and, when installed, soffice. For xls, a separate parser walks
 * the binary stream itself. Each record there is a little-endian 16-bit type and 16-bit length
 * followed by its body. Cell records become Cell values with row, column and value, and at() finds
 * one. Tests check record order, cell types and values, what a format had to alter, the row limit,
 * and that failures leave files as they were. FileDialogs and ShellOpen hooks replace the dialog
 * and the opening of the file, and are reset at the end.
 */
#include "exchange/gridexport.h"
#include "exchange/spreadsheet.h"
#include "widgets/exportrunner.h"
#include "widgets/filedialogs.h"
#include "widgets/shellopen.h"
#include "support/scriptedprompt.h"
#include "support/testdb.h"

#include <QApplication>
#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>

#include <iconv.h>

namespace {

// An independent reader of the records the export writes.
struct Cell
{
    // type is the record type read, so a test can tell an empty cell from a number or text.
    quint16 type, row, col;
    QVariant value;
};

// The output buffer allows three UTF-8 bytes per input byte plus slack; the text length is the
// buffer size minus what iconv left unused.
QString fromGbk(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    QByteArray in = bytes, out(bytes.size() * 3 + 4, 0);
    char *i = in.data(), *o = out.data();
    size_t il = size_t(in.size()), ol = size_t(out.size());
    iconv(cd, &i, &il, &o, &ol);
    iconv_close(cd);
    return QString::fromUtf8(out.constData(), out.size() - qsizetype(ol));
}

// Stops when fewer than four bytes remain for a header. The next record starts at body plus the
// stated length, and order receives every record type, including ones that produce no cell.
QList<Cell> parse(const QByteArray &b, QList<quint16> *order = nullptr)
{
    QList<Cell> cells;
    qsizetype at = 0;
    auto u16 = [&](qsizetype p) { return qFromLittleEndian<quint16>(b.constData() + p); };
    while (at + 4 <= b.size()) {
        const quint16 type = u16(at), len = u16(at + 2);
        const qsizetype body = at + 4;
        if (order)
            *order << type;
        switch (type) {
        case 0x0204:
            // Text cells hold a 16-bit byte count at offset 6 and the GBK bytes from offset 8.
            cells << Cell{type, u16(body), u16(body + 2), fromGbk(b.mid(body + 8, u16(body + 6)))};
            break;
        case 0x0203:
            // An eight-byte little-endian double at offset 6.
            cells << Cell{type, u16(body), u16(body + 2), qFromLittleEndian<double>(b.constData() + body + 6)};
            break;
        case 0x027E:
            // A 32-bit word at offset 6, sign kept, with its low two bits dropped: a stored 28
            // reads as 7 and -12 as -3.
            cells << Cell{type, u16(body), u16(body + 2),
                          int(qint32(qFromLittleEndian<quint32>(b.constData() + body + 6)) >> 2)};
            break;
        case 0x0201:
            // Row and column only, with no value.
            cells << Cell{type, u16(body), u16(body + 2), {}};
            break;
        default:
            break;
        }
        at = body + len;
    }
    return cells;
}

// Returns the first cell at that place, or nullptr when there is none, which tests use to prove a
// cell was not written.
const Cell *at(const QList<Cell> &cells, int row, int col)
{
    for (const Cell &c : cells)
        if (c.row == row && c.col == col)
            return &c;
    return nullptr;
}

// Empty when the file cannot be opened, as for a file never written.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "配件|名称" spans two title rows; b is the hidden column.
const QList<RowsModel::Column> kColumns = {{"a", "配件|名称"}, {"b", "隐藏", false}, {"c", "金额"}};
// extra is a field with no grid column.
const QStringList kFields = {"a", "b", "c", "extra"};

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsReadBack();
    void titlesInRows();
    void limitsAndFailures();
    void roundTripsPerFormat_data();
    void roundTripsPerFormat();
    void exportDialogFlow();
    void libreOfficeReadsChinese();
};

void TestExport::recordsReadBack()
{
    // 150 characters at two bytes each make 300 bytes, past what a one-byte length could hold.
    const QString longText = QString(150, QChar(u'汉')); // 300 bytes in code page 936
    const QList<QVariantList> rows = {
        {"机油滤清器", "secret", 12.5, "x"},
        {longText, QVariant(), QVariant(QMetaType(QMetaType::Double)), 1},
        {"A1", 2, qlonglong(1) << 30, -7},
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(GridExport::write(buffer, GridExport::Format::Xls, kColumns, RowStore::fromRows(kFields, rows)).ok);
    QList<quint16> order;
    const QList<Cell> cells = parse(buffer.data(), &order);
    QCOMPARE(order.mid(0, 2), (QList<quint16>{0x0809, 0x0042})); // the code page right after the start
    QCOMPARE(order.last(), quint16(0x000A));
    QVERIFY(buffer.data().contains(QByteArray("\x42\x00\x02\x00\xA8\x03", 6))); // 936

    // Header rows 0-1, data from row 2; sheet columns a, b (hidden), c, extra (not in the grid).
    QCOMPARE(at(cells, 0, 0)->value.toString(), QString("配件"));
    QCOMPARE(at(cells, 1, 0)->value.toString(), QString("名称"));
    QVERIFY(!at(cells, 0, 1) && !at(cells, 0, 3)); // no title for hidden columns
    QCOMPARE(at(cells, 0, 2)->value.toString(), QString("金额"));
    // A one-part title leaves its second title row as empty text.
    QCOMPARE(at(cells, 1, 2)->value.toString(), QString());

    QCOMPARE(at(cells, 2, 0)->value.toString(), QString("机油滤清器"));
    QCOMPARE(at(cells, 2, 1)->type, quint16(0x0201)); // hidden: empty
    QCOMPARE(at(cells, 2, 2)->type, quint16(0x0203));
    QCOMPARE(at(cells, 2, 2)->value.toDouble(), 12.5);
    QCOMPARE(at(cells, 2, 3)->type, quint16(0x0201));
    QCOMPARE(at(cells, 3, 0)->value.toString(), longText); // full length past 255 bytes
    QCOMPARE(at(cells, 3, 2)->type, quint16(0x0201));      // a null number: empty, not 0
    // After the two-bit shift the word holds signed values from -2^29 to 2^29-1, so 2^30 must go
    // to a double cell.
    QCOMPARE(at(cells, 4, 2)->type, quint16(0x0203));      // 2^30 does not fit the integer cell
    QCOMPARE(at(cells, 4, 2)->value.toDouble(), double(qlonglong(1) << 30));
}

void TestExport::titlesInRows()
{
    // The hidden column's three parts still count, so the title needs three rows.
    QCOMPARE(GridTitle::rowCount({{"a", "x"}, {"b", "p|q|r", false}}), 3);
    const QList<QStringList> cells = GridTitle::cells({{"a", "x"}, {"b", "p|q|r", false}, {"c", "m|n"}});
    // Only visible columns get cells: x has one part and m|n two, and missing parts are filled
    // with empty text.
    QCOMPARE(cells, (QList<QStringList>{{"x", "m"}, {"", "n"}, {"", ""}}));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // One title row, so the values land in rows 1 and 2 as integer cells.
    QVERIFY(GridExport::write(buffer, GridExport::Format::Xls, {{"i", "整数"}}, RowStore::fromRows({"i"}, {{7}, {-3}})).ok);
    const QList<Cell> cells2 = parse(buffer.data());
    QCOMPARE(at(cells2, 1, 0)->type, quint16(0x027E));
    QCOMPARE(at(cells2, 1, 0)->value.toInt(), 7);
    QCOMPARE(at(cells2, 2, 0)->value.toInt(), -3);
    // The format is the extension's, case ignored; another extension is none.
    QCOMPARE(GridExport::formatOf("a.XLS"), std::optional(GridExport::Format::Xls));
    QCOMPARE(GridExport::formatOf("/x/a.b.xlsx"), std::optional(GridExport::Format::Xlsx));
    QCOMPARE(GridExport::formatOf("a.Csv"), std::optional(GridExport::Format::Csv));
    // a.xls.txt ends in .txt, and xls has no extension at all.
    QVERIFY(!GridExport::formatOf("a.xls.txt") && !GridExport::formatOf("xls"));
}

void TestExport::limitsAndFailures()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xls");
    // 65536 data rows plus one title row exceed the rows a sheet holds.
    const RowStore rows = RowStore::fromRows({"i"}, QList<QVariantList>(65536, QVariantList{1}));
    const RowStore fewer = RowStore::fromRows({"i"}, QList<QVariantList>(65535, QVariantList{1}));
    GridExport::Result r = GridExport::writeFile(path, {{"i", "整数"}}, rows);
    QCOMPARE(r.message, QString("数据超过65535行，无法导出。"));
    // Refused before anything is created at the path.
    QVERIFY(!QFile::exists(path));
    QVERIFY(GridExport::writeFile(path, {{"i", "整数"}}, fewer).ok); // header + 65535 fill row 65535
    const QByteArray whole = readAll(path);
    // With two header rows the same rows would run past the last row: refused, not wrapped, and
    // the file written before is left as it was.
    QVERIFY(!GridExport::writeFile(path, {{"i", "整|数"}}, fewer).ok);
    QCOMPARE(readAll(path), whole);
    // A directory that does not exist gives the general failure message.
    r = GridExport::writeFile(dir.filePath("no/such/dir/x.xls"), {{"i", "i"}}, RowStore::fromRows({"i"}, {{1}}));
    QCOMPARE(r.message, QString("导出失败。"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"big.xls"}); // no temporary left behind

    // A text longer than a record holds is cut at the record's limit, never mid-character, and
    // the file stays readable to its end.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // 3000 characters are 6000 bytes, far past what one text record holds.
    const QString huge = QString(3000, QChar(u'汉'));
    const GridExport::Result cut =
        GridExport::write(buffer, GridExport::Format::Xls, {{"t", "长文本"}, {"n", "数"}}, RowStore::fromRows({"t", "n"}, {{huge, 5}}));
    QVERIFY(cut.ok);
    QCOMPARE(cut.altered, 1); // said, not silent
    QList<quint16> order;
    const QList<Cell> cells = parse(buffer.data(), &order);
    QCOMPARE(order.last(), quint16(0x000A));
    QCOMPARE(at(cells, 1, 0)->value.toString(), huge.left(1036)); // (2080 - 8) / 2 characters
    // The next cell in the same row is still parsed, so the stream stayed aligned after the cut.
    QCOMPARE(at(cells, 1, 1)->value.toInt(), 5);
}

void TestExport::roundTripsPerFormat_data()
{
    QTest::addColumn<QString>("name");
    // False means the cell text may be altered and only the values checked before the early return
    // are compared.
    QTest::addColumn<bool>("exact"); // .xls: code page 936 and its record limit, reported
    QTest::newRow("xls") << "list.xls" << false;
    QTest::newRow("xlsx") << "list.xlsx" << true;
    QTest::newRow("csv") << "list.csv" << true;
}

void TestExport::roundTripsPerFormat()
{
    QFETCH(QString, name);
    QFETCH(bool, exact);
    // The rare characters and the 1200-character remark test what each format can store.
    const QString rare = QStringLiteral("生僻字䶮与𠮷"), remark = QString(1200, QChar(u'备'));
    const QList<RowsModel::Column> columns = {{"name", "客户名称"}, {"remark", "备注"}, {"amount", "金额"}, {"count", "数量"}, {"day", "日期"},
                                              {"quote", "说明"}};
    const RowStore rows = RowStore::fromRows({"name", "remark", "amount", "count", "day", "quote"},
                                             {{"刘䶮", remark, 1676.86, 3, "2026-11-18 10:01:02", "a,\"b\"\nc"},
                                              {rare, "短", -0.5, qlonglong(1) << 40, "2026-11-18", QVariant()}});
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const GridExport::Result r = GridExport::writeFile(path, columns, rows);
    QVERIFY2(r.ok, qPrintable(r.message));
    // Three altered cells: both names holding 䶮 and the long remark.
    QCOMPARE(r.altered, exact ? 0 : 3); // 䶮, 𠮷 and the long remark
    const Spreadsheet::Sheet sheet = Spreadsheet::read(path);
    QVERIFY(sheet.readable);
    QCOMPARE(Spreadsheet::asText(Spreadsheet::cell(sheet, 0, 0)), QString("客户名称"));
    double amount = 0, count = 0;
    // Row 0 is the title, so data starts in row 1; the count is 2^40 read as a number.
    QVERIFY(Spreadsheet::asNumber(Spreadsheet::cell(sheet, 1, 2), &amount) && Spreadsheet::asNumber(Spreadsheet::cell(sheet, 2, 3), &count));
    QCOMPARE(amount, 1676.86);
    QCOMPARE(count, double(qlonglong(1) << 40));
    QDateTime when;
    // The date text must be read back as a date and time.
    QVERIFY(Spreadsheet::asDate(Spreadsheet::cell(sheet, 1, 4), &when));
    QCOMPARE(when, QDateTime(QDate(2026, 11, 18), QTime(10, 1, 2)));
    if (!exact)
        return;
    QCOMPARE(Spreadsheet::cell(sheet, 1, 0).text, QString("刘䶮"));
    QCOMPARE(Spreadsheet::cell(sheet, 2, 0).text, rare);
    QCOMPARE(Spreadsheet::cell(sheet, 1, 1).text, remark);
    // Comma, quotes and a newline inside one cell must survive csv quoting.
    QCOMPARE(Spreadsheet::cell(sheet, 1, 5).text, QString("a,\"b\"\nc"));
    // A null value reads back as an empty cell.
    QCOMPARE(Spreadsheet::cell(sheet, 2, 5).kind, Spreadsheet::Cell::Empty);
}

void TestExport::exportDialogFlow()
{
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    QStringList opened;
    ShellOpen::setHook([&](const QString &p) {
        opened << p;
        return true;
    });
    RowsModel rows(kColumns), none(kColumns);
    rows.setRows(kFields, {{"x", 1, 2.0, "y"}});
    QString answer = dir.filePath("list");
    FileDialogs::setHook([&](const QString &, const QString &filter) {
        // QCOMPARE returns from the function it is in, so it sits in an inner lambda and the hook
        // can still return answer.
        [&] { QCOMPARE(filter, QString("Excel 97-2003 (*.xls);;Excel 工作簿 (*.xlsx);;CSV 文本 (*.csv)")); }();
        return answer;
    });
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    // A name with no extension is written as .xls and then opened through the ShellOpen hook.
    ExportRunner::run(main.centralWidget(), rows);
    QCOMPARE(opened, QStringList{dir.filePath("list.xls")});
    QVERIFY(prompt.shown().isEmpty());
    QCOMPARE(main.statusBar()->currentMessage(), "已导出 1 条记录到 " + dir.filePath("list.xls"));
    // A name with the format's extension is that format; what .xls cannot hold is said.
    answer = dir.filePath("list.xlsx");
    ExportRunner::run(main.centralWidget(), rows);
    // xlsx output begins with the zip signature.
    QVERIFY(readAll(answer).startsWith("PK"));
    RowsModel rare(kColumns);
    rare.setRows(kFields, {{"刘䶮", 1, 2.0, "y"}});
    answer = dir.filePath("rare.xls");
    ExportRunner::run(main.centralWidget(), rare);
    QCOMPARE(main.statusBar()->currentMessage(),
             "已导出 1 条记录到 " + answer + "；1 个单元格的文字未能完整保存（xls 格式所限），请改用 xlsx 导出。");
    answer = dir.filePath("list");

    // Existing file, "No": the file stays as it was.
    QFile f(dir.filePath("list.xls"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    // The overwrite question is answered no, and the run has no parent widget.
    prompt.answer(Prompt::Rejected);
    ExportRunner::run(nullptr, rows);
    QCOMPARE(prompt.last(), "已存在文件（" + dir.filePath("list.xls") + "），是否覆盖？");
    QCOMPARE(prompt.shown().last().buttons, Prompt::YesNoDefaultNo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep"));
    f.close();

    // Too many rows: refused before the overwrite question, the old file untouched.
    prompt.clear();
    RowsModel big(kColumns);
    // 65536 rows, one past the limit.
    big.setRows(kFields, QList<QVariantList>(65536, QVariantList{"x", 1, 2.0, "y"}));
    ExportRunner::run(nullptr, big);
    QCOMPARE(prompt.shown().size(), 1);
    QCOMPARE(prompt.last(), QString("数据超过65535行，无法导出。"));
    QCOMPARE(readAll(dir.filePath("list.xls")), QByteArray("keep"));

    // Cancelled dialog and an empty list: nothing written, nothing said.
    answer.clear();
    prompt.clear();
    ExportRunner::run(nullptr, rows);
    answer = dir.filePath("empty.xls");
    // The none model has no rows, so no file is written.
    ExportRunner::run(nullptr, none);
    QVERIFY(!QFile::exists(dir.filePath("empty.xls")));
    QVERIFY(prompt.shown().isEmpty());
    // Three files opened: list.xls, list.xlsx and rare.xls; the refused, too large, cancelled and
    // empty runs opened nothing.
    QCOMPARE(opened.size(), 3);
    // Reset so no later test gets these hooks.
    FileDialogs::setHook({});
    ShellOpen::setHook({});
}

void TestExport::libreOfficeReadsChinese()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    // The test needs the soffice executable and skips when it is not found.
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    // Each export format, read by LibreOffice and written back as UTF-8 text.
    QTemporaryDir dir;
    for (const QString suffix : {"xls", "xlsx", "csv"}) {
        const QString file = dir.filePath("list." + suffix);
        // xls gets a name its code page holds; the other formats get the rare characters.
        const QString name = suffix == "xls" ? "机油滤清器" : "刘䶮𠮷";
        QVERIFY(GridExport::writeFile(file, kColumns, RowStore::fromRows(kFields, {{name, "", 12.5, ""}})).ok);
        QProcess p;
        p.setWorkingDirectory(dir.path());
        // A separate profile in the temporary directory keeps each run apart from any user
        // profile; each format's text goes to its own directory.
        QStringList args = {"--headless", "-env:UserInstallation=file://" + dir.filePath("profile"), "--convert-to",
                            "txt:Text - txt - csv (StarCalc):44,34,76", "--outdir", dir.filePath(suffix), file};
        if (suffix == "csv") // headless, LibreOffice asks nobody which character set a text file has
            args.prepend("--infilter=CSV:44,34,76");
        p.start(soffice, args);
        // Waits up to 180000 ms for the conversion.
        QVERIFY(p.waitForFinished(180000));
        QFile csv(dir.filePath(suffix + "/list.txt"));
        // If no text file appeared, soffice's error output becomes the failure message.
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(p.readAllStandardError()));
        const QString text = QString::fromUtf8(csv.readAll());
        QVERIFY2(text.contains("配件") && text.contains(name) && text.contains("金额") && text.contains("12.5"), qPrintable(suffix + ": " + text));
    }
}

GARAGE_TEST_MAIN(TestExport)
#include "tst_exchange.moc"
