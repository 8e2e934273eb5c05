#pragma once

#include "widgets/listscreen.h"

class QAction;
class QChart;
class QChartView;
class QSplitter;

// The shape of a report page: the list shape with the report's filters, "合计" in maroon, a bar
// chart beside the grid (the 15 largest rows by the first bar, then "其他"), and the tools
// 开始查询, 数据打印, 数据导出, 图表 and 退出查询.
class ReportPage : public ListScreen
{
    Q_OBJECT
public:
    struct Setup
    {
        ListDefinition list;
        QString title;                         // the page's caption, printed over the rows
        QString totalKey;                      // the column that reads "合计" on the total row
        QStringList labelFields;               // joined with " " as a bar's category
        QList<QPair<QString, QString>> bars;   // field, caption
    };
    struct ChartData
    {
        QStringList categories;
        QList<QList<double>> values; // one list per bar, in category order
    };

    ReportPage(Setup setup, QWidget *parent = nullptr);

    // 开始查询: the page's own checks and query.
    virtual void search() = 0;
    // The filters as printed under the caption ("仓库：总库  出库日期：…").
    virtual QString filterLine() const { return {}; }
    // 数据导出: the grid (a page with more than one grid exports the one in use).
    virtual void exportCurrent() { exportRows(); }

    const ChartData &chartData() const { return m_chartData; }
    QChartView *chart() const { return m_chart; }
    void print();

protected:
    void redrawChart();
    // A chart of the current figures (beside the grid, and again for the printed page).
    QChart *makeChart() const;

private:
    Setup m_setup;
    QChartView *m_chart;
    ChartData m_chartData;
};
