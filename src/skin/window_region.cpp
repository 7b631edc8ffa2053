/*
 * Turns a mask picture into a window region. keptRuns splits one row into runs of kept pixels.
 * fromMask stacks the rows: while a row's runs equal the previous row's, it grows the current
 * band's rectangles downward, and otherwise it starts a new band. contains and pixelCount then
 * read the finished rectangle list.
 */
#include "skin/window_region.h"

#include <algorithm>

namespace gm {

namespace {

using Runs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Fills runs with half-open [start, end) spans of kept pixels. The colour channels come out of
// 0xAARRGGBB by shifting, and alpha is ignored. Example: kept, cut, kept, kept in a row of 4 gives
// (0,1) and (2,4).
void keptRuns(const std::uint32_t* row, int width, Runs& runs) {
    runs.clear();
    int x = 0;
    while (x < width) {
        while (x < width) {
            const std::uint32_t p = row[x];
            if (!WindowRegion::isCutOut(static_cast<std::uint8_t>(p >> 16),
                                        static_cast<std::uint8_t>(p >> 8),
                                        static_cast<std::uint8_t>(p))) {
                break;
            }
            ++x;
        }
        if (x >= width) {
            break;
        }
        const int start = x;
        while (x < width) {
            const std::uint32_t p = row[x];
            if (WindowRegion::isCutOut(static_cast<std::uint8_t>(p >> 16),
                                       static_cast<std::uint8_t>(p >> 8),
                                       static_cast<std::uint8_t>(p))) {
                break;
            }
            ++x;
        }
        runs.emplace_back(start, x);
    }
}

}  // namespace

WindowRegion WindowRegion::fromMask(const std::uint32_t* pixels, int width, int height,
                                    std::ptrdiff_t stride) {
    WindowRegion region;
    // No pixels, or a stride shorter than a row, gives the empty region with width and height 0.
    if (pixels == nullptr || width <= 0 || height <= 0 || stride < width) {
        return region;
    }
    region.m_width = width;
    region.m_height = height;
    Runs previous;
    Runs current;
    std::size_t bandStart = 0;  // first rectangle of the band the previous row belongs to
    for (int y = 0; y < height; ++y) {
        keptRuns(pixels + static_cast<std::ptrdiff_t>(y) * stride, width, current);
        // Equal runs extend the band: rows 0 and 1 both giving (1,3) leave one rectangle {1, 0, 3,
        // 2}. An empty row after another empty row extends nothing.
        if (y > 0 && current == previous) {
            for (std::size_t i = bandStart; i < region.m_rects.size(); ++i) {
                region.m_rects[i].bottom = y + 1;
            }
            continue;
        }
        bandStart = region.m_rects.size();
        for (const auto& [left, right] : current) {
            region.m_rects.push_back(SkinRect{left, y, right, y + 1});
        }
        std::swap(previous, current);
    }
    return region;
}

WindowRegion WindowRegion::fullRect(int width, int height) {
    WindowRegion region;
    if (width > 0 && height > 0) {
        region.m_width = width;
        region.m_height = height;
        region.m_rects.push_back(SkinRect{0, 0, width, height});
    }
    return region;
}

bool WindowRegion::contains(int x, int y) const {
    return std::any_of(m_rects.begin(), m_rects.end(),
                       [&](const SkinRect& r) { return r.contains(x, y); });
}

std::int64_t WindowRegion::pixelCount() const {
    std::int64_t n = 0;
    for (const auto& r : m_rects) {
        // The products are taken in 64 bits so a large area cannot overflow int.
        n += static_cast<std::int64_t>(r.width()) * r.height();
    }
    return n;
}

}  // namespace gm
