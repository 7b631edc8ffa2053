/*
 * Finds the available screen area around a point, chooses popup window types and builds PopupOwner
 * values for screen_fit's placement. A process-wide optional override, set and restored by
 * ScopedScreenArea, takes precedence over every screen query. A one-time application event filter
 * records the first real user input, which lets popupWindowType() switch from Qt::ToolTip to
 * Qt::Popup on Wayland.
 */
#include "platform/qt/screen_area.h"

#include <climits>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>

namespace gm {

namespace {

std::optional<QRect>& areaOverride() {
    static std::optional<QRect> area;
    return area;
}

// Squared distance from p to the rectangle, zero when p is inside. QRect's right() and bottom()
// are the last pixel, so the point (2000,500) against (0,0,1920,1080) gives dx 81, dy 0 and a
// result of 6561.
long long distanceTo(const QRect& r, QPoint p) {
    const long long dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
    const long long dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
    return dx * dx + dy * dy;
}

bool& inputSeen() {
    static bool seen = false;
    return seen;
}

// Notes the first press or key that comes from the window system, then leaves.
class InputWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            // Only spontaneous events from the window system count, not events the program sends
            // itself. After the first one the filter deletes itself and the flag stays set.
            if (event->spontaneous()) {
                inputSeen() = true;
                deleteLater();
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

Qt::WindowType popupWindowType() {
    return compositorPlacesPopups() && !inputSeen() ? Qt::ToolTip : Qt::Popup;
}

void watchInputForPopups() {
    static bool watching = false;
    if (watching || QCoreApplication::instance() == nullptr) {
        return;
    }
    watching = true;
    QCoreApplication::instance()->installEventFilter(new InputWatch(QCoreApplication::instance()));
}

QRect availableScreenArea(QPoint at) {
    if (areaOverride()) {
        return *areaOverride();
    }
    if (QScreen* screen = QGuiApplication::screenAt(at)) {
        return screen->availableGeometry();
    }
    // Starting from the primary screen means an empty screen list still falls back to it, and
    // having no primary screen gives an empty QRect.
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

bool compositorPlacesPopups() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

PopupOwner popupOwnerAt(QPoint topLeft, QPoint at) {
    PopupOwner owner{topLeft.x(), topLeft.y(), {}};
    // With an override the area is filled in even on Wayland.
    if (areaOverride() || !compositorPlacesPopups()) {
        owner.area = toScreenRect(availableScreenArea(at));
    }
    return owner;
}

ScopedScreenArea::ScopedScreenArea(QRect area) : m_previous(areaOverride()) {
    areaOverride() = area;
}

ScopedScreenArea::~ScopedScreenArea() {
    areaOverride() = m_previous;
}

}  // namespace gm
