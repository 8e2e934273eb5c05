/*
 * Builds one table of the small lookup lists that all share a single add-and-delete dialog shape,
 * then offers a grid definition and a generic insert and delete driven by that table. build
 * assembles the lists; all() keeps the result in a function-local static, so find and the list
 * definitions hand out references into that one shared QList. add checks the required and numeric
 * fields, refuses a duplicate key and inserts the row, all inside one write transaction. remove
 * deletes by trimmed key. Each outcome carries the message, its icon and whether the dialog should
 * return focus to the key field.
 */
#include "masterdata/lookuplists.h"

#include "core/connection.h"
#include "core/texthelpers.h"

namespace LookupLists {

namespace {

// Column names are read as Latin-1 and labels and titles as UTF-8; the choices stay empty.
LookupField text(const char *column, const char *label, const char *title)
{
    return {QString::fromLatin1(column), QString::fromUtf8(label), QString::fromUtf8(title), LookupField::Kind::Text, {}};
}
LookupField number(const char *column, const char *label, const char *title)
{
    return {QString::fromLatin1(column), QString::fromUtf8(label), QString::fromUtf8(title), LookupField::Kind::Number, {}};
}

// Name + remark tables: brands, series, models, origins.
LookupList named(const char *dialog, const char *caption, const char *table, const char *column, const char *what)
{
    LookupList l;
    l.dialog = QString::fromLatin1(dialog);
    l.caption = QString::fromUtf8(caption);
    l.table = QString::fromLatin1(table);
    const QString w = QString::fromUtf8(what);
    l.fields = {LookupField{QString::fromLatin1(column), w + QStringLiteral("名称："), w + QStringLiteral("名称"),
                            LookupField::Kind::Text, {}},
                text("shuoming", "备注说明：", "备注说明")};
    l.required = {0};
    l.emptyMessage = w + QStringLiteral("名称不能为空。");
    l.duplicateMessage = w + QStringLiteral("重复。");
    l.notFoundMessage = QStringLiteral("删除错误，此") + w + QStringLiteral("已不存在。");
    return l;
}

QList<LookupList> build()
{
    QList<LookupList> out;
    out << named("TJB_ppFrm", "品牌信息管理", "pptab", "pinpai", "品牌")
        << named("TJB_chexiFrm", "车系信息管理", "brandtab", "chexi", "车系")
        << named("TJB_chexingFrm", "车型信息管理", "modeltab", "chexing", "车型")
        << named("TJB_cdFrm", "产地信息管理", "cdtab", "parea", "产地");

    // Both the name and the rate are required. With no notFoundMessage, remove reports success
    // even when no row matched the key.
    LookupList gssf;
    gssf.dialog = "TJB_gssfFrm";
    gssf.caption = "工时收费标准";
    gssf.table = "gssfbz";
    gssf.fields = {text("sfbzmc", "收费标准：", "收费标准名称"), number("gsfl", "工时费率：", "工时费率")};
    gssf.required = {0, 1};
    gssf.emptyMessage = "收费标准、费率不能为空。";
    gssf.emptyIcon = Prompt::Information;
    gssf.duplicateMessage = "收费标准重复。";
    gssf.deleteQuestion = "确定删除吗？";
    out << gssf;

    // Both the code and the name are required; the code column's grid title is always "编号".
    auto category = [](const char *dialog, const char *caption, const char *table, const char *code,
                       const char *name, const char *codeLabel, const char *nameLabel, const char *nameTitle) {
        LookupList l;
        l.dialog = QString::fromLatin1(dialog);
        l.caption = QString::fromUtf8(caption);
        l.table = QString::fromLatin1(table);
        l.fields = {text(code, codeLabel, "编号"), text(name, nameLabel, nameTitle)};
        l.required = {0, 1};
        l.emptyMessage = "编号、名称不能为空。";
        l.duplicateMessage = "编号重复。";
        l.notFoundMessage = "删除错误，此编号分类已不存在。";
        return l;
    };
    out << category("TJB_wxdflFrm", "维修单分类", "wxdfl", "fldm", "flmc", "分类编号：", "分类名称：", "分类名称")
        << category("TJB_ywflFrm", "维修业务分类", "wxywfl", "ywfldm", "ywflmc", "业务分类编号：", "业务分类名称：",
                    "业务分类名称");

    // pinyinColumn makes add store the initials of the second field, the item name, in xmpy. The
    // hours field is an optional number.
    LookupList wxxm;
    wxxm.dialog = "TJB_wxxmFrm";
    wxxm.caption = "维修项目管理";
    wxxm.table = "wxxm";
    wxxm.fields = {text("xmdm", "项目代码：", "项目代码"), text("xmmc", "项目名称：", "维修项目名称"),
                   number("man_haur", "工时：", "工时")};
    wxxm.required = {0, 1};
    wxxm.emptyMessage = "代码、名称不能为空。";
    wxxm.duplicateMessage = "代码重复。";
    wxxm.notFoundMessage = "删除错误，此代码项目已不存在。";
    wxxm.pinyinColumn = "xmpy";
    out << wxxm;

    // Only the invoice type is required. An empty rate is stored as 0 by add.
    LookupList fplx;
    fplx.dialog = "TJB_fplxFrm";
    fplx.caption = "发票类型";
    fplx.table = "fplbxx";
    fplx.fields = {text("fplb", "发票类型：", "发票类别"), number("shl", "税率：", "税率"),
                   text("shuoming", "备注说明：", "备注说明")};
    fplx.required = {0};
    fplx.emptyMessage = "发票类型不能为空。";
    fplx.emptyIcon = Prompt::Information;
    fplx.duplicateMessage = "发票类型重复。";
    fplx.deleteQuestion = "确定删除吗？";
    out << fplx;

    LookupList jsfs;
    jsfs.dialog = "TJB_jsfsFrm";
    jsfs.caption = "结算方式";
    jsfs.table = "jsfsxx";
    jsfs.fields = {text("jsfs", "结算方式：", "结算方式"), text("shuoming", "备注信息：", "备注说明")};
    jsfs.required = {0};
    jsfs.emptyMessage = "结算方式不能为空。";
    jsfs.emptyIcon = Prompt::Information;
    jsfs.duplicateMessage = "结算方式重复。";
    jsfs.deleteQuestion = "确定删除吗？";
    out << jsfs;

    // The set value yhbl is not listed as required, but positiveValue makes add reject it unless
    // it is above 0. An empty value becomes 0 and fails with the empty message.
    LookupList yhgl;
    yhgl.dialog = "TJB_yhglFrm";
    yhgl.caption = "优惠管理";
    yhgl.table = "yhgl";
    LookupField method{"yhfs", "优惠方式：", "优惠方式", LookupField::Kind::Choice, {"比例", "固定值"}};
    yhgl.fields = {text("xh", "序    号：", "序号"), text("yhmc", "优惠名称：", "优惠名称"), method,
                   number("yhbl", "设置值：", "设置值"), text("bz", "备    注：", "备注")};
    yhgl.required = {0, 1, 2};
    yhgl.emptyMessage = "请将信息补充完整。";
    yhgl.emptyIcon = Prompt::Information;
    yhgl.duplicateMessage = "序号重复。";
    yhgl.duplicateIcon = Prompt::Information;
    yhgl.deleteQuestion = "确定删除吗？";
    yhgl.positiveValue = true;
    out << yhgl;
    return out;
}

} // namespace

const QList<LookupList> &all()
{
    // The list is built on the first call only. Pointers returned by find stay valid for the rest
    // of the program.
    static const QList<LookupList> lists = build();
    return lists;
}

const LookupList *find(const QString &dialog)
{
    // Linear search by dialog class name; returns an address inside the cached list, or null when
    // no list has that name.
    for (const LookupList &l : all())
        if (l.dialog == dialog)
            return &l;
    return nullptr;
}

ListDefinition listDefinition(const LookupList &list)
{
    // Grid columns and the selected columns both follow the field order, so brands give "SELECT
    // pinpai, shuoming FROM pptab ORDER BY id".
    ListDefinition d;
    d.name = list.table;
    d.label = list.caption + QStringLiteral("记录数：");
    QStringList columns;
    for (const LookupField &f : list.fields) {
        d.columns << RowsModel::Column{f.column, f.gridTitle};
        columns << f.column;
    }
    d.sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(columns.join(QStringLiteral(", ")), list.table);
    return d;
}

QList<ListDefinition> listDefinitions()
{
    QList<ListDefinition> out;
    for (const LookupList &l : all())
        out << listDefinition(l);
    return out;
}

LookupOutcome add(const QSqlDatabase &db, const LookupList &list, const QStringList &values)
{
    QVariantList bound;
    QStringList columns;
    // Holds the value of the last Number field parsed; for discounts that is yhbl, which the
    // positiveValue check reads.
    double lastNumber = 0;
    for (int i = 0; i < list.fields.size(); ++i) {
        const LookupField &f = list.fields.at(i);
        // QStringList::value gives an empty string past the end, so a short `values` reads as
        // empty fields.
        const QString v = values.value(i).trimmed();
        if (list.required.contains(i) && v.isEmpty())
            return {false, list.emptyMessage, list.emptyIcon, false};
        columns << f.column;
        if (f.kind == LookupField::Kind::Number) {
            bool ok = false;
            // An empty number is stored as 0. Text that does not parse, e.g. "abc", fails with
            // "增加失败。" before any database work; "1.5" binds 1.5.
            const double n = v.isEmpty() ? 0 : v.toDouble(&ok);
            if (!v.isEmpty() && !ok)
                return {false, QStringLiteral("增加失败。"), Prompt::Information, false};
            bound << n;
            lastNumber = n;
        } else {
            bound << v;
        }
    }
    if (list.positiveValue && !(lastNumber > 0))
        return {false, list.emptyMessage, list.emptyIcon, false};
    if (!list.pinyinColumn.isEmpty()) {
        columns << list.pinyinColumn;
        bound << PinyinInitials(values.value(1).trimmed());
    }
    // Any SqlError from the duplicate check or the insert ends up as "增加失败。", and returning before
    // commit leaves nothing committed.
    try {
        WriteTransaction tx(db);
        const QString key = list.fields.first().column;
        // The trimmed stored key is compared with the already trimmed first value inside the same
        // transaction as the insert. focusKey true sends focus back to the key field.
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM %1 WHERE trim(%2) = ?").arg(list.table, key),
                       {bound.first()})
                .toInt() > 0)
            return {false, list.duplicateMessage, list.duplicateIcon, true};
        // One placeholder per column, including the pinyin column when present, bound in the same
        // order as `columns`.
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        Sql::exec(db,
                  QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(list.table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  bound);
        tx.commit();
        return {true, {}, Prompt::Information, false};
    } catch (const SqlError &) {
        return {false, QStringLiteral("增加失败。"), Prompt::Information, false};
    }
}

