/*
 * Sets up the program's table grids. setup turns a QTableView on a RowsModel into a read-only,
 * sortable grid that selects one whole row, fits its columns to their content and fits them again
 * on each model reset; its GridDelegate draws a row bold or coloured from the model's TotalsRole
 * and ColourRole. colourBySign and colourTotals give the model a row-colour function that returns
 * an RGB number, or -1 for the normal colour. setChoices gives a column a combo-box editor.
 * enterMovesOn connects only to the delegates that exist when it runs, so it has to be called
 * after setChoices.
 */
#include "widgets/gridview.h"

#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "widgets/linesmodel.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>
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
            // The colour is an RGB integer, for example 0xFF0000 for red; on a selected row the
            // text is the same colour made lighter (180%).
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
    // The cap is 24 widths of 'M', but never under 260 pixels: with a 9-pixel 'M' the 216 is
    // raised to 260, and with a 12-pixel 'M' the cap is 288.
    const int most = qMax(260, view->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (view->columnWidth(c) > most)
            view->setColumnWidth(c, most);
}
// An editable list as a cell's editor.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    ChoiceDelegate(std::function<QStringList()> choices, QObject *parent)
        : QStyledItemDelegate(parent), m_choices(std::move(choices))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        // The choices function runs each time an editor opens, so the list is read again for every
        // edit.
        box->addItems(m_choices());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The typed or picked text is trimmed before it reaches the model.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText().trimmed());
    }

private:
    std::function<QStringList()> m_choices;
};

// Enter on a grid (an open editor takes its keys itself): on to the next cell.
class EnterMovesOn : public QObject
{
public:
    explicit EnterMovesOn(QTableView *view) : QObject(view), m_view(view) {}

    // Moves right from the current cell, skipping hidden columns, and wraps to column 0 of the
    // next row. Past the last cell of the last row it stops and changes nothing. Example: with 3
    // columns and column 1 hidden, (0,0) goes to (0,2), and (0,2) goes to (1,0).
    void next()
    {
        const QModelIndex at = m_view->currentIndex();
        const QAbstractItemModel *model = m_view->model();
        if (!at.isValid())
            return;
        int row = at.row(), column = at.column();
        do {
            if (++column >= model->columnCount()) {
                column = 0;
                if (++row >= model->rowCount())
                    return;
            }
        } while (m_view->isColumnHidden(column));
        const QModelIndex to = model->index(row, column);
        m_view->setCurrentIndex(to);
        if (to.flags() & Qt::ItemIsEditable)
            m_view->edit(to);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // The filter sits on the view, not on the editor widget, so only an Enter pressed with
            // no editor open comes through here.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter)) { // an open editor has the keys itself
                next();
                return true;
            }
        }
        return false;
    }

private:
    QTableView *m_view;
};
} // namespace

namespace GridView {

void setChoices(QTableView *view, int column, std::function<QStringList()> choices)
{
    view->setItemDelegateForColumn(column, new ChoiceDelegate(std::move(choices), view));
}

void colourBySign(RowsModel *model, const QString &quantityField, bool blueGreen)
{
    // Example: quantity -2 with kfcode -1 gives blue (0x0000FF), or -1 when blueGreen is false;
    // quantity -2 with any other kfcode gives red; quantity 3 with kfcode -1 and blueGreen gives
    // green; a quantity of 0 always gives -1.
    model->setRowColour([quantityField, blueGreen](const RowStore &s, int row) {
        const double q = s.value(row, s.fieldIndex(quantityField)).toDouble();
        const bool loose = s.value(row, s.fieldIndex(QStringLiteral("kfcode"))).toInt() == -1;
        if (q < 0)
            return loose ? (blueGreen ? 0x0000FF : -1) : 0xFF0000;
        if (q > 0 && loose && blueGreen)
            return 0x008000;
        return -1;
    });
}

bool isTotalRow(const RowStore &s, int row, const QString &keyField)
{
    // The statement's 合计 row: its key reads so, or it is ordered after the figures by `ord`
    // (a breakdown's key column may be empty there).
    const int ord = s.fieldIndex(QStringLiteral("ord"));
    // The ord test applies only when the store has an ord column (fieldIndex 0 or above), and then
    // any nonzero ord counts as a total, even when the key is empty.
    return s.value(row, s.fieldIndex(keyField)).toString().trimmed() == QStringLiteral("合计") ||
           (ord >= 0 && s.value(row, ord).toInt() != 0);
}

void colourTotals(RowsModel *model, const QString &keyField, const QString &signField)
{
    model->setRowColour([keyField, signField](const RowStore &s, int row) {
        // The total test comes first, so a negative 合计 row stays maroon rather than turning red.
        if (isTotalRow(s, row, keyField))
            return 0x800000;
        if (!signField.isEmpty() && s.value(row, s.fieldIndex(signField)).toDouble() < 0)
            return 0xFF0000;
        return -1;
    });
}

void enterMovesOn(QTableView *view)
{
    auto *mover = new EnterMovesOn(view);
    view->installEventFilter(mover);
    // Collects the view's default delegate and each per-column delegate present now; a delegate
    // set on a column later gets no connection.
    QList<QAbstractItemDelegate *> delegates = {view->itemDelegate()};
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (QAbstractItemDelegate *d = view->itemDelegateForColumn(c))
            delegates << d;
    // The mover is the connection's context object, and it is a child of the view, so the
    // connections end with the view.
    for (QAbstractItemDelegate *d : delegates)
        QObject::connect(d, &QAbstractItemDelegate::closeEditor, mover, [mover](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
            // Enter ended the edit: the view takes it back first, then on to the next cell.
            if (hint == QAbstractItemDelegate::SubmitModelCache)
                QTimer::singleShot(0, mover, [mover] { mover->next(); });
        });
}

void setup(QTableView *view, RowsModel *model)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Users cannot start an edit in these grids; setupLines leaves the default edit triggers
    // instead.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    // Row height is the font's line height plus 8 pixels.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setDefaultSectionSize(110);
    // Every grid sorts by a click on a column title, starting in the query's order.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    // View column c is shown or hidden by the c-th entry of columns(), so the model's columns must
    // follow that list's order.
    for (int c = 0; c < model->columns().size(); ++c)
        view->setColumnHidden(c, !model->columns().at(c).visible);
    view->setItemDelegate(new GridDelegate(view));
    view->horizontalHeader()->setMinimumSectionSize(50);
    // When fitting columns to content, Qt measures up to 500 rows rather than every row.
    view->horizontalHeader()->setResizeContentsPrecision(500);
    // Refits after each reset, because new rows can change how wide the content is.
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
    // With no current cell the row is -1, and the function returns false without asking.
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
    // The toolbar is the context object, so the action's callback stops when the toolbar is
    // destroyed.
    QObject::connect(a, &QAction::triggered, tools, [f = std::move(action)] { f(); });
    return a;
}

} // namespace GridView
