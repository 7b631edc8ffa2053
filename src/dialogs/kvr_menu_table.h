#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "skin/rgb.h"

// The owner-drawn menus' data: the menu resources as tables (command numbers and texts),
// the item table CKvrMenu fills when it takes a menu over, and the measuring and
// colour rules of its items.
namespace gm {

inline constexpr std::int32_t kSubmenuItemId = -1;
inline constexpr std::int32_t kSeparatorItemId = 0;

// One item of a menu resource: a command (id > 0), a separator (id 0) or a submenu
// (id -1, with its children).
struct MenuTemplateItem {
    std::int32_t id = kSeparatorItemId;
    std::u16string text;
    std::vector<MenuTemplateItem> children;
};

// A menu resource: the pop-ups of its top level, in order.
struct MenuTemplate {
    std::int32_t resourceId = 0;
    std::vector<MenuTemplateItem> popups;
};

struct MenuItemEntry {
    std::u16string text;
    std::int32_t index = 0;  // 0, 1, 2 ... for command items, in the order they are met
    std::int32_t id = 0;     // the command number; -1 for an item that opens a submenu
};

struct MenuItemSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const MenuItemSize&, const MenuItemSize&) = default;
};

inline constexpr Rgb kMenuItemBackground{0, 120, 153};
inline constexpr Rgb kMenuGradientTop{0, 0, 255};
inline constexpr Rgb kMenuGradientBottom{0, 255, 255};
inline constexpr Rgb kMenuSeparatorTopLeft{255, 0, 0};
inline constexpr Rgb kMenuSeparatorBottomRight{0, 0, 255};
inline constexpr int kMenuSeparatorIndent = 25;
inline constexpr int kMenuTextIndent = 10;
// Room kept after an item's text, so that its last letter is never cut.
inline constexpr int kMenuTextRightMargin = 10;

// The items of the menus one CKvrMenu has taken over, in the order they were met.
class KvrMenuTable {
public:
    static constexpr int kCapacity = 50;

    // Stores an item and gives command items (id > 0) the next command index. Returns the
    // entry number, or -1 when the table is full (the item then stays as it is).
    int add(std::u16string_view text, std::int32_t id);
    // Entry i; an empty entry for numbers outside the used part.
    const MenuItemEntry& entry(int i) const;
    int count() const { return m_count; }
    int commandCounter() const { return m_commandCounter; }
    void clear();

    // Width 8 x the characters of the text; height 20, or 1 for a separator (id 0).
    static MenuItemSize measure(std::u16string_view text, std::int32_t id);
    // The laid-out width: the measured width is a minimum, as the platform's menus take
    // it; an item is at least as wide as its indented text (textAdvance pixels in the
    // menu's font) and a margin.
    static int itemWidth(std::u16string_view text, std::int32_t id, int textAdvance);
    // The colour of line `line` (0 at the top) of a selected item's gradient, for an
    // area `height` lines high: each channel grows from its top value by
    // (bottom - top) / height per line.
    static Rgb gradientLine(int line, int height);

private:
    std::array<MenuItemEntry, kCapacity> m_items{};
    int m_count = 0;
    int m_commandCounter = 0;
};

}  // namespace gm
