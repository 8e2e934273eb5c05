/*
 * Keeps a red label hidden until a ChangeWatch change makes the moved function answer true, and
 * hides it again when the answer is false.
 */
#include "widgets/stalenotice.h"

#include "core/changewatch.h"
#include "core/connection.h"
#include "core/revision.h"

StaleNotice::StaleNotice(std::function<bool()> moved, QWidget *parent) : QLabel(Revision::movedMessage, parent), m_moved(std::move(moved))
{
    setObjectName(QStringLiteral("labstale"));
    setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    hide();
    connect(ChangeWatch::instance(), &ChangeWatch::changed, this, &StaleNotice::check);
}

void StaleNotice::check()
{
    bool moved = false;
    // A null function or an SqlError leaves moved false, which hides the label; other exceptions
    // are not caught here.
    try {
        moved = m_moved && m_moved();
    } catch (const SqlError &) {
    }
    setVisible(moved);
}
