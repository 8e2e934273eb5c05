/*
 * Guards a document tab page against losing entered work: closing asks the subclass whether work
 * is held and, if so, asks the discard question. anyUnsaved checks a widget and its descendants.
 */
#include "widgets/documentscreen.h"

#include "core/prompt.h"

#include <QCloseEvent>

DocumentScreen::DocumentScreen(QString discardQuestion, QWidget *parent) : QWidget(parent), m_question(std::move(discardQuestion)) {}

bool DocumentScreen::mayDiscard() { return !holdsUnsavedWork() || Prompt::confirmWarning(m_question); }

bool DocumentScreen::anyUnsaved(const QWidget *top)
{
    if (const auto *self = qobject_cast<const DocumentScreen *>(top); self && self->holdsUnsavedWork())
        return true;
    // findChildren searches recursively, so nested pages count.
    for (const DocumentScreen *s : top->findChildren<DocumentScreen *>())
        if (s->holdsUnsavedWork())
            return true;
    return false;
}

void DocumentScreen::closeEvent(QCloseEvent *event)
{
    if (!mayDiscard()) {
        event->ignore();
        return;
    }
    event->accept();
}
