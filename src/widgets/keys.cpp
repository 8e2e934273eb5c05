/*
 * Handles the Enter key in entry dialogs. EnterNavigation moves focus through a list of fields and
 * clicks a final button after the last one, and onEnter runs an action on Enter. finishEntryDialog
 * lays out a form with 确定/取消 and sets up that navigation. execUntilTaken runs the dialog again
 * until its fields are numbers and the take callback accepts them.
 */
#include "widgets/keys.h"

#include "core/prompt.h"
#include "widgets/numberedit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

EnterNavigation::EnterNavigation(QList<QWidget *> fields, QAbstractButton *finalButton, QObject *parent)
    : QObject(parent), m_final(finalButton)
{
    for (QWidget *w : fields) {
        m_fields << w;
        w->installEventFilter(this);
    }
}

bool EnterNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // While a combo box's popup is open, Enter is left to the popup so that it picks the row.
    if (auto *combo = qobject_cast<QComboBox *>(watched); combo && combo->view()->isVisible())
        return false; // Enter picks the row first
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i) != watched)
            continue;
        // Skips fields that are null, disabled or hidden. When none is left after the watched
        // field, Enter clicks the final button if it is enabled, and the key is used up either
        // way.
        for (int j = i + 1; j < m_fields.size(); ++j) {
            QWidget *next = m_fields.at(j);
            if (next && next->isEnabled() && next->isVisible()) {
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        if (m_final && m_final->isEnabled())
            m_final->click();
        return true;
    }
    // A widget that is not in the field list keeps its Enter.
    return false;
}

namespace {
class EnterFilter : public QObject
{
public:
    EnterFilter(QWidget *widget, std::function<void()> action) : QObject(widget), m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};
} // namespace

void onEnter(QWidget *widget, std::function<void()> action) { new EnterFilter(widget, std::move(action)); }

QPushButton *addButton(QBoxLayout *row, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, a focused button does not become the dialog's default, so Enter inside
    // a field does not press it.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

QPushButton *addOkCancel(QDialog *dialog, QBoxLayout *layout)
{
    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("btnok"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("btncancel"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    layout->addLayout(row);
    // Only 取消 is connected here; the caller decides what 确定 does.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

QPushButton *finishEntryDialog(QDialog *dialog, QLayout *form, const QList<QWidget *> &fields)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    QPushButton *ok = addOkCancel(dialog, layout);
    new EnterNavigation(fields, ok, dialog);
    // The field list must not be empty, because the first field takes focus.
    fields.first()->setFocus();
    return ok;
}

bool execUntilTaken(QDialog &dialog, const std::function<QString()> &take)
{
    // Each accept first checks the number fields. take then returns empty to finish with true, or
    // a message that is shown before the dialog opens again. A reject ends the loop with false.
    while (dialog.exec() == QDialog::Accepted) {
        if (!NumberEdit::allNumbers(&dialog))
            continue; // a field that is no number: the dialog again, on that field
        const QString problem = take();
        if (problem.isEmpty())
            return true;
        Prompt::information(problem);
    }
    return false;
}
