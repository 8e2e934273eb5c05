#pragma once

#include "purchasing/purchaseorders.h"
#include "widgets/documentdialog.h"
#include "widgets/documentscreen.h"
#include "widgets/saveddocumentsscreen.h"

#include <QDialog>

class LinesModel;
class NumberEdit;
class PartyCombo;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;
class RowsModel;

// 采购配件编辑: quantity and price of one part to order.
class TJH_cgbjFrm : public QDialog
{
    Q_OBJECT
public:
    TJH_cgbjFrm(const QVariantMap &part, QWidget *parent = nullptr);
    PurchaseLine line() const;
    NumberEdit *quantity() const { return m_qty; }
    NumberEdit *price() const { return m_price; }

private:
    QVariantMap m_part;
    QHash<QString, QLineEdit *> m_fields;
    NumberEdit *m_qty, *m_price;
};

// 采购单: the order's supplier, purchaser and lines, saved (new or reopened) and printed.
class TJH_cgdFrm : public DocumentDialog
{
    Q_OBJECT
public:
    TJH_cgdFrm(const PurchaseHeader &header, const QList<PurchaseLine> &lines, QWidget *parent = nullptr);
    PartyCombo *suppliers() const { return m_suppliers; }

protected:
    Completion complete() override;
    PrintJob printJob() override;
    QString invoiceTypeChosen(double) override;
    QString check() override;

private:
    PurchaseHeader m_header;
    PartyCombo *m_suppliers;
};

// 配件采购: parts proposed for ordering, collected into a 采购单.
class TJH_cgFrm : public DocumentScreen
{
    Q_OBJECT
public:
    explicit TJH_cgFrm(QWidget *parent = nullptr);
    bool holdsUnsavedWork() const override;
    void reset();
    void search();
    void openLine();
    void editLine(const QVariantMap &part);
    void addLine(const PurchaseLine &line);
    // 新增配件: a new part of the catalog, straight into the line editor.
    void addPart();
    void removeLine();
    void openSaved();
    void load(const QString &cgNo);
    void showHistory();
    void completeOrder();
    RowsModel *found() const { return m_found; }
    QTableView *foundGrid() const { return m_foundGrid; }
    LinesModel *pending() const { return m_pending; }
    QComboBox *warehouse() const { return m_warehouse; }
    QCheckBox *anyWarehouse() const { return m_anyWarehouse; }
    QString reopened() const { return m_header.cgNo; }

private:
    PurchaseHeader m_header;
    QComboBox *m_warehouse, *m_series, *m_model;
    QCheckBox *m_anyWarehouse, *m_inUse;
    QLineEdit *m_text;
    QDateEdit *m_from, *m_to;
    RowsModel *m_found;
    QTableView *m_foundGrid;
    LinesModel *m_pending;
    QTableView *m_lineGrid;
};

// 采购单查询: find, preview and print, delete one's own, export.
class TJH_cgcxFrm : public SavedDocumentsScreen
{
    Q_OBJECT
public:
    explicit TJH_cgcxFrm(QWidget *parent = nullptr);
};
