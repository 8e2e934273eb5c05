#pragma once

#include "core/rowsmodel.h"
#include "widgets/linesmodel.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class NumberEdit;
class QLayout;
class QLineEdit;
class QTableView;
class QToolBar;

// The shape every return screen shares: tools over the search conditions, what was found (past
// document lines, or stock) above the lines of the return being made. A found row goes over
// through the screen's `open`, run on a double click or Enter.
class ReturnPanel : public QWidget
{
    Q_OBJECT
public:
    struct Shape
    {
        QToolBar *tools = nullptr;
        // The search conditions: fields in a "查询条件" box, four to a row, or a layout of the
        // screen's own.
        QList<QPair<QString, QWidget *>> conditionFields;
        QLayout *conditions = nullptr;
        QString foundCaption;
        // Past lines: a grid of these columns, its name and the hint below it. A screen that
        // searches with a widget of its own gives `foundWidget` instead.
        QList<RowsModel::Column> foundColumns;
        const char *foundGridName = "";
        QString hint;
        QWidget *foundWidget = nullptr;
        QList<LinesModel::Column> lineColumns;
        const char *lineGridName = "";
        QString linesCaption;
    };
    ReturnPanel(const Shape &shape, std::function<void()> open, QWidget *parent = nullptr);

    // A condition field that starts `search` on Enter.
    static QLineEdit *searchField(const char *name, QObject *context, std::function<void()> search);

    RowsModel *found() const { return m_found; }
    QTableView *foundGrid() const { return m_foundGrid; }
    LinesModel *pending() const { return m_pending; }
    QTableView *lineGrid() const { return m_lineGrid; }

    // The pending lines of a part (`pjcode`, `parea`): how much of field `quantity` they return,
    // and whether one of them is from warehouse `kfcode` already.
    struct Listed
    {
        double quantity = 0;
        bool sameRow = false;
    };
    Listed listed(const QString &pjcode, const QString &parea, int kfcode, const QString &quantity) const;
    // A new pending line, made current.
    void append(const QVariantMap &line);
    // Removes the current line once `question` is answered yes; true when that emptied the list.
    bool removeCurrent(const QString &question);

private:
    RowsModel *m_found = nullptr;
    QTableView *m_foundGrid = nullptr;
    LinesModel *m_pending;
    QTableView *m_lineGrid;
};

// The line editor of a return: the line as it stands, read-only, then how much comes back at
// what price. Enter moves from the quantity to the price and then takes the line.
class ReturnLineDialog : public QDialog
{
    Q_OBJECT
public:
    struct Shape
    {
        const char *objectName = "";
        QString title;
        QList<QPair<QString, QWidget *>> shown;
        QString quantityCaption, priceCaption;
        double price = 0;
        bool priceFixed = false;
    };
    ReturnLineDialog(const Shape &shape, QWidget *parent = nullptr);
    // The rows of a past line: warehouse, series, model, code, name, origin and unit.
    static QList<QPair<QString, QWidget *>> partRows(const QVariantMap &line);

    NumberEdit *quantity() const { return m_qty; }
    NumberEdit *price() const { return m_price; }

private:
    NumberEdit *m_qty, *m_price;
};
