#include "widgets/gridview.h"

#include "core/rowsmodel.h"

#include <QHeaderView>
#include <QTableView>

namespace GridView {

void setup(QTableView *view, RowsModel *model)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setDefaultSectionSize(110);
    // Every grid sorts by a click on a column title, starting in the query's order.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    for (int c = 0; c < model->columns().size(); ++c)
        view->setColumnHidden(c, !model->columns().at(c).visible);
}

} // namespace GridView
