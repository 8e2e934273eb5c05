/*
 * Provides the labour item picker and the dialog that adds a new item to the labour catalogue. The
 * picker lists the catalogue items that match the filter text. Each take passes the current row's
 * values to the add function the caller supplies, and the function's answer decides whether 选中返回
 * closes the picker. 新增项目 opens the add dialog and refreshes the list once it is accepted, so the
 * new item can be picked straight away.
 */
#include "workshop/ui/labourpicker.h"

#include "core/connection.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "widgets/busyload.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/numberedit.h"
#include "workshop/repairorders.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TWX_wxxmlbFrm::TWX_wxxmlbFrm(std::function<bool(const QVariantMap &)> add, QWidget *parent)
    : QDialog(parent), m_add(std::move(add))
{
    setObjectName(QStringLiteral("TWX_wxxmlbFrm"));
    setWindowTitle(QStringLiteral("维修项目选择"));
    resize(560, 460);
    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("edtfilter"));
    m_filter->setPlaceholderText(QStringLiteral("输入 项目代码、项目名称、项目名称拼音码 查询"));
    m_model = new RowsModel({{"xmdm", "维修项目代码"}, {"xmmc", "维修项目名称"}, {"man_haur", "工时", true, RowsModel::Format::Quantity}}, this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("dbgxm"));
    GridView::setup(m_grid, m_model);
    auto *buttons = new QHBoxLayout;
    // 新增项目 sits alone on the left; the stretch pushes the three closing or taking buttons to the
    // right.
    connect(addButton(buttons, "btnnew", QStringLiteral("新增项目")), &QPushButton::clicked, this, &TWX_wxxmlbFrm::addNew);
    buttons->addStretch();
    connect(addButton(buttons, "btntake", QStringLiteral("项目选中")), &QPushButton::clicked, this, [this] { take(); });
    connect(addButton(buttons, "btnreturn", QStringLiteral("选中返回")), &QPushButton::clicked, this, &TWX_wxxmlbFrm::takeAndReturn);
    connect(addButton(buttons, "btncancel", QStringLiteral("取消返回")), &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // Typing in the filter reloads the list through refresh; the second callback hands focus to
    // the grid.
    BusyLoad::onTyped(m_filter, [this] { refresh(); }, [this] { m_grid->setFocus(); });
    // A double click takes the item and leaves the picker open, while Enter on the grid takes it
    // and closes, as 选中返回 does.
    connect(m_grid, &QTableView::doubleClicked, this, [this] { take(); });
    onEnter(m_grid, [this] { takeAndReturn(); });
    refresh();
}

void TWX_wxxmlbFrm::refresh()
{
    const auto [sql, values] = RepairOrders::labourItemsQuery(m_filter->text());
    try {
        m_model->load(Connection::database(), sql, values);
    } catch (const SqlError &) {
        // A failed query leaves an empty list rather than an error message.
        m_model->clear();
    }
    // The first row is selected whenever anything loaded, so Enter or 项目选中 works without a click
    // first.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

bool TWX_wxxmlbFrm::take()
{
    const int row = m_grid->currentIndex().row();
    // Without a current row nothing is added and false is returned. Otherwise the add function's
    // answer is returned unchanged, so an item already on the target grid keeps 选中返回 from closing.
    return row >= 0 && m_add(m_model->rowValues(row));
}

void TWX_wxxmlbFrm::takeAndReturn()
{
    if (take())
        accept();
}

void TWX_wxxmlbFrm::addNew()
{
    TWX_xmxzFrm dialog(this);
    // The list is read again only when the new item was stored, since only then can it have
    // changed.
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

TWX_xmxzFrm::TWX_xmxzFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TWX_xmxzFrm"));
    setWindowTitle(QStringLiteral("维修项目新增"));
    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("edtxmdm"));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("edtxmmc"));
    m_hours = new NumberEdit;
    m_hours->setObjectName(QStringLiteral("edtgs"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("项目代码："), m_code);
    form->addRow(QStringLiteral("项目名称："), m_name);
    form->addRow(QStringLiteral("工时："), m_hours);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    QPushButton *ok = addOkCancel(this, layout);
    ok->setText(QStringLiteral("增加"));
    connect(ok, &QPushButton::clicked, this, &TWX_xmxzFrm::confirm);
    new EnterNavigation({m_code, m_name, m_hours}, ok, this);
    m_code->setFocus();
}

void TWX_xmxzFrm::confirm()
{
    // Any field that does not hold a number stops the add before anything is written.
    if (!NumberEdit::allNumbers(this))
        return;
    const Outcome o = RepairOrders::addLabourItem(Connection::database(), m_code->text(), m_name->text(), m_hours->value());
    if (!o.ok) {
        // On any failure the dialog stays open with the message shown. Only the duplicate-code
        // message also returns the cursor to the code field, ready for another code.
        Prompt::warning(o.message);
        if (o.message == QStringLiteral("代码重复。"))
            m_code->setFocus();
        return;
    }
    accept();
}
