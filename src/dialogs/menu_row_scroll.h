#pragma once

namespace gm {

// Scrolling of a popup list that has more rows than its window shows: window slot s
// (1-based) shows row s + firstRow(). The wheel moves one row a notch; dragging with the
// button held moves the rows with the pointer, and a press that became a drag chooses
// nothing. A list whose rows all fit never scrolls, and its presses always choose.
class MenuRowScroll {
public:
    // rows of rowHeight pixels in a window viewHeight pixels high.
    void setView(int rows, int rowHeight, int viewHeight);

    int firstRow() const { return m_first; }
    int maxFirstRow() const;
    bool canScroll() const { return maxFirstRow() > 0; }
    int viewHeight() const { return m_viewHeight; }
    // Slots the window shows, the last one possibly cut.
    int slotCount() const;

    // The row (1-based) at window height y, or 0 when no row is there.
    int rowAt(int y) const;
    // Top of a row in the window (may lie outside when scrolled away).
    int rowTop(int row) const { return (row - 1 - m_first) * m_rowHeight; }
    // Scrolls the least needed to show the row whole; true when it moved.
    bool scrollToShow(int row);

    // Wheel turn in eighths of a degree (120 a notch, positive away from the user, which
    // shows earlier rows); true when the rows moved.
    bool wheel(int angleDelta);

    // The left button went down, moved with it held, came up.
    void press(int y);
    bool drag(int y);
    // True when the press turned into a drag (the release then chooses nothing).
    bool release();
    bool dragging() const { return m_dragging; }

private:
    bool setFirst(int first);

    int m_rows = 0;
    int m_rowHeight = 0;
    int m_viewHeight = 0;
    int m_first = 0;
    int m_wheelRest = 0;
    bool m_held = false;
    bool m_dragging = false;
    int m_pressY = 0;
    int m_pressFirst = 0;
};

}  // namespace gm
