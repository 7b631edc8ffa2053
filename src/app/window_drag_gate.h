#pragma once

namespace gm {

// When a press on the window's empty space becomes a move of the window: only once the
// pointer has travelled `threshold` pixels (in either direction) with the button still
// held. A release, or a move without the button, ends it; a tap never moves the window.
class WindowDragGate {
public:
    explicit WindowDragGate(int threshold) : m_threshold(threshold) {}

    // A press where a move may start, at a global point.
    void arm(int x, int y);
    // The pointer at a global point. True exactly once: when the move is to start now.
    bool move(int x, int y, bool buttonHeld);
    // The button came up: nothing is armed or moving any more.
    void release();

    bool armed() const { return m_armed; }
    bool moving() const { return m_moving; }
    // The press point, for the offset of a move.
    int pressX() const { return m_x; }
    int pressY() const { return m_y; }

private:
    int m_threshold;
    bool m_armed = false;
    bool m_moving = false;
    int m_x = 0;
    int m_y = 0;
};

}  // namespace gm
