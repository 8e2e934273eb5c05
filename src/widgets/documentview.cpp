/*
 * Shows a stored document read-only: the constructor builds a heading, a header grid, one or two
 * RowsModel grids and a button row from Content, and keeps Content for later lookups. value
 * searches the header pairs, and print passes the dialog to Content::print.
 */
#include "widgets/documentview.h"

#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

DocumentView::DocumentView(Content content, QWidget *parent) : QDialog(parent), m_content(std::move(content))
{
    setWindowTitle(m_content.title);
    resize(960, 560);
    auto *heading = new QLabel(m_content.heading.isEmpty() ? m_content.title : m_content.heading);
    heading->setObjectName(QStringLiteral("labtitle"));
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);
    QList<QPair<QString, QWidget *>> fields;
    for (const auto &[caption, value] : std::as_const(m_content.header))
        fields << qMakePair(caption, static_cast<QWidget *>(FormGrid::readOnly(value, "edtvalue")));
    m_lines = new RowsModel(m_content.columns, this);
    m_lines->setRows(m_content.fields, m_content.rows);
    auto *grid = new QTableView;
    grid->setObjectName(QStringLiteral("DBGrid1"));
    GridView::setup(grid, m_lines);
    auto *status = new QLabel(m_content.status);
    status->setObjectName(QStringLiteral("labtotals"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(status, 1);
    // The print button exists only when a print function was supplied.
    if (m_content.print)
        connect(addButton(buttons, "btnprint", m_content.printCaption), &QPushButton::clicked, this, &DocumentView::print);
    connect(addButton(buttons, "btnclose", QStringLiteral("关闭")), &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(FormGrid::rows(fields, m_content.perRow));
    layout->addWidget(grid, 1);
    // The second grid appears only with moreColumns, below the first and above the buttons;
    // otherwise moreLines() stays null.
    if (!m_content.moreColumns.isEmpty()) {
        m_more = new RowsModel(m_content.moreColumns, this);
        m_more->setRows(m_content.moreFields, m_content.moreRows);
        auto *more = new QTableView;
        more->setObjectName(QStringLiteral("DBGrid2"));
        GridView::setup(more, m_more);
        layout->addWidget(more, 1);
    }
    layout->addLayout(buttons);
}

QString DocumentView::value(const QString &caption) const
{
    // The first matching caption wins, and an unknown caption gives an empty string.
    for (const auto &[c, v] : m_content.header)
        if (c == caption)
            return v;
    return {};
}

void DocumentView::print()
{
    if (m_content.print)
        m_content.print(this);
}
