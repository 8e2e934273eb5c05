/*
 * Declares the employee list screen, which opens the editor and removes the current row. Also
 * declares the editor dialog, which moves an Employee between line edits and a sex combo and plugs
 * into RecordEditor through its save and resetForAdd overrides.
 */
#pragma once

#include "widgets/listscreen.h"
#include "widgets/recordeditor.h"
#include "masterdata/employees.h"

class QComboBox;
class QLineEdit;

// 员工信息管理
class TJB_ygFrm : public ListScreen
{
    Q_OBJECT
public:
    explicit TJB_ygFrm(QWidget *parent = nullptr);

private:
    void openEditor(RecordEditor::Mode mode);
    void removeCurrent();
};

// 员工编辑
class TJB_ygbjFrm : public RecordEditor
{
    Q_OBJECT
public:
    explicit TJB_ygbjFrm(Mode mode, QWidget *parent = nullptr);
    void setEmployee(const Employee &e);
    Employee employee() const;

protected:
    Outcome save() override;
    void resetForAdd() override;

private:
    QLineEdit *m_code, *m_name, *m_id, *m_phone, *m_dept, *m_team, *m_duty, *m_remark;
    QComboBox *m_sex;
};
