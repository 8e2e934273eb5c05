/*
 * Wraps every event delivery in a catch-all. An exception that escapes a handler is logged and
 * shown as one short warning, and that event counts as not handled. Calendars get their weekday
 * header and first day when they are polished, before they are first shown.
 */
#include "widgets/guardedapplication.h"

#include "core/log.h"
#include "core/prompt.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    // "日" … "六" over every calendar, Sunday first.
    if (event->type() == QEvent::Polish)
        if (auto *calendar = qobject_cast<QCalendarWidget *>(receiver)) {
            calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
            calendar->setFirstDayOfWeek(Qt::Sunday);
        }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        failed(QString::fromStdString(e.what()));
    } catch (...) {
        failed(QStringLiteral("unknown exception"));
    }
    // Reached only after a caught exception; false reports the event as not handled.
    return false;
}

void GuardedApplication::failed(const QString &what)
{
    Log::error(what);
    // Prompt::warning opens a box whose events pass through notify again, so a failure while it is
    // open is only logged.
    if (m_telling)
        return; // one box at a time: the box's own events may fail again
    m_telling = true;
    Prompt::warning(failureMessage());
    m_telling = false;
}

void GuardedApplication::loadTranslations(QApplication &app)
{
    // Loads Qt's own zh_CN texts from Qt's translations folder; the translator is a child of the
    // app, or is deleted when the file does not load.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *t = new QTranslator(&app);
    if (t->load(QStringLiteral("qtbase_zh_CN"), dir))
        QApplication::installTranslator(t);
    else
        delete t;
}
