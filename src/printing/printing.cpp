/*
 * Binds the report templates stored as JSON in zprin to the data they print, and maintains that
 * table's rows. prepare looks a template up by trimmed name through blob, parses it with
 * Report::fromJson and returns a Job. The Job holds the template, the caller's data sets plus the
 * company set frxgsxx, and the layout options; its pages() then runs Report::layout. listJob and
 * repairData build the data sets for two kinds of document, and sampleData picks sample sets by
 * words in a template's name. add, replace and remove each run their write in their own
 * WriteTransaction, while installBaseTemplates and refreshShippedTemplates rely on the caller's.
 */
#include "printing/printing.h"

#include "core/connection.h"
#include "core/texthelpers.h"
#include "printing/basetemplates.h"

#include <QRegularExpression>

namespace Printing {

namespace {
// The company rows every prepared job carries as frxgsxx; the query has no limit, so each row of
// qyxx is copied.
Report::DataSet company(const QSqlDatabase &db)
{
    return Report::DataSet::fromQuery(
        db, QStringLiteral("SELECT xingh, qymc, qydz, dh, chz, ybian, lxr, khh, yhzh, shh FROM qyxx"));
}

// Names are compared after trimming on both sides, so a stored name with stray spaces still
// matches; with several matches the lowest id wins. `exists` is reported apart from the bytes
// because a row holding an empty template is not the same as no row.
QByteArray blob(const QSqlDatabase &db, const QString &name, bool *exists)
{
    const QList<QVariantList> rows =
        Sql::rows(db, QStringLiteral("SELECT bbmb FROM zprin WHERE trim(bbmc) = ? ORDER BY id"), {name.trimmed()});
    *exists = !rows.isEmpty();
    return rows.isEmpty() ? QByteArray() : rows.first().at(0).toByteArray();
}
// The data sets of the repair slips and the settlement sheet: of one order, or with `wxNo`
// empty the first `limit` rows of every order.
void addRepairSets(Report::DataSets &d, const QSqlDatabase &db, const QString &wxNo, int limit)
{
    // With one order, the same single argument serves every query below; with none, no WHERE
    // clause is added and the argument list stays empty.
    const bool one = !wxNo.isEmpty();
    const QVariantList args = one ? QVariantList{wxNo} : QVariantList();
    // `alias` is the order table's alias in `from`, with its dot.
    auto set = [&](const char *name, const QString &from, const QString &alias) {
        // For alias "r." and one order this gives " WHERE r.wx_no = ?" and " ORDER BY r.id"; with
        // an empty alias the plain columns wx_no and id are used.
        const QString where = one ? QStringLiteral(" WHERE %1wx_no = ?").arg(alias) : QString();
        d.insert(QString::fromLatin1(name),
                 Report::DataSet::fromQuery(db, from + where + QStringLiteral(" ORDER BY %1id").arg(alias), args, limit));
    };
    set("frxwxz",
        QStringLiteral("SELECT r.*, e.gsf, e.llf, e.wjgf, e.qtfy, e.she, e.sum_jine, e.yhjine, e.yhyy, e.sjjine, e.jszt, "
                       // settled at the cashier: when it was paid
                       "coalesce((SELECT min(y.sy_date) FROM wx_sygl y WHERE y.wx_no = r.wx_no), e.js_date) AS js_date, e.shl, "
                       "e.cbe FROM wx_receive r LEFT JOIN wx_expense e ON e.wx_no = r.wx_no"),
        QStringLiteral("r."));
    set("frxwxxm", QStringLiteral("SELECT * FROM wx_xmtab"), QString());
    set("frxwxpj", QStringLiteral("SELECT * FROM wx_pjmx"), QString());
    // frxbz is neither filtered by order nor limited: it holds every row of softsetup's jsxxbz
    // column.
    d.insert(QStringLiteral("frxbz"), Report::DataSet::fromQuery(db, QStringLiteral("SELECT jsxxbz FROM softsetup")));
}
} // namespace

QString jobName(const QString &templateName, const Report::DataSets &data)
{
    // The whole trimmed value must be two uppercase ASCII letters and then ten digits, such as
    // "AB0123456789"; longer or lower-case values do not match.
    static const QRegularExpression number(QStringLiteral("^[A-Z]{2}\\d{10}$"));
    // Sorted because QHash iterates in no set order; sorting makes the same data always yield the
    // same name.
    QStringList sets = data.keys();
    sets.sort();
    for (const QString &set : std::as_const(sets)) {
        const Report::DataSet &d = data.value(set);
        if (d.rows.isEmpty())
            continue;
        // Only the first row of each set is searched, column by column, and the first match wins.
        for (const QVariant &v : d.rows.first())
            if (const QString text = v.toString().trimmed(); number.match(text).hasMatch())
                return text;
    }
    return templateName;
}

Report::DataSets repairData(const QSqlDatabase &db, const QString &wxNo)
{
    Report::DataSets d;
    // -1 lifts the row limit, so every row of the order is read.
    addRepairSets(d, db, wxNo, -1);
    return d;
}

Job prepare(const QSqlDatabase &db, const QString &templateName, const Report::DataSets &document,
            const QHash<QString, QString> &texts)
{
    Job job;
    bool exists = false;
    const QByteArray bytes = blob(db, templateName, &exists);
    // A missing template yields a Job with found false and no error.
    if (!exists)
        return job;
    QString error;
    // A stored template that exists but fails to parse is thrown as an SqlError carrying
    // fromJson's message, so callers handle it alongside their database errors.
    if (!Report::fromJson(bytes, &job.layoutTemplate, &error))
        throw SqlError(error);
    job.found = true;
    job.data = document;
    // Inserted after the caller's sets, so a caller's own frxgsxx is replaced by the company data.
    job.data.insert(QStringLiteral("frxgsxx"), company(db));
    job.options.texts = texts;
    // Only this overload reads the setting; the overload below leaves endless at its default.
    job.options.endless = Sql::value(db, QStringLiteral("SELECT jdjt FROM softsetup"), {}, 0).toInt() == 1;
    return job;
}

Job prepare(const QSqlDatabase &db, const Report::Template &t, const Report::DataSets &document, const QHash<QString, QString> &texts)
{
    Job job;
    job.found = true;
    job.layoutTemplate = t;
    job.data = document;
    job.data.insert(QStringLiteral("frxgsxx"), company(db));
    job.options.texts = texts;
    return job;
}

Report::ListColumn listColumn(const RowsModel::Column &c, double width)
{
    // Money columns print with 2 decimals and all others with -1, which formatValue treats as no
    // fixed decimals; the last value is true for every format except Auto.
    return {c.title, c.field, width, c.format == RowsModel::Format::Money ? 2 : -1, c.format != RowsModel::Format::Auto};
}

Job listJob(const QSqlDatabase &db, const QString &title, const QString &filters, const QList<Report::ListColumn> &columns,
            const RowsModel &model, bool chart)
{
    const RowStore &store = model.store();
    Report::DataSet rows, total;
    rows.fields = total.fields = store.fields();
    const int ord = store.fieldIndex(QStringLiteral("ord"));
    for (int i = 0; i < model.rowCount(); ++i) {
        // An empty order means the model shows the store's rows as stored; otherwise view row i
        // reads store row order[i].
        const int r = model.order().empty() ? i : model.order().at(size_t(i));
        QVariantList values;
        for (int f = 0; f < store.fields().size(); ++f)
            values << store.value(r, f);
        (ord >= 0 && store.value(r, ord).toInt() == 1 ? total : rows).rows << values;
    }
    return prepare(db, Report::listTemplate(columns, chart), {{QStringLiteral("frxlist"), rows}, {QStringLiteral("frxtotal"), total}},
                   {{QStringLiteral("Memo1"), title}, {QStringLiteral("Memo2"), filters}});
}

QString invoiceTemplate(const QString &base, double taxRate)
{
    // Any rate above zero picks the first suffix; zero or a negative rate picks the second.
    return base + (taxRate > 0 ? QStringLiteral("（增值票）") : QStringLiteral("（普通票）"));
}

// The absolute value is used, so totals of -120 and 120 give the same line.
QString capitalsLine(double total) { return QStringLiteral("※") + AmountInCapitals(qAbs(total)); }

Report::DataSets sampleData(const QSqlDatabase &db, const QString &templateName)
{
    const QString name = templateName.trimmed();
    Report::DataSets d;
    auto sample = [&](const char *set, const QString &sql) {
        // Every sample query is capped at 50 rows and takes no parameters.
        d.insert(QString::fromLatin1(set), Report::DataSet::fromQuery(db, sql, {}, 50));
    };
    auto pair = [&](const char *head, const char *lines, const char *headTable, const char *lineTable) {
        sample(head, QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(headTable)));
        sample(lines, QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(lineTable)));
    };
    d.insert(QStringLiteral("frxgsxx"), company(db));
    // The first word found decides, in this order, so a name holding two of these words takes the
    // earlier branch.
    if (name.contains(QStringLiteral("入库单")))
        pair("frxsum", "frxmx", "rkmxsum", "rkmx");
    else if (name.contains(QStringLiteral("销售单")))
        pair("frxsum", "frxmx", "pjxsmxsum", "pjxsmx");
    else if (name.contains(QStringLiteral("采购单")))
        pair("frxsum", "frxmx", "stockordermx", "stockorder");
    else if (name.contains(QStringLiteral("报价单")))
        pair("frxsum", "frxmx", "bjmxsum", "bjmx");
    else if (name.contains(QStringLiteral("领料单")))
        pair("frxllsum", "frxllmx", "pjllmxsum", "pjllmx");
    else if (name.contains(QStringLiteral("接待单")) || name.contains(QStringLiteral("结算单")) ||
             name.contains(QStringLiteral("派工单"))) {
        // The repair sets of all orders, capped at 50 rows each, instead of one order's rows.
        addRepairSets(d, db, QString(), 50);
    } else if (name.contains(QStringLiteral("调拨单"))) {
        sample("frxsum", QStringLiteral("SELECT m.db_no, m.db_date, (SELECT MAX(kfname) FROM depot WHERE kfcode = m.ykfcode) AS ykfname, "
                                        "(SELECT MAX(kfname) FROM depot WHERE kfcode = m.xkfcode) AS xkfname, m.dbremark, m.czy, "
                                        "1 AS jls, m.dbhj AS dbzje FROM dbmx m ORDER BY m.id"));
        sample("frxmx", QStringLiteral("SELECT * FROM dbmx ORDER BY id"));
    } else if (name.contains(QStringLiteral("盘点表"))) {
        sample("frxpd", QStringLiteral("SELECT k.pjcode, d.pjname, k.parea, k.qty, k.costprice, d.hplace, k.kfcode, "
                                       "d.chexi, d.chexing, '' AS pds FROM pjkctabx k JOIN pjdata d "
                                       "ON d.pjcode = k.pjcode AND d.parea = k.parea ORDER BY k.id"));
    } else {
        // A template of the shop's own gets every sample: sales, requisitions, repairs, stock.
        Report::DataSets all = sampleData(db, QStringLiteral("销售单"));
        // Merged into the sales samples; QHash::insert replaces a key already there, so a set name
        // returned by two kinds keeps the later kind's rows. frxgsxx comes back from each call
        // with the same query.
        for (const char *kind : {"领料单", "结算单", "盘点表"}) {
            const Report::DataSets more = sampleData(db, QString::fromUtf8(kind));
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                all.insert(it.key(), it.value());
        }
        return all;
    }
    return d;
}

