#pragma once

#include <QWidget>

class ListScreen;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QTabWidget;

// 配件出入库汇总: a warehouse's movements per part over days, and one part's movements.
class TKC_crhzFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TKC_crhzFrm(QWidget *parent = nullptr);
    // 查询汇总 of the page shown.
    void search();
    void searchSummary();
    void searchPart();
    void lookUp();
    void showOpening();
    ListScreen *summary() const { return m_summary; }
    ListScreen *part() const { return m_part; }
    QTabWidget *pages() const { return m_pages; }

private:
    QTabWidget *m_pages;
    ListScreen *m_summary, *m_part;
    QComboBox *m_warehouse, *m_partWarehouse;
    QDateEdit *m_from, *m_to;
    QCheckBox *m_range;
    QLineEdit *m_pjcode, *m_pjname, *m_parea;
};

// 配件滞销/畅销分析: parts received in one period and seldom (or often) issued in another.
class TKC_zcxcxFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TKC_zcxcxFrm(QWidget *parent = nullptr);
    void search();
    ListScreen *page(bool fast) const { return fast ? m_fast : m_slow; }
    QTabWidget *pages() const { return m_pages; }

private:
    struct Fields
    {
        QComboBox *warehouse;
        QDateEdit *inFrom, *inTo, *outFrom, *outTo;
        QLineEdit *count;
    };
    ListScreen *makePage(bool fast, Fields &f);
    QTabWidget *m_pages;
    ListScreen *m_slow, *m_fast;
    Fields m_slowFields, m_fastFields;
};
