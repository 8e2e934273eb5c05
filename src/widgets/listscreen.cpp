/*
 * Builds a list page around a RowsModel shown in a QTableView, with a toolbar, a filter row and a
 * status label stacked in one vertical layout. Tools are named actions wired to callbacks;
 * addRecordTools adds the master-data set and makes Enter or a double click open the current row
 * for modifying. refresh runs the query through BusyLoad, restores the selection, writes the
 * status line and emits refreshed. After setLive, a ChangeWatch change reloads a visible screen at
 * once, or marks a hidden one stale so showEvent reloads it, keeping the current row by key and
 * the scroll position.
 */
#include "widgets/listscreen.h"

#include "core/prompt.h"

#include "core/money.h"

#include "widgets/busyload.h"

#include "core/changewatch.h"
#include "core/connection.h"
#include "widgets/exportrunner.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

ListScreen::ListScreen(ListDefinition definition, QWidget *parent)
    : QWidget(parent), m_definition(std::move(definition))
{
    m_model = new RowsModel(m_definition.columns, this);
    m_tools = new QToolBar;
    m_tools->setObjectName(QStringLiteral("ToolBar1"));
    m_tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filters = new QHBoxLayout;
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    GridView::setup(m_grid, m_model);
    // Enter activates only when the grid has rows; the double-click handler below has no such
    // check.
    onEnter(m_grid, [this] {
        if (m_activate && hasRows())
            m_activate();
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_activate)
            m_activate();
    });
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));

    // putStatusAbove and addPanel insert relative to the grid and the status label, so they depend
    // on this order.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(4, 2, 4, 2);
    m_layout->addWidget(m_tools);
    m_layout->addLayout(m_filters);
    m_layout->addWidget(m_grid, 1);
    m_layout->addWidget(m_status);
}

void ListScreen::setTotalStatus(const QString &field, std::function<QString(int, const QString &)> text)
{
    m_totalField = field;
    m_totalText = std::move(text);
}

void ListScreen::setSignColours(const QString &quantityField, bool blueGreen)
{
    GridView::colourBySign(m_model, quantityField, blueGreen);
}

void ListScreen::putStatusAbove()
{
    m_layout->removeWidget(m_status);
    // Removing first and then inserting at the grid's index puts the label directly above the
    // grid.
    m_layout->insertWidget(m_layout->indexOf(m_grid), m_status);
}

// The panel goes just before wherever the status label sits at the time of the call.
void ListScreen::addPanel(QWidget *panel) { m_layout->insertWidget(m_layout->indexOf(m_status), panel); }

QAction *ListScreen::addTool(const char *name, const QString &caption, std::function<void()> action)
{
    QAction *a = m_tools->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    // The callback is moved into the lambda, so the action keeps its own callable for as long as
    // the connection lives.
    connect(a, &QAction::triggered, this, [action = std::move(action)] { action(); });
    return a;
}

void ListScreen::addRefreshTool()
{
    addTool("tbrefresh", QStringLiteral("刷新"), [this] { refresh(); })->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
}

void ListScreen::addExportTool(const QString &caption)
{
    addTool("tbexport", caption, [this] { exportRows(); })->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
}

void ListScreen::addCloseTool(const QString &caption)
{
    addTool("tbexit", caption, [this] { close(); })->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
}

void ListScreen::addRecordTools(std::function<void(int)> open, std::function<void()> remove, std::function<void()> import)
{
    addTool("tbquery", QStringLiteral("查询"), [this] { refresh(); });
    // The integer tells open the mode: 0 add, 1 modify, 2 view.
    addTool("tbadd", QStringLiteral("新增"), [open] { open(0); });
    addTool("tbedit", QStringLiteral("修改"), [open] { open(1); });
    addTool("tbview", QStringLiteral("详情"), [open] { open(2); });
    addTool("tbdel", QStringLiteral("删除"), std::move(remove));
    addRefreshTool();
    addExportTool();
    QAction *importTool = addTool("tbimport", QStringLiteral("导入"), [import] {
        if (import)
            import();
    });
    // Without an import callback the tool is still shown but disabled, and the lambda also checks
    // for it.
    importTool->setEnabled(bool(import));
    addCloseTool();
    setActivate([open] { open(1); });
}

