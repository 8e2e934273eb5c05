/*
 * Provides a modal search over one party table that returns one full party record. Both
 * constructors go through build, which lays out the filter, grid and buttons and loads the first
 * results. Typing reloads the grid. OK or a double-click reads the current row's full record into
 * m_chosen and accepts. The add button saves a new party through PartyEditor and accepts with it.
 * Callers read chosen() after Accepted.
 */
#include "masterdata/ui/partylookup.h"

#include "core/prompt.h"

#include "core/connection.h"
#include "core/rowsmodel.h"
#include "core/sqlfilters.h"
#include "widgets/busyload.h"
#include "widgets/gridview.h"
#include "masterdata/ui/partyscreens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The table name decides between customer and supplier object names, columns and captions. Only
// suppliers get a placeholder hint.
PartyLookup::PartyLookup(const PartyKind &kind, bool allowNew, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    const bool customers = kind.table == QLatin1String("khinfo");
    setObjectName(customers ? QStringLiteral("TXH_khcxFrm") : QStringLiteral("TJH_gyscxFrm"));
    build(allowNew,
          customers ? QList<RowsModel::Column>{{"khcode", "客户代码"}, {"khmc", "客户名称"}, {"khysk", "应收款", false}}
                    : QList<RowsModel::Column>{{"gcode", "供应商编号"}, {"gname", "供应商名称"}, {"glxr", "联系人"}, {"ghandset", "手机"}},
          customers ? QStringLiteral("客户名称：") : QStringLiteral("供应商名称："), QStringLiteral("新增"));
    m_filter->setPlaceholderText(customers ? QString() : QStringLiteral("输入供应商编号、名称、拼音码查询"));
}

// Here the caller supplies the columns and captions, and the add button is always offered.
PartyLookup::PartyLookup(const PartyKind &kind, const QList<RowsModel::Column> &columns, const QString &objectName,
                         const QString &filterCaption, const QString &addCaption, QWidget *parent)
    : QDialog(parent), m_kind(kind)
{
    setObjectName(objectName);
    build(true, columns, filterCaption, addCaption);
}

// These hints replace whatever build set.
void PartyLookup::setHints(const QString &filterHint, const QString &gridHint)
{
    m_filter->setPlaceholderText(filterHint);
    m_grid->setToolTip(gridHint);
}

void PartyLookup::build(bool allowNew, const QList<RowsModel::Column> &columns, const QString &filterCaption, const QString &addCaption)
{
    const bool customers = m_kind.table == QLatin1String("khinfo");
    setWindowTitle(customers ? QStringLiteral("客户查询") : QStringLiteral("供应商查询"));
    resize(560, 420);
    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("edtfilter"));
    auto *form = new QFormLayout;
    form->addRow(filterCaption, m_filter);
    m_model = new RowsModel(columns, this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    GridView::setup(m_grid, m_model);
    auto *buttons = new QHBoxLayout;
    // Add is created only when allowed. It is not an auto-default button, so Enter reaches OK.
    if (allowNew) {
        buttons->addWidget(new QLabel(customers ? QStringLiteral("未查询到客户请点击 新增 ->") : QStringLiteral("未查询到供应商请点击 新增 ->")));
        auto *add = new QPushButton(addCaption);
        add->setObjectName(QStringLiteral("btnadd"));
        add->setAutoDefault(false);
        connect(add, &QPushButton::clicked, this, &PartyLookup::addNew);
        buttons->addWidget(add);
    }
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("btnok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("btncancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &PartyLookup::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, this, &PartyLookup::choose);
    // The first callback reloads the grid as text is typed; the second moves focus to the grid.
    BusyLoad::onTyped(m_filter, [this] { refresh(); }, [this] { m_grid->setFocus(); });
    refresh();
}

void PartyLookup::setText(const QString &text) { m_filter->setText(text); }

// Filter text is matched against key, name and pinyin, in id order. An SQL error empties the grid.
// The first row is selected so OK works at once.
void PartyLookup::refresh()
{
    SqlFilter f;
    f.contains({m_kind.key, m_kind.name, m_kind.pinyin}, m_filter->text());
    try {
        m_model->load(Connection::database(), QStringLiteral("SELECT * FROM %1").arg(m_kind.table) + f.where() + QStringLiteral(" ORDER BY id"),
                      f.values());
    } catch (const SqlError &) {
        m_model->clear();
    }
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

// Without a current row nothing happens and the dialog stays open. The full record is re-read by
// key, and if that read fails a prompt is shown and the dialog stays open.
void PartyLookup::choose()
{
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    if (row < 0)
        return;
    try {
        m_chosen = Parties::read(Connection::database(), m_kind, m_model->value(row, m_kind.key).toString().trimmed());
    } catch (const SqlError &) {
        Prompt::information(QStringLiteral("查询失败。"));
        return;
    }
    accept();
}

// The lookup accepts only when the editor was accepted and the new party could be read back;
// otherwise it stays open.
void PartyLookup::addNew()
{
    PartyEditor editor(m_kind, RecordEditor::Mode::Add, this);
    connect(&editor, &RecordEditor::saved, this, [&] {
        m_chosen = Parties::read(Connection::database(), m_kind, editor.values().value(m_kind.key).toString().trimmed());
        editor.accept();
    });
    if (editor.exec() == QDialog::Accepted && !m_chosen.isEmpty())
        accept();
}
