#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

// Runs `step` on the next modal dialog that opens (GUI tests), once it is the active window (so
// its focus is where the user would find it, however slow the machine). A step that fails
// closes its dialog, so a failure never leaves the test waiting.
inline void onNextModal(std::function<void(QWidget *)> step)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            (void)QTest::qWaitForWindowActive(modal, 2000);
            QPointer<QWidget> guard(modal);
            step(modal);
            if (QTest::currentTestFailed() && guard)
                if (auto *dialog = qobject_cast<QDialog *>(guard.data()); dialog && dialog->isVisible())
                    dialog->reject();
        }
    });
    timer->start();
}
