/*
 * Reports whether a watched window can be seen by filtering its Show, Hide and state-change events
 * and calling the callback with visible().
 */
#include "skin/qt/window_visibility_watch.h"

#include <QEvent>

namespace gm {

WindowVisibilityWatch::WindowVisibilityWatch(QWidget* window, Changed changed)
    : m_window(window), m_changed(std::move(changed)) {
    if (m_window != nullptr) {
        m_window->installEventFilter(this);
    }
}

WindowVisibilityWatch::~WindowVisibilityWatch() {
    // m_window is a QPointer, so a window destroyed first leaves it null and the removal is
    // skipped.
    if (m_window != nullptr) {
        m_window->removeEventFilter(this);
    }
}

bool WindowVisibilityWatch::isSeen(const QWidget* window) {
    return window != nullptr && window->isVisible() && !window->isMinimized();
}

bool WindowVisibilityWatch::visible() const {
    return isSeen(m_window);
}

bool WindowVisibilityWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && m_changed) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            m_changed(visible());
            break;
        default:
            break;
        }
    }
    // The event is passed on unchanged, so the window still handles it.
    return QObject::eventFilter(watched, event);
}

}  // namespace gm
