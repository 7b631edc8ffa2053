/*
 * Tracks a press and reports, once, when held-button travel reaches the threshold on either axis;
 * any move without the button ends it.
 */
#include "app/window_drag_gate.h"

#include <cstdlib>

namespace gm {

void WindowDragGate::arm(int x, int y) {
    m_armed = true;
    m_moving = false;
    m_x = x;
    m_y = y;
}

bool WindowDragGate::move(int x, int y, bool buttonHeld) {
    if (!buttonHeld) {
        release();
        return false;
    }
    if (!m_armed || m_moving) {
        return false;
    }
    // Both axes must stay under the threshold to hold back: with threshold 5, a move of 4 by 4
    // returns false, 5 by 0 starts the move.
    if (std::abs(x - m_x) < m_threshold && std::abs(y - m_y) < m_threshold) {
        return false;
    }
    m_moving = true;
    return true;
}

void WindowDragGate::release() {
    m_armed = false;
    m_moving = false;
}

}  // namespace gm
