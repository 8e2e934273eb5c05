#pragma once

#include "inventory/stockmaintenance.h"
#include "widgets/listscreen.h"

#include <QDialog>

class NumberEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;

// 配件查询 (TKC_xzpjcxFrm): the rows of `query` (pjcode, pjname, parea, chexi, chexing); the one
// chosen by a double click or Enter, empty when none was.
QVariantMap pickPosition(const QPair<QString, QVariantList> &query, QWidget *parent);

// 价格修改: one position's selling prices.
class TKC_jgxgFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TKC_jgxgFrm(const QVariantMap &row, QWidget *parent = nullptr);
    void confirm();
    NumberEdit *price(const char *name) const;

private:
    QVariantMap m_row;
    QList<NumberEdit *> m_prices;
};

// 价格通调: a warehouse's selling prices by factors of cost or reference price.
class TKC_jgttFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TKC_jgttFrm(QWidget *parent = nullptr);
    void confirm();
    QComboBox *warehouse() const { return m_warehouse; }
    QComboBox *method() const { return m_method; }
    NumberEdit *factor(int i) const { return m_factors.at(i); }

private:
    void showMethod();
    QComboBox *m_warehouse, *m_series, *m_model, *m_method;
    QList<NumberEdit *> m_factors;
    QList<class QLabel *> m_labels;
};

// 库存维护: stock rows with their value; prices changed, empty positions removed.
class TKC_kcwhFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TKC_kcwhFrm(QWidget *parent = nullptr);
    void search();
    void changePrices();
    void reprice();
    void removeCurrent();
    QCheckBox *withZero() const { return m_withZero; }

private:
    QComboBox *m_warehouse, *m_series;
    QLineEdit *m_model, *m_pjcode, *m_pjname, *m_parea;
    QCheckBox *m_withZero;
};

// 库存报警: positions below their safety stock (not modal, one instance).
class TKC_kcbjFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TKC_kcbjFrm(QWidget *parent = nullptr);
};

// 库存盘点: a warehouse's stock rows with an empty 盘点数, printed as the 盘点表 or exported.
class TKC_kcpdFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TKC_kcpdFrm(QWidget *parent = nullptr);
    void search();
    void print();
    QComboBox *warehouse() const { return m_warehouse; }

private:
    QComboBox *m_warehouse, *m_series, *m_model;
};

// 库存修正: the counted quantity of one position, with a reason.
class TKC_ksxzFrm : public QDialog
{
    Q_OBJECT
public:
    TKC_ksxzFrm(const StockMaintenance::Correction &c, const QString &warehouse, const QString &pjname, QWidget *parent = nullptr);
    void confirm();
    NumberEdit *counted() const { return m_counted; }
    QLineEdit *reason() const { return m_reason; }

private:
    StockMaintenance::Correction m_correction;
    NumberEdit *m_counted;
    QLineEdit *m_reason;
};

// 库存修正及查询: corrections of a warehouse's positions, and the past ones.
class TKC_xzcxFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TKC_xzcxFrm(QWidget *parent = nullptr);
    void search();
    void lookUp();
    void correct();
    QComboBox *warehouse() const { return m_warehouse; }
    QLineEdit *code() const { return m_pjcode; }
    QLineEdit *origin() const { return m_parea; }

private:
    QComboBox *m_warehouse;
    QLineEdit *m_pjcode, *m_pjname, *m_parea;
    class QDateEdit *m_from, *m_to;
};
