#pragma once

#include "core/result.h"
#include "core/rowsmodel.h"
#include "printing/basetemplates.h"
#include "printing/reportlayout.h"

#include <QSqlDatabase>

// Documents printed from the templates in zprin.
namespace Printing {

struct Job
{
    bool found = false; // no template of that name: nothing is printed, nothing said
    Report::Template layoutTemplate;
    Report::DataSets data;
    Report::LayoutOptions options;

    QList<Report::Page> pages() const { return Report::layout(layoutTemplate, data, options); }
};

// The template by name, the company data set frxgsxx, the document's data sets and named
// texts, and the endless page when softsetup.jdjt = 1. Throws SqlError; a template that cannot
// be read throws too (the screen says "打印失败。").
Job prepare(const QSqlDatabase &db, const QString &templateName, const Report::DataSets &document,
            const QHash<QString, QString> &texts);

// A template of the program's own (a report page's), with the company data set and named texts.
Job prepare(const QSqlDatabase &db, const Report::Template &t, const Report::DataSets &document, const QHash<QString, QString> &texts);

// A report grid's column as printed, `width` millimetres wide.
Report::ListColumn listColumn(const RowsModel::Column &c, double width);
// A report grid printed on the list template: its rows in the grid's order, the row whose `ord`
// is 1 as the total, the caption and filters as Memo1 and Memo2; the chart item when `chart`
// (its picture is the caller's to set).
Job listJob(const QSqlDatabase &db, const QString &title, const QString &filters, const QList<Report::ListColumn> &columns,
            const RowsModel &model, bool chart);

// "销售单" + tax rate → "销售单（增值票）" above 0, else "销售单（普通票）".
QString invoiceTemplate(const QString &base, double taxRate);
// Memo28: "※" and the total's absolute value in capitals.
QString capitalsLine(double total);

// Sample data bound while a template is designed or checked, by the template's name (the
// first 50 rows of each sample query).
Report::DataSets sampleData(const QSqlDatabase &db, const QString &templateName);

// The data sets of the 接待单, 派工单 and 结算单 for one repair order: `frxwxz` (the order with
// its charges), `frxwxxm`, `frxwxpj`, `frxbz`. Throws SqlError.
// A print job's name: the document number its data holds (two letters and ten digits, from the
// first row of its sets in name order), else the template's name.
QString jobName(const QString &templateName, const Report::DataSets &data);
Report::DataSets repairData(const QSqlDatabase &db, const QString &wxNo);

QStringList templateNames(const QSqlDatabase &db);
bool load(const QSqlDatabase &db, const QString &name, Report::Template *out, QString *error);
// A new template; a name that exists is refused with "报表名称已存在。" unless `replace`.
Outcome add(const QSqlDatabase &db, const QString &name, const Report::Template &t, bool replace);
Outcome replace(const QSqlDatabase &db, const QString &name, const Report::Template &t);
// Base templates are refused with "基础报表不能删除。".
Outcome remove(const QSqlDatabase &db, const QString &name);
// Writes the shipped templates whose names are not there yet (inside the caller's transaction).
void installBaseTemplates(const QSqlDatabase &db);
// Replaces each stored template that is still exactly as an earlier version shipped it by the
// current shipped one; a template the user has changed is left alone. Inside the caller's
// transaction.
void refreshShippedTemplates(const QSqlDatabase &db);

} // namespace Printing
