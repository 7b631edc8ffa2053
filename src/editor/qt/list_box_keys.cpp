// The keys of the macro page's lists that stand in for the mouse.
#include <QKeyEvent>

#include "editor/qt/list_box_xi.h"

namespace gm {

bool CListBoxXI::handleCommandKey(QKeyEvent* event) {
    if (m_editor != nullptr && m_editor->isVisible()) {
        return false;  // the in-place editor has the keys
    }
    const int row = currentRow();
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (!plain) {
        return false;
    }
    switch (event->key()) {
    case Qt::Key_F2:
        // What a double click on the row starts.
        if (row >= 0 && !shift) {
            emit rowDoubleClicked(row);
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row >= 0) {
            emit rowChosen(row);
        }
        return true;
    case Qt::Key_Menu:
    case Qt::Key_F10: {
        if (event->key() == Qt::Key_F10 && !shift) {
            return false;
        }
        // The context menu of the row, as the right button's release opens it, at the row.
        const QRect at = row >= 0 ? visualItemRect(item(row)) : QRect(QPoint(0, 0), QSize(0, 0));
        emit rightButtonReleased(row, viewport()->mapToGlobal(at.bottomLeft()));
        return true;
    }
    default:
        return false;
    }
}

}  // namespace gm
