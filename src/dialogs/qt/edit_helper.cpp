#include "dialogs/qt/edit_helper.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace gm {

CEditHelper::CEditHelper(QWidget* parent) : QLineEdit(parent) {}

bool CEditHelper::sendEditEnd(bool commit) {
    // The list may hide or schedule the editor's deletion while it handles the event.
    const QPointer<CEditHelper> self(this);
    if (QWidget* list = parentWidget()) {
        EditEndEvent event(commit);
        QCoreApplication::sendEvent(list, &event);
    }
    if (self) {
        emit editEnded(commit);
    }
    return !self.isNull();
}

void CEditHelper::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape belong to the editor: they must not reach the dialog's default
    // and cancel handling, which would end the window around it.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        m_endKeyDown = event->key();
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CEditHelper::keyReleaseEvent(QKeyEvent* event) {
    // Only the release of a key pressed here ends the edit: the Enter that chose the menu
    // command opening the editor comes up in it, and is not its own.
    const bool ownKey = event->key() == m_endKeyDown;
    if (!event->isAutoRepeat() && ownKey) {
        m_endKeyDown = 0;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!sendEditEnd(true)) return;
            break;
        case Qt::Key_Escape:
            if (!sendEditEnd(false)) return;
            break;
        default:
            break;
        }
    }
    QLineEdit::keyReleaseEvent(event);
}

void CEditHelper::focusOutEvent(QFocusEvent* event) {
    if (sendEditEnd(true)) {
        QLineEdit::focusOutEvent(event);
    }
}

}  // namespace gm
