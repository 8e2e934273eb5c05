#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QWidget;

// Enter in a field moves to the next one; Enter in the last field presses `finalButton`.
class EnterNavigation : public QObject
{
public:
    EnterNavigation(QList<QWidget *> fields, QAbstractButton *finalButton, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> m_fields;
    QPointer<QAbstractButton> m_final;
};

// Enter (either key) on `widget` runs `action`; other keys go on as usual.
void onEnter(QWidget *widget, std::function<void()> action);

class QBoxLayout;
class QDialog;
class QPushButton;

// The "确定" / "取消" row at the foot of a dialog ("btnok", "btncancel"); 取消 rejects, 确定 is
// the caller's to connect. Returns 确定.
QPushButton *addOkCancel(QDialog *dialog, QBoxLayout *layout);
class QLayout;
// The foot of an entry dialog: `form` above 确定/取消, Enter moving through `fields` and then
// pressing 确定, the first field focused. Returns 确定 for the caller to connect.
QPushButton *finishEntryDialog(QDialog *dialog, QLayout *form, const QList<QWidget *> &fields);
// Shows `dialog` until `take` accepts what it holds (an empty message) or the user cancels; a
// refusal is shown and the dialog asked again. True when taken.
bool execUntilTaken(QDialog &dialog, const std::function<QString()> &take);
// A push button named for permissions and tests, added to a row; Enter elsewhere does not press it.
QPushButton *addButton(QBoxLayout *row, const char *name, const QString &caption);
