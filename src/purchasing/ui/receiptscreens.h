#pragma once

#include "purchasing/inboundimport.h"

#include "widgets/documentdialog.h"
#include "widgets/documentscreen.h"
#include "purchasing/receipts.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QTableView;
class NumberEdit;
class PartyBar;
class PartyCombo;
class RowsModel;
class StockSearchPanel;

// 入库配件编辑: one line for the chosen part.
class TJH_pjxzFrm : public QDialog
{
    Q_OBJECT
public:
    TJH_pjxzFrm(const QVariantMap &part, int kfcode, const QString &warehouse, const QList<ReceiptLine> &pending,
                QWidget *parent = nullptr);
    ReceiptLine line() const { return m_line; }
    void propose();
    void confirm();
    NumberEdit *quantity() const { return m_qty; }
    NumberEdit *price() const { return m_price; }

private:
    ReceiptLine m_line;
    QList<ReceiptLine> m_pending;
    QList<WarehouseBand> m_bands;
    Receipts::StockRow m_stock;
    int m_rule = 0;
    NumberEdit *m_qty, *m_price, *m_pf, *m_xs, *m_ll, *m_dl;
};

// 价格调整: selling prices of the pending lines by factors of their unit price.
class TJH_rkjgtzFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TJH_rkjgtzFrm(QWidget *parent = nullptr);
    Receipts::PriceAdjustment adjustment() const { return m_adjustment; }
    void confirm();

private:
    Receipts::PriceAdjustment m_adjustment;
    NumberEdit *m_low, *m_high, *m_retail, *m_wholesale, *m_agent;
    class QCheckBox *m_useRetail, *m_useWholesale, *m_useAgent;
};

// 入库单: completes the receipt.
class TJH_rkdFrm : public DocumentDialog
{
    Q_OBJECT
public:
    TJH_rkdFrm(const ReceiptHeader &header, const QList<ReceiptLine> &lines, const QString &warehouse, QWidget *parent = nullptr);
    void adjustPrices();
    QList<ReceiptLine> receiptLines() const;
    // The reference panel "当前库存价格参考" for the current line.
    void showReference();

protected:
    Completion complete() override;
    PrintJob printJob() override;
    QString invoiceTypeChosen(double rate) override;

private:
    void lineEdited(int row, const QString &field);
    void setLines(const QList<ReceiptLine> &lines);

    ReceiptHeader m_header;
    QString m_warehouse;
    QList<WarehouseBand> m_bands;
    int m_rule = 0;
    QHash<QString, QLabel *> m_reference;
};

// 单据打开: a held receipt of this operator to change, or a purchase order to receive.
class TJH_djdkFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TJH_djdkFrm(QWidget *parent = nullptr);
    // The chosen held receipt's number, empty when none was taken.
    QString heldReceipt() const { return m_chosen; }
    // The purchase order chosen on 由采购单打开, empty when none.
    QString order() const { return m_order; }
    void take();
    void takeOrder();
    void refreshOrders();
    RowsModel *orders() const { return m_orders; }

private:
    RowsModel *m_held, *m_orders;
    QTableView *m_heldGrid, *m_orderGrid;
    class QLineEdit *m_supplier;
    class QDateEdit *m_from, *m_to;
    QString m_chosen, m_order;
};

// 配件入库
class TJH_rkFrm : public DocumentScreen
{
    Q_OBJECT
public:
    explicit TJH_rkFrm(QWidget *parent = nullptr);
    bool holdsUnsavedWork() const override;

    void openLine();
    void addPart();
    void removeLine();
    void completeReceipt();
    void openDocument();
    // Loads a held receipt for change (mode XG).
    void loadHeld(const QString &rkNo);
    // What is still to come of a purchase order, as a new receipt (mode CG).
    void takeOrder(const QString &cgNo);
    void reset();
    // 数据导入: the lines of a spreadsheet file, once their parts are in the catalog.
    void importLines();
    // The imported lines join the pending ones (same code and origin: quantities summed, the
    // first price kept), priced from the warehouse's bands.
    void takeImported(const QList<InboundImport::Line> &imported);
    LinesModel *pending() const { return m_pending; }
    PartyCombo *suppliers() const { return m_suppliers; }
    StockSearchPanel *search() const { return m_search; }

private:
    void reprice();
    void editLine(const QVariantMap &part);
    QList<ReceiptLine> lines() const;
    void setLines(const QList<ReceiptLine> &lines);

    ReceiptHeader m_header;
    PartyBar *m_supplierBar;
    PartyCombo *m_suppliers;
    StockSearchPanel *m_search;
    QTableView *m_lineGrid;
    LinesModel *m_pending;
};
