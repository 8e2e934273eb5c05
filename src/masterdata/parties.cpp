/*
 * Customers and suppliers are handled through one description, PartyKind. It names their table,
 * key, name, pinyin, balance and ledger columns, the edit form's fields and the grid list.
 * customers() and suppliers() each build their kind once and keep it in a static. Every operation
 * takes a kind and composes its SQL from those column names: read loads one record by code, add
 * and modify write the trimmed form values together with the name's pinyin initials, and remove
 * refuses while a balance or an open ledger entry remains. resolveName maps typed text to a single
 * code, and chatLink builds a link from a numeric account.
 */
#include "masterdata/parties.h"

#include "core/connection.h"
#include "core/datetimefmt.h"
#include "core/settings.h"
#include "core/texthelpers.h"

#include <QRegularExpression>

namespace Parties {

namespace {

// Column is read as Latin-1, label and form group as UTF-8; the kind defaults to Text, and the
// choices are moved in.
PartyField f(const char *column, const char *label, const char *group,
             PartyField::Kind kind = PartyField::Kind::Text, QStringList choices = {})
{
    return {QString::fromLatin1(column), QString::fromUtf8(label), QString::fromUtf8(group), kind, std::move(choices)};
}

// Lists the form field columns in order. read, add and modify build on this and append the pinyin
// and balance columns themselves where they need them.
QStringList columnsOf(const PartyKind &k)
{
    QStringList out;
    for (const PartyField &field : k.fields)
        out << field.column;
    return out;
}

PartyKind buildCustomers()
{
    PartyKind k;
    k.table = "khinfo";
    k.key = "khcode";
    k.name = "khmc";
    k.pinyin = "khpinyin";
    k.balance = "khysk";
    k.entries = "cw_yskmx";
    k.prefix = "KH_";
    k.addFailed = "增加失败。";
    k.statusLabel = "  查询到客户记录数：";
    k.fields = {f("khcode", "编号：", "基本信息"),      f("khmc", "名称：", "基本信息"),
                f("khqc", "全称：", "基本信息"),        f("kcity", "省/市/地区：", "基本信息"),
                f("kaddress", "地址：", "基本信息"),    f("kpostalcode", "邮编：", "基本信息"),
                f("register_date", "登记日期：", "基本信息", PartyField::Kind::Date),
                f("huiy", "是否会员：", "基本信息", PartyField::Kind::Choice, {"否", "是"}),
                f("lxr1", "联系人：", "联系方式"),      f("lxphone1", "电话：", "联系方式"),
                f("handset1", "手机：", "联系方式"),    f("lxr2", "联系人2：", "联系方式"),
                f("lxphone2", "电话2：", "联系方式"),   f("handset2", "手机2：", "联系方式"),
                f("khfax", "传真：", "联系方式"),       f("qqcode", "QQ：", "联系方式"),
                f("email", "邮箱地址：", "联系方式"),   f("khbank", "开户银行：", "开票信息"),
                f("bankcode", "银行账号：", "开票信息"), f("taxcode", "税号：", "开票信息"),
                f("frdb", "法人：", "开票信息"),        f("kpaddress", "开票地址：", "开票信息"),
                f("khremark", "备注信息：", "其它信息")};
    // The grid keeps its own column order, independent of the form fields, and its query selects
    // every column of khinfo by id.
    k.list = {"customers", k.statusLabel,
              {{"khmc", "客户名称"},    {"kaddress", "地址"},     {"kpostalcode", "邮编"},   {"khfax", "传真"},
               {"qqcode", "QQ号"},      {"lxr1", "联系人1"},      {"lxphone1", "电话1"},     {"handset1", "手机1"},
               {"lxr2", "联系人2"},     {"lxphone2", "电话2"},    {"handset2", "手机2"},     {"khqc", "全称"},
               {"kpaddress", "开票地址"}, {"khbank", "开户银行"}, {"bankcode", "银行账号"},  {"taxcode", "税号"},
               {"frdb", "法人代表"},    {"register_date", "登记日期"}, {"email", "邮箱"},   {"kcity", "省/市/地区"},
               {"khcode", " 编号"},     {"huiy", "是否会员"},     {"khremark", "备注"},     {"khpinyin", "khpinyin", false},
               {"khysk", "应收款", false, RowsModel::Format::Money}},
              "SELECT * FROM khinfo ORDER BY id"};
    return k;
}

PartyKind buildSuppliers()
{
    PartyKind k;
    k.table = "gysinfo";
    k.key = "gcode";
    k.name = "gname";
    k.pinyin = "gpinyin";
    k.balance = "gysyfk";
    k.entries = "cw_yfkmx";
    k.prefix = "GYS_";
    k.addFailed = "新增失败。";
    k.statusLabel = "供应商信息记录数：";
    k.fields = {f("gcode", "编号：", "基本信息"),       f("gname", "名称：", "基本信息"),
                f("gcity", "省/市/地区：", "基本信息"), f("gaddress", "地址：", "基本信息"),
                f("gpostalcode", "邮编：", "基本信息"), f("ywlx", "业务联系：", "基本信息", PartyField::Kind::Choice, {"存在", "停止"}),
                f("glxr", "联系人：", "联系方式"),      f("glxphone", "电话：", "联系方式"),
                f("ghandset", "手机：", "联系方式"),    f("gfax", "传真：", "联系方式"),
                f("qqcode", "QQ号：", "联系方式"),      f("gemail", "邮箱：", "联系方式"),
                f("gweb", "网址：", "联系方式"),        f("gkhbank", "开户银行：", "开票信息"),
                f("gbankcode", "银行账号：", "开票信息"), f("gtax", "税号：", "开票信息"),
                f("gremark", "备注：", "其它信息")};
    k.list = {"suppliers", k.statusLabel,
              {{"gcode", "供应商编号"}, {"gname", "供应商名称"}, {"gcity", "省/市/地区"}, {"gaddress", "地址"},
               {"gpostalcode", "邮编"}, {"gfax", "传真"},         {"ywlx", "业务联系"},   {"glxr", "联系人"},
               {"qqcode", "QQ号"},      {"glxphone", "电话"},      {"ghandset", "手机"},   {"gkhbank", "开户银行"},
               {"gbankcode", "银行账号"}, {"gtax", "税号"},       {"gweb", "网址"},       {"gemail", "邮箱"},
               {"gremark", "备注"},     {"gpinyin", "gpinyin", false}, {"gysyfk", "应付款", false, RowsModel::Format::Money}},
              "SELECT * FROM gysinfo ORDER BY id"};
    return k;
}

} // namespace

const PartyKind &customers()
{
    static const PartyKind k = buildCustomers();
    return k;
}

const PartyKind &suppliers()
{
    static const PartyKind k = buildSuppliers();
    return k;
}

// The code is the prefix followed by the time in DateFmt::fileStamp format. Two calls with the
// same stamp yield the same code, which add then refuses as a duplicate.
QString newCode(const PartyKind &kind, const QDateTime &now) { return kind.prefix + now.toString(DateFmt::fileStamp); }

QVariantMap read(const QSqlDatabase &db, const PartyKind &kind, const QString &code)
{
    QVariantMap out;
    // The code is matched exactly, without trimming. When no row matches, the map comes back
    // empty.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(kind.table, kind.key), {code});
    QStringList columns = columnsOf(kind);
    // The balance is not a form field, so it is added here to be read along with them.
    columns << kind.balance;
    if (q.next())
        for (const QString &c : std::as_const(columns))
            out.insert(c, q.value(c));
    q.finish();
    return out;
}

Outcome add(const QSqlDatabase &db, const PartyKind &kind, const QVariantMap &values)
{
    const QString code = values.value(kind.key).toString().trimmed();
    const QString name = values.value(kind.name).toString().trimmed();
    if (code.isEmpty() || name.isEmpty())
        return {false, QStringLiteral("编号，名称不能为空。")};
    try {
        WriteTransaction tx(db);
        // The duplicate check compares the stored code exactly, not trimmed, and runs in the same
        // transaction as the insert.
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(kind.table, kind.key), {code}).toInt() > 0)
            return {false, QStringLiteral("编号重复。")};
        // Every form column gets its trimmed text, and a key missing from `values` gives an empty
        // string. The pinyin initials of the name and a balance of 0 are appended last, so a new
        // party starts with nothing outstanding.
        QStringList columns = columnsOf(kind);
        QVariantList bound;
        for (const QString &c : columns)
            bound << values.value(c).toString().trimmed();
        columns << kind.pinyin << kind.balance;
        bound << PinyinInitials(name) << 0.0;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        Sql::exec(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(kind.table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  bound);
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, kind.addFailed};
    }
}

