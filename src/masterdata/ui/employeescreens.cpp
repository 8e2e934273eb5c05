/*
 * Provides the employee list screen and its edit dialog. The list's tools and row activation open
 * TJB_ygbjFrm in add, modify or view mode. For modify and view, the dialog is filled from the
 * current row's columns, and the list requeries whenever the editor emits saved. The editor's save
 * sends the form's Employee to Employees::add or Employees::modify depending on its mode. Removal
 * goes from the list straight to Employees::remove.
 */
#include "masterdata/ui/employeescreens.h"

#include "core/connection.h"
#include "core/prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

// ---- list ----

TJB_ygFrm::TJB_ygFrm(QWidget *parent) : ListScreen(Employees::list(), parent)
{
    addTool("tbadd", QStringLiteral("新增"), [this] { openEditor(RecordEditor::Mode::Add); });
    addTool("tbedit", QStringLiteral("修改"), [this] { openEditor(RecordEditor::Mode::Modify); });
    addTool("tbview", QStringLiteral("详情"), [this] { openEditor(RecordEditor::Mode::View); });
    addTool("tbdel", QStringLiteral("删除"), [this] { removeCurrent(); });
    addRefreshTool();
    addExportTool();
    addCloseTool();
    // Activating a row opens it for modification, like the 修改 tool.
    setActivate([this] { openEditor(RecordEditor::Mode::Modify); });
    refresh();
}

void TJB_ygFrm::openEditor(RecordEditor::Mode mode)
{
    // Modify and view need a current row, while add also works on an empty list.
    if (mode != RecordEditor::Mode::Add && !hasRows())
        return;
    TJB_ygbjFrm editor(mode, this);
    if (mode != RecordEditor::Mode::Add) {
        Employee e;
        // Each value is trimmed before it reaches the editor.
        e.rycode = current("rycode").toString().trimmed();
        e.ryname = current("ryname").toString().trimmed();
        e.rysex = current("rysex").toString().trimmed();
        e.IDCard = current("IDCard").toString().trimmed();
        e.ryPhone = current("ryPhone").toString().trimmed();
        e.dept = current("dept").toString().trimmed();
        e.team = current("team").toString().trimmed();
        e.ryduty = current("ryduty").toString().trimmed();
        e.remark = current("remark").toString().trimmed();
        editor.setEmployee(e);
    }
    // The connection is made before exec so that saves made while the dialog is open refresh the
    // list. It ends when the stack-allocated editor is destroyed.
    connect(&editor, &RecordEditor::saved, this, &ListScreen::refresh);
    editor.exec();
}

void TJB_ygFrm::removeCurrent()
{
    if (!hasRows() || !Prompt::confirm(QStringLiteral("确定删除当前记录吗？")))
        return;
    // The code is passed as an integer, so a non-numeric code converts to 0.
    const Outcome o = Employees::remove(Connection::database(), current("rycode").toInt());
    if (!o.ok)
        Prompt::warning(o.message);
    // The list requeries whether or not the removal succeeded.
    refresh();
}

// ---- editor ----

TJB_ygbjFrm::TJB_ygbjFrm(Mode mode, QWidget *parent) : RecordEditor(mode, QStringLiteral("员工编辑"), parent)
{
    auto field = [this](const char *name, const QString &label) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        form()->addRow(label, e);
        return e;
    };
    m_code = field("edtcode", QStringLiteral("编    号："));
    // The code is display-only and never typed. It comes from nextNumber on add and from the row
    // otherwise.
    m_code->setReadOnly(true);
    m_code->setMaxLength(4);
    m_code->setFocusPolicy(Qt::NoFocus);
    m_name = field("edtname", QStringLiteral("姓    名："));
    m_sex = new QComboBox;
    m_sex->setObjectName(QStringLiteral("cbsex"));
    m_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    form()->addRow(QStringLiteral("性    别："), m_sex);
    m_id = field("edtid", QStringLiteral("身份证号："));
    m_phone = field("edtphone", QStringLiteral("电话："));
    m_dept = field("edtdept", QStringLiteral("部门："));
    m_team = field("edtteam", QStringLiteral("班组："));
    m_duty = field("edtduty", QStringLiteral("职务："));
    m_remark = field("edtremark", QStringLiteral("备    注："));
    setFields({m_name, m_sex, m_id, m_phone, m_dept, m_team, m_duty, m_remark});
    if (mode == Mode::Add)
        resetForAdd();
}

void TJB_ygbjFrm::resetForAdd()
{
    try {
        // If the next number cannot be read, the code is left empty instead of failing the dialog.
        m_code->setText(QString::number(Employees::nextNumber(Connection::database())));
    } catch (const SqlError &) {
        m_code->clear();
    }
    for (QLineEdit *e : {m_name, m_id, m_phone, m_dept, m_team, m_duty, m_remark})
        e->clear();
    // Index 0 is 男, the default for a new employee.
    m_sex->setCurrentIndex(0);
    m_name->setFocus();
}

void TJB_ygbjFrm::setEmployee(const Employee &e)
{
    m_code->setText(e.rycode);
    m_name->setText(e.ryname);
    // findText gives -1 for a value not in the combo, and qMax then falls back to the first item.
    m_sex->setCurrentIndex(qMax(0, m_sex->findText(e.rysex)));
    m_id->setText(e.IDCard);
    m_phone->setText(e.ryPhone);
    m_dept->setText(e.dept);
    m_team->setText(e.team);
    m_duty->setText(e.ryduty);
    m_remark->setText(e.remark);
}

Employee TJB_ygbjFrm::employee() const
{
    // The brace order must follow Employee's members as setEmployee reads them: code, name, sex,
    // id, phone, dept, team, duty, remark. The texts are not trimmed here.
    return {m_code->text(), m_name->text(), m_sex->currentText(), m_id->text(), m_phone->text(),
            m_dept->text(), m_team->text(),  m_duty->text(),       m_remark->text()};
}

Outcome TJB_ygbjFrm::save()
{
    return mode() == Mode::Add ? Employees::add(Connection::database(), employee())
                               : Employees::modify(Connection::database(), employee());
}
