#pragma once

#include "sales/quotations.h"
#include "widgets/documentdialog.h"
#include "widgets/documentscreen.h"
#include "widgets/saveddocumentsscreen.h"

#include <QDialog>

class LinesModel;
class PartyCombo;
class QDateEdit;
class QLineEdit;
class QTableView;
class RowsModel;
class StockSearchPanel;

// 报价单: the quotation's customer, invoice type and lines, saved (new or reopened) and printed.
class TXH_bjdFrm : public DocumentDialog
{
    Q_OBJECT
public:
    TXH_bjdFrm(const QuotationHeader &header, const QList<QuotationLine> &lines, QWidget *parent = nullptr);
    PartyCombo *customers() const { return m_customers; }

protected:
    Completion complete() override;
    PrintJob printJob() override;
    QString invoiceTypeChosen(double rate) override;

private:
    QuotationHeader m_header;
    PartyCombo *m_customers = nullptr;
};

// 配件报价: stock parts quoted to a customer.
class TXH_bjFrm : public DocumentScreen
{
    Q_OBJECT
public:
    explicit TXH_bjFrm(QWidget *parent = nullptr);
    bool holdsUnsavedWork() const override;
    void reset();
    void openLine();
    QString addLine(int foundRow, double quantity, double price);
    void removeLine();
    void openSaved();
    // Loads one's own saved quotation (reopened mode).
    void load(const QString &bjNo);
    void completeQuotation();
    StockSearchPanel *stock() const { return m_search; }
    LinesModel *pending() const { return m_pending; }
    QString reopened() const { return m_header.bjNo; }

private:
    QuotationHeader m_header; // a reopened quotation's; empty in new mode
    StockSearchPanel *m_search;
    LinesModel *m_pending;
    QTableView *m_lineGrid;
};

// 报价单查询: find, preview and print, delete one's own, export.
class TXH_bjdcxFrm : public SavedDocumentsScreen
{
    Q_OBJECT
public:
    explicit TXH_bjdcxFrm(QWidget *parent = nullptr);
};