QStringList templateNames(const QSqlDatabase &db)
{
    QStringList out;
    // Names are trimmed and kept in id order; duplicates after trimming stay in the list.
    for (const QVariantList &r : Sql::rows(db, QStringLiteral("SELECT bbmc FROM zprin ORDER BY id")))
        out << r.at(0).toString().trimmed();
    return out;
}

bool load(const QSqlDatabase &db, const QString &name, Report::Template *out, QString *error)
{
    bool exists = false;
    const QByteArray bytes = blob(db, name, &exists);
    if (!exists) {
        if (error)
            *error = QStringLiteral("报表不存在。");
        return false;
    }
    // On a parse failure, fromJson fills *error itself when error is non-null.
    return Report::fromJson(bytes, out, error);
}

Outcome add(const QSqlDatabase &db, const QString &name, const Report::Template &t, bool replaceExisting)
{
    // Trimmed once, so both the check and the stored name use the trimmed form.
    const QString n = name.trimmed();
    try {
        WriteTransaction tx(db);
        // The existence check and the write run inside one transaction, so they are committed
        // together.
        if (Sql::value(db, QStringLiteral("SELECT count(*) FROM zprin WHERE trim(bbmc) = ?"), {n}).toInt() > 0) {
            if (!replaceExisting)
                return {false, QStringLiteral("报表名称已存在。")};
            // Every row whose trimmed name matches gets the new template.
            Sql::exec(db, QStringLiteral("UPDATE zprin SET bbmb = ? WHERE trim(bbmc) = ?"), {Report::toJson(t), n});
        } else {
            Sql::exec(db, QStringLiteral("INSERT INTO zprin (bbmc, bbmb) VALUES (?, ?)"), {n, Report::toJson(t)});
        }
        // Any SqlError from the check, the write or the commit lands in the catch below instead.
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("保存失败。")};
    }
}

