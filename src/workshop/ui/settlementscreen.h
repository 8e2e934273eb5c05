#pragma once

#include "workshop/settlement.h"

#include <QDialog>
#include <QHash>

#include <functional>

class LinesModel;
class NumberEdit;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class StaleNotice;

// 配件编辑: a part typed onto the bill; it never touches stock.
class TWX_jsxzpjFrm : public QDialog
{
    Q_OBJECT
public:
    TWX_jsxzpjFrm(const QList<SettlementPart> &listed, QWidget *parent = nullptr);
    void confirm();
    SettlementPart part() const;
    QLineEdit *field(const char *name) const { return m_fields.value(QString::fromLatin1(name)); }
    NumberEdit *quantity() const { return m_qty; }
    NumberEdit *price() const { return m_price; }

private:
    QList<SettlementPart> m_listed;
    QHash<QString, QLineEdit *> m_fields;
    NumberEdit *m_qty, *m_price;
};

// 维修结算单: the bill of the ledger's current order, collected ("收款") or passed to the cashier
// ("收银"); in view mode (维修单查看) a settled order as stored, which it can print.
class TWX_jsdFrm : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Settle, View };
    // `changed` runs after every stored change (the ledger re-runs its query).
    TWX_jsdFrm(Mode mode, const QString &wxNo, std::function<void()> changed = {}, QWidget *parent = nullptr);

    // The order read afresh: items, parts netted, the bill.
    void load();
    // The bill from the fields and lines on screen.
    void recalc();
    void collect();
    void toCashier();
    void rework();
    void addPart();
    void removePart();
    void print(bool preview = false);
    void keepRemark(bool fixed);

    SettlementInput input() const;
    NumberEdit *fee(const char *name) const { return m_fees.value(QString::fromLatin1(name)); }
    LinesModel *items() const { return m_items; }
    LinesModel *parts() const { return m_parts; }
    QPlainTextEdit *remark() const { return m_remark; }
    bool completed() const { return m_completed; }
    StaleNotice *staleNotice() const { return m_stale; }

private:
    void showBill(const SettlementBill &b);
    // The order's charges, parts and items as stored.
    void showStored(const QSqlDatabase &db);
    void settledNow();
    // After a refused settlement: what the other workstation left, when it moved the order.
    void reloadIfMoved(const Outcome &o);
    void fixRemark(bool fixed);

    Mode m_mode;
    QString m_wxNo;
    std::function<void()> m_changed;
    QHash<QString, QLineEdit *> m_header;
    QHash<QString, NumberEdit *> m_fees;
    QComboBox *m_reason;
    QPlainTextEdit *m_remark;
    QCheckBox *m_keep;
    LinesModel *m_items, *m_parts;
    QTableView *m_itemGrid, *m_partGrid;
    QPushButton *m_addPart, *m_removePart;
    QAction *m_collect, *m_cashier, *m_rework, *m_cancel, *m_preview, *m_print;
    SettlementInput m_loaded; // the order as loaded: revision, items, netted parts
    StaleNotice *m_stale = nullptr;
    double m_rate = 0;
    bool m_completed = false;
};