LookupOutcome remove(const QSqlDatabase &db, const LookupList &list, const QString &key)
{
    try {
        WriteTransaction tx(db);
        const QString column = list.fields.first().column;
        // The stored key and the given key are both trimmed before comparing; n is the number of
        // rows deleted.
        const int n = Sql::change(db, QStringLiteral("DELETE FROM %1 WHERE trim(%2) = ?").arg(list.table, column),
                                  {key.trimmed()});
        // A missing row is reported only for lists with a notFoundMessage. Otherwise zero deleted
        // rows still commit and count as success.
        if (n == 0 && !list.notFoundMessage.isEmpty())
            return {false, list.notFoundMessage, Prompt::Information, false};
        tx.commit();
        return {true, {}, Prompt::Information, false};
    } catch (const SqlError &) {
        return {false, QStringLiteral("删除失败。"), Prompt::Information, false};
    }
}

QString discountExplanation()
{
    // Text for the discount dialog, explaining the ratio and fixed-value methods with worked
    // amounts.
    return QStringLiteral("说明：比例是结款金额按设置的比例进行打折优惠。\n"
                          "（例：设置值为0.1，结款金额为100元，则优惠额为10元，优惠后结款金额为90元。\n"
                          "\n"
                          "固定值是在结款金额中直接减去设置值。\n"
                          "（例：设置值为20，结款金额为100元，则优惠额为20元，优惠后结款金额为80元。）");
}

} // namespace LookupLists
