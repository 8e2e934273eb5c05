/*
 * Checks a spreadsheet of receipt lines and adds to pjdata the parts it names that are not there
 * yet. run first checks the title row, then every data row, collecting each kind of fault with its
 * cell positions. Only a sheet with no faults reaches the write, where unknown pjcode/parea pairs
 * are inserted and counted in one transaction. The Result carries the parsed lines, which merge
 * then folds into a pending receipt list by the same key. If a progress callback is given, it is
 * told about both stages.
 */
#include "purchasing/inboundimport.h"

#include "core/connection.h"
#include "core/log.h"
#include "core/texthelpers.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

namespace InboundImport {

const QStringList &titles()
{
    static const QStringList t = {"配件编号", "配件名称", "产地", "数量",   "单位", "参考价", "成本价", "零售价",
                                  "领料价",   "批发价",   "代理价", "品牌", "车系", "车型",   "货位"};
    return t;
}

QString sampleName() { return QStringLiteral("入库信息导入样本.xls"); }

Result run(const QSqlDatabase &db, const Spreadsheet::Sheet &sheet, const Progress &progress)
{
    Result r;
    // This generic text stays as the message unless a later check replaces it; it is cleared only
    // on success.
    r.message = QStringLiteral("数据导入失败，请检查Excel文件格式是否符合要求。");
    if (!sheet.readable) {
        if (!sheet.why.isEmpty())
            r.message += QStringLiteral("\r\r") + sheet.why;
        return r;
    }
    // A wrong layout makes every row's fault meaningless: the titles first.
    const Spreadsheet::Row header = sheet.rows.value(0);
    // An empty sheet has no row 0, so value(0) gives an empty row whose size can't be 15, and the
    // layout check fails.
    bool layout = header.size() == titles().size();
    for (int c = 0; layout && c < titles().size(); ++c)
        layout = Spreadsheet::cell(sheet, 0, c).kind == Spreadsheet::Cell::Text && Spreadsheet::cell(sheet, 0, c).text == titles().at(c);
    if (!layout) {
        r.message = QStringLiteral("列信息必须与样表一致（列数：15列，标题不能存在空格），请核对。");
        return r;
    }
    QStringList missing, numbers, ranges, formulas, texts;
    // The title row is not counted: a sheet of 1201 rows reports a total of 1200.
    const int total = int(sheet.rows.size()) - 1;
    for (int row = 1; row < sheet.rows.size(); ++row) {
        // Checking is reported at the first data row and at every 500th, for example at rows 1,
        // 500 and 1000 of 1200.
        if (progress && (row == 1 || row % 500 == 0))
            progress(Stage::Checking, row, total);
        const auto text = [&](int c) { return Spreadsheet::asText(Spreadsheet::cell(sheet, row, c)); };
        // A formula without a result is never read as 0 or as nothing.
        for (int c = 0; c < titles().size(); ++c) {
            if (const QString formula = Spreadsheet::unresolved(Spreadsheet::cell(sheet, row, c)); !formula.isEmpty())
                formulas << QStringLiteral("第%1行第%2列（%3）%4").arg(row + 1).arg(c + 1).arg(titles().at(c), formula);
            if (!Spreadsheet::validText(Spreadsheet::cell(sheet, row, c)))
                texts << QStringLiteral("第%1行第%2列（%3）").arg(row + 1).arg(c + 1).arg(titles().at(c));
        }
        Line l;
        l.pjcode = text(0);
        l.pjname = text(1);
        l.parea = text(2);
        l.units = text(4);
        l.pinpai = text(11);
        l.chexi = text(12);
        l.chexing = text(13);
        l.hplace = text(14);
        if (l.pjcode.isEmpty() || l.pjname.isEmpty() || l.parea.isEmpty())
            missing << QStringLiteral("第%1行").arg(row + 1);
        // Indexed by column number, so each value sits in its column's slot; slots 0–2 and 4 stay
        // unused.
        double values[11] = {};
        for (int c : {3, 5, 6, 7, 8, 9, 10}) {
            const Spreadsheet::Cell &cell = Spreadsheet::cell(sheet, row, c);
            // Empty numbers are refused too: an unused price is written as 0.
            if (cell.kind == Spreadsheet::Cell::Empty || !Spreadsheet::asNumber(cell, &values[c]))
                numbers << QStringLiteral("第%1行第%2列（%3）").arg(row + 1).arg(c + 1).arg(titles().at(c));
            // A quantity of 0 or less, or a negative price, would enter the pending list and
            // vanish at completion without a word.
            else if ((c == 3 ? !(values[c] > 0) : values[c] < 0) || values[c] > 1e12)
                ranges << QStringLiteral("第%1行第%2列（%3）").arg(row + 1).arg(c + 1).arg(titles().at(c));
        }
        // Only the quantity and the values of columns 5 and 6 are kept; columns 7 to 10 are
        // checked but then dropped.
        l.qty = values[3];
        l.wdprice = values[5];
        l.cost = values[6];
        r.lines << l;
    }
    // The first kind of fault found is said, with where it stands; nothing is imported.
    struct Fault
    {
        const QStringList &where;
        QString heading;
        bool status; // the status line says the sheet holds errors too
    };
    for (const Fault &f : {Fault{formulas, QStringLiteral("表中有公式没有可用的结果，请在表格程序中重新计算并保存后再导入。"), true},
                           Fault{texts, QStringLiteral("表中文字含有无效字符（如控制字符），请核对。"), true},
                           Fault{missing, QStringLiteral("需导入的表中配件编号、配件名称、产地不能为空，请补充完整。"), false},
                           Fault{numbers, QStringLiteral("数值类信息（如：价格、数量）不能为空，且必须为数值类型，无用的价格可设置为0，请核对。"), true},
                           Fault{ranges, QStringLiteral("数量必须大于0，价格不能为负数，且都不能超过1000000000000，请核对。"), true}}) {
        if (f.where.isEmpty())
            continue;
        // At most 20 positions are listed: with 23 faults, the first 20 are shown, followed by a
        // note giving the count of 23.
        r.message = f.heading + QStringLiteral("\r\r") + QStringList(f.where.mid(0, 20)).join(QStringLiteral("、")) +
                    (f.where.size() > 20 ? QStringLiteral("……共%1处。").arg(f.where.size()) : QStringLiteral("。"));
        if (f.status)
            r.status = QStringLiteral("Excel表格数据存在错误，请核对。");
        // Clearing the lines keeps a faulty sheet from being merged, even in part.
        r.lines.clear();
        return r;
    }
    try {
        // Catalog inserts happen only between here and commit; anything thrown before commit
        // leaves it unreached and the result empty.
        WriteTransaction tx(db);
        QSet<QString> known;
        // The NUL separator keeps keys apart: code "AB" with origin "C" and code "A" with origin
        // "BC" would both read "ABC" without it.
        for (const QVariantList &k : Sql::rows(db, QStringLiteral("SELECT pjcode, parea FROM pjdata")))
            known.insert(k.at(0).toString().trimmed() + QChar(0) + k.at(1).toString().trimmed());
        QSqlQuery insert(db);
        // The eleven bound values fill the eleven placeholders in order; the remaining columns get
        // the same fixed values for every new part.
        if (!insert.prepare(QStringLiteral("INSERT INTO pjdata (chexi, chexing, pjcode, pjname, parea, useys, pinpai, units, wdprice, hplace, "
                                           "sastock, tongyong, weight, mbzsl, costprice, pjnamepy) "
                                           "VALUES (?, ?, ?, ?, ?, '是', ?, ?, ?, ?, 0, '', 0, 0, ?, ?)")))
            throw SqlError(insert.lastError().text());
        int done = 0;
        for (const Line &l : std::as_const(r.lines)) {
            // done counts every line, skipped ones included, against the full line total.
            if (progress && ++done % 500 == 0)
                progress(Stage::Writing, done, int(r.lines.size()));
            const QString key = l.pjcode + QChar(0) + l.parea;
            if (known.contains(key))
                continue;
            // Marking the key before the insert stops a part listed twice in the sheet from being
            // inserted twice; its second row is skipped like a known part.
            known.insert(key);
            const QVariantList values = {l.chexi, l.chexing, l.pjcode, l.pjname, l.parea, l.pinpai, l.units, l.wdprice, l.hplace, l.cost,
                                         PinyinInitials(l.pjname)};
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values.at(i));
            if (!insert.exec())
                throw SqlError(insert.lastError().text());
            ++r.added;
        }
        tx.commit();
    } catch (const std::exception &e) {
        // Any standard exception is logged, and the result keeps the generic failure message, with
        // no lines and an added count of 0.
        Log::error(QStringLiteral("inbound import: ") + QString::fromStdString(e.what()));
        r.lines.clear();
        r.added = 0;
        return r;
    }
    r.ok = true;
    r.message.clear();
    return r;
}

// Pending lines keep their order, and imported lines new to the list are appended in import order.
// For example, if pending holds a part at quantity 2 and the import lists it twice, at 3 and at 4,
// the result is one line at 9.
QList<ReceiptLine> merge(const QList<ReceiptLine> &pending, const QList<Line> &imported)
{
    QList<ReceiptLine> out = pending;
    QHash<QString, qsizetype> at;
    for (qsizetype i = 0; i < out.size(); ++i)
        at.insert(out.at(i).pjcode.trimmed() + QChar(0) + out.at(i).parea.trimmed(), i);
    for (const Line &l : imported) {
        const QString key = l.pjcode + QChar(0) + l.parea;
        if (const auto it = at.constFind(key); it != at.cend()) {
            out[*it].rkqty += l.qty; // the first price stays
            continue;
        }
        ReceiptLine r;
        // Only the PartFields base of the Line is assigned here; the receipt's quantity and unit
        // price are set from qty and cost below.
        static_cast<PartFields &>(r) = l;
        r.rkqty = l.qty;
        r.rkdj = l.cost;
        // Recording the new line's index lets a later imported line with the same key add to it
        // instead of appending another.
        at.insert(key, out.size());
        out << r;
    }
    return out;
}

} // namespace InboundImport
