/*
 * Provides two dialogs for small master tables. LookupDialog builds a grid and an entry form from
 * a LookupList's field definitions. It adds rows through LookupLists::add with the form's texts in
 * field order, deletes the selected row by its first field's value, and requeries after each
 * change. TJB_ckFrm manages warehouse price bands. Its form either adds a band, or, after
 * startModify loads the selected row and shows the confirm button, modifies the band remembered by
 * code and start amount. Both reload their grid from the list definition's SQL, and a failed load
 * empties the grid instead of raising.
 */
#include "masterdata/ui/lookupdialogs.h"

#include "core/connection.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "widgets/gridview.h"
#include "widgets/keys.h"
#include "widgets/numberedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QValidator *numberValidator(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), parent);
}

QPushButton *button(QBoxLayout *row, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, pressing Enter in a line edit does not fire one of these buttons
    // through the dialog's default-button handling.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

void say(const QString &message, Prompt::Icon icon)
{
    // Any icon other than Warning is shown as information.
    if (icon == Prompt::Warning)
        Prompt::warning(message);
    else
        Prompt::information(message);
}
} // namespace

// ---- the shared dialog ----

LookupDialog::LookupDialog(const LookupList &list, QWidget *parent) : QDialog(parent), m_list(list)
{
    setObjectName(list.dialog);
    setWindowTitle(list.caption);
    resize(520, 440);
    // The same definition supplies the grid columns here and the SQL that refresh runs.
    const ListDefinition def = LookupLists::listDefinition(list);
    m_model = new RowsModel(def.columns, this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    GridView::setup(m_grid, m_model);

    auto *form = new QFormLayout;
    // One widget per field, in list order. Index i of m_fields matches index i of list.fields,
    // which fieldText, clearFields and add all rely on.
    for (const LookupField &f : list.fields) {
        QWidget *w = nullptr;
        if (f.kind == LookupField::Kind::Choice) {
            auto *c = new QComboBox;
            c->addItems(f.choices);
            // Choice combos start with no selection.
            c->setCurrentIndex(-1);
            w = c;
        } else if (f.kind == LookupField::Kind::Number) {
            w = new NumberEdit;
        } else {
            w = new QLineEdit;
        }
        w->setObjectName(QStringLiteral("edt") + f.column);
        form->addRow(f.label, w);
        m_fields << w;
    }
    auto *buttons = new QHBoxLayout;
    // Only lists with positiveValue get the discount explanation link.
    if (list.positiveValue) {
        auto *help = new QPushButton(QStringLiteral("点击查看优惠方式说明"));
        help->setObjectName(QStringLiteral("btnhelp"));
        help->setFlat(true);
        help->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
        connect(help, &QPushButton::clicked, this, [] { Prompt::information(LookupLists::discountExplanation()); });
        buttons->addWidget(help);
    }
    buttons->addStretch();
    QPushButton *add = button(buttons, "btnadd", QStringLiteral("增加"));
    connect(add, &QPushButton::clicked, this, &LookupDialog::add);
    connect(button(buttons, "btndel", QStringLiteral("删除")), &QPushButton::clicked, this, &LookupDialog::removeCurrent);
    connect(button(buttons, "btnexit", QStringLiteral("退出")), &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    new EnterNavigation(m_fields, add, this);
    refresh();
    // Runs after refresh and puts focus in the first field, so the list needs at least one field.
    clearFields();
}

void LookupDialog::refresh()
{
    try {
        m_model->load(Connection::database(), LookupLists::listDefinition(m_list).sql);
    } catch (const SqlError &) {
        m_model->clear();
    }
    if (m_model->rowCount() > 0)
        m_grid->selectRow(m_model->rowCount() - 1);
}

QString LookupDialog::fieldText(int i) const
{
    if (auto *c = qobject_cast<QComboBox *>(m_fields.at(i)))
        return c->currentIndex() < 0 ? QString() : c->currentText();
    // Every non-combo field is cast to QLineEdit, which NumberEdit fields must therefore be.
    return static_cast<QLineEdit *>(m_fields.at(i))->text();
}

void LookupDialog::clearFields()
{
    // Combos are reset to no selection, number fields to "0" and text fields to empty.
    for (int i = 0; i < m_fields.size(); ++i) {
        // The invoice types keep the remark for the next entry.
        if (m_list.table == QLatin1String("fplbxx") && m_list.fields.at(i).column == QLatin1String("shuoming"))
            continue;
        if (auto *c = qobject_cast<QComboBox *>(m_fields.at(i)))
            c->setCurrentIndex(-1);
        else
            static_cast<QLineEdit *>(m_fields.at(i))->setText(
                m_list.fields.at(i).kind == LookupField::Kind::Number ? QStringLiteral("0") : QString());
    }
    m_fields.first()->setFocus();
}

void LookupDialog::add()
{
    QStringList values;
    for (int i = 0; i < m_fields.size(); ++i)
        values << fieldText(i);
    const LookupOutcome o = LookupLists::add(Connection::database(), m_list, values);
    if (!o.ok) {
        say(o.message, o.icon);
        if (o.focusKey)
            m_fields.first()->setFocus();
        return;
    }
    refresh();
    clearFields();
}

void LookupDialog::removeCurrent()
{
    if (m_model->rowCount() == 0 || !m_grid->currentIndex().isValid())
        return;
    // The key is read from the first field's column of the selected row before asking for
    // confirmation.
    const QString key = m_model->value(m_grid->currentIndex().row(), m_list.fields.first().column).toString();
    if (!Prompt::confirm(m_list.deleteQuestion))
        return;
    const LookupOutcome o = LookupLists::remove(Connection::database(), m_list, key);
    if (!o.ok)
        say(o.message, o.icon);
    // The grid is requeried even after a failure so it shows what the table now holds.
    refresh();
}

// ---- warehouses ----

TJB_ckFrm::TJB_ckFrm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("仓库信息管理"));
    resize(760, 520);
    m_model = new RowsModel(Warehouses::list().columns, this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    GridView::setup(m_grid, m_model);

    auto *tools = new QToolBar;
    auto tool = [&](const char *name, const QString &caption, void (TJB_ckFrm::*slot)()) {
        QAction *a = tools->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    tool("tbadd", QStringLiteral("新增"), &TJB_ckFrm::addBand);
    tool("tbedit", QStringLiteral("修改"), &TJB_ckFrm::startModify);
    tool("tbdel", QStringLiteral("删除"), &TJB_ckFrm::removeCurrent);
    tool("tbrefresh", QStringLiteral("刷新"), &TJB_ckFrm::refresh);
    QAction *exit = tools->addAction(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("tbexit"));
    connect(exit, &QAction::triggered, this, &QDialog::accept);

    auto edit = [](const char *name, bool number) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        if (number)
            e->setValidator(numberValidator(e));
        return e;
    };
    m_name = edit("edtname", false);
    m_start = edit("edtstart", true);
    m_end = edit("edtend", true);
    m_wholesale = edit("edtpf", true);
    m_retail = edit("edtxs", true);
    m_requisition = edit("edtll", true);
    m_agent = edit("edtdl", true);
    // The edit is reparented to the dialog and hidden because it is in no layout. It shows
    // codeForName's result or the code being edited.
    m_code = edit("edtcode", false); // the code the band will get; kept out of sight
    m_code->setParent(this);
    m_code->hide();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("仓库名称："), m_name);
    form->addRow(QStringLiteral("起始金额："), m_start);
    form->addRow(QStringLiteral("截止金额："), m_end);
    form->addRow(QStringLiteral("批 发 价："), m_wholesale);
    form->addRow(QStringLiteral("零 售 价："), m_retail);
    form->addRow(QStringLiteral("领 料 价："), m_requisition);
    form->addRow(QStringLiteral("代 理 价："), m_agent);

    auto *row = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("仓库设置说明"));
    help->setObjectName(QStringLiteral("btnhelp"));
    help->setFlat(true);
    help->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
    connect(help, &QPushButton::clicked, this, [] { Prompt::information(Warehouses::explanation()); });
    row->addWidget(help);
    row->addStretch();
    m_confirmModify = button(row, "btnconfirm", QStringLiteral("确认修改"));
    // The confirm button stays hidden until startModify. Its visibility marks modify mode, which
    // nameLeft checks.
    m_confirmModify->hide();
    connect(m_confirmModify, &QPushButton::clicked, this, &TJB_ckFrm::confirmModify);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_grid, 1);
    layout->addLayout(form);
    layout->addLayout(row);
    connect(m_name, &QLineEdit::editingFinished, this, &TJB_ckFrm::nameLeft);
    refresh();
}

