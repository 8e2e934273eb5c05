#pragma once

#include "printing/reporttemplate.h"

#include <QList>
#include <QPair>

namespace Report {

// The templates a new database ships with, by name.
QList<QPair<QString, Template>> baseTemplates();
// Templates as an earlier version shipped them, by name: a stored one still equal to its former
// shape is replaced by the current one.
QList<QPair<QString, Template>> formerTemplates();
// A report page's grid as printed: the company, the caption (Memo1), the filters (Memo2), the
// chart (the picture "Chart", when `chart`), the column titles on every page, the rows of the
// data set "frxlist", the total of "frxtotal" in bold, page numbers. Landscape when the columns
// are wider than a portrait page; wider still, they are scaled to fit.
struct ListColumn
{
    QString title, field;
    double width = 20; // millimetres
    int decimals = -1; // money: these decimals
    bool number = false; // right-aligned
};
Template listTemplate(QList<ListColumn> columns, bool chart);

// Names the template dialog refuses to delete.
const QStringList &protectedTemplateNames();

} // namespace Report
