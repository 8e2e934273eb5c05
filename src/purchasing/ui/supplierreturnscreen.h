#pragma once

#include "purchasing/receipts.h"
#include "widgets/documentdialog.h"
#include "widgets/documentscreen.h"
#include "widgets/returnpanel.h"

class PartyBar;
class PartyCombo;
class StockSearchPanel;

// 退库单
class TJH_tkdFrm : public DocumentDialog
{
    Q_OBJECT
public:
    TJH_tkdFrm(const ReceiptHeader &header, const QList<SupplierReturnLine> &lines, const QString &warehouse, QWidget *parent = nullptr);

protected:
    Completion complete() override;
    PrintJob printJob() override;
    QString invoiceTypeChosen(double rate) override;

private:
    ReceiptHeader m_header;
    QString m_warehouse;
};

// 配件退库: stock rows of one warehouse back to a supplier.
class TJH_tkFrm : public DocumentScreen
{
    Q_OBJECT
public:
    explicit TJH_tkFrm(QWidget *parent = nullptr);
    bool holdsUnsavedWork() const override;
    void reset();
    void openLine();
    // A line for the found row as the line editor would add it; the message when refused.
    QString addLine(int foundRow, double quantity, double price);
    void removeLine();
    void completeReturn();
    PartyCombo *suppliers() const { return m_suppliers; }
    StockSearchPanel *search() const { return m_search; }
    LinesModel *pending() const { return m_panel->pending(); }

private:
    PartyBar *m_supplierBar;
    PartyCombo *m_suppliers;
    StockSearchPanel *m_search;
    ReturnPanel *m_panel;
};
