// The keyboard of the skinned popups.
#include <QKeyEvent>
#include <QPointer>

#include "dialogs/qt/menu_dlg_base.h"
#include "dialogs/qt/popup_accessible.h"

namespace gm {

namespace {

// One target is shared by all popups. As a QPointer it reads null once that popup is destroyed,
// and forwardKey then falls back to the first visible popup.
QPointer<MenuDlgBase>& keyTarget() {
    static QPointer<MenuDlgBase> target;
    return target;
}

}  // namespace

// Rows outside 1..m_hitRows, or a missing text function, give an empty string.
QString MenuDlgBase::rowText(int row) const {
    if (!m_rows.text || row < 1 || row > m_hitRows) {
        return {};
    }
    const std::u16string text = m_rows.text(row);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The same bounds as rowText; a row may still return no colour from fill.
std::optional<QColor> MenuDlgBase::rowFill(int row) const {
    if (!m_rows.fill || row < 1 || row > m_hitRows) {
        return std::nullopt;
    }
    return m_rows.fill(row);
}

// A row counts as usable when it shows a colour or a non-empty text, so blank rows are skipped by
// the keyboard and reported as separators.
bool MenuDlgBase::rowUsable(int row) const {
    return row >= 1 && row <= m_hitRows && (rowFill(row).has_value() || !rowText(row).isEmpty());
}

void MenuDlgBase::chooseRow(int row) {
    if (rowUsable(row) && m_rows.choose) {
        m_rows.choose(row);
    }
}

void MenuDlgBase::takeKeys() {
    keyTarget() = this;
}

// A row that rowUsable rejects changes nothing. Otherwise the popup takes the keys, marks the row
// as keyboard-chosen and scrolls it into view, and the accessibility focus event is sent even when
// the row was already hovered.
void MenuDlgBase::setKeyboardRow(int row) {
    if (!rowUsable(row)) {
        return;
    }
    takeKeys();
    m_keyHover = true;
    if (row != m_hovered) {
        m_hovered = row;
        m_scroll.scrollToShow(row);
        update();
    }
    notifyPopupRowFocus(this, row);
}

bool MenuDlgBase::handleKey(int key) {
    // Returns the first usable row strictly beyond from in the given direction, or kNoRow.
    // Starting from 0 or m_hitRows+1 therefore includes the end rows.
    const auto step = [this](int from, int direction) {
        for (int row = from + direction; row >= 1 && row <= m_hitRows; row += direction) {
            if (rowUsable(row)) {
                return row;
            }
        }
        return kNoRow;
    };
    const int current = rowUsable(m_hovered) ? m_hovered : kNoRow;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const bool down = key == Qt::Key_Down;
        // With no current row, Down starts at the top and Up at the bottom. Example: 5 rows with
        // only rows 2 and 4 usable, current 4, Down: step(4,1) finds nothing, so the wrap below
        // gives 2.
        int next = current == kNoRow ? step(down ? 0 : m_hitRows + 1, down ? 1 : -1) : step(current, down ? 1 : -1);
        if (next == kNoRow) {
            // Past either end the rows start again from the other.
            next = step(down ? 0 : m_hitRows + 1, down ? 1 : -1);
        }
        setKeyboardRow(next);
        return true;
    }
    case Qt::Key_Home:
        setKeyboardRow(step(0, 1));
        return true;
    case Qt::Key_End:
        setKeyboardRow(step(m_hitRows + 1, -1));
        return true;
    // Right and Left report the key as used even when no callback acts, so it never reaches the
    // widget's default handling.
    case Qt::Key_Right:
        if (current != kNoRow && m_rows.openNext) {
            m_rows.openNext(current);
        }
        return true;
    case Qt::Key_Left:
        if (m_rows.closeLevel) {
            m_rows.closeLevel();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current == kNoRow) {
            return true;
        }
        // A row that opens a next level is not also chosen.
        if (m_rows.openNext && m_rows.openNext(current)) {
            return true;  // a row of a next level opens it
        }
        chooseRow(current);
        return true;
    default:
        return false;
    }
}

// Searches the owner's popup descendants in findChildren order. A visible key target handles the
// key; otherwise the first visible popup found does. Returns false when no popup is visible.
bool MenuDlgBase::forwardKey(QWidget* owner, QKeyEvent* event) {
    if (owner == nullptr || event == nullptr) {
        return false;
    }
    MenuDlgBase* first = nullptr;
    for (MenuDlgBase* popup : owner->findChildren<MenuDlgBase*>()) {
        if (!popup->isVisible()) {
            continue;
        }
        if (popup == keyTarget()) {
            return popup->handleKey(event->key());
        }
        if (first == nullptr) {
            first = popup;
        }
    }
    return first != nullptr && first->handleKey(event->key());
}

}  // namespace gm