Outcome modify(const QSqlDatabase &db, const PartyKind &kind, const QVariantMap &values)
{
    const QString code = values.value(kind.key).toString().trimmed();
    const QString name = values.value(kind.name).toString().trimmed();
    if (code.isEmpty() || name.isEmpty())
        return {false, QStringLiteral("编号，名称不能为空。")};
    try {
        WriteTransaction tx(db);
        QStringList sets;
        QVariantList bound;
        // The key column is skipped because it only selects the row. The balance is never touched
        // here.
        for (const QString &c : columnsOf(kind)) {
            if (c == kind.key)
                continue;
            sets << c + QStringLiteral(" = ?");
            bound << values.value(c).toString().trimmed();
        }
        sets << kind.pinyin + QStringLiteral(" = ?");
        // The bound order matches the SQL: the form values, the recomputed pinyin, then the code
        // for the WHERE placeholder.
        bound << PinyinInitials(name) << code;
        // Exactly one row must change; zero or several give "修改失败。" and return before commit.
        if (Sql::change(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(kind.table, sets.join(QStringLiteral(", ")), kind.key),
                        bound) != 1)
            return {false, QStringLiteral("修改失败。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("修改失败。")};
    }
}

// `failed` is supplied by the caller and is reported both when no single row is deleted and on any
// SQL error.
Outcome remove(const QSqlDatabase &db, const PartyKind &kind, const QString &code, const QString &failed)
{
    try {
        WriteTransaction tx(db);
        // A null balance counts as 0.
        const double balance =
            Sql::value(db, QStringLiteral("SELECT coalesce(%1, 0) FROM %2 WHERE %3 = ?").arg(kind.balance, kind.table, kind.key),
                       {code}, 0)
                .toDouble();
        // Counts ledger rows for this code whose amount qkjine differs from the settled yjjine
        // (null as 0) by half a cent or more. For example, 100 against 99.996 differs by 0.004 and
        // counts as settled.
        const int open = Sql::value(db,
                                    QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? AND abs(qkjine - coalesce(yjjine, 0)) >= 0.005")
                                        .arg(kind.entries, kind.key),
                                    {code})
                             .toInt();
        // A balance of 0.004 or less either way is treated as zero, matching the ledger tolerance.
        if (qAbs(balance) >= 0.005 || open > 0)
            return {false, QStringLiteral("存在未结款项，不能删除。")};
        if (Sql::change(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kind.table, kind.key), {code}) != 1)
            return {false, failed};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, failed};
    }
}

