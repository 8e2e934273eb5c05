#pragma once

#include <QDialog>

class QTableView;
class RowsModel;

// 历史维修档案: a vehicle's settled orders, with the labour items and parts of the order
// selected in the list. The repair order screen's 维修档案 and dispatch's 历史档案.
class TWX_wxdaFrm : public QDialog
{
    Q_OBJECT
public:
    struct Vehicle
    {
        QString plate, vin, customer, contact;
    };
    // Reads the vehicle's orders; throws SqlError.
    explicit TWX_wxdaFrm(const Vehicle &v, QWidget *parent = nullptr);
    // Shows the window, or "此车没有维修档案。" when the vehicle has no settled order.
    static void showFor(const Vehicle &v, QWidget *parent);

    RowsModel *orders() const { return m_orders; }
    RowsModel *items() const { return m_items; }
    RowsModel *parts() const { return m_parts; }
    QTableView *orderGrid() const { return m_orderGrid; }

private:
    void showOrder();

    RowsModel *m_orders, *m_items, *m_parts;
    QTableView *m_orderGrid;
};
