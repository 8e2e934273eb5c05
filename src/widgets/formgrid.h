#pragma once

#include "core/connection.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// Header fields of the document dialogs: label and field pairs, a few to a row.
namespace FormGrid {

inline QLineEdit *readOnly(const QString &text, const char *name)
{
    auto *e = new QLineEdit(text);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    // Read-only looks read-only: the window's colour, not an input field's.
    e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    return e;
}

inline QGridLayout *rows(const QList<QPair<QString, QWidget *>> &fields, int perRow = 3)
{
    auto *grid = new QGridLayout;
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(new QLabel(fields.at(i).first), i / perRow, (i % perRow) * 2);
        grid->addWidget(fields.at(i).second, i / perRow, (i % perRow) * 2 + 1);
    }
    return grid;
}

// The items of a drop-down: the first column of a query, trimmed; none when it cannot be read.
inline QStringList choices(const QString &sql)
{
    QStringList out;
    try {
        for (const QVariantList &r : Sql::rows(Connection::database(), sql))
            out << r.at(0).toString().trimmed();
    } catch (const SqlError &) {
    }
    return out;
}

// The keys of a day field: PageUp/PageDown move a month, with Ctrl a year. A click selects the
// section it lands in, so that digits typed next replace the year, month or day.
class DayKeys : public QObject
{
public:
    explicit DayKeys(QDateEdit *edit) : QObject(edit), m_edit(edit), m_text(edit->findChild<QLineEdit *>())
    {
        m_edit->installEventFilter(this);
        m_text->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_text) {
            if (event->type() == QEvent::MouseButtonRelease && !m_text->hasSelectedText())
                m_edit->setSelectedSection(m_edit->currentSection());
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_PageUp && key->key() != Qt::Key_PageDown)
            return false;
        const int step = key->key() == Qt::Key_PageUp ? 1 : -1;
        const QDate d = m_edit->date();
        m_edit->setDate(key->modifiers() & Qt::ControlModifier ? d.addYears(step) : d.addMonths(step));
        return true;
    }

private:
    QDateEdit *m_edit;
    QLineEdit *m_text;
};

// A day field ("yyyy-MM-dd", calendar popup).
inline QDateEdit *dayField(const char *name, const QDate &day)
{
    auto *e = new QDateEdit(day);
    e->setObjectName(QString::fromLatin1(name));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    new DayKeys(e);
    return e;
}

inline QDate dayOf(const QDateEdit *e) { return e->date() == e->minimumDate() && !e->specialValueText().isEmpty() ? QDate() : e->date(); }

// An empty day field starts from today: its calendar opens on this month, Up or Down (or a
// wheel step) gives today rather than a day of 1900, and typed digits go over today's date.
class EmptyDayStartsToday : public QObject
{
public:
    explicit EmptyDayStartsToday(QDateEdit *edit) : QObject(edit), m_edit(edit), m_calendar(edit->calendarWidget())
    {
        m_edit->installEventFilter(this);
        m_calendar->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::KeyPress && type != QEvent::Wheel)
            return false;
        if (dayOf(m_edit).isValid())
            return false;
        const QDate today = QDate::currentDate();
        if (watched == m_calendar && type == QEvent::Show) {
            m_calendar->setCurrentPage(today.year(), today.month());
        } else if (watched == m_edit && type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
                m_edit->setDate(today);
                return true;
            }
            if (key >= Qt::Key_0 && key <= Qt::Key_9) {
                // Typing starts over the year of today: "20261101" gives 2026-11-01.
                m_edit->setDate(today);
                m_edit->setSelectedSection(QDateTimeEdit::YearSection);
            }
        } else if (watched == m_edit && type == QEvent::Wheel) {
            m_edit->setDate(today);
            return true;
        }
        return false;
    }

private:
    QDateEdit *m_edit;
    QCalendarWidget *m_calendar;
};

// A day field that starts empty and may stay so; dayOf() reads it (invalid while empty).
inline QDateEdit *optionalDayField(const char *name)
{
    QDateEdit *e = dayField(name, QDate(1900, 1, 1));
    e->setSpecialValueText(QStringLiteral(" "));
    e->setMinimumDate(QDate(1900, 1, 1));
    new EmptyDayStartsToday(e);
    return e;
}

// Two day fields as one field of a filter grid: from "至" to.
inline QWidget *dayRange(QDateEdit *from, QDateEdit *to)
{
    auto *days = new QWidget;
    auto *row = new QHBoxLayout(days);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至")));
    row->addWidget(to);
    return days;
}

} // namespace FormGrid
