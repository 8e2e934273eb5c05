#pragma once

#include <QString>

#include <functional>

class LinesModel;
class QAction;
class QTableView;
class QToolBar;
class RowsModel;
class RowStore;

namespace GridView {
// The report row that is the statement's 合计 (by its key's text or its `ord`).
bool isTotalRow(const RowStore &store, int row, const QString &keyField);
// A read-only, whole-row grid on a rows model, its hidden columns hidden.
void setup(QTableView *view, RowsModel *model);
// The grid of a document's lines: whole rows, sortable by a click on a title, cells editable
// where the column is.
void setupLines(QTableView *view, LinesModel *model);
// The delete action of a line list: asks "确定删除吗？" and removes the grid's current line.
// False when there was none or the answer was no.
bool removeCurrentLine(QTableView *view, LinesModel *model);
// An editable column edited through an editable list of `choices` (read as the editor opens).
void setChoices(QTableView *view, int column, std::function<QStringList()> choices);
// Enter in the grid moves on to the next cell as Tab does, editing it where it is editable; also
// when Enter ends an edit. Call after setChoices.
void enterMovesOn(QTableView *view);
// Document lines coloured by sign: below 0 red (blue in warehouse −1), above 0 in warehouse −1
// green; `blueGreen` false leaves warehouse −1 lines in the normal colour.
void colourBySign(RowsModel *model, const QString &quantityField, bool blueGreen = true);
// Rows whose `keyField` reads "合计" in maroon; with `signField`, rows below 0 in red.
void colourTotals(RowsModel *model, const QString &keyField, const QString &signField = {});
// A tool button of a screen's tool bar, named for permissions and tests.
QAction *addTool(QToolBar *tools, const char *name, const QString &caption, std::function<void()> action);
} // namespace GridView
