#pragma once

// Where a popup goes on the screen: kept inside the screen's available area, a next level
// beside the one before it, a message centred. Screen pixels; the area is what the desktop
// leaves free of panels.
namespace gm {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }    // one past the last column
    int bottom() const { return y + height; }  // one past the last row
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The rectangle moved (never resized) so that it lies inside the area: left when it runs
// past the right edge, up when it runs past the bottom; where it does not fit at all, its
// top-left corner stays inside the area. A rectangle that fits keeps its place; an empty
// area changes nothing.
ScreenRect fitInto(const ScreenRect& rect, const ScreenRect& area);

// A next-level popup of width x height beside the level `anchor` before it, with its top
// dy below the anchor's top: at the anchor's right edge when it fits there, otherwise
// against the anchor's left edge; then fitted into the area.
ScreenRect placeBeside(const ScreenRect& anchor, int dy, int width, int height, const ScreenRect& area);

// A submenu of width x height at height y beside the last level of an open menu chain
// (chain: the first level first, the submenu's parent last). It keeps the direction the
// chain has taken (right, unless the parent went left of the level before it), turns to
// the other side when the submenu would run past the area there, and covers no level of
// the chain where any side allows that; then it is fitted into the area. An empty chain
// places it at the area's left edge.
ScreenRect placeSubmenu(const ScreenRect* chain, int levels, int y, int width, int height,
                        const ScreenRect& area);

// A box of width x height centred in the area (and fitted into it).
ScreenRect centreIn(int width, int height, const ScreenRect& area);

// A popup's owner (the window, dialog or popup level it opens from) as the placement
// sees it: its top-left corner on the screen, and the available area of the screen it is
// on when the platform tells (X11). Where it does not (Wayland) the area is empty: the
// compositor places the popup relative to its owner and keeps it on the screen itself.
struct PopupOwner {
    int x = 0;
    int y = 0;
    ScreenRect area;
};

// Popups are placed in their owner's coordinates, so that a request means the same
// whether the platform places windows globally or relative to their parent. Where the
// area is known the popup is kept inside it (fitInto, on the screen), and the result is
// given back in the owner's coordinates; without an area it stays as wanted.
ScreenRect placeInOwner(const ScreenRect& wanted, const PopupOwner& owner);

// A next level of width x height beside its owner level (ownerWidth wide): at the
// owner's right edge, dy below its top; against its left edge when the screen has no
// room on the right (placeBeside). In the owner's coordinates.
ScreenRect placeBesideOwner(int ownerWidth, int ownerHeight, int dy, int width, int height,
                            const PopupOwner& owner);

// A next level of width x height beside the last level of an open chain (screen
// rectangles, the first level first; the last is the owner), dy below the owner's top,
// as placeSubmenu puts it: the chain's direction kept, no level covered where a side
// allows. In the owner's coordinates; without an area at the owner's right edge.
ScreenRect placeSubmenuInOwner(const ScreenRect* chain, int levels, int dy, int width, int height,
                               const PopupOwner& owner);

// A list that drops down from an anchor (a button): wanted is its place right under the
// anchor, whose top is anchorTop, both in the owner's coordinates. Where the screen has no
// room below but room above the anchor, it opens upwards, its bottom on the anchor's top;
// then it is kept on the screen as placeInOwner does.
ScreenRect placeDropDown(const ScreenRect& wanted, int anchorTop, const PopupOwner& owner);

}  // namespace gm
