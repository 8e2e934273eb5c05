/*
 * Declares the party picker and the settlement dialog, both switched between customers and
 * suppliers by one flag, and two subclasses that fix that flag: TCW_yskFrm for receivables and
 * TCW_yfkFrm for payables. Their public steps (refresh, choose, setParty, setPayment, settleAll,
 * settle, grid) can be driven directly, without the user, in the same order the buttons use them.
 */
#pragma once

#include "finance/partyledger.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableWidget;
class RowsModel;
class QTableView;

// 客户查询 / 供应商查询: parties that owe or are owed, filtered as the user types.
class PartyPicker : public QDialog
{
    Q_OBJECT
public:
    PartyPicker(bool customers, const QString &text, QWidget *parent = nullptr);
    void refresh();
    QString code() const { return m_code; }
    QString name() const { return m_name; }
    double total() const { return m_total; }
    int rowCount() const;
    void choose();

private:
    bool m_customers;
    QLineEdit *m_filter;
    RowsModel *m_model;
    QTableView *m_grid;
    QString m_code, m_name;
    double m_total = 0;
};

// 应收款结算 / 应付款结算
class SettlementDialog : public QDialog
{
    Q_OBJECT
public:
    SettlementDialog(bool customers, QWidget *parent = nullptr);

    // The party lookup; with a picker hook tests choose without the dialog.
    void lookUp();
    void setParty(const QString &code, const QString &name, double total);
    void setPayment(int row, double typed);
    void settleAll();
    void settle();
    QTableWidget *grid() const { return m_grid; }

private:
    void loadEntries();

    bool m_customers;
    const PartyLedger &m_ledger;
    QString m_code;
    // Row r of the grid always stands for m_entries[r]; loadEntries resizes the grid whenever it
    // replaces this list.
    QList<PartyLedger::Entry> m_entries;
    QLineEdit *m_party, *m_remark, *m_total, *m_when;
    QComboBox *m_invoice, *m_method;
    QTableWidget *m_grid;
};

class TCW_yskFrm : public SettlementDialog
{
    Q_OBJECT
public:
    explicit TCW_yskFrm(QWidget *parent = nullptr) : SettlementDialog(true, parent) {}
};

class TCW_yfkFrm : public SettlementDialog
{
    Q_OBJECT
public:
    explicit TCW_yfkFrm(QWidget *parent = nullptr) : SettlementDialog(false, parent) {}
};
