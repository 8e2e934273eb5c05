/*
 * Benchmarks the spreadsheet imports on generated 50,000-row sheets and prints each result as a
 * pipe-table row. Customer, part and inbound rows are built in memory, then written as CSV, as XLS
 * through GridExport and as a minimal XLSX package into a temporary directory. run() times reading
 * each format against a bare byte split, and each import against bareInserts of precomputed values
 * on a new SQLite file per round. row() pairs each measurement with its limit and prints medians,
 * spread and ratio. Peak memory comes from child processes started with --reader-memory, which
 * call readerMemory.
 */
#include "imports.h"

#include "admin/databasesetup.h"
#include "core/connection.h"
#include "core/rowsmodel.h"
#include "core/texthelpers.h"
#include "exchange/gridexport.h"
#include "exchange/spreadsheet.h"
#include "masterdata/imports.h"
#include "procstatus.h"
#include "purchasing/inboundimport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>

#include <algorithm>
#include <functional>

namespace ImportBench {

namespace {
// Data rows per sheet, not counting the title row; each rate divides by this.
constexpr int kRows = 50000;

// Wall-clock time of one call, in seconds, from the nanosecond timer.
double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

QString median(QList<double> v, const QString &unit)
{
    std::sort(v.begin(), v.end());
    // For an even count, size/2 picks the upper of the two middle values.
    const double m = v.at(v.size() / 2);
    // Half the range as a percentage of the median: for 9, 10 and 12, m is 10 and spread is 50 × 3
    // / 10 = 15, printed "10.0 unit ±15 %". A zero median gives 0, which avoids dividing by zero.
    const double spread = m > 0 ? 50.0 * (v.last() - v.first()) / m : 0;
    return QStringLiteral("%1 %2 ±%3 %").arg(m, 0, 'f', 1).arg(unit).arg(spread, 0, 'f', 0);
}

void row(QTextStream &out, const QString &what, int rounds, const std::function<double()> &ours, const std::function<double()> &limit,
         const QString &unit)
{
    QList<double> a, b;
    // Our measurement and its limit alternate within each round, so slow drift in the machine
    // affects both columns alike. rounds must be at least 1, or at() below reads an empty list.
    for (int r = 0; r < rounds; ++r) {
        a << ours();
        b << limit();
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    // The last column is the ratio of the medians: 40 against 80 prints "50 %".
    out << "| " << what << " | " << median(a, unit) << " | " << median(b, unit) << " | "
        << QString::number(100.0 * a.at(a.size() / 2) / b.at(b.size() / 2), 'f', 0) << " % |" << Qt::endl;
}

// The sheet as rows of texts (row 0 the titles).
QList<QStringList> customers()
{
    // No cell contains a comma or quote, so csv() can join cells without quoting.
    QList<QStringList> rows = {{"客户名称", "地址", "邮编", "传真", "QQ号", "联系人1", "电话1", "手机1"}};
    for (int i = 0; i < kRows; ++i)
        rows << QStringList{QStringLiteral("客户%1号汽修厂").arg(i), QStringLiteral("北京市朝阳区%1号").arg(i), "100020", "",
                            QString::number(10000 + i), QStringLiteral("张%1").arg(i % 100), "010-65001234",
                            QString::number(13800000000LL + i)};
    return rows;
}

QList<QStringList> parts()
{
    QList<QStringList> rows = {{"配件编码", "配件名称", "产地", "品牌", "车系", "车型", "是否在用", "单位", "参考价", "货位", "安全库存",
                                "通用说明", "每包装数量", "重量"}};
    // Codes are zero-padded to six digits (i = 7 gives B000007). Names repeat every 500 rows, and
    // prices run from 10 to 99 with two decimals (i = 95 gives 15.00).
    for (int i = 0; i < kRows; ++i)
        rows << QStringList{QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("机油滤清器%1").arg(i % 500), "国产", "博世",
                            "大众", "捷达", "是", "个", QString::number(10 + i % 90, 'f', 2), QStringLiteral("A%1").arg(i % 40), "2", "", "1", "0.5"};
    return rows;
}

QList<QStringList> inbound()
{
    QList<QStringList> rows = {InboundImport::titles()};
    // Codes use i % 40000, so rows 40000 to 49999 repeat the codes of rows 0 to 9999, and column 2
    // is the same on every row.
    for (int i = 0; i < kRows; ++i)
        rows << QStringList{QStringLiteral("R%1").arg(i % 40000, 6, 10, QLatin1Char('0')), QStringLiteral("刹车片%1").arg(i % 300), "国产", "2",
                            "套", "90", QString::number(50 + i % 30), "0", "0", "0", "0", "博世", "大众", "捷达", ""};
    return rows;
}

// Cells are joined with commas and rows end in CRLF, without quoting, which relies on cells
// holding no commas, quotes or line breaks.
QByteArray csv(const QList<QStringList> &rows)
{
    QByteArray out;
    for (const QStringList &r : rows)
        out += r.join(QLatin1Char(',')).toUtf8() + "\r\n";
    return out;
}

QByteArray biff(const QList<QStringList> &rows)
{
    QList<RowsModel::Column> columns;
    QStringList fields;
    // Field names c0, c1 and so on are made up; the title row supplies the column headings.
    for (int c = 0; c < rows.first().size(); ++c) {
        fields << QStringLiteral("c%1").arg(c);
        columns.append(RowsModel::Column{fields.last(), rows.first().at(c)});
    }
    QList<QVariantList> data;
    for (int r = 1; r < rows.size(); ++r) {
        QVariantList v;
        for (const QString &t : rows.at(r))
            v << t;
        data << v;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The file is written into the in-memory buffer, so no disk file is involved.
    GridExport::write(buffer, GridExport::Format::Xls, columns, RowStore::fromRows(fields, data));
    return bytes;
}

// A workbook of one sheet (its sheetData's inside) and, when given, shared strings.
QByteArray workbook(const QByteArray &sheetData, const QByteArray &sharedStrings = {})
{
    const QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet><sheetData>" + sheetData + "</sheetData></worksheet>";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    // Only the workbook, its relations, one sheet and the shared strings are written. rId1 links
    // the workbook's single sheet to sheet1.xml, and an empty <sst/> is used when no shared
    // strings are given.
    const QList<QPair<QString, QByteArray>> entries = {
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "</Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
        {"xl/sharedStrings.xml", sharedStrings.isEmpty() ? QByteArray("<sst/>") : sharedStrings}};
    for (const auto &[name, data] : entries) {
        QuaZipFile f(&zip);
        f.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        f.write(data);
        f.close();
    }
    // The ZIP central directory is written on close, so the bytes are complete only after this
    // call.
    zip.close();
    return bytes;
}

QByteArray xlsx(const QList<QStringList> &rows)
{
    QByteArray data;
    for (int r = 0; r < rows.size(); ++r) {
        data += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (const QString &t : rows.at(r))
            data += "<c t=\"inlineStr\"><is><t>" + t.toHtmlEscaped().toUtf8() + "</t></is></c>";
        data += "</row>";
    }
    return workbook(data);
}

void save(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// A fresh, empty shop of its own for each round.
QSqlDatabase freshShop(const QTemporaryDir &dir, int round)
{
    // Each round gets its own file, shopN.zid, so no round finds rows left by an earlier one.
    const QString path = dir.filePath(QStringLiteral("shop%1.zid").arg(round));
    DatabaseSetup::createSqliteFile(path, nullptr);
    QString error;
    Connection::openSqliteFile(path, &error, QStringLiteral("imports"));
    return Connection::database(QStringLiteral("imports"));
}

// The same rows, every column the import writes ready beforehand, through one statement prepared
// once, in one transaction: the physical limit.
void bareInserts(const QSqlDatabase &db, const QString &table, const QStringList &fields, const QList<QVariantList> &rows)
{
    QSqlQuery q(db);
    // BEGIN IMMEDIATE takes the write lock up front, and every insert runs inside this one
    // transaction.
    q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    QStringList marks(fields.size(), QStringLiteral("?"));
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, fields.join(','), marks.join(',')));
    for (const QVariantList &r : rows) {
        for (int c = 0; c < fields.size(); ++c)
            q.bindValue(c, r.value(c));
        q.exec();
    }
    // COMMIT runs on a separate query because q stays prepared with the INSERT.
    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
}

// What the import writes for each row of `kind`: its columns and their values.
QPair<QStringList, QList<QVariantList>> written(Imports::Kind kind, const QList<QStringList> &rows)
{
    QStringList fields;
    QList<int> at;
    const QList<Imports::Column> layout = Imports::layout(kind);
    // Keeps the non-ignored columns of the layout in layout order and remembers their sheet
    // positions, so the fields and values line up.
    for (int c = 0; c < layout.size(); ++c)
        if (layout.at(c).type != Imports::Column::Ignored) {
            fields << QString::fromLatin1(layout.at(c).field);
            at << c;
        }
    const bool customers = kind == Imports::Kind::Customers;
    fields << (customers ? QStringList{"khcode", "khpinyin", "register_date", "huiy", "khysk"} : QStringList{"useys", "costprice", "pjnamepy"});
    QList<QVariantList> values;
    for (int r = 1; r < rows.size(); ++r) {
        QVariantList v;
        for (int c : at)
            v << rows.at(r).value(c);
        if (customers)
            v << QStringLiteral("KH_20260101D%1").arg(10001 + r) << PinyinInitials(rows.at(r).at(0)) << "2026-01-01 00:00:00" << "否" << 0.0;
        else
            v << "是" << 0.0 << PinyinInitials(rows.at(r).at(1));
        values << v;
    }
    return {fields, values};
}
} // namespace

int readerMemory(const QString &file)
{
    QString rows = QStringLiteral("0");
    // An empty file name reads nothing, which gives the baseline of a process that reads no file.
    if (!file.isEmpty()) {
        const Spreadsheet::Sheet sheet = Spreadsheet::read(file);
        rows = sheet.readable ? QString::number(sheet.rows.size()) : QStringLiteral("refused");
    }
    // Prints "rows peak", where the peak is VmHWM, the highest resident size in KiB, and rows is
    // "refused" when the reader rejects the file.
    QTextStream(stdout) << rows << " " << procStatusKb("VmHWM") << Qt::endl;
    return 0;
}

void run(QTextStream &out, int rounds, const QString &reader)
{
    QTemporaryDir dir;
    const QList<QStringList> customerRows = customers(), partRows = parts(), inboundRows = inbound();
    const QByteArray plain = csv(customerRows);
    // A plain split of the CSV bytes into lines and fields: what reading can cost at least.
    const auto split = [&] {
        // The baseline rate in rows per second from splitting the CSV bytes on '\n' and then on
        // ','; the check below only keeps the cell count in use.
        return kRows / seconds([&] {
            int cells = 0;
            for (const QByteArray &line : plain.split('\n'))
                cells += int(line.split(',').size());
            if (cells == 42)
                out << "";
        });
    };
    // The same customer rows in three formats; the largest file is remembered for the memory test.
    const QList<QPair<QString, QByteArray>> forms = {{".csv", plain}, {".xls", biff(customerRows)}, {".xlsx", xlsx(customerRows)}};
    QString largest;
    qint64 largestSize = 0;
    for (const auto &[suffix, bytes] : forms) {
        const QString path = dir.filePath("customers" + suffix);
        save(path, bytes);
        if (bytes.size() > largestSize) {
            largestSize = bytes.size();
            largest = path;
        }
        // Both rates are divided by 1000 to give thousands of rows per second.
        row(out, QStringLiteral("read 50000 customers, %1 (vs a plain CSV split)").arg(suffix), rounds,
            [&] { return kRows / seconds([&] { (void)Spreadsheet::read(path); }) / 1000; }, [&] { return split() / 1000; }, "k rows/s");
    }
    out << "| (.xls written by a spreadsheet program: no such program on this machine, not measured) | | | |" << Qt::endl;

    // The whole import, checks and write, against bare inserts of the same rows.
    const Spreadsheet::Sheet customerSheet = Spreadsheet::read(dir.filePath("customers.csv"));
    save(dir.filePath("parts.csv"), csv(partRows));
    const Spreadsheet::Sheet partSheet = Spreadsheet::read(dir.filePath("parts.csv"));
    // Shared by every measurement below, so each freshShop call gets a new file name.
    int round = 0;
    for (const auto &[what, kind, table, rows, sheet] :
         std::initializer_list<std::tuple<const char *, Imports::Kind, QString, const QList<QStringList> *, const Spreadsheet::Sheet *>>{
             {"import 50000 customers (vs bare inserts)", Imports::Kind::Customers, "khinfo", &customerRows, &customerSheet},
             {"import 50000 parts (vs bare inserts)", Imports::Kind::Parts, "pjdata", &partRows, &partSheet}}) {
        // The written values are computed once, outside the timed part, so the limit times only
        // the inserts.
        const auto [fields, values] = written(kind, *rows);
        row(out, QString::fromUtf8(what), rounds,
            [&] {
                const QSqlDatabase db = freshShop(dir, ++round);
                const double s = seconds([&] { Imports::run(db, kind, *sheet, QDateTime::currentDateTime()); });
                return kRows / s / 1000;
            },
            [&] {
                const QSqlDatabase db = freshShop(dir, ++round);
                return kRows / seconds([&] { bareInserts(db, table, fields, values); }) / 1000;
            },
            "k rows/s");
    }
    // The inbound import: checks, the new parts into the catalog, the merge into a pending list.
    save(dir.filePath("inbound.csv"), csv(inboundRows));
    const Spreadsheet::Sheet inboundSheet = Spreadsheet::read(dir.filePath("inbound.csv"));
    // Its limit: the new parts inserted with every column the import writes, made beforehand.
    QList<QVariantList> newParts;
    // Keeps the first row of each code and column 2 pair; the codes repeat after 40,000 rows, so
    // 40,000 parts remain. QChar(0) between the two fields keeps "ab"+"c" apart from "a"+"bc".
    QSet<QString> seen;
    for (qsizetype i = 1; i < inboundRows.size(); ++i) {
        const QStringList &l = inboundRows.at(i);
        const QString key = l.at(0) + QChar(0) + l.at(2);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // The sixteen values follow the order of the sixteen field names in the bareInserts call
        // below.
        newParts << QVariantList{l.at(12), l.at(13), l.at(0), l.at(1), l.at(2), QStringLiteral("是"), l.at(11), l.at(4), l.at(5).toDouble(),
                                 l.at(14), 0, QString(), 0, 0, l.at(6).toDouble(), PinyinInitials(l.at(1))};
    }
    row(out, QStringLiteral("inbound import 50000 lines into the pending list (vs bare inserts of its parts)"), rounds,
        [&] {
            const QSqlDatabase db = freshShop(dir, ++round);
            return kRows / seconds([&] {
                       // Both the import and the merge into an empty list are timed; the merge
                       // result is discarded.
                       const InboundImport::Result r = InboundImport::run(db, inboundSheet);
                       (void)InboundImport::merge({}, r.lines);
                   }) / 1000;
        },
        [&] {
            const QSqlDatabase db = freshShop(dir, ++round);
            return kRows / seconds([&] {
                       bareInserts(db, "pjdata",
                                   {"chexi", "chexing", "pjcode", "pjname", "parea", "useys", "pinpai", "units", "wdprice", "hplace", "sastock",
                                    "tongyong", "weight", "mbzsl", "costprice", "pjnamepy"},
                                   newParts);
                   }) / 1000;
        },
        "k rows/s");
    // Closed before the child processes start.
    Connection::close(QStringLiteral("imports"));

    // The reader's peak memory on the largest file, against a process that reads nothing.
    const auto peak = [&](const QString &file) {
        // Runs the reader executable as a child and waits up to 600,000 ms.
        QProcess p;
        p.start(reader, {"--reader-memory", file});
        p.waitForFinished(600000);
        const QStringList said = QString::fromLatin1(p.readAllStandardOutput()).split(' ');
        // The child prints "rows kib"; integer division turns KiB into MiB, so 153600 becomes 150.
        return qMakePair(said.value(0), said.value(1).trimmed().toLong() / 1024);
    };
    const long nothing = peak(QString()).second;
    out << "| peak memory, reading " << QFileInfo(largest).fileName() << " (" << largestSize / 1024 << " KiB) | " << peak(largest).second
        << " MiB | " << nothing << " MiB (nothing read) | — |" << Qt::endl;
    // Files made to cost memory: each read or refused within a constant and a few times its size.
    const QByteArray tinyRow = QByteArray("1,").repeated(63) + "1\r\n"; // 64 one-character cells
    // Each row is 126 bytes of "1," plus "1\r\n", 129 bytes, so 100,000 rows make 12,900,000 bytes
    // and 6,400,000 cells; the large file has ten times as many.
    save(dir.filePath("tiny-cells.csv"), tinyRow.repeated(100'000));
    save(dir.filePath("tiny-cells-large.csv"), tinyRow.repeated(1'000'000));
    {
        QByteArray numbers;
        const QByteArray numericRow = QByteArray("<c><v>1</v></c>").repeated(64);
        // 270,000 rows of 64 untyped cells make 17,280,000 numeric cells, with an empty
        // shared-string table.
        for (int r = 1; r <= 270'000; ++r)
            numbers += "<row r=\"" + QByteArray::number(r) + "\">" + numericRow + "</row>";
        save(dir.filePath("numbers.xlsx"), workbook(numbers));
    }
    // A single cell refers to shared string 0, while the table holds 40,000,000 empty entries of
    // five bytes each, 200,000,000 bytes before compression.
    save(dir.filePath("empty-strings.xlsx"), workbook("<row r=\"1\"><c t=\"s\"><v>0</v></c></row>", "<sst>" + QByteArray("<si/>").repeated(40'000'000) + "</sst>"));
    for (const char *name : {"tiny-cells.csv", "tiny-cells-large.csv", "numbers.xlsx", "empty-strings.xlsx"}) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        const auto [rows, kib] = peak(file);
        // A refused file is reported as "refused" in place of a row count.
        out << "| peak memory, reading " << name << " (" << QFileInfo(file).size() / 1024 << " KiB): "
            << (rows == QLatin1String("refused") ? QStringLiteral("refused") : rows + QStringLiteral(" rows")) << " | " << kib << " MiB | "
            << nothing << " MiB (nothing read) | — |" << Qt::endl;
    }
}

} // namespace ImportBench
