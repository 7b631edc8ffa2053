/*
 * Holds the geometry rules of skin layouts. Rectangles and buttons are half-open, and their sums
 * are computed in 64 bits or clamped. Lookups by index return an empty value instead of failing
 * when the index is out of range, and hitTest scans a clamped range of buttons for the first one
 * that contains a point.
 */
#include "skin/skin_layout.h"

#include <algorithm>

#include "platform/text.h"

namespace gm {

bool SkinRect::intersects(const SkinRect& other) const {
    if (isEmpty() || other.isEmpty()) return false;
    // Edges are exclusive, so [0,10) and [10,20) do not intersect.
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

SkinButton SkinButton::fromFields(const LayoutFields& fields) {
    SkinButton button;
    // Fields come in the order label, left, top, width, height, caption, rest.
    button.label = fields[0];
    button.left = wtoi(fields[1]);
    button.top = wtoi(fields[2]);
    button.width = wtoi(fields[3]);
    button.height = wtoi(fields[4]);
    button.caption = fields[5];
    button.rest = fields[6];
    return button;
}

SkinRect SkinButton::rect() const {
    // Stored numbers may be anything: widen before adding so that no sum overflows.
    auto clampSum = [](std::int32_t a, std::int32_t b) {
        const long long sum = static_cast<long long>(a) + b;
        return static_cast<std::int32_t>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
    };
    // For example, left INT32_MAX - 5 with width 10 gives right INT32_MAX, not a wrapped negative
    // value.
    return {left, top, clampSum(left, width), clampSum(top, height)};
}

bool SkinButton::contains(std::int32_t x, std::int32_t y) const {
    if (isEmpty()) return false;
    const long long px = x;
    const long long py = y;
    // Right and bottom edges are excluded, computed in 64 bits so a large width cannot wrap.
    return left <= px && px < static_cast<long long>(left) + width && top <= py &&
           py < static_cast<long long>(top) + height;
}

namespace {
const SkinButton kEmptyButton{};
}

const SkinButton& SkinLayout::button(std::int32_t index) const {
    // Out-of-range indices get a shared empty button, whose empty rectangle draws and hits
    // nothing.
    if (index < 0 || index >= size()) return kEmptyButton;
    return buttons[static_cast<std::size_t>(index)];
}

SkinRect SkinLayout::editRect(std::int32_t key) const {
    if (key < 0 || static_cast<std::size_t>(key) >= editRects.size()) return {};
    return editRects[static_cast<std::size_t>(key)];
}

SkinRect SkinLayout::displayRect(std::int32_t key) const {
    if (key < 0 || static_cast<std::size_t>(key) >= displayRects.size()) return {};
    return displayRects[static_cast<std::size_t>(key)];
}

std::int32_t SkinLayout::hitTest(std::int32_t x, std::int32_t y, std::int32_t first,
                                 std::int32_t last) const {
    // The range is clamped to the layout, e.g. first 0 and last 19 with 12 buttons scan 0 to 11.
    const std::int32_t from = std::max(first, 0);
    const std::int32_t to = std::min(last, size() - 1);
    for (std::int32_t i = from; i <= to; ++i) {
        // The lowest index wins where buttons overlap.
        if (buttons[static_cast<std::size_t>(i)].contains(x, y)) return i;
    }
    return kNoEntry;
}

}  // namespace gm
