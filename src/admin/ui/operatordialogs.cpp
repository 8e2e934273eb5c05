/*
 * Three dialogs for operators: a list of czytab rows with add, modify and delete, an editor used
 * both for adding and for modifying, and a change-password dialog for the logged-in operator. The
 * list opens the editor modally and reloads itself after every editor closes and after every
 * delete. All writes go through the Operators functions, and their Outcome message is shown when
 * they fail. Operator 100 can be neither modified nor deleted from the list.
 */
#include "admin/ui/operatordialogs.h"

#include "core/connection.h"
#include "admin/operators.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"
#include "core/session.h"
#include "widgets/keys.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Adds a named, labelled line edit as a new form row and returns it.
QLineEdit *field(QFormLayout *form, const QString &name, const QString &label)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    form->addRow(label, e);
    return e;
}

// The title bar has no close button, so these dialogs are left through their own buttons.
constexpr Qt::WindowFlags kNoCloseIcon = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
} // namespace

// ---- operator list ----

TXT_czyFrm::TXT_czyFrm(QWidget *parent) : QDialog(parent, kNoCloseIcon)
{
    setWindowTitle(QStringLiteral("操作员信息"));
    resize(720, 420);
    // Columns whose visible flag is false are hidden by the loop below but still loaded, so
    // value() can read them.
    m_model = new RowsModel({{"xh", "编号"},
                             {"czy", "姓名"},
                             {"bmmc", "部门"},
                             {"zwmc", "职务"},
                             {"pjfd", "价格浮动"},
                             {"czyremark", "备注信息"},
                             {"gsmc", "隶属公司", false},
                             {"gsdm", "gsdm", false}},
                            this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < m_model->columns().size(); ++c)
        m_grid->setColumnHidden(c, !m_model->columns().at(c).visible);

    auto *buttons = new QHBoxLayout;
    connect(addButton(buttons, "btnadd", "新增"), &QPushButton::clicked, this, &TXT_czyFrm::addOperator);
    connect(addButton(buttons, "btnedit", "修改"), &QPushButton::clicked, this, &TXT_czyFrm::modifyOperator);
    connect(addButton(buttons, "btndel", "删除"), &QPushButton::clicked, this, &TXT_czyFrm::removeOperator);
    buttons->addStretch();
    connect(addButton(buttons, "btnexit", "退出"), &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);
    // Double-clicking a row does the same as 修改.
    connect(m_grid, &QTableView::doubleClicked, this, &TXT_czyFrm::modifyOperator);
    reload();
}

