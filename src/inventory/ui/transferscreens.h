#pragma once

#include "inventory/transfers.h"
#include "widgets/documentdialog.h"
#include "widgets/documentscreen.h"
#include "widgets/listscreen.h"

#include <QDialog>

class LinesModel;
class NumberEdit;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class RowsModel;
class StockSearchPanel;

// 调拨编辑: quantity, transfer price and the prices the part takes in the target warehouse.
class TKC_dbbjFrm : public QDialog
{
    Q_OBJECT
public:
    TKC_dbbjFrm(const QVariantMap &stockRow, const QString &warehouse, QWidget *parent = nullptr);
    NumberEdit *field(const char *name) const;

private:
    QList<NumberEdit *> m_fields;
};

// 调拨单: the pending lines saved as one transfer awaiting execution.
class TKC_dbdFrm : public DocumentDialog
{
    Q_OBJECT
public:
    TKC_dbdFrm(const QString &source, const QList<TransferLine> &lines, QWidget *parent = nullptr);

protected:
    Completion complete() override;
    PrintJob printJob() override;
    QString check() override;
    QString invoiceTypeChosen(double) override;

private:
    int target() const;
    QList<QPair<int, QString>> m_warehouses;
};

// 配件调拨: parts picked from one source warehouse into the pending transfer.
class TKC_dbFrm : public DocumentScreen
{
    Q_OBJECT
public:
    explicit TKC_dbFrm(QWidget *parent = nullptr);
    bool holdsUnsavedWork() const override;

    void reset();
    void openLine();
    // Adds a line for the found row as the line editor would; the message when refused.
    QString addLine(int foundRow, const TransferLine &entered);
    void removeLine();
    void completeTransfer();
    void showHistory();
    StockSearchPanel *stock() const { return m_search; }
    LinesModel *pending() const { return m_pending; }

private:
    StockSearchPanel *m_search;
    LinesModel *m_pending;
    QTableView *m_lineGrid;
};

// 执行调拨: the documents awaiting execution; quantities corrected, the stock moved.
class TKC_dbqrFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TKC_dbqrFrm(QWidget *parent = nullptr);
    void reload();
    void showDocument(int row);
    // 信息修改: the quantity column editable until the grid is left, then saved.
    void beginChange();
    bool saveChanges();
    void execute();
    RowsModel *documents() const { return m_documents; }
    LinesModel *lines() const { return m_lines; }
    QString current() const { return m_dbNo; }

private:
    RowsModel *m_documents;
    QTableView *m_documentGrid, *m_lineGrid;
    LinesModel *m_lines;
    QLabel *m_from, *m_to, *m_total;
    QString m_dbNo;
    QHash<qlonglong, double> m_loadedQty; // each line's quantity as loaded
    bool m_changing = false;
};

// 调拨查询: transfer lines out of a warehouse, each document viewable and printable.
class TKC_dbcxFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TKC_dbcxFrm(QWidget *parent = nullptr);
    void search();
    void viewCurrent();
    QComboBox *source() const { return m_from; }
    QComboBox *target() const { return m_to; }

private:
    QComboBox *m_from, *m_to;
    QList<QPair<QLineEdit *, QString>> m_texts;
    QDateEdit *m_fromDay, *m_toDay;
};

// The view 调拨单 of one stored transfer, with 打印.
void showTransfer(const QString &dbNo, QWidget *parent);