Outcome replace(const QSqlDatabase &db, const QString &name, const Report::Template &t)
{
    try {
        WriteTransaction tx(db);
        // Sql::change returns the affected row count; no matching row means failure, and nothing
        // is inserted.
        if (Sql::change(db, QStringLiteral("UPDATE zprin SET bbmb = ? WHERE trim(bbmc) = ?"),
                        {Report::toJson(t), name.trimmed()}) < 1)
            return {false, QStringLiteral("保存失败。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("保存失败。")};
    }
}

Outcome remove(const QSqlDatabase &db, const QString &name)
{
    // Checked before any database work, by trimmed name against the shipped list.
    if (Report::protectedTemplateNames().contains(name.trimmed()))
        return {false, QStringLiteral("基础报表不能删除。")};
    try {
        WriteTransaction tx(db);
        // Deletes every row whose trimmed name matches; zero deleted rows is reported as a
        // failure.
        if (Sql::change(db, QStringLiteral("DELETE FROM zprin WHERE trim(bbmc) = ?"), {name.trimmed()}) < 1)
            return {false, QStringLiteral("删除失败。")};
        tx.commit();
        return {true, {}};
    } catch (const SqlError &) {
        return {false, QStringLiteral("删除失败。")};
    }
}

void installBaseTemplates(const QSqlDatabase &db)
{
    const QStringList have = templateNames(db);
    // A name already present is left alone, even if its stored template differs from the shipped
    // one; no transaction is opened here.
    for (const auto &[name, t] : Report::baseTemplates())
        if (!have.contains(name))
            Sql::exec(db, QStringLiteral("INSERT INTO zprin (bbmc, bbmb) VALUES (?, ?)"), {name, Report::toJson(t)});
}

void refreshShippedTemplates(const QSqlDatabase &db)
{
    // Keyed by name so that each former template can find the current one that replaces it.
    QHash<QString, Report::Template> current;
    for (const auto &[name, t] : Report::baseTemplates())
        current.insert(name, t);
    for (const auto &[name, former] : Report::formerTemplates()) {
        Report::Template stored;
        // Compared in one written form, so that how the bytes were laid out does not matter.
        if (!load(db, name, &stored, nullptr) || Report::toJson(stored) != Report::toJson(former))
            continue;
        // Only rows whose stored template serializes to exactly the former shipped bytes reach
        // this point.
        Sql::exec(db, QStringLiteral("UPDATE zprin SET bbmb = ? WHERE trim(bbmc) = ?"),
                  {Report::toJson(current.value(name)), name});
    }
}

} // namespace Printing
