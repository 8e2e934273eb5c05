#pragma once

#include "core/rowsmodel.h"

class QWidget;

// The export pattern of every list: save dialog (".xls" added when missing), the row limit, the
// overwrite question, the progress window, the file opened on the desktop afterwards.
namespace ExportRunner {

// Nothing happens without rows or when the dialog is cancelled. The rows go in the grid's order.
void run(QWidget *parent, const RowsModel &model);

} // namespace ExportRunner
