/*
 * Maps the Prompt icon and button choices onto a modal QMessageBox over the active window, labels
 * its buttons in Chinese, and reduces the result to Accepted for Ok or Yes and Rejected for
 * anything else.
 */
#include "widgets/messageprompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

Prompt::Answer MessagePrompt::show(Icon icon, const QString &caption, const QString &text,
                                   Buttons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case Information: box.setIcon(QMessageBox::Information); break;
    case Warning: box.setIcon(QMessageBox::Warning); break;
    case Error: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        break;
    case YesNo:
    case YesNoDefaultNo:
    case YesNoNoDefault:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否"));
        // YesNoNoDefault clears default and auto-default on every push button so that neither is
        // the default; the other Yes/No choices make No or Yes the default.
        if (buttons == YesNoNoDefault) {
            for (QAbstractButton *b : box.buttons())
                if (auto *push = qobject_cast<QPushButton *>(b)) {
                    push->setAutoDefault(false);
                    push->setDefault(false);
                }
        } else {
            box.setDefaultButton(buttons == YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
        }
        break;
    }
    // The lone Ok button is relabelled outside the switch; OkCancel relabels its own Ok inside it.
    if (buttons == Ok)
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    const int r = box.exec();
    // Escape or closing the window gives neither Ok nor Yes, so it counts as Rejected.
    return (r == QMessageBox::Ok || r == QMessageBox::Yes) ? Accepted : Rejected;
}
