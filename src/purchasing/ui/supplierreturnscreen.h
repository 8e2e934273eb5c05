#pragma once

#include "purchasing/receipts.h"
#include "widgets/documentdialog.h"
#include "widgets/documentscreen.h"

#include <QDialog>

class LinesModel;
class NumberEdit;
class PartyBar;
class PartyCombo;
class QTableView;
class StockSearchPanel;

// 退库编辑: how much of a stock row goes back to the supplier, at what price.
class TJH_tkbjFrm : public QDialog
{
    Q_OBJECT
public:
    // `priceFixed`: the operator holds T11, the price stays the cost.
    TJH_tkbjFrm(const QVariantMap &stockRow, bool priceFixed, QWidget *parent = nullptr);
    NumberEdit *quantity() const { return m_qty; }
    NumberEdit *price() const { return m_price; }

private:
    NumberEdit *m_qty, *m_price;
};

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
    LinesModel *pending() const { return m_pending; }

private:
    PartyBar *m_supplierBar;
    PartyCombo *m_suppliers;
    StockSearchPanel *m_search;
    LinesModel *m_pending;
    QTableView *m_lineGrid;
};
