#pragma once

#include "core/rowsmodel.h"

// The program's lists by name: columns and query, shared by the screen that shows a list, its
// export, and garagectl export.
struct ListDefinition
{
    QString name;   // "employees"
    QString label;  // status line: label + count + " 条。"
    QList<RowsModel::Column> columns;
    QString sql;    // the whole list, unfiltered
};

namespace Lists {

// Each area registers its lists at start (a list of the same name is replaced).
void add(const ListDefinition &def);

const ListDefinition *find(const QString &name);
QStringList names();
QString statusText(const ListDefinition &def, int rows);

} // namespace Lists
