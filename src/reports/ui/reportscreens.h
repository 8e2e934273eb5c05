#pragma once

#include "reports/outflow.h"

#include <functional>
#include "widgets/reportpage.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// 配件经营报表 (per customer) and 配件销售利润分析 (per part).
class OutflowPage : public ReportPage
{
    Q_OBJECT
public:
    enum class By { Customer, Part };
    OutflowPage(By by, QWidget *parent = nullptr);
    void search() override;
    QString filterLine() const override;
    // The filter as the page holds it; false with the message shown when it is incomplete.
    bool filter(Outflow::Filter *out) const;

private:
    By m_by;
    QComboBox *m_warehouse, *m_way, *m_series = nullptr, *m_model = nullptr;
    QDateEdit *m_from, *m_to;
    QLineEdit *m_customer, *m_part = nullptr;
};

class TBB_jybbFrm : public OutflowPage
{
    Q_OBJECT
public:
    explicit TBB_jybbFrm(QWidget *parent = nullptr) : OutflowPage(By::Customer, parent) {}
};

class TBB_xslrFrm : public OutflowPage
{
    Q_OBJECT
public:
    explicit TBB_xslrFrm(QWidget *parent = nullptr) : OutflowPage(By::Part, parent) {}
};


// A report over a day range: "请选择日期段。" without both days, then the query of the two days.
class DatedReport : public ReportPage
{
    Q_OBJECT
public:
    using Query = std::function<QPair<QString, QVariantList>(const QDate &, const QDate &)>;
    DatedReport(Setup setup, const QString &fromCaption, const QString &toCaption, Query query, QWidget *parent = nullptr);
    void search() override;
    QString filterLine() const override;
    QDate from() const;
    QDate to() const;
    QDateEdit *fromField() const { return m_from; }
    QDateEdit *toField() const { return m_to; }

private:
    Query m_query;
    QString m_fromCaption;
    QDateEdit *m_from, *m_to;
};

// 维修派单分类报表: settled and open orders by category, with the orders behind a category.
class TBB_wxflFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TBB_wxflFrm(QWidget *parent = nullptr);
    DatedReport *page(bool open) const { return open ? m_open : m_settled; }
    class QTabWidget *pages() const { return m_pages; }
    // 查看明细 of the current category on the tab shown.
    void showDetail();

private:
    class QTabWidget *m_pages;
    DatedReport *m_settled, *m_open;
};

// 维修工统计: mechanics' labour on settled orders; the items of the current mechanic below.
class TBB_wxgFrm : public DatedReport
{
    Q_OBJECT
public:
    explicit TBB_wxgFrm(QWidget *parent = nullptr);
    RowsModel *items() const { return m_items; }
    void showItems();
    void exportCurrent() override;

private:
    RowsModel *m_items;
    class QTableView *m_itemGrid;
};

// 配件业务员销售报表: sales per salesperson; 车系查看 / 车型查看 in 业务员查看 (TBB_ywyckFrm).
class TBB_ywyFrm : public DatedReport
{
    Q_OBJECT
public:
    explicit TBB_ywyFrm(QWidget *parent = nullptr);
    void showBreakdown(bool byModel);
    QComboBox *salesperson() const { return m_name; }

private:
    QComboBox *m_name;
};

// 配件汇总分析报表: by warehouse, and the current warehouse by series and by model.
class TBB_pjfxFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TBB_pjfxFrm(QWidget *parent = nullptr);
    DatedReport *page(int i) const { return m_pages.at(i); }
    class QTabWidget *tabs() const { return m_tabs; }
    void search();
    // A tab shown: the breakdowns follow the current warehouse row.
    void tabShown(int index);

private:
    class QTabWidget *m_tabs;
    QList<DatedReport *> m_pages;
};

namespace ReportsScreens {
void registerAll();
}
