/*
 * Translates Qt keys into the skinned pages' keyboard walk and draws the keyboard focus ring.
 */
#include "skin/qt/keyboard_focus.h"

#include <QPen>

namespace gm {

std::optional<PageKey> pageKeyOf(int key, Qt::KeyboardModifiers modifiers) {
    // Any Ctrl, Alt or Meta makes the key a shortcut rather than a walk key; Shift alone is
    // allowed.
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return std::nullopt;
    }
    switch (key) {
    // Shift+Tab may arrive as Tab with Shift held or as Backtab; both give BackTab.
    case Qt::Key_Tab: return (modifiers & Qt::ShiftModifier) != 0 ? PageKey::BackTab : PageKey::Tab;
    case Qt::Key_Backtab: return PageKey::BackTab;
    case Qt::Key_Left: return PageKey::Left;
    case Qt::Key_Right: return PageKey::Right;
    case Qt::Key_Up: return PageKey::Up;
    case Qt::Key_Down: return PageKey::Down;
    case Qt::Key_Space: return PageKey::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter: return PageKey::Enter;
    case Qt::Key_PageUp: return PageKey::PageUp;
    case Qt::Key_PageDown: return PageKey::PageDown;
    case Qt::Key_Home: return PageKey::Home;
    case Qt::Key_End: return PageKey::End;
    default: return std::nullopt;
    }
}

QRgb focusRingColour() {
    return qRgb(0x01, 0xFF, 0xF6);
}

void drawFocusRing(QPainter& painter, const SkinRect& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen{QColor(focusRingColour())};
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // With antialiasing off, a one-pixel outline of a w-wide rectangle covers w+1 pixels, so for a
    // 20-pixel control the ring spans pixels 1 to 18, one inside each edge; save and restore leave
    // the caller's pen and brush as they were.
    painter.drawRect(QRect(rect.left + 1, rect.top + 1, rect.width() - 3, rect.height() - 3));
    painter.restore();
}

}  // namespace gm
