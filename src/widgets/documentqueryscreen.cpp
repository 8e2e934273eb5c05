/*
 * Puts a filter panel above ListScreen's list and turns the filters into a query on demand. The
 * constructor places the optional warehouse box, the text filters, the optional series and model
 * lists and the day range into a grid, then registers the tools. search reads every filter into
 * (column, text) pairs, a warehouse code and two days, stores a closure over Setup::query built
 * from them, and refreshes. viewCurrent passes the current row's values to Setup::view.
 */
#include "widgets/documentqueryscreen.h"

#include "core/prompt.h"
#include "widgets/formgrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

DocumentQueryScreen::DocumentQueryScreen(Setup setup, QWidget *parent) : ListScreen(setup.list, parent), m_setup(std::move(setup))
{
    auto *grid = new QGridLayout;
    int at = 0;
    // Each filter takes two grid columns, label then widget, six filters to a row. For example,
    // the seventh (at = 6) lands in row 1, columns 0 and 1.
    const auto place = [&](const QString &caption, QWidget *w) {
        grid->addWidget(new QLabel(caption), at / 6, (at % 6) * 2);
        grid->addWidget(w, at / 6, (at % 6) * 2 + 1);
        ++at;
    };
    if (!m_setup.warehouses.isEmpty()) {
        m_warehouse = new QComboBox;
        m_warehouse->setObjectName(QStringLiteral("cbck"));
        // The blank first item carries code 0, which search passes on as "any warehouse".
        m_warehouse->addItem(QString(), 0); // none chosen: every warehouse
        for (const auto &[code, name] : std::as_const(m_setup.warehouses))
            m_warehouse->addItem(name, code);
        place(QStringLiteral("仓库："), m_warehouse);
    }
    for (const TextFilter &f : std::as_const(m_setup.texts)) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(f.name));
        // Enter in a text filter runs the search.
        connect(e, &QLineEdit::returnPressed, this, &DocumentQueryScreen::search);
        m_texts << e;
        place(f.caption, e);
    }
    const auto list = [&](const char *name, const QString &caption, const QString &sql) {
        auto *c = new QComboBox;
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->addItem(QString());
        // A blank first item is selected, so index 0 means this filter is off. The choices come
        // from the given SQL.
        c->addItems(FormGrid::choices(sql));
        c->setCurrentIndex(0);
        place(caption, c);
        return c;
    };
    if (!m_setup.seriesColumn.isEmpty())
        m_series = list("cbchexi", QStringLiteral("车系："), QStringLiteral("SELECT chexi FROM brandtab ORDER BY id"));
    if (!m_setup.modelColumn.isEmpty())
        m_model = list("cbchexing", QStringLiteral("车型："), QStringLiteral("SELECT chexing FROM modeltab ORDER BY id"));
    // Both days are optional fields shown together as one range widget.
    m_from = FormGrid::optionalDayField("dtpfrom");
    m_to = FormGrid::optionalDayField("dtpto");
    place(QStringLiteral("起始日期："), FormGrid::dayRange(m_from, m_to));
    filters()->addLayout(grid);
    filters()->addStretch();

    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbview", QStringLiteral("单据查看"), [this] { viewCurrent(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出查询"));
    setActivate([this] { viewCurrent(); });
    setSignColours(m_setup.quantityField, m_setup.blueGreen);
    const QString format = m_setup.totalFormat;
    // The format is copied into the lambda. %1 takes the row count and %2 the total.
    setTotalStatus(m_setup.totalField, [format](int count, const QString &total) { return format.arg(count).arg(total); });
}

QLineEdit *DocumentQueryScreen::text(const char *name) const
{
    for (QLineEdit *e : m_texts)
        if (e->objectName() == QLatin1String(name))
            return e;
    return nullptr;
}

void DocumentQueryScreen::search()
{
    const QDate from = FormGrid::dayOf(m_from), to = FormGrid::dayOf(m_to);
    // Both days are required only when datesMissing is set; an invalid date means the field was
    // left empty.
    if (!m_setup.datesMissing.isEmpty() && (!from.isValid() || !to.isValid())) {
        Prompt::information(m_setup.datesMissing);
        return;
    }
    QList<QPair<QString, QString>> contains;
    // Pairs are matched by position: m_texts was filled in the order of m_setup.texts. Empty texts
    // are passed on as they are, and the query decides what they mean.
    for (int i = 0; i < m_texts.size(); ++i)
        contains << qMakePair(m_setup.texts.at(i).column, m_texts.at(i)->text().trimmed());
    if (m_series)
        contains << qMakePair(m_setup.seriesColumn, m_series->currentText().trimmed());
    if (m_model)
        contains << qMakePair(m_setup.modelColumn, m_model->currentText().trimmed());
    // The warehouse code is 0 without a box or when the blank item is chosen.
    const int kfcode = m_warehouse ? m_warehouse->currentData().toInt() : 0;
    const auto query = m_setup.query;
    // The filters are captured by value, so later refreshes reuse this search's filters, not the
    // widgets' current contents, until search runs again.
    setQuery([=] { return query(contains, kfcode, from, to); });
    refresh();
}

void DocumentQueryScreen::viewCurrent()
{
    // Nothing happens without a current row or a view function.
    if (currentRow() < 0 || !m_setup.view)
        return;
    m_setup.view(model()->rowValues(currentRow()), this);
}
