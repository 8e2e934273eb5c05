#pragma once

#include "admin/operators.h"

#include <QDialog>

class QFormLayout;
class QPushButton;

// The shape of every record editor: one form, three modes. Add stays open for the next record,
// modify closes after saving, view only shows. `saved` hands the record back to the opener.
class RecordEditor : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Add, Modify, View };

    RecordEditor(Mode mode, const QString &title, QWidget *parent = nullptr);
    Mode mode() const { return m_mode; }
    QPushButton *confirmButton() const { return m_confirm; }

Q_SIGNALS:
    void saved();

protected:
    QFormLayout *form() const { return m_form; }
    // The fields in tab order: Enter moves along them, view mode makes them read-only.
    void setFields(const QList<QWidget *> &fields);
    virtual Outcome save() = 0;
    // Add mode, after a save: ready for the next record.
    virtual void resetForAdd() {}

private:
    void confirm();

    Mode m_mode;
    QFormLayout *m_form;
    QPushButton *m_confirm;
};
