#pragma once

#include <optional>

#include <QPoint>
#include <QRect>

#include "platform/screen_fit.h"

namespace gm {

// The available geometry (the screen without the desktop's panels) of the screen that
// holds a global point: the screen under it, else the nearest one, else the primary.
QRect availableScreenArea(QPoint at);

// Whether the window system places popups itself, relative to their parent (Wayland: a
// client neither knows where its windows are nor can it place them on the screen).
bool compositorPlacesPopups();

// The window type of a popup. A Qt::Popup takes the pointer and the keyboard while it
// is open (an xdg_popup with a grab on Wayland), but on Wayland the grab needs the serial
// of a press or key the program received: before the program has had any (a popup
// opened by an assistive tool's action or a test hook), the toolkit would make the
// popup a top-level window that the compositor places anywhere. It is then a popup
// without a grab (Qt::ToolTip, also an xdg_popup of its parent), placed just the same.
Qt::WindowType popupWindowType();
// Starts noting whether the program has received a press or a key from the window
// system (for popupWindowType); the main window calls it before it is shown.
void watchInputForPopups();

// A popup's owner whose top-left corner is at `topLeft` (global, as the toolkit or the
// last mouse event knows it), with the available area of the screen that holds `at`
// (where the popup opens) where the platform tells.
PopupOwner popupOwnerAt(QPoint topLeft, QPoint at);

// Replaces every screen's available geometry while it lives (tests put popups against
// the edges of a screen of their own size).
class ScopedScreenArea {
public:
    explicit ScopedScreenArea(QRect area);
    ~ScopedScreenArea();
    ScopedScreenArea(const ScopedScreenArea&) = delete;
    ScopedScreenArea& operator=(const ScopedScreenArea&) = delete;

private:
    std::optional<QRect> m_previous;
};

inline ScreenRect toScreenRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}
inline QRect toQRect(const ScreenRect& r) {
    return {r.x, r.y, r.width, r.height};
}

}  // namespace gm
