#pragma once

#include "reports/outflow.h"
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

namespace ReportsScreens {
void registerAll();
}
