#pragma once

#include "widgets/listscreen.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;
class QTabWidget;

// 维修台账: repair orders by reception day and state, coloured by state, with the current order's
// items and parts below. The screens of the workshop open from here and report back through
// currentOrder() and refresh().
class TWX_ywcxFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TWX_ywcxFrm(QWidget *parent = nullptr);

    // The current order's number, empty without one.
    QString currentOrder() const;
    // The current order's items and parts, read again.
    void showCurrent();
    // "开始查询": both dates required ("请选择查询的日期段。").
    void search();
    // 接待派工: a new order; the list shows it once stored.
    void receive();
    // 查看维修单: the current order read-only.
    void viewCurrent();
    // 维修领料 / 维修退料 for the current order, while it is "在修".
    void requisition();
    void returnParts();
    // 维修结算 of the current order "在修" or "竣工"; null (and said why) otherwise.
    class TWX_jsdFrm *settlementScreen(QWidget *parent);
    void settle();
    // 单据查看: a settled order as stored.
    void viewSettled();
    void voidCurrent();
    void chat();
    RowsModel *items() const { return m_items; }
    RowsModel *parts() const { return m_parts; }

private:
    // The current order read again; empty (and said why) unless it is "在修".
    std::optional<struct WorkshopOrder> orderInRepair();

    QLineEdit *m_wxNo, *m_plate, *m_model, *m_vin, *m_customer;
    QComboBox *m_category;
    QDateEdit *m_from, *m_to;
    QCheckBox *m_inRepair, *m_settled, *m_voided;
    QTabWidget *m_panel;
    RowsModel *m_items, *m_parts;
};