// Defaults for a new band: start 0, end 999999, and all four prices 0.
void TJB_ckFrm::resetFields()
{
    m_name->clear();
    m_start->setText(QStringLiteral("0"));
    m_end->setText(QStringLiteral("999999"));
    for (QLineEdit *e : {m_wholesale, m_retail, m_requisition, m_agent})
        e->setText(QStringLiteral("0"));
    m_code->clear();
}

// After any add, modify or remove, the form returns to add mode with defaults, and the first row
// is selected.
void TJB_ckFrm::refresh()
{
    try {
        m_model->load(Connection::database(), Warehouses::list().sql);
    } catch (const SqlError &) {
        m_model->clear();
    }
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
    resetFields();
    m_confirmModify->hide();
}

// Runs on editingFinished, but not in modify mode or for an empty name. A name that already exists
// is allowed as another band, with a warning to set its price range correctly.
void TJB_ckFrm::nameLeft()
{
    if (m_confirmModify->isVisible() || m_name->text().trimmed().isEmpty())
        return;
    bool exists = false;
    try {
        const int code = Warehouses::codeForName(Connection::database(), m_name->text(), &exists);
        m_code->setText(QString::number(code));
    } catch (const SqlError &) {
        return;
    }
    if (exists)
        Prompt::information(QStringLiteral("存在同名仓库，请正确设置价格区间。"));
}

