#pragma once

class QTableView;
class RowsModel;

namespace GridView {
// A read-only, whole-row grid on a rows model, its hidden columns hidden.
void setup(QTableView *view, RowsModel *model);
} // namespace GridView
