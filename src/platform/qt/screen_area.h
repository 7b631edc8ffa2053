#pragma once

#include <optional>

#include <QPoint>
#include <QRect>

#include "platform/screen_fit.h"

namespace gm {

// The available geometry (the screen without the desktop's panels) of the screen that
// holds a global point: the screen under it, else the nearest one, else the primary.
QRect availableScreenArea(QPoint at);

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
