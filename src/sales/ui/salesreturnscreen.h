#pragma once

#include "sales/sales.h"
#include "widgets/documentscreen.h"

#include <QDialog>

class LinesModel;
class NumberEdit;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;
class RowsModel;

// 退货编辑: how much of a sold part comes back, at what price.
class TXH_thbjFrm : public QDialog
{
    Q_OBJECT
public:
    TXH_thbjFrm(const QVariantMap &saleLine, double bought, QWidget *parent = nullptr);
    NumberEdit *quantity() const { return m_qty; }
    NumberEdit *price() const { return m_price; }

private:
    NumberEdit *m_qty, *m_price;
};

// 配件退货: a customer's earlier sale lines, returned into a 退 货 单.
class TXH_pjthFrm : public DocumentScreen
{
    Q_OBJECT
public:
    explicit TXH_pjthFrm(QWidget *parent = nullptr);
    bool holdsUnsavedWork() const override;

    void reset();
    void search();
    void openLine();
    // A return line for the found row, as the line dialog would add it; the message when refused.
    QString addLine(int foundRow, double quantity, double price);
    void removeLine();
    void completeReturn();

    RowsModel *found() const { return m_found; }
    QTableView *foundGrid() const { return m_foundGrid; }
    LinesModel *pending() const { return m_pending; }
    QLineEdit *customer() const { return m_customer; }
    QDateEdit *from() const { return m_from; }
    QDateEdit *to() const { return m_to; }

private:
    // The customer, salesperson and member number of the list, from its first line.
    QString m_khcode, m_jbr, m_hyNo;
    QLineEdit *m_xsNo, *m_customer, *m_pjcode, *m_pjname;
    QComboBox *m_warehouse;
    QDateEdit *m_from, *m_to;
    RowsModel *m_found;
    QTableView *m_foundGrid;
    LinesModel *m_pending;
    QTableView *m_lineGrid;
};
