#pragma once

#include "widgets/listscreen.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;
class QTableView;
class RowsModel;

// 进货/销货对账: receipts and sales documents over days, for checking against invoices.
class TCW_djdzFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TCW_djdzFrm(QWidget *parent = nullptr);
    // 开始查询 / 单据查看 of the page shown.
    void search();
    void viewCurrent();
    ListScreen *page(bool sales) const { return sales ? m_sales : m_receipts; }
    QTabWidget *pages() const { return m_pages; }

private:
    struct Fields
    {
        QDateEdit *from, *to;
        QComboBox *invoiceType, *warehouse = nullptr;
        QLineEdit *number, *party;
    };
    ListScreen *makePage(bool sales, Fields &f);
    QTabWidget *m_pages;
    ListScreen *m_receipts, *m_sales;
    Fields m_receiptFields, m_saleFields;
};

// 维修成本对账: settled orders, and one order's requisitioned parts at cost against what was charged.
class TCW_cbqdFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TCW_cbqdFrm(QWidget *parent = nullptr);
    void search();
    void showOrder();
    RowsModel *lines() const { return m_lines; }

private:
    QDateEdit *m_from, *m_to;
    QLineEdit *m_khmc, *m_wxNo, *m_cpcode;
    QLineEdit *m_shownPlate, *m_shownCustomer, *m_material, *m_cost, *m_settled;
    RowsModel *m_lines;
    QTableView *m_lineGrid;
};
