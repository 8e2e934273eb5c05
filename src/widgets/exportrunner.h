#pragma once

#include "core/rowsmodel.h"

class QWidget;

// The export pattern of every list: save dialog (".xls" added when missing), the overwrite
// question, the progress window, the file opened on the desktop afterwards.
namespace ExportRunner {

// Nothing happens without rows or when the dialog is cancelled.
void run(QWidget *parent, const QList<RowsModel::Column> &columns, const QStringList &fields,
         const QList<QVariantList> &rows);
inline void run(QWidget *parent, const RowsModel &model)
{
    run(parent, model.columns(), model.fields(), model.rows());
}

} // namespace ExportRunner
