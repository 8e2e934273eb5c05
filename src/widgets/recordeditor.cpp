/*
 * Lays out a form above a confirm and a cancel button and runs the save through the subclass:
 * confirm calls save, warns with its message on failure, otherwise emits saved and then resets for
 * another record in Add mode or closes the dialog. setFields either locks the fields for View mode
 * or wires Enter navigation, tab order and first focus.
 */
#include "widgets/recordeditor.h"

#include "core/prompt.h"
#include "widgets/keys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RecordEditor::RecordEditor(Mode mode, const QString &title, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setWindowTitle(title);
    m_form = new QFormLayout;
    m_confirm = new QPushButton(mode == Mode::Modify ? QStringLiteral("修改") : QStringLiteral("增加"));
    m_confirm->setObjectName(QStringLiteral("btnok"));
    // Auto-default is off on both buttons, so focusing one does not make it the dialog's default
    // and Enter is left to the field navigation.
    m_confirm->setAutoDefault(false);
    m_confirm->setVisible(mode != Mode::View);
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("btncancel"));
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, &RecordEditor::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void RecordEditor::setFields(const QList<QWidget *> &fields)
{
    if (m_mode == Mode::View) {
        for (QWidget *w : fields) {
            // Line edits and spin boxes become read-only; any other widget, such as a combo box,
            // is disabled instead.
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->setReadOnly(true);
            else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
                s->setReadOnly(true);
            else
                w->setEnabled(false);
        }
        return;
    }
    // The navigation filter is parented to the dialog, which owns it and deletes it with itself.
    new EnterNavigation(fields, m_confirm, this);
    // Tab goes the way Enter does, and the cursor starts in the first field that takes input.
    for (int i = 1; i < fields.size(); ++i)
        setTabOrder(fields.at(i - 1), fields.at(i));
    for (QWidget *w : fields) {
        const auto *e = qobject_cast<QLineEdit *>(w);
        // Read-only line edits are skipped here; a read-only spin box is not checked.
        if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !(e && e->isReadOnly())) {
            w->setFocus();
            break;
        }
    }
}

void RecordEditor::confirm()
{
    const Outcome o = save();
    if (!o.ok) {
        Prompt::warning(o.message);
        return;
    }
    Q_EMIT saved();
    // saved is emitted before the reset or close, while the fields still hold the record just
    // saved.
    if (m_mode == Mode::Add)
        resetForAdd();
    else
        accept();
}