WarehouseBand TJB_ckFrm::band() const
{
    WarehouseBand b;
    b.kfname = m_name->text();
    b.ks_je = m_start->text().toDouble();
    b.js_je = m_end->text().toDouble();
    b.pfjjv = m_wholesale->text().toDouble();
    b.xsjjv = m_retail->text().toDouble();
    b.lljjv = m_requisition->text().toDouble();
    b.dljjv = m_agent->text().toDouble();
    return b;
}

void TJB_ckFrm::addBand()
{
    // The form is sent as typed. On failure the message is shown and the form is kept for
    // correction.
    const Outcome o = Warehouses::add(Connection::database(), band());
    if (!o.ok) {
        Prompt::information(o.message);
        return;
    }
    refresh();
}

void TJB_ckFrm::startModify()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0 || m_model->rowCount() == 0)
        return;
    auto v = [&](const char *f) { return m_model->value(row, QString::fromLatin1(f)); };
    // The row's code and original start amount are remembered before the user edits. confirmModify
    // passes them to Warehouses::modify along with the edited band, so the start field itself may
    // be changed.
    m_editCode = v("kfcode").toInt();
    m_editStart = v("ks_je").toDouble();
    m_name->setText(v("kfname").toString().trimmed());
    m_start->setText(v("ks_je").toString());
    m_end->setText(v("js_je").toString());
    m_wholesale->setText(v("pfjjv").toString());
    m_retail->setText(v("xsjjv").toString());
    m_requisition->setText(v("lljjv").toString());
    m_agent->setText(v("dljjv").toString());
    m_code->setText(QString::number(m_editCode));
    m_confirmModify->show();
}

void TJB_ckFrm::confirmModify()
{
    const Outcome o = Warehouses::modify(Connection::database(), m_editCode, m_editStart, band());
    if (!o.ok) {
        Prompt::information(o.message);
        return;
    }
    refresh();
}

void TJB_ckFrm::removeCurrent()
{
    // Checks stock first, then asks for confirmation, then removes by code and the row's start
    // amount. A failed stock query cancels silently.
    const int row = m_grid->currentIndex().row();
    if (row < 0 || m_model->rowCount() == 0)
        return;
    const int code = m_model->value(row, QStringLiteral("kfcode")).toInt();
    try {
        if (Warehouses::holdsStock(Connection::database(), code)) {
            Prompt::information(QStringLiteral("存在库存，不能删除。"));
            return;
        }
    } catch (const SqlError &) {
        return;
    }
    if (!Prompt::confirm(QStringLiteral("如果此仓库存在过出入库记录，删除仓库后将影响以往数据的查询，\n\n确定删除吗？")))
        return;
    const Outcome o = Warehouses::remove(Connection::database(), code, m_model->value(row, QStringLiteral("ks_je")).toDouble());
    if (!o.ok)
        Prompt::information(o.message);
    refresh();
}
