/*
 * Keeps the scroll position of a list of rows shown in a view of fixed height. setView sets the
 * geometry and re-clamps the first row; wheel, the press/drag/release sequence and scrollToShow
 * all move it through setFirst, which clamps and reports whether it changed. rowAt maps a y
 * position to a 1-based row and returns 0 for none.
 */
#include "dialogs/menu_row_scroll.h"

#include <algorithm>
#include <cstdlib>

namespace gm {

namespace {

constexpr int kWheelNotch = 120;

}  // namespace

void MenuRowScroll::setView(int rows, int rowHeight, int viewHeight) {
    m_rows = std::max(rows, 0);
    m_rowHeight = std::max(rowHeight, 0);
    m_viewHeight = std::max(viewHeight, 0);
    m_wheelRest = 0;
    m_held = m_dragging = false;
    // Clamps the old position to the new geometry. The wheel rest and any drag are dropped at the
    // same time.
    setFirst(m_first);
}

int MenuRowScroll::maxFirstRow() const {
    if (m_rowHeight <= 0) {
        return 0;
    }
    // Example: 10 rows of 20 in a 90-high view gives 4 whole rows, so first can be at most 6.
    const int whole = m_viewHeight / m_rowHeight;
    return std::max(m_rows - whole, 0);
}

int MenuRowScroll::slotCount() const {
    if (m_rowHeight <= 0) {
        return 0;
    }
    // A partly visible row counts as a slot: (90 + 19) / 20 = 5, capped by the rows left after
    // first.
    return std::min((m_viewHeight + m_rowHeight - 1) / m_rowHeight, m_rows - m_first);
}

bool MenuRowScroll::setFirst(int first) {
    const int clamped = std::clamp(first, 0, maxFirstRow());
    const bool moved = clamped != m_first;
    m_first = clamped;
    return moved;
}

int MenuRowScroll::rowAt(int y) const {
    if (y < 0 || y >= m_viewHeight || m_rowHeight <= 0) {
        return 0;
    }
    // Example: y 45, rowHeight 20 and first 6 gives row 9.
    const int row = y / m_rowHeight + 1 + m_first;
    return row <= m_rows ? row : 0;
}

bool MenuRowScroll::scrollToShow(int row) {
    if (row < 1 || row > m_rows || m_rowHeight <= 0) {
        return false;
    }
    // Example: first 6 and 4 whole rows; asking for row 12 gives 12 > 10, so first becomes 8 and
    // rows 9-12 show.
    const int whole = std::max(m_viewHeight / m_rowHeight, 1);
    if (row - 1 < m_first) {
        return setFirst(row - 1);
    }
    if (row > m_first + whole) {
        return setFirst(row - whole);
    }
    return false;
}

bool MenuRowScroll::wheel(int angleDelta) {
    if (!canScroll()) {
        m_wheelRest = 0;
        return false;
    }
    m_wheelRest += angleDelta;
    // Division truncates toward zero. A delta of 180 moves one row and keeps 60; -180 moves back
    // one row and keeps -60. A positive delta moves toward the top.
    const int notches = m_wheelRest / kWheelNotch;
    m_wheelRest -= notches * kWheelNotch;
    return notches != 0 && setFirst(m_first - notches);
}

void MenuRowScroll::press(int y) {
    m_held = true;
    m_dragging = false;
    m_pressY = y;
    m_pressFirst = m_first;
}

bool MenuRowScroll::drag(int y) {
    if (!m_held || !canScroll() || m_rowHeight <= 0) {
        return false;
    }
    const int moved = m_pressY - y;
    // The threshold is half a row height. Once crossed, the drag is active for the rest of the
    // press.
    if (!m_dragging && std::abs(moved) * 2 < m_rowHeight) {
        return false;  // a small twitch while clicking is no drag
    }
    m_dragging = true;
    // Rows follow the pointer: pulling up by one row height shows the next row.
    const int rows = moved >= 0 ? (moved + m_rowHeight / 2) / m_rowHeight
                                : -((-moved + m_rowHeight / 2) / m_rowHeight);
    return setFirst(m_pressFirst + rows);
}

bool MenuRowScroll::release() {
    const bool wasDrag = m_dragging;
    m_held = m_dragging = false;
    // True only when the press turned into a drag.
    return wasDrag;
}

}  // namespace gm