void TXT_czyFrm::reload()
{
    try {
        m_model->load(Connection::database(),
                      QStringLiteral("SELECT xh, czy, bmmc, zwmc, pjfd, czyremark, gsmc, gsdm FROM "
                                     "czytab ORDER BY xh"));
    } catch (const SqlError &) {
        // A failed load empties the grid rather than leaving stale rows.
        m_model->clear();
    }
    // Selecting the first row gives 修改 and 删除 a current row to act on.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

void TXT_czyFrm::addOperator()
{
    TXT_czyxzFrm editor(TXT_czyxzFrm::Mode::Add, this);
    editor.exec();
    // The list is reloaded whatever the result, since the editor may have saved several operators
    // before closing.
    reload();
}

void TXT_czyFrm::modifyOperator()
{
    const int row = m_grid->currentIndex().row();
    if (m_model->rowCount() == 0 || row < 0)
        return;
    const auto text = [&](const char *f) { return m_model->value(row, QString::fromLatin1(f)).toString().trimmed(); };
    // Operator 100 is refused here, and every field is trimmed before it reaches the editor.
    if (text("xh") == QLatin1String("100")) {
        Prompt::information(QStringLiteral("不能修改管理员。"));
        return;
    }
    TXT_czyxzFrm editor(TXT_czyxzFrm::Mode::Modify, this);
    editor.setRecord(text("xh"), text("czy"), text("bmmc"), text("zwmc"), text("pjfd"), text("czyremark"));
    editor.exec();
    reload();
}

void TXT_czyFrm::removeOperator()
{
    const int row = m_grid->currentIndex().row();
    const QString xh = m_model->value(row, QStringLiteral("xh")).toString().trimmed();
    // An empty list, no current row and operator 100 all end in the same message.
    if (m_model->rowCount() == 0 || row < 0 || xh == QLatin1String("100")) {
        Prompt::information(QStringLiteral("管理员不能删除。"));
        return;
    }
    if (!Prompt::confirm(QStringLiteral("确定删除此用户吗？")))
        return;
    const Outcome o = Operators::remove(Connection::database(), xh);
    if (!o.ok)
        Prompt::information(o.message);
    // The list is reloaded whether or not the delete succeeded.
    reload();
}

// ---- operator editor ----

TXT_czyxzFrm::TXT_czyxzFrm(Mode mode, QWidget *parent) : QDialog(parent, kNoCloseIcon), m_mode(mode)
{
    setWindowTitle(QStringLiteral("新增操作员"));
    auto *form = new QFormLayout;
    m_xh = field(form, "edtxh", "操作员号：");
    // Operator numbers have at most three digits, and the validator rejects anything else while
    // typing.
    m_xh->setMaxLength(3);
    m_xh->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), m_xh));
    m_xh->setToolTip(QStringLiteral("操作员号在999以内"));
    m_czy = field(form, "edtczy", "操作员名：");
    m_bmmc = field(form, "edtbmmc", "部门名称：");
    m_zwmc = field(form, "edtzwmc", "职务名称：");
    m_pjfd = new QLineEdit(QStringLiteral("0"));
    m_pjfd->setObjectName(QStringLiteral("edtpjfd"));
    // Only digits and dots can be typed into the markup percentage.
    m_pjfd->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_pjfd));
    const QString hint = QStringLiteral("价格浮动指在成本价基础上，上浮一定百分比，0不浮动。");
    m_pjfd->setToolTip(hint);
    m_pjfd->setStatusTip(hint);
    auto *markupRow = new QHBoxLayout;
    markupRow->addWidget(m_pjfd);
    markupRow->addWidget(new QLabel(QStringLiteral("%")));
    form->addRow(QStringLiteral("价格浮动："), markupRow);
    // Leaving the markup field empty puts 0 back.
    connect(m_pjfd, &QLineEdit::editingFinished, this, [this] {
        if (m_pjfd->text().isEmpty())
            m_pjfd->setText(QStringLiteral("0"));
    });
    m_remark = field(form, "edtremark", "备注信息：");
    // When modifying, the number cannot be edited, and the record is identified by m_openedNo from
    // setRecord.
    if (m_mode == Mode::Modify)
        m_xh->setReadOnly(true);

    auto *status = new QLabel(hint);
    status->setObjectName(QStringLiteral("labhint"));
    status->setStyleSheet(QStringLiteral("color: gray"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = addButton(buttons, "btnok", "确定");
    QPushButton *cancel = addButton(buttons, "btncancel", "取消");
    connect(ok, &QPushButton::clicked, this, &TXT_czyxzFrm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(status);
    layout->addLayout(buttons);
    new EnterNavigation({m_xh, m_czy, m_bmmc, m_zwmc, m_pjfd, m_remark}, ok, this);
}

void TXT_czyxzFrm::setRecord(const QString &xh, const QString &czy, const QString &bmmc,
                             const QString &zwmc, const QString &pjfd, const QString &remark)
{
    // The number the record was opened with, passed to Operators::modify as the key.
    m_openedNo = xh;
    m_xh->setText(xh);
    m_czy->setText(czy);
    m_bmmc->setText(bmmc);
    m_zwmc->setText(zwmc);
    // An empty stored markup is shown as 0.
    m_pjfd->setText(pjfd.isEmpty() ? QStringLiteral("0") : pjfd);
    m_remark->setText(remark);
}

void TXT_czyxzFrm::clearFields()
{
    for (QLineEdit *e : {m_xh, m_czy, m_bmmc, m_zwmc, m_remark})
        e->clear();
    m_pjfd->setText(QStringLiteral("0"));
    m_xh->setFocus();
}

void TXT_czyxzFrm::confirm()
{
    const OperatorRecord r{m_xh->text(), m_czy->text(), m_bmmc->text(), m_zwmc->text(),
                           m_pjfd->text().isEmpty() ? QStringLiteral("0") : m_pjfd->text(), m_remark->text()};
    // Adding keeps the dialog open and cleared after each success, so several operators can be
    // entered in turn; a failure keeps the typed values so they can be corrected.
    if (m_mode == Mode::Add) {
        const Outcome o = Operators::add(Connection::database(), r);
        if (!o.ok) {
            Prompt::information(o.message);
            return;
        }
        // m_saved records that at least one save happened.
        m_saved = true;
        clearFields(); // stays open for the next operator
        return;
    }
    const Outcome o = Operators::modify(Connection::database(), m_openedNo, r);
    if (!o.ok) {
        Prompt::information(o.message);
        return;
    }
    // Modifying closes the dialog only after the change was saved.
    m_saved = true;
    accept();
}

// ---- change password ----

TXT_xgmmFrm::TXT_xgmmFrm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("修改密码"));
    auto *form = new QFormLayout;
    m_no = field(form, "edtno", "用户编号：");
    m_name = field(form, "edtname", "用户名称：");
    m_no->setReadOnly(true);
    m_name->setReadOnly(true);
    m_old = field(form, "edtold", "旧 密 码：");
    m_new = field(form, "edtnew", "新 密 码：");
    m_confirm = field(form, "edtconfirm", "确认密码：");
    for (QLineEdit *e : {m_old, m_new, m_confirm})
        e->setEchoMode(QLineEdit::Password);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = addButton(buttons, "btnok", "确定");
    connect(ok, &QPushButton::clicked, this, &TXT_xgmmFrm::confirm);
    connect(addButton(buttons, "btncancel", "取消"), &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    new EnterNavigation({m_old, m_new, m_confirm}, ok, this);
}

void TXT_xgmmFrm::showEvent(QShowEvent *event)
{
    // The dialog is refilled from the session every time it is shown, with the password fields
    // emptied.
    m_no->setText(Session::instance().currentOperatorNo);
    m_name->setText(Session::instance().currentOperatorName);
    for (QLineEdit *e : {m_old, m_new, m_confirm})
        e->clear();
    m_old->setFocus();
    QDialog::showEvent(event);
}

void TXT_xgmmFrm::confirm()
{
    // The new and confirm texts are both handed on, and this dialog does no checking of its own;
    // it shows the returned message whether or not the change succeeded.
    const Outcome o = Operators::changePassword(Connection::database(), m_no->text(), m_old->text(),
                                                m_new->text(), m_confirm->text());
    Prompt::information(o.message);
    if (o.ok)
        accept();
}