// A trimmed exact name match wins first, with the lowest id among equal names. Otherwise a
// case-insensitive substring search runs over the name, pinyin and code, and is accepted only when
// exactly one row matches. Text matching no row or two rows gives an empty string; % and _ in the
// typed text act as LIKE wildcards.
QString resolveName(const QSqlDatabase &db, const PartyKind &kind, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const QList<QVariantList> exact = Sql::rows(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE trim(%3) = ? ORDER BY id").arg(kind.key, kind.table, kind.name), {t});
    if (!exact.isEmpty())
        return exact.first().at(0).toString().trimmed();
    const QString pattern = QLatin1Char('%') + t + QLatin1Char('%');
    const QList<QVariantList> like = Sql::rows(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE upper(%3) LIKE upper(?) OR upper(%4) LIKE upper(?) OR upper(%1) LIKE upper(?)")
                .arg(kind.key, kind.table, kind.name, kind.pinyin),
        {pattern, pattern, pattern});
    return like.size() == 1 ? like.first().at(0).toString().trimmed() : QString();
}

QString chatLink(const QString &account)
{
    // After trimming, only 5 to 12 digits are accepted: "12345" gives the prefix plus "12345",
    // while "1234" or "12a45" give an empty string.
    static const QRegularExpression digits(QStringLiteral("^\\d{5,12}$"));
    const QString a = account.trimmed();
    if (!digits.match(a).hasMatch())
        return {};
    return AppSettings::chatLinkPrefix() + a;
}

} // namespace Parties
