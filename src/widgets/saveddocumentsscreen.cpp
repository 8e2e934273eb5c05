/*
 * Gives saved documents two views: a list page for querying, previewing, deleting and exporting,
 * and a dialog for reopening one. Both get their SQL from the Setup's query function and start
 * with a day range from one month back to today. Both refuse a row whose czy differs from the
 * session's operator. The page loads on construction and again on each search, Enter in a text
 * filter, or deletion. The dialog reloads whenever either date changes.
 */
#include "widgets/saveddocumentsscreen.h"

#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "core/session.h"
#include "widgets/busyload.h"
#include "widgets/formgrid.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

SavedDocumentsScreen::SavedDocumentsScreen(Setup setup, QWidget *parent) : ListScreen(setup.list, parent), m_setup(std::move(setup))
{
    // One line edit per texts entry, kept in m_texts in the same order, so the query receives the
    // texts in Setup order.
    for (const auto &[name, caption] : std::as_const(m_setup.texts)) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(120);
        filters()->addWidget(new QLabel(caption));
        filters()->addWidget(e);
        connect(e, &QLineEdit::returnPressed, this, &SavedDocumentsScreen::search);
        m_texts << e;
    }
    m_from = FormGrid::dayField("dtpfrom", QDate::currentDate().addMonths(-1));
    m_to = FormGrid::dayField("dtpto", QDate::currentDate());
    filters()->addWidget(new QLabel(m_setup.fromCaption));
    filters()->addWidget(m_from);
    filters()->addWidget(new QLabel(m_setup.toCaption));
    filters()->addWidget(m_to);
    filters()->addStretch();
    addTool("tbquery", QStringLiteral("开始查询"), [this] { search(); });
    addTool("tbview", QStringLiteral("单据查看"), [this] { preview(); });
    addTool("tbdelete", QStringLiteral("单据删除"), [this] { removeCurrent(); });
    addExportTool(QStringLiteral("数据导出"));
    addCloseTool(QStringLiteral("退出查询"));
    setActivate([this] { preview(); });
    // Searching at the end of construction opens the page already filled.
    search();
}

void SavedDocumentsScreen::search()
{
    // The lambda captures copies of the texts, dates and query function. The stored query
    // therefore keeps the filters as they stood at this search, not as they are later edited.
    QStringList texts;
    for (const QLineEdit *e : std::as_const(m_texts))
        texts << e->text();
    const QDate from = m_from->date(), to = m_to->date();
    const auto query = m_setup.query;
    setQuery([=] { return query(texts, from, to); });
    refresh();
}

void SavedDocumentsScreen::preview()
{
    // Nothing happens without a current row or without a preview function.
    if (currentRow() >= 0 && m_setup.preview)
        m_setup.preview(model()->rowValues(currentRow()), this);
}

void SavedDocumentsScreen::removeCurrent()
{
    // An empty document number, as with no current row, returns without any message.
    const QString number = current(m_setup.numberField).toString().trimmed();
    if (number.isEmpty())
        return;
    const QString me = Session::instance().currentOperatorName;
    // Only the operator who saved a document may delete it; names are compared trimmed.
    if (current(QStringLiteral("czy")).toString().trimmed() != me.trimmed()) {
        Prompt::warning(QStringLiteral("非本操作员。"));
        return;
    }
    // Two confirmations are asked in turn, and declining either stops the deletion.
    if (!Prompt::confirm(m_setup.deleteQuestion) || !Prompt::confirm(QStringLiteral("删除后单号将不连续。")))
        return;
    // The list is searched again whether or not remove succeeded; a failure only adds its warning.
    const Outcome o = m_setup.remove(number, me);
    if (!o.ok)
        Prompt::warning(o.message);
    search();
}

SavedDocumentOpener::SavedDocumentOpener(Setup setup, QWidget *parent) : QDialog(parent), m_setup(std::move(setup))
{
    setObjectName(QString::fromLatin1(m_setup.objectName));
    setWindowTitle(m_setup.title);
    resize(900, 460);
    m_from = FormGrid::dayField("dtpfrom", QDate::currentDate().addMonths(-1));
    m_to = FormGrid::dayField("dtpto", QDate::currentDate());
    auto *days = new QHBoxLayout;
    days->addWidget(new QLabel(QStringLiteral("日期从：")));
    days->addWidget(m_from);
    days->addWidget(new QLabel(QStringLiteral("至")));
    days->addWidget(m_to);
    days->addStretch();
    m_model = new RowsModel(m_setup.columns, this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("dbglist"));
    GridView::setup(m_grid, m_model);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Exit is the only button. Rejecting leaves chosen() empty.
    connect(addButton(buttons, "btnexit", QStringLiteral("退出")), &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(days);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(m_from, &QDateEdit::dateChanged, this, &SavedDocumentOpener::refresh);
    connect(m_to, &QDateEdit::dateChanged, this, &SavedDocumentOpener::refresh);
    connect(m_grid, &QTableView::doubleClicked, this, &SavedDocumentOpener::choose);
    onEnter(m_grid, [this] { choose(); });
    refresh();
}

// Each refresh runs the query with the current dates through BusyLoad::fill.
void SavedDocumentOpener::refresh() { BusyLoad::fill(m_grid, m_model, m_setup.query(m_from->date(), m_to->date())); }

void SavedDocumentOpener::choose()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return;
    // Another operator's document is refused with the icon chosen by refuseAsWarning, and the
    // dialog stays open.
    if (m_model->value(row, QStringLiteral("czy")).toString().trimmed() != Session::instance().currentOperatorName.trimmed()) {
        if (m_setup.refuseAsWarning)
            Prompt::warning(QStringLiteral("非本操作员。"));
        else
            Prompt::information(QStringLiteral("非本操作员。"));
        return;
    }
    // The trimmed number is stored before accept, so chosen() holds it once the dialog closes.
    m_chosen = m_model->value(row, m_setup.numberField).toString().trimmed();
    accept();
}
