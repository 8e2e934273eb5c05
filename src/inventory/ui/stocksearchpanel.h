#pragma once

#include "core/rowsmodel.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

// The part search of the document screens: warehouse, series, model, free text, zero stock and
// price level over one grid of catalog and stock rows that sorts by a click on a title. Shows
// "正在查询，请稍后……" while the query runs.
class StockSearchPanel : public QWidget
{
    Q_OBJECT
public:
    enum Option { Series = 1, Model = 2, ZeroStock = 4, PriceLevel = 8, Cost = 16, Origin = 32 };
    struct Setup
    {
        bool catalog = false;        // every part (receipts) or the warehouse's stock rows (sales)
        int options = 0;
        QString textCaption;         // "查询条件(F3)：" / "其他条件："
        QString hint;                // after the text field
        QString zeroCaption = QStringLiteral("包括库存数量为零的"); // the ZeroStock box
        QList<RowsModel::Column> columns;
        bool warehouseApart = false; // the screen places the warehouse box itself
    };
    StockSearchPanel(Setup setup, QWidget *parent = nullptr);

    QComboBox *warehouses() const { return m_warehouses; }
    int kfcode() const { return m_kfcode; }
    QString warehouseName() const;
    QLineEdit *textField() const { return m_text; }
    QCheckBox *costBox() const { return m_cost; }
    RowsModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    // The stock row's field of the chosen price level: xsprice, pfprice or dlprice.
    QString priceField() const;
    // Every field of the grid's current row; empty without one.
    QVariantMap current() const;

    // Fills the lists again (warehouses, series, models), keeps the chosen warehouse when it is
    // still there, and reads the stock-keeping mode.
    void refill();
    // A screen starting afresh: the lists refilled, the cost box for holders of T01 only, the
    // chosen warehouse's stock searched again (or none shown).
    void restart();
    // Stock kept by cost lot, as read by the last refill.
    bool costLot() const { return m_costLot; }
    void chooseWarehouse(int kfcode);
    // Runs the query; a failure empties the grid and says "查询失败。".
    void search();
    // Another workstation committed: the shown search again (quietly), the same part current.
    void searchAgain();
    // The cursor on the first result row (a search first when the text changed).
    void focusResults();
    // F3: in the search field it searches and goes to the results; elsewhere it goes to the
    // search field with its text selected.
    void f3();
    // Back to the search field, its text selected (after a line went in).
    void focusText();

Q_SIGNALS:
    void warehouseChosen(int kfcode);
    // Double click or Enter on a row.
    void picked();

private:
    void showLevel();

    Setup m_setup;
    int m_kfcode = 0;
    bool m_costLot = false;
    QComboBox *m_warehouses, *m_series = nullptr, *m_models = nullptr, *m_level = nullptr;
    QLineEdit *m_text;
    QCheckBox *m_zero = nullptr, *m_cost = nullptr;
    RowsModel *m_model;
    QTableView *m_grid;
    bool m_loading = false, m_again = false, m_searched = false, m_quiet = false;
};
