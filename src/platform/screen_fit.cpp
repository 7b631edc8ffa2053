#include "platform/screen_fit.h"

#include <algorithm>

namespace gm {

namespace {

// One axis: start and length of the rectangle within the area's start and length.
int fitAxis(int start, int length, int areaStart, int areaLength) {
    const int areaEnd = areaStart + areaLength;
    if (start + length > areaEnd) {
        start = areaEnd - length;
    }
    return std::max(start, areaStart);
}

}  // namespace

ScreenRect fitInto(const ScreenRect& rect, const ScreenRect& area) {
    if (area.width <= 0 || area.height <= 0) {
        return rect;
    }
    ScreenRect fitted = rect;
    fitted.x = fitAxis(rect.x, rect.width, area.x, area.width);
    fitted.y = fitAxis(rect.y, rect.height, area.y, area.height);
    return fitted;
}

ScreenRect placeBeside(const ScreenRect& anchor, int dy, int width, int height, const ScreenRect& area) {
    ScreenRect placed{anchor.right(), anchor.y + dy, width, height};
    const bool roomRight = area.width <= 0 || placed.right() <= area.right();
    const bool roomLeft = anchor.x - width >= area.x;
    if (!roomRight && roomLeft) {
        placed.x = anchor.x - width;
    }
    return fitInto(placed, area);
}

ScreenRect centreIn(int width, int height, const ScreenRect& area) {
    const ScreenRect centred{area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width,
                             height};
    return fitInto(centred, area);
}

}  // namespace gm
