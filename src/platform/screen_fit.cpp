/*
 * Provides pure geometry that keeps popups on screen. fitInto shifts a rectangle into an area, and
 * each placement function builds a candidate position (beside, below or centred) and then passes
 * it through fitInto. The ...InOwner variants add the owner's screen position to owner-relative
 * rectangles, fit them against the owner's area and subtract the position again. An empty area
 * leaves the request as it was.
 */
#include "platform/screen_fit.h"

#include <algorithm>

namespace gm {

namespace {

// One axis: start and length of the rectangle within the area's start and length.
int fitAxis(int start, int length, int areaStart, int areaLength) {
    const int areaEnd = areaStart + areaLength;
    // The start is pulled back from the far edge first and then clamped to the near edge, so an
    // oversized rectangle starts at the area's start. For example, start 1900 with length 200 in
    // 0..1920 gives 1720, and length 2000 gives -80, which is clamped to 0.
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
    // When neither side has room, the popup stays on the right and fitInto shifts it left over the
    // anchor.
    const bool roomLeft = anchor.x - width >= area.x;
    if (!roomRight && roomLeft) {
        placed.x = anchor.x - width;
    }
    return fitInto(placed, area);
}

namespace {

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    // Edges are half-open, so rectangles that only touch (a.right() equal to b.x) do not overlap.
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

}  // namespace

ScreenRect placeSubmenu(const ScreenRect* chain, int levels, int y, int width, int height,
                        const ScreenRect& area) {
    if (chain == nullptr || levels <= 0) {
        return fitInto({area.x, y, width, height}, area);
    }
    const ScreenRect& parent = chain[levels - 1];
    // The direction is read from the last two levels only, and a single level counts as going
    // right.
    const bool goingLeft = levels >= 2 && parent.x < chain[levels - 2].x;
    const ScreenRect right{parent.right(), y, width, height};
    const ScreenRect left{parent.x - width, y, width, height};
    const ScreenRect& preferred = goingLeft ? left : right;
    const ScreenRect& other = goingLeft ? right : left;
    const auto fitsAcross = [&](const ScreenRect& r) {
        return area.width <= 0 || (r.x >= area.x && r.right() <= area.right());
    };
    const auto coversChain = [&](const ScreenRect& r) {
        // Overlap is tested after fitting, because fitInto may push a candidate back over the
        // chain.
        const ScreenRect fitted = fitInto(r, area);
        for (int i = 0; i < levels; ++i) {
            if (overlaps(fitted, chain[i])) return true;
        }
        return false;
    };
    for (const ScreenRect* candidate : {&preferred, &other}) {
        if (fitsAcross(*candidate) && !coversChain(*candidate)) {
            return fitInto(*candidate, area);
        }
    }
    // If neither side can avoid covering the chain, the first side that stays within the area's
    // width is taken.
    for (const ScreenRect* candidate : {&preferred, &other}) {
        if (fitsAcross(*candidate)) {
            return fitInto(*candidate, area);
        }
    }
    return fitInto(preferred, area);
}

ScreenRect centreIn(int width, int height, const ScreenRect& area) {
    // An area of (0,0,1920,1080) and a 400x300 box give (760,390). A box larger than the area gets
    // a negative offset, which fitInto clamps to the area's corner.
    const ScreenRect centred{area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width,
                             height};
    return fitInto(centred, area);
}

ScreenRect placeInOwner(const ScreenRect& wanted, const PopupOwner& owner) {
    if (owner.area.width <= 0 || owner.area.height <= 0) {
        return wanted;
    }
    ScreenRect onScreen = wanted;
    onScreen.x += owner.x;
    onScreen.y += owner.y;
    // With the owner at (100,50), wanted x 1800, width 300 and area 0..1920: x is 1900 on screen,
    // fitted to 1620, and back in owner coordinates 1520.
    ScreenRect fitted = fitInto(onScreen, owner.area);
    fitted.x -= owner.x;
    fitted.y -= owner.y;
    return fitted;
}

ScreenRect placeBesideOwner(int ownerWidth, int ownerHeight, int dy, int width, int height,
                            const PopupOwner& owner) {
    if (owner.area.width <= 0 || owner.area.height <= 0) {
        // Without an area the level opens at the owner's right edge, which is x = ownerWidth in
        // owner coordinates.
        return {ownerWidth, dy, width, height};
    }
    const ScreenRect anchor{owner.x, owner.y, ownerWidth, ownerHeight};
    ScreenRect placed = placeBeside(anchor, dy, width, height, owner.area);
    placed.x -= owner.x;
    placed.y -= owner.y;
    return placed;
}

ScreenRect placeSubmenuInOwner(const ScreenRect* chain, int levels, int dy, int width, int height,
                               const PopupOwner& owner) {
    const int ownerWidth = chain != nullptr && levels > 0 ? chain[levels - 1].width : 0;
    if (owner.area.width <= 0 || owner.area.height <= 0 || ownerWidth == 0) {
        return {ownerWidth, dy, width, height};
    }
    // The chain is in screen coordinates, so dy becomes a screen y before placing, and the result
    // is turned back into owner coordinates.
    ScreenRect placed = placeSubmenu(chain, levels, owner.y + dy, width, height, owner.area);
    placed.x -= owner.x;
    placed.y -= owner.y;
    return placed;
}

ScreenRect placeDropDown(const ScreenRect& wanted, int anchorTop, const PopupOwner& owner) {
    if (owner.area.width <= 0 || owner.area.height <= 0) {
        return wanted;
    }
    const bool roomBelow = owner.y + wanted.bottom() <= owner.area.bottom();
    // With the owner at y 800, anchor top 20, wanted y 44, height 300 and area bottom 1040: 1144
    // runs past the bottom while 520 stays inside, so y becomes 20 - 300 = -280.
    const bool roomAbove = owner.y + anchorTop - wanted.height >= owner.area.y;
    ScreenRect placed = wanted;
    if (!roomBelow && roomAbove) {
        placed.y = anchorTop - wanted.height;
    }
    return placeInOwner(placed, owner);
}

}  // namespace gm
