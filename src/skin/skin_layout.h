#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gm {

// The hovered-entry value of every skinned window when the mouse is on no entry.
inline constexpr std::int32_t kNoEntry = 255;

// A rectangle as (left, top, right, bottom), right and bottom outside.
struct SkinRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(std::int32_t x, std::int32_t y) const {
        return left <= x && x < right && top <= y && y < bottom;
    }
    bool intersects(const SkinRect& other) const;
    friend bool operator==(const SkinRect&, const SkinRect&) = default;
};

// The seven texts of one layout entry, as split by the layout reader.
using LayoutFields = std::array<std::u16string, 7>;

// One entry of a layout file: a rectangle in window client pixels and its caption.
struct SkinButton {
    std::u16string label;    // field 0: only the function-name list uses it
    std::int32_t left = 0;   // field 1
    std::int32_t top = 0;    // field 2
    std::int32_t width = 0;  // field 3
    std::int32_t height = 0; // field 4
    std::u16string caption;  // field 5: drawn centred in the rectangle
    std::u16string rest;     // field 6: everything after the sixth comma

    // Numbers converted like _wtoi, the texts as they are.
    static SkinButton fromFields(const LayoutFields& fields);

    SkinRect rect() const;
    // left <= x < left + width, top <= y < top + height; an empty entry holds no point.
    bool contains(std::int32_t x, std::int32_t y) const;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const SkinButton&, const SkinButton&) = default;
};

// The entries of one page or dialog by entry number, plus the rectangles of the file's
// "EDIT" and "MACRODISPLAY" sections by key number.
struct SkinLayout {
    std::vector<SkinButton> buttons;
    std::vector<SkinRect> editRects;
    std::vector<SkinRect> displayRects;

    // Out-of-range numbers give an empty entry or rectangle, never a read outside.
    const SkinButton& button(std::int32_t index) const;
    SkinRect editRect(std::int32_t key) const;
    SkinRect displayRect(std::int32_t key) const;
    std::int32_t size() const { return static_cast<std::int32_t>(buttons.size()); }

    // The first of entries first..last (inclusive, clipped to the entries that exist)
    // whose rectangle holds the point, or kNoEntry.
    std::int32_t hitTest(std::int32_t x, std::int32_t y, std::int32_t first,
                         std::int32_t last) const;
};

}  // namespace gm
