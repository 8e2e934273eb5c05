#include "widgets/reportpage.h"

#include "core/connection.h"
#include "core/prompt.h"
#include "printing/basetemplates.h"
#include "printing/printing.h"
#include "printing/ui/documentprinter.h"
#include "core/rowsmodel.h"
#include "widgets/gridview.h"

#include <QAction>
#include <QBuffer>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QHorizontalBarSeries>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QSplitter>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

ReportPage::ReportPage(Setup setup, QWidget *parent) : ListScreen(setup.list, parent), m_setup(std::move(setup))
{
    GridView::colourTotals(model(), m_setup.totalKey);
    m_chart = new QChartView;
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumWidth(280);
    // The chart beside the grid, in a splitter.
    auto *split = new QSplitter;
    grid()->parentWidget()->layout()->replaceWidget(grid(), split);
    split->addWidget(grid());
    split->addWidget(m_chart);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({720, 480});

    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbprint", QStringLiteral("数据打印"), [this] { print(); });
    addTool("tbexport", QStringLiteral("数据导出"), [this] { exportCurrent(); });
    QAction *showChart = addTool("tbchart", QStringLiteral("图表"), [] {});
    showChart->setCheckable(true);
    showChart->setChecked(true);
    connect(showChart, &QAction::toggled, m_chart, &QWidget::setVisible);
    addCloseTool(QStringLiteral("退出查询"));
    connect(this, &ListScreen::refreshed, this, &ReportPage::redrawChart);
    redrawChart();
}

void ReportPage::redrawChart()
{
    // The figures' columns as wide as their content: a last column stretched while the page was
    // wider would push its figures out of sight beside the chart.
    grid()->resizeColumnsToContents();
    m_chartData = {};
    const RowsModel *m = model();
    struct Row
    {
        QString label;
        QList<double> values;
    };
    QList<Row> rows;
    QHash<QString, int> seen; // a category axis keeps one bar per name: each name made its own
    for (int r = 0; r < m->rowCount(); ++r) {
        if (GridView::isTotalRow(m->store(), r, m_setup.totalKey))
            continue;
        const QVariantMap v = m->rowValues(r);
        Row row;
        QStringList label;
        for (const QString &f : std::as_const(m_setup.labelFields))
            label << v.value(f).toString().trimmed();
        row.label = label.join(QLatin1Char(' ')).trimmed();
        if (row.label.isEmpty())
            row.label = QStringLiteral("（空）");
        if (const int n = ++seen[row.label]; n > 1)
            row.label += QStringLiteral(" (%1)").arg(n);
        for (const auto &[field, caption] : std::as_const(m_setup.bars))
            row.values << v.value(field).toDouble();
        rows << row;
    }
    // The count says how many rows the report has; "合计" is none of them.
    if (!definition().label.isEmpty())
        setStatus(Lists::statusText(definition(), int(rows.size())));
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.values.value(0) > b.values.value(0); });
    m_chartData.values = QList<QList<double>>(m_setup.bars.size());
    for (int i = 0; i < rows.size() && i < 15; ++i) {
        m_chartData.categories << rows.at(i).label;
        for (int b = 0; b < m_setup.bars.size(); ++b)
            m_chartData.values[b] << rows.at(i).values.value(b);
    }
    // "其他" stands beside the 15 only while it does not dwarf them (over three times the largest).
    double rest = 0;
    for (int i = 15; i < rows.size(); ++i)
        rest += rows.at(i).values.value(0);
    if (rows.size() > 15 && qAbs(rest) <= 3 * qAbs(rows.first().values.value(0))) {
        m_chartData.categories << QStringLiteral("其他");
        for (int b = 0; b < m_setup.bars.size(); ++b) {
            double rest = 0;
            for (int i = 15; i < rows.size(); ++i)
                rest += rows.at(i).values.value(b);
            m_chartData.values[b] << rest;
        }
    }

    QChart *old = m_chart->chart();
    m_chart->setChart(makeChart());
    delete old;
}

QChart *ReportPage::makeChart() const
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    if (!m_chartData.categories.isEmpty()) {
        // Bars lying down: each name reads whole, at the size of the text beside it, the largest
        // at the top (a horizontal axis counts its categories upwards).
        auto *series = new QHorizontalBarSeries;
        for (int b = 0; b < m_setup.bars.size(); ++b) {
            auto *set = new QBarSet(m_setup.bars.at(b).second);
            const QList<double> &values = m_chartData.values.at(b);
            for (auto v = values.crbegin(); v != values.crend(); ++v)
                *set << *v;
            series->append(set);
        }
        chart->addSeries(series);
        auto *names = new QBarCategoryAxis;
        QStringList upwards = m_chartData.categories;
        std::reverse(upwards.begin(), upwards.end());
        names->append(upwards);
        chart->addAxis(names, Qt::AlignLeft);
        series->attachAxis(names);
        auto *figures = new QValueAxis;
        chart->addAxis(figures, Qt::AlignBottom);
        series->attachAxis(figures);
        double low = 0, high = 0;
        for (const QList<double> &values : m_chartData.values)
            for (double v : values) {
                low = qMin(low, v);
                high = qMax(high, v);
            }
        if (low == high)
            figures->setRange(0, 1); // nothing but zeros: a range of its own, not an empty one
        else
            figures->applyNiceNumbers(); // round ticks (0, 2000, 4000 …)
        // Whole numbers once the bars run into the hundreds.
        figures->setLabelFormat(qMax(qAbs(figures->min()), qAbs(figures->max())) >= 100 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
        chart->legend()->setAlignment(Qt::AlignTop);
    } else {
        chart->legend()->hide();
    }
    return chart;
}

void ReportPage::print()
{
    // The grid's visible columns in their order, at about their width on screen; the last one
    // is stretched to the grid's edge there, so it counts with the width its contents need.
    QHeaderView *head = grid()->horizontalHeader();
    QList<Report::ListColumn> columns;
    int last = -1;
    for (int v = head->count() - 1; v >= 0 && last < 0; --v)
        if (!grid()->isColumnHidden(head->logicalIndex(v)))
            last = head->logicalIndex(v);
    for (int v = 0; v < head->count(); ++v) {
        const int c = head->logicalIndex(v);
        if (grid()->isColumnHidden(c))
            continue;
        const int pixels = c == last && head->stretchLastSection()
                               ? qMax(head->sectionSizeHint(c), static_cast<QAbstractItemView *>(grid())->sizeHintForColumn(c))
                               : grid()->columnWidth(c);
        columns << Printing::listColumn(model()->columns().at(c), qMax(14.0, pixels * 0.22));
    }
    const bool chart = m_chart->isVisible() && !m_chartData.categories.isEmpty();
    try {
        Printing::Job job = Printing::listJob(Connection::database(), m_setup.title, filterLine(), columns, *model(), chart);
        if (chart) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // Drawn again at about the shape of its place on the page (190 × 85 mm).
            QChartView wide(makeChart());
            wide.setRenderHint(QPainter::Antialiasing);
            wide.resize(1000, 450);
            wide.grab().save(&buffer, "PNG");
            job.options.pictures.insert(QStringLiteral("Chart"), png);
        }
        if (!DocumentPrinter::preview(m_setup.title, job.pages(), this).ok)
            Prompt::information(QStringLiteral("打印失败。"));
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("打印失败。"));
    }
}
