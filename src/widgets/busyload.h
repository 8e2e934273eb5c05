#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>

class QLineEdit;
class QTableView;
class QWidget;
class RowsModel;

namespace BusyLoad {

// Runs a list's query into its model. The first screen of a longer list is painted as soon as
// its rows are read; when the whole takes longer than 300 ms, "正在查询，请稍后……" stands
// centred over `over` and the window keeps painting. Throws SqlError.
void run(RowsModel *model, QWidget *over, const QSqlDatabase &db, const QString &sql, const QVariantList &params = {});

// A picker's list: the query run as above into the grid's model; a failure empties it and says
// "查询失败。". The first row is selected.
void fill(QTableView *grid, RowsModel *model, const QPair<QString, QVariantList> &query);

// A typed filter: `search` runs 300 ms after the last key, at once on Enter (then `afterEnter`).
void onTyped(QLineEdit *edit, std::function<void()> search, std::function<void()> afterEnter = {});

} // namespace BusyLoad
