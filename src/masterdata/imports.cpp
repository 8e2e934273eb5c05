/*
 * Imports customers, vehicles, suppliers or parts from a read spreadsheet in two passes. The first
 * pass checks row 1's titles against the kind's layout. It then converts every data row cell by
 * cell and collects each fault with its sheet row and column. For vehicles and parts it also
 * checks plates and code-plus-origin pairs against stored and earlier rows. Only when no fault was
 * found, and unless only a check was asked for, the second pass inserts all rows in one
 * transaction with fresh codes from batchPrefix. Progress is reported every 500 rows in both
 * passes.
 */
#include "masterdata/imports.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/log.h"
#include "core/texthelpers.h"

#include <QHash>
#include <QMetaType>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>

#include <cmath>

namespace Imports {

namespace {
using C = Column;

QString failure() { return QStringLiteral("数据导入失败，请检查Excel文件格式是否符合要求。"); }

// One table's rows, inserted through one statement prepared once.
class Inserter
{
public:
    // Builds one placeholder per field, so three fields give VALUES (?,?,?); a prepare failure
    // throws SqlError, which ends the import in run's catch.
    Inserter(const QSqlDatabase &db, const QString &table, const QStringList &fields) : m_query(db)
    {
        QStringList marks;
        for (qsizetype i = 0; i < fields.size(); ++i)
            marks << QStringLiteral("?");
        if (!m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, fields.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
            throw SqlError(m_query.lastError().text());
    }
    void insert(const QVariantList &values)
    {
        // Values bind by position, so the list must follow the field order given to the
        // constructor; a failed exec throws and stops the whole import.
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            throw SqlError(m_query.lastError().text());
    }

private:
    QSqlQuery m_query;
};

// The batch number of an import's codes: one above the highest batch stored, today's date when
// there is none. Only codes of the form prefix + eight digits + "D" + digits count.
QString batchPrefix(const QSqlDatabase &db, const QString &table, const QString &key, const QString &prefix, const QDate &today)
{
    // Example: with KH_12345678D10003 stored, the batch is 12345679 and the codes become
    // KH_12345679D10001 onwards; with no matching code the batch is today's yyyyMMdd.
    const QRegularExpression form(QStringLiteral("^%1(\\d{8})D\\d+$").arg(QRegularExpression::escape(prefix)));
    qint64 highest = 0;
    // LIKE only narrows the rows, and its % and _ match loosely, so the regular expression decides
    // which codes count.
    for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT %1 FROM %2 WHERE %1 LIKE ?").arg(key, table), QVariantList{QString(prefix + QStringLiteral("%D%"))})) {
        const QRegularExpressionMatch m = form.match(r.at(0).toString().trimmed());
        if (m.hasMatch())
            highest = qMax(highest, m.captured(1).toLongLong());
    }
    const QString batch = highest > 0 ? QString::number(highest + 1) : today.toString(QStringLiteral("yyyyMMdd"));
    return prefix + batch + QLatin1Char('D');
}

// One data row that passed the checks, kept for the insert pass.
struct Checked
{
    int sheetRow; // 1-based
    QVariantList values; // one per layout column: text, number or date stamp (null when empty)
};

} // namespace

// The order is both the sheet's column order and the index run uses, so the vehicle insert reads
// the plate at 1 and the customer fields at 15 to 26; reordering breaks those indices.
QList<Column> layout(Kind kind)
{
    switch (kind) {
    case Kind::Customers:
        return {{"khmc", "客户名称"},   {"kaddress", "地址"},    {"kpostalcode", "邮编"},   {"khfax", "传真"},
                {"qqcode", "QQ号"},     {"lxr1", "联系人1"},     {"lxphone1", "电话1"},     {"handset1", "手机1"},
                {"lxr2", "联系人2"},    {"lxphone2", "电话2"},   {"handset2", "手机2"},     {"khqc", "全称"},
                {"kpaddress", "开票地址"}, {"khbank", "开户银行"}, {"bankcode", "银行账号"}, {"taxcode", "税号"},
                {"frdb", "法人代表"},   {"email", "邮箱"},       {"kcity", "省/市/地区"},   {"khremark", "备注"}};
    case Kind::Vehicles:
        return {{"khmc", "客户名称"},   {"cpcode", "车牌号"},    {"vincode", "VIN码"},     {"fdjcode", "发动机号"},
                {"motorman", "司机"},   {"papercode", "证件号码"}, {"pinpai", "品牌"},     {"model", "车型"},
                {"wxcolor", "颜色"},    {"mileage", "行驶里程", C::Number, 0, 999999999}, {"cccode", "出厂编号"},
                {"cc_date", "出厂日期", C::Date}, {"sb_date", "首保日期", C::Date}, {"sbmi", "首保里程", C::Number, 0, 999999999},
                {"check_date", "登记日期", C::Date}, {"kaddress", "地址"}, {"kcity", "省/市/地区"}, {"kpostalcode", "邮编"},
                {"khfax", "传真"},      {"lxr1", "联系人"},      {"qqcode", "QQ号"},       {"lxphone1", "电话"},
                {"handset1", "手机"},   {"lxr2", "联系人2"},     {"lxphone2", "电话2"},    {"handset2", "手机2"},
                {"khremark", "备注"}};
    case Kind::Suppliers:
        return {{"gname", "供应商名称"}, {"gcity", "省/市/地区"}, {"gaddress", "地址"},  {"gpostalcode", "邮编"},
                {"gfax", "传真"},        {"glxr", "联系人"},      {"qqcode", "QQ号"},    {"glxphone", "电话"},
                {"ghandset", "手机"},    {"gkhbank", "开户银行"}, {"gbankcode", "银行账号"}, {"gtax", "税号"},
                {"gweb", "网址"},        {"gemail", "邮箱"},      {"gremark", "备注"}};
    case Kind::Parts:
        return {{"pjcode", "配件编码"}, {"pjname", "配件名称"}, {"parea", "产地"},     {"pinpai", "品牌"},
                {"chexi", "车系"},      {"chexing", "车型"},    {"useys", "是否在用", C::Ignored}, {"units", "单位"},
                {"wdprice", "参考价", C::Number}, {"hplace", "货位"}, {"sastock", "安全库存", C::Number},
                {"tongyong", "通用说明"}, {"mbzsl", "每包装数量", C::Number}, {"weight", "重量", C::Number}};
    }
    return {};
}

QString sampleName(Kind kind)
{
    switch (kind) {
    case Kind::Customers: return QStringLiteral("客户信息导入样式.xls");
    case Kind::Vehicles: return QStringLiteral("车辆信息导入样式.xls");
    case Kind::Suppliers: return QStringLiteral("供应商信息导入样式.xls");
    case Kind::Parts: return QStringLiteral("配件信息导入样本.xls");
    }
    return {};
}

QString Result::message() const
{
    if (ok) {
        QString m = QStringLiteral("数据导入成功!\r\r共导入%1条").arg(stored);
        // Empty-name rows and duplicate parts are reported beside the stored count; neither makes
        // the import fail.
        if (skipped > 0)
            m += QStringLiteral("，名称为空未导入%1条").arg(skipped);
        if (!duplicates.isEmpty())
            m += QStringLiteral("，重复%1条").arg(duplicates.size());
        return m + QStringLiteral("。");
    }
    // At most 20 errors are shown: with 25 there are 20 lines, then an ellipsis, then 共25处错误.
    QString m = failure();
    if (!errors.isEmpty()) {
        m += QStringLiteral("\r\r") + QStringList(errors.mid(0, 20)).join(QLatin1Char('\r'));
        if (errors.size() > 20)
            m += QStringLiteral("\r……");
        m += QStringLiteral("\r共%1处错误。").arg(errors.size());
    }
    return m;
}

Result run(const QSqlDatabase &db, Kind kind, const Spreadsheet::Sheet &sheet, const QDateTime &now, bool checkOnly,
           const Progress &progress)
{
    Result result;
    // An unreadable sheet fails with its reason, if it gave one, and nothing else is checked.
    if (!sheet.readable) {
        if (!sheet.why.isEmpty())
            result.errors << sheet.why;
        return result;
    }
    const QList<Column> columns = layout(kind);
    // Another kind's sheet (suppliers read as customers) would be stored under the wrong
    // columns: row 1 names this kind's columns, in order; trailing ones may be left out.
    for (int c = 0; c < columns.size(); ++c) {
        const QString title = Spreadsheet::asText(Spreadsheet::cell(sheet, 0, c));
        // Example: a supplier sheet read as customers fails on column 1, because 供应商名称 is not
        // 客户名称, while a blank title in column 5 passes.
        if ((c == 0 || !title.isEmpty()) && title != columns.at(c).title)
            result.errors << QStringLiteral("第1行第%1列：标题应为“%2”，不是“%3”。").arg(c + 1).arg(columns.at(c).title, title);
    }
    if (!result.errors.isEmpty())
        return result;
    // Counts data rows only; the title row is excluded, and an empty sheet gives 0 rather than -1.
    const int total = int(qMax<qsizetype>(0, sheet.rows.size() - 1));
    // Every kind but parts starts with a name column; an empty name makes a row skipped rather
    // than faulty.
    const bool named = kind != Kind::Parts;

    // 1. Every row checked, the faults collected with their sheet row numbers.
    QList<Checked> rows;
    QHash<QString, int> plates;        // vehicles: plate → sheet row
    QSet<QString> storedPlates, parts; // parts: code + origin seen (catalog and file)
    // Stored plates and part keys are read up front so each row is checked in memory; a read
    // failure is logged and the result returned with no error listed.
    try {
        if (kind == Kind::Vehicles)
            for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT cpcode FROM carinfo")))
                storedPlates.insert(r.at(0).toString().trimmed());
        if (kind == Kind::Parts)
            for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT pjcode, parea FROM pjdata")))
                parts.insert(r.at(0).toString().trimmed() + QChar(0) + r.at(1).toString().trimmed());
    } catch (const SqlError &e) {
        Log::error(QStringLiteral("import: ") + QString::fromStdString(e.what()));
        return result;
    }
    for (int r = 1; r < sheet.rows.size(); ++r) {
        // rows is 0-based with the titles at 0, so rows[1] is what the user sees as row 2.
        const int sheetRow = r + 1;
        if (progress && r % 500 == 0)
            progress(r, total);
        // A row whose cells are all empty is passed over without being counted anywhere.
        bool holds = false;
        for (const Spreadsheet::Cell &c : sheet.rows.at(r))
            holds = holds || c.kind != Spreadsheet::Cell::Empty;
        if (!holds)
            continue;
        Checked row{sheetRow, {}};
        for (int c = 0; c < columns.size(); ++c) {
            const Spreadsheet::Cell &cell = Spreadsheet::cell(sheet, r, c);
            const Column &col = columns.at(c);
            // An unresolved formula or invalid text records an error and a null value, so the row
            // still holds one value per layout column.
            if (const QString formula = Spreadsheet::unresolved(cell); !formula.isEmpty() && col.type != C::Ignored) {
                result.errors << QStringLiteral("第%1行第%2列（%3）：%4。").arg(sheetRow).arg(c + 1).arg(col.title, formula);
                row.values << QVariant();
                continue;
            }
            if (col.type != C::Ignored && !Spreadsheet::validText(cell)) {
                result.errors << QStringLiteral("第%1行第%2列（%3）：含有无效字符。").arg(sheetRow).arg(c + 1).arg(col.title);
                row.values << QVariant();
                continue;
            }
            switch (col.type) {
            case C::Text: row.values << Spreadsheet::asText(cell); break;
            case C::Ignored: row.values << QVariant(); break;
            case C::Number: {
                double v = 0;
                // The negated range test also fails on NaN; a bad value still goes into the row,
                // but the recorded error stops the import before anything is stored.
                if (!Spreadsheet::asNumber(cell, &v))
                    result.errors << QStringLiteral("第%1行第%2列（%3）：不是数值。").arg(sheetRow).arg(c + 1).arg(col.title);
                else if (!(v >= col.low && v <= col.high))
                    result.errors << QStringLiteral("第%1行第%2列（%3）：数值应在%4到%5之间。")
                                         .arg(sheetRow).arg(c + 1).arg(col.title, QString::number(col.low, 'f', 0), QString::number(col.high, 'f', 0));
                row.values << v;
                break;
            }
            case C::Date: {
                QDateTime d;
                if (!Spreadsheet::asDate(cell, &d))
                    result.errors << QStringLiteral("第%1行第%2列（%3）：不是日期。").arg(sheetRow).arg(c + 1).arg(col.title);
                // Dates become stamp text; when no valid date comes out, an empty string-typed
                // value takes its place.
                row.values << (d.isValid() ? QVariant(DateFmt::stampOf(d)) : QVariant(QMetaType(QMetaType::QString)));
                break;
            }
            }
        }
        if (named && row.values.first().toString().isEmpty()) {
            ++result.skipped; // "名称为空的信息不导入"
            continue;
        }
        if (kind == Kind::Vehicles) {
            const QString plate = row.values.at(1).toString();
            // A plate is checked against stored vehicles first, then against earlier rows of this
            // sheet, e.g. row 9 repeating row 4 reports 与第4行相同.
            if (plate.isEmpty())
                result.errors << QStringLiteral("第%1行：车牌号不能为空。").arg(sheetRow);
            else if (storedPlates.contains(plate))
                result.errors << QStringLiteral("第%1行：车牌号已存在。").arg(sheetRow);
            else if (plates.contains(plate))
                result.errors << QStringLiteral("第%1行：车牌号与第%2行相同。").arg(sheetRow).arg(plates.value(plate));
            else
                plates.insert(plate, sheetRow);
        }
        if (kind == Kind::Parts) {
            const QString code = row.values.at(0).toString(), name = row.values.at(1).toString(), origin = row.values.at(2).toString();
            if (code.isEmpty() || name.isEmpty() || origin.isEmpty()) {
                result.errors << QStringLiteral("第%1行：配件编号、配件名称、产地不能为空。").arg(sheetRow);
                continue;
            }
            // The NUL separator keeps AB+C apart from A+BC; stored and earlier rows share this
            // set, so a match with either is a duplicate.
            const QString key = code + QChar(0) + origin;
            if (parts.contains(key)) {
                // Duplicates are listed and left out, but they are not errors.
                result.duplicates << QStringList{code, name, origin};
                continue;
            }
            parts.insert(key);
        }
        rows << row;
    }
    // Any fault stops the import before a single write, so a sheet is stored whole or not at all.
    if (!result.errors.isEmpty())
        return result;
    if (checkOnly) {
        result.ok = true;
        result.stored = int(rows.size());
        return result;
    }

    // 2. All rows in one transaction, the batch drawn inside it.
    const QString stamp = DateFmt::stampOf(now);
    try {
        // The batch is drawn inside the transaction, after every check, from the codes present
        // when writing starts.
        WriteTransaction tx(db);
        QStringList fields;
        for (const Column &c : columns)
            if (c.type != C::Ignored)
                fields << QString::fromLatin1(c.field);
        const auto valuesOf = [&](const Checked &row) {
            QVariantList v;
            for (int c = 0; c < columns.size(); ++c)
                if (columns.at(c).type != C::Ignored)
                    v << row.values.at(c);
            return v;
        };
        int done = 0;
        // Counts inserted rows and reports every 500 against the number of checked rows.
        const auto step = [&] {
            ++done;
            if (progress && done % 500 == 0)
                progress(done, int(rows.size()));
        };
        switch (kind) {
        case Kind::Customers:
        case Kind::Suppliers: {
            const bool customers = kind == Kind::Customers;
            const QString table = customers ? QStringLiteral("khinfo") : QStringLiteral("gysinfo");
            const QString key = customers ? QStringLiteral("khcode") : QStringLiteral("gcode");
            const QString prefix = batchPrefix(db, table, key, customers ? QStringLiteral("KH_") : QStringLiteral("GYS_"), now.date());
            QStringList all = fields;
            all << key << (customers ? QStringLiteral("khpinyin") : QStringLiteral("gpinyin"));
            if (customers)
                all << QStringLiteral("register_date") << QStringLiteral("huiy") << QStringLiteral("khysk");
            else
                all << QStringLiteral("ywlx") << QStringLiteral("gysyfk");
            Inserter insert(db, table, all);
            // Numbers within a batch start at 10001, e.g. GYS_12345678D10001 for the first
            // supplier.
            int n = 10001;
            for (const Checked &row : std::as_const(rows)) {
                QVariantList v = valuesOf(row);
                // Pinyin initials come from the name in the first column.
                v << QString(prefix + QString::number(n++)) << PinyinInitials(row.values.first().toString());
                // Customers get the import stamp for register_date, 否 for huiy and 0 for khysk;
                // suppliers get 存在 for ywlx and 0 for gysyfk.
                if (customers)
                    v << stamp << QStringLiteral("否") << 0.0;
                else
                    v << QStringLiteral("存在") << 0.0;
                insert.insert(v);
                step();
            }
            break;
        }
        case Kind::Vehicles: {
            // Each vehicle row also creates its own customer with a KH_ code from the same batch
            // scheme as customer imports, and the car row points at that code.
            const QString prefix = batchPrefix(db, QStringLiteral("khinfo"), QStringLiteral("khcode"), QStringLiteral("KH_"), now.date());
            Inserter customer(db, QStringLiteral("khinfo"),
                              {"khcode", "khmc", "khpinyin", "kaddress", "kcity", "kpostalcode", "khfax", "lxr1", "qqcode", "lxphone1",
                               "handset1", "lxr2", "lxphone2", "handset2", "khremark", "register_date", "khysk", "khbank", "bankcode",
                               "taxcode", "kpaddress", "email", "huiy", "khqc", "frdb"});
            Inserter car(db, QStringLiteral("carinfo"),
                         {"cpcode", "khcode", "vincode", "fdjcode", "motorman", "papercode", "pinpai", "model", "wxcolor", "mileage",
                          "cccode", "cc_date", "sb_date", "sbmi", "check_date"});
            int n = 10001;
            for (const Checked &row : std::as_const(rows)) {
                const QVariantList &v = row.values;
                const QString code = prefix + QString::number(n++);
                QVariantList c = {code, v.at(0), PinyinInitials(v.at(0).toString())};
                // Sheet columns 15 to 26, address through remark, fill the twelve customer fields
                // after khpinyin in order; the eight fields after register_date and khysk get
                // empty text.
                for (int i = 15; i < 27; ++i)
                    c << v.at(i);
                c << stamp << 0.0 << QString() << QString() << QString() << QString() << QString() << QString() << QString() << QString();
                customer.insert(c);
                // Both mileage values are rounded to whole numbers; check_date falls back to the
                // import stamp when its value is null.
                car.insert({v.at(1), code, v.at(2), v.at(3), v.at(4), v.at(5), v.at(6), v.at(7), v.at(8), qint64(std::llround(v.at(9).toDouble())),
                            v.at(10), v.at(11), v.at(12), qint64(std::llround(v.at(13).toDouble())), v.at(14).isNull() ? QVariant(stamp) : v.at(14)});
                step();
            }
            break;
        }
        case Kind::Parts: {
            // useys is Ignored in the sheet, so every imported part gets 是, along with costprice 0
            // and the pinyin initials of the name in column 1.
            QStringList all = fields;
            all << QStringLiteral("useys") << QStringLiteral("costprice") << QStringLiteral("pjnamepy");
            Inserter insert(db, QStringLiteral("pjdata"), all);
            for (const Checked &row : std::as_const(rows)) {
                QVariantList v = valuesOf(row);
                v << QStringLiteral("是") << 0.0 << PinyinInitials(row.values.at(1).toString());
                insert.insert(v);
                step();
            }
            break;
        }
        }
        // Reached only when every insert succeeded; any exception above skips the commit and
        // returns before ok is set, with the error only in the log.
        tx.commit();
    } catch (const std::exception &e) {
        Log::error(QStringLiteral("import: ") + QString::fromStdString(e.what()));
        return result;
    }
    // A final full report, since the step callback fires only at multiples of 500.
    if (progress)
        progress(int(rows.size()), int(rows.size()));
    result.ok = true;
    result.stored = int(rows.size());
    return result;
}

} // namespace Imports