void ListScreen::refresh()
{
    // The row number is kept so the selection returns to the same position, clamped to the new
    // count; e.g. row 7 of a list now holding 5 rows selects row 4.
    const int keep = currentRow();
    bool failed = false;
    try {
        // A query set through setQuery replaces the definition's SQL; the definition's own query
        // runs with no parameters.
        const auto [sql, params] = m_query ? m_query() : qMakePair(m_definition.sql, QVariantList());
        setStatus(QStringLiteral("正在查询……")); // while the first screen stands and the rest is read
        BusyLoad::run(m_model, m_grid, Connection::database(), sql, params);
    } catch (const SqlError &) {
        // A query error empties the model, so old rows are not left showing as if they were
        // current.
        m_model->clear();
        failed = true;
    }
    if (m_model->rowCount() > 0)
        m_grid->selectRow(qBound(0, keep, m_model->rowCount() - 1));
    if (m_totalText) {
        double total = 0;
        const RowStore &store = m_model->store();
        const int column = store.fieldIndex(m_totalField);
        // A total field the store does not know (index below 0) leaves the total at 0 without
        // scanning any rows.
        for (int r = 0; column >= 0 && r < store.rowCount(); ++r)
            total += store.value(r, column).toDouble();
        // After a failure the status reads as zero rows with total "0" rather than summing the
        // emptied model.
        setStatus(failed ? m_totalText(0, QStringLiteral("0")) : m_totalText(m_model->rowCount(), Money::text(total)));
    } else {
        setStatus(Lists::statusText(m_definition, m_model->rowCount()));
    }
    // A failure is said as such, not shown as "nothing found" (a live refresh tries again later).
    if (failed && !m_quiet) {
        if (m_failureText.isEmpty())
            Prompt::information(QStringLiteral("查询失败。"));
        else
            Prompt::error(m_failureText);
    }
    // refreshed fires after a caught query error as well as after success.
    Q_EMIT refreshed();
}

void ListScreen::setLive(const QString &key)
{
    m_liveKey = key;
    connect(ChangeWatch::instance(), &ChangeWatch::changed, this, [this] {
        if (isVisible())
            refreshKeepingRow();
        else
            m_stale = true;
    });
}

void ListScreen::refreshKeepingRow()
{
    m_stale = false;
    // The key of the current row is read before reloading, since refresh replaces the model's
    // rows.
    const QVariant key = currentRow() >= 0 ? current(m_liveKey) : QVariant();
    const int scrolled = m_grid->verticalScrollBar()->value();
    // m_quiet holds back the failure prompt for this one refresh and is reset straight after it.
    m_quiet = true;
    refresh();
    m_quiet = false;
    if (key.isValid())
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (m_model->value(r, m_liveKey) == key) {
                // The row is selected again only when it moved, as refresh has already selected by
                // position.
                if (r != currentRow())
                    m_grid->selectRow(r);
                break;
            }
    // The scroll position is put back last, after selectRow may have scrolled to the row.
    m_grid->verticalScrollBar()->setValue(scrolled);
}

void ListScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A change that came while hidden is applied once here, since refreshKeepingRow clears
    // m_stale.
    if (m_stale)
        refreshKeepingRow();
}

void ListScreen::exportRows() { ExportRunner::run(this, *m_model); }

// Gives -1 when no index is current, and current() passes that on to the model's lookup.
int ListScreen::currentRow() const { return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1; }

QVariant ListScreen::current(const QString &field) const { return m_model->value(currentRow(), field); }

bool ListScreen::hasRows() const { return m_model->rowCount() > 0; }

void ListScreen::setStatus(const QString &text) { m_status->setText(text); }

