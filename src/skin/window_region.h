#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "skin/skin_layout.h"

namespace gm {

// The pixels of a window that a mask picture keeps: the rectangle (0, 0, width, height)
// without every pixel whose red, green and blue are all above 100. Held as y-x banded
// rectangles (rows of equal runs merged into one band), the form a toolkit region takes
// in one call.
class WindowRegion {
public:
    WindowRegion() = default;

    // pixels: height rows of width 32-bit 0xAARRGGBB values, a row every stride pixels.
    static WindowRegion fromMask(const std::uint32_t* pixels, int width, int height,
                                 std::ptrdiff_t stride);
    // The whole rectangle, for a window without a usable mask.
    static WindowRegion fullRect(int width, int height);

    static bool isCutOut(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return red > 100 && green > 100 && blue > 100;
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Sorted by top, then left; bands do not overlap; rectangles of a band share top and
    // bottom and do not touch.
    const std::vector<SkinRect>& rects() const { return m_rects; }
    bool contains(int x, int y) const;
    std::int64_t pixelCount() const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<SkinRect> m_rects;
};

}  // namespace gm
