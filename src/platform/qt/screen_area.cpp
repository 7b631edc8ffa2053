#include "platform/qt/screen_area.h"

#include <climits>

#include <QGuiApplication>
#include <QScreen>

namespace gm {

namespace {

std::optional<QRect>& areaOverride() {
    static std::optional<QRect> area;
    return area;
}

long long distanceTo(const QRect& r, QPoint p) {
    const long long dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
    const long long dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
    return dx * dx + dy * dy;
}

}  // namespace

QRect availableScreenArea(QPoint at) {
    if (areaOverride()) {
        return *areaOverride();
    }
    if (QScreen* screen = QGuiApplication::screenAt(at)) {
        return screen->availableGeometry();
    }
    QScreen* nearest = QGuiApplication::primaryScreen();
    long long best = LLONG_MAX;
    for (QScreen* screen : QGuiApplication::screens()) {
        const long long d = distanceTo(screen->geometry(), at);
        if (d < best) {
            best = d;
            nearest = screen;
        }
    }
    return nearest != nullptr ? nearest->availableGeometry() : QRect();
}

ScopedScreenArea::ScopedScreenArea(QRect area) : m_previous(areaOverride()) {
    areaOverride() = area;
}

ScopedScreenArea::~ScopedScreenArea() {
    areaOverride() = m_previous;
}

}  // namespace gm
