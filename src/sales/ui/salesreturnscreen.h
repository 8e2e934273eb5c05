#pragma once

#include "sales/sales.h"
#include "widgets/documentscreen.h"
#include "widgets/returnpanel.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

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

    RowsModel *found() const { return m_panel->found(); }
    QTableView *foundGrid() const { return m_panel->foundGrid(); }
    LinesModel *pending() const { return m_panel->pending(); }
    QLineEdit *customer() const { return m_customer; }
    QDateEdit *from() const { return m_from; }
    QDateEdit *to() const { return m_to; }

private:
    // What refuses the found row before a quantity is asked; the customer's total bought of the part.
    QString refusal(const QVariantMap &source, double *bought) const;
    void listEmptied();

    // The customer, salesperson and member number of the list, from its first line.
    QString m_khcode, m_jbr, m_hyNo;
    QLineEdit *m_xsNo, *m_customer, *m_pjcode, *m_pjname;
    QComboBox *m_warehouse;
    QDateEdit *m_from, *m_to;
    ReturnPanel *m_panel;
};
