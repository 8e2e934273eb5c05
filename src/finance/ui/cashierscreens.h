#pragma once

#include "finance/cashier.h"
#include "widgets/listscreen.h"

#include <QDialog>
#include <QHash>

class NumberEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class StaleNotice;

// 收银单: one waiting order paid.
class TCW_sydFrm : public QDialog
{
    Q_OBJECT
public:
    // `row`: the cashier list's row (wx_no, …); `card` the card typed or read in the list. The
    // order is read afresh; a member is asked first whether the repair is free, as that decides
    // what the card pays.
    TCW_sydFrm(const QVariantMap &row, const QString &card, QWidget *parent = nullptr);
    void received();
    void cash();
    CashierInput input() const;
    Payment payment() const;
    StaleNotice *staleNotice() const { return m_stale; }
    QLineEdit *field(const char *name) const { return m_fields.value(QString::fromLatin1(name)); }
    NumberEdit *receivedField() const { return m_received; }
    QComboBox *invoiceTypes() const { return m_invoice; }
    QComboBox *paymentMethods() const { return m_payment; }
    QLineEdit *agent() const { return m_agent; }

private:
    QString m_wxNo;
    std::optional<CashierOrder> m_order; // as read when the record opened
    bool m_free = false;
    QHash<QString, QLineEdit *> m_fields;
    NumberEdit *m_received;
    QComboBox *m_invoice, *m_payment;
    QLineEdit *m_agent;
    QLabel *m_busy;
    StaleNotice *m_stale;
};

// 维修收银: the orders waiting for the cashier; a member card can be read to find them.
class TCW_wxsyFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TCW_wxsyFrm(QWidget *parent = nullptr);
    void search();
    // 刷卡查询: the reader in half a second; Esc cancels.
    void armReader();
    void cancelReader();
    void readCard();
    // The card number as read or typed: searched when it has six characters; a single order
    // found opens its record.
    void takeCard(const QString &read);
    // The record of the current order; `card` the card read, else the one typed in the filter.
    void cashCurrent(const QString &card = {});
    void sendBack();
    QLineEdit *cardField() const { return m_card; }
    QPushButton *readerButton() const { return m_reader; }

private:
    QLineEdit *m_wxNo, *m_plate, *m_customer, *m_card;
    QPushButton *m_reader;
    QTimer *m_timer;
};

// 维修单结算查询: settled orders; 重新结算 undoes one.
class TCW_wxdjscxFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TCW_wxdjscxFrm(QWidget *parent = nullptr);
    void search();
    void resettle();

private:
    QLineEdit *m_wxNo, *m_plate, *m_customer;
    QCheckBox *m_open, *m_cleared, *m_byReception, *m_bySettlement;
    QDateEdit *m_receivedFrom, *m_receivedTo, *m_settledFrom, *m_settledTo;
};

// 维修收银查询: the cashier records.
class TCW_wxsycxFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TCW_wxsycxFrm(QWidget *parent = nullptr);
    void search();

private:
    QLineEdit *m_syNo, *m_wxNo, *m_customer;
    QDateEdit *m_from, *m_to;
};
