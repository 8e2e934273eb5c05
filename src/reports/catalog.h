#pragma once

#include "core/rowsmodel.h"

#include <QDate>
#include <functional>

// The report pages' grids by their menu command, for the pages and for garagectl report.
struct ReportDefinition
{
    QString command; // jyrb, pjxslrfx, wxywflbb, wxgbb, pjxsywy, pjfx
    QString title;
    QList<RowsModel::Column> columns; // `ord` first, hidden
    bool warehouse = false;           // the query needs a warehouse
    // The grid's statement over the days (and the warehouse); other filters at their defaults.
    std::function<QPair<QString, QVariantList>(const QDate &, const QDate &, int)> query;
};

namespace ReportCatalog {
const QList<ReportDefinition> &all();
const ReportDefinition *find(const QString &command);
} // namespace ReportCatalog
