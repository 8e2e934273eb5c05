#pragma once

#include "workshop/dispatch.h"

#include <QDialog>
#include <QHash>

class LinesModel;
class QLineEdit;
class QTableView;
class RowsModel;

// 维修派工: the open orders, and the items of the current one with their commands.
class TWX_wxpgFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TWX_wxpgFrm(QWidget *parent = nullptr);

    void refresh();
    void showCurrent();
    // Another workstation committed: the list and the current order's items as they are now,
    // unless the operator has changed items here that no command has written yet (then the
    // notice says the order moved).
    void liveRefresh();
    // A command of the item grid on the current order; the questions first where the Part has them.
    void command(Dispatch::Command c);
    void showParts();
    void printSlip(); // the current order's 派工单
    // 项目增加: the labour item picker onto the current order's items.
    void addItems();
    RowsModel *orders() const { return m_orders; }
    LinesModel *items() const { return m_items; }
    QTableView *itemGrid() const { return m_itemGrid; }
    QTableView *orderGrid() const { return m_orderGrid; }

private:
    QString currentOrder() const;
    void itemEdited(int row, const QString &field);

    QLineEdit *m_filter;
    QHash<QString, QLineEdit *> m_detail;
    RowsModel *m_orders;
    LinesModel *m_items;
    QTableView *m_orderGrid, *m_itemGrid;
    OrderItems m_seen; // the current order's revision and items as read or last written
    bool m_edited = false; // items changed on the screen since m_seen
    class StaleNotice *m_stale;
};
