#pragma once

#include "inventory/ui/stocksearchpanel.h"
#include "masterdata/ui/partycombo.h"
#include "sales/sales.h"
#include "widgets/documentdialog.h"
#include "widgets/documentscreen.h"

#include <QDialog>

#include <optional>
#include <QWidget>

class NumberEdit;
class QLineEdit;
class QTableView;

// The line dialog's captions: the sale's; the requisition names them its own way.
struct LineCaptions
{
    QString title = QStringLiteral("销售编辑");
    QString quantity = QStringLiteral("销售数量：");
    QString price = QStringLiteral("销售单价：");
    QString last = QStringLiteral("此客户最近销售价格参考：");
};

// 销售编辑: quantity and price of one stock row.
class TXH_xsbjFrm : public QDialog
{
    Q_OBJECT
public:
    TXH_xsbjFrm(const QVariantMap &stockRow, const QString &warehouse, double proposedPrice, double lastPrice,
                QWidget *parent = nullptr, const LineCaptions &captions = LineCaptions());
    NumberEdit *quantity() const { return m_qty; }
    NumberEdit *price() const { return m_price; }
    double stock() const { return m_stock; }

private:
    NumberEdit *m_qty, *m_price;
    double m_stock = 0;
};

// 销售单
class TXH_xsdFrm : public DocumentDialog
{
    Q_OBJECT
public:
    // A return ("退 货 单") carries the member number of the sale it takes back.
    struct Return
    {
        QString hyNo;
    };
    TXH_xsdFrm(const SaleHeader &header, const QList<SaleLine> &lines, QWidget *parent = nullptr,
               std::optional<Return> isReturn = std::nullopt);
    QList<SaleLine> saleLines() const;

protected:
    Completion complete() override;
    PrintJob printJob() override;
    QString invoiceTypeChosen(double rate) override;

private:
    SaleHeader m_header;
    std::optional<Return> m_return;
};

// 配件基本信息: the part with its inbound and outbound history.
class TXH_pjxxFrm : public QDialog
{
    Q_OBJECT
public:
    TXH_pjxxFrm(const QString &pjcode, const QString &parea, QWidget *parent = nullptr);
    bool hasHistory() const;
    // The history of a stock row's part, when it has any.
    static void showFor(const QVariantMap &stockRow, QWidget *parent);
    void filterOutbound();

private:
    QString m_pjcode, m_parea;
    QLineEdit *m_customer;
    RowsModel *m_in, *m_out;
};

// 配件销售
class TXH_pjxsFrm : public DocumentScreen
{
    Q_OBJECT
public:
    explicit TXH_pjxsFrm(QWidget *parent = nullptr);
    bool holdsUnsavedWork() const override;

    void search();
    void openLine();
    void removeLine();
    void completeSale();
    void showHistory();
    void reset();
    PartyCombo *customers() const { return m_customers; }
    LinesModel *pending() const { return m_pending; }
    RowsModel *found() const;
    StockSearchPanel *stock() const { return m_search; }
    // Adds a line as the line dialog would; the message when refused.
    QString addLine(int foundRow, double quantity, double price);

private:
    QList<SaleLine> lines() const;
    void setLines(const QList<SaleLine> &lines);

    PartyBar *m_customerBar;
    PartyCombo *m_customers;
    StockSearchPanel *m_search;
    QTableView *m_lineGrid;
    LinesModel *m_pending;
};
