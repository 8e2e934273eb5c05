#pragma once

#include "sales/requisitions.h"
#include "widgets/documentdialog.h"
#include "widgets/returnpanel.h"

#include <QDate>
#include <QDialog>
#include <QHash>

#include <functional>

class LinesModel;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class RowsModel;
class StockSearchPanel;

// The repair order a requisition or return is made for, as the ledger hands it over.
struct WorkshopOrder
{
    QString wxNo, khmc, khcode, cpcode, vincode, wxDate;
};

// 维修单列表 of the requisition: the orders in repair whose number contains the text.
class TGX_wxlbFrm : public QDialog
{
    Q_OBJECT
public:
    TGX_wxlbFrm(const QString &wxNo, QWidget *parent = nullptr);
    void choose();
    WorkshopOrder chosen() const { return m_chosen; }
    RowsModel *list() const { return m_model; }

private:
    RowsModel *m_model;
    QTableView *m_grid;
    WorkshopOrder m_chosen;
};

// 领 料 单 and 退 料 单: the requisition or return of the lines for one order.
class TXH_lldFrm : public DocumentDialog
{
    Q_OBJECT
public:
    enum class Kind { Requisition, Return };
    TXH_lldFrm(Kind kind, const WorkshopOrder &order, const QList<RequisitionLine> &lines, QWidget *parent = nullptr);
    // Shows the document; `completed` runs once it is stored. True when it was.
    static bool run(Kind kind, const WorkshopOrder &order, const QList<RequisitionLine> &lines,
                    const std::function<void()> &completed, QWidget *parent);
    // The order picker (requisitions only).
    void pickOrder();
    QString wxNo() const;

protected:
    Completion complete() override;
    PrintJob printJob() override;
    QString check() override;
    QString invoiceTypeChosen(double) override;

private:
    Kind m_kind;
    WorkshopOrder m_order;
};

// 维修领料: parts from stock onto one repair order.
class TXH_pjllFrm : public QDialog
{
    Q_OBJECT
public:
    // `completed` runs once a requisition is stored (the ledger shows the order's parts again).
    TXH_pjllFrm(const WorkshopOrder &order, std::function<void()> completed = {}, QWidget *parent = nullptr);

    void reset();
    void openLine();
    // Adds a line as the line dialog would; the message when refused.
    QString addLine(int foundRow, double quantity, double price);
    void removeLine();
    void completeRequisition();
    void showHistory();
    // 索赔领料: the claim price column and proposal in place of the requisition price.
    void showClaim();

    StockSearchPanel *stock() const { return m_search; }
    LinesModel *pending() const { return m_pending; }
    QCheckBox *claim() const { return m_claim; }

private:
    WorkshopOrder m_order;
    std::function<void()> m_completed;
    StockSearchPanel *m_search;
    QCheckBox *m_claim;
    QLabel *m_note;
    LinesModel *m_pending;
    QTableView *m_lineGrid;
};

// 维修退料: unused parts of one repair order back into stock.
class TXH_pjtlFrm : public QDialog
{
    Q_OBJECT
public:
    TXH_pjtlFrm(const WorkshopOrder &order, std::function<void()> completed = {}, QWidget *parent = nullptr);

    void search();
    void openLine();
    // Adds a return line for the found row as the line dialog would; the message when refused.
    QString addLine(int foundRow, double quantity, double price);
    void removeLine();
    void cancelAll();
    void completeReturn();

    RowsModel *found() const { return m_panel->found(); }
    QTableView *foundGrid() const { return m_panel->foundGrid(); }
    LinesModel *pending() const { return m_panel->pending(); }
    QLineEdit *orderField() const { return m_wxNo; }

private:
    void listEmptied();

    WorkshopOrder m_order;
    std::function<void()> m_completed;
    QLineEdit *m_llNo, *m_pjcode, *m_pjname, *m_wxNo, *m_khmc;
    QDateEdit *m_from, *m_to;
    ReturnPanel *m_panel;
};
