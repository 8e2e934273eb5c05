#include "widgets/gridview.h"

#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "widgets/linesmodel.h"

#include <QAction>
#include <QStyledItemDelegate>
#include <QToolBar>

#include <QHeaderView>
#include <QTableView>

namespace {
// Totals rows in bold.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(RowsModel::TotalsRole).toBool())
            option->font.setBold(true);
        const QVariant colour = index.data(RowsModel::ColourRole);
        if (colour.isValid()) {
            option->palette.setColor(QPalette::Text, QColor::fromRgb(QRgb(colour.toInt())));
            option->palette.setColor(QPalette::HighlightedText, QColor::fromRgb(QRgb(colour.toInt())).lighter(180));
        }
    }
};

// Columns as wide as their content (titles included), within a sensible maximum; a wider text
// shows whole in its tooltip.
void fitColumns(QTableView *view)
{
    view->resizeColumnsToContents();
    const int most = qMax(260, view->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (view->columnWidth(c) > most)
            view->setColumnWidth(c, most);
}
} // namespace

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
    view->setItemDelegate(new GridDelegate(view));
    view->horizontalHeader()->setMinimumSectionSize(50);
    view->horizontalHeader()->setResizeContentsPrecision(500);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view] { fitColumns(view); });
    fitColumns(view);
}

void setupLines(QTableView *view, LinesModel *model)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
}

bool removeCurrentLine(QTableView *view, LinesModel *model)
{
    const int row = view->currentIndex().row();
    if (row < 0 || !Prompt::confirm(QStringLiteral("确定删除吗？")))
        return false;
    model->removeAt(row);
    return true;
}

QAction *addTool(QToolBar *tools, const char *name, const QString &caption, std::function<void()> action)
{
    QAction *a = tools->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, tools, [f = std::move(action)] { f(); });
    return a;
}

} // namespace GridView
