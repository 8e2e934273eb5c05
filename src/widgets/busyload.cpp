/*
 * Loads a list model's rows with a delayed busy notice and an early repaint, and wires typed
 * filters to a delayed search. fill uses run on the default connection and turns a query failure
 * into an empty list and a message. onTyped stands on its own and needs no other call.
 */
#include "widgets/busyload.h"

#include "core/connection.h"
#include "core/prompt.h"
#include "core/rowsmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>

namespace BusyLoad {

void run(RowsModel *model, QWidget *over, const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    QElapsedTimer clock;
    clock.start();
    QPointer<QLabel> panel;
    // Both lambdas go to load; the first captures clock and panel by reference, so it relies on
    // being called only before load returns, since panel is deleted right after.
    model->load(db, sql, params, [&] {
        // Quick queries never show the panel: for the first 300 ms each call returns at once, and
        // the panel is built on the first call after that.
        if (clock.elapsed() < 300)
            return;
        // The panel is parented to the top-level window rather than to over, so it can sit above
        // sibling widgets; it is built only once per run.
        if (!panel && over) {
            panel = new QLabel(QStringLiteral("正在查询，请稍后……"), over->window());
            panel->setObjectName(QStringLiteral("labbusy"));
            panel->setAlignment(Qt::AlignCenter);
            panel->setStyleSheet(QStringLiteral("background: #fff8dc; border: 1px solid #c8a000; padding: 16px"));
            panel->adjustSize();
            // Example: a 400×200 grid at window offset (10,50) has rect centre (199,99), which
            // maps to (209,149) in the window's coordinates.
            const QPoint centre = over->mapTo(over->window(), over->rect().center());
            panel->move(centre - QPoint(panel->width() / 2, panel->height() / 2));
            panel->show();
            panel->raise();
        }
        // Painting goes on; what the user types waits until the rows are there.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }, [over] {
        // The first rows are there: painted at once, nothing else run meanwhile (the query is
        // still being read on this connection).
        if (over && over->isVisible())
            over->window()->repaint();
    });
    delete panel;
}

void fill(QTableView *grid, RowsModel *model, const QPair<QString, QVariantList> &query)
{
    try {
        run(model, grid, Connection::database(), query.first, query.second);
    } catch (const SqlError &) {
        model->clear();
        Prompt::information(QStringLiteral("查询失败。"));
    }
    // This also runs after a failure, when the emptied model has no rows and nothing gets
    // selected.
    if (model->rowCount() > 0)
        grid->selectRow(0);
}

void onTyped(QLineEdit *edit, std::function<void()> search, std::function<void()> afterEnter)
{
    // Each textChanged restarts the single-shot timer, so the search fires only 300 ms after the
    // last keystroke. Because the timer is a child of edit, it lives as long as the field does.
    auto *timer = new QTimer(edit);
    timer->setSingleShot(true);
    timer->setInterval(300);
    QObject::connect(timer, &QTimer::timeout, edit, search);
    QObject::connect(edit, &QLineEdit::textChanged, timer, qOverload<>(&QTimer::start));
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [timer, search, afterEnter] {
        // Stopping the pending timer keeps the same search from running again 300 ms after Enter.
        timer->stop();
        search();
        if (afterEnter)
            afterEnter();
    });
}

} // namespace BusyLoad
