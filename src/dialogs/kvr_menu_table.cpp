/*
 * Stores the owner-drawn menu items in a fixed table of 50 and gives command items sequential
 * indexes. It also provides static rules for item size, laid-out width and the selection gradient
 * colour.
 */
#include "dialogs/kvr_menu_table.h"

namespace gm {

int KvrMenuTable::add(std::u16string_view text, std::int32_t id) {
    if (m_count >= kCapacity) {
        return -1;
    }
    MenuItemEntry& e = m_items[static_cast<std::size_t>(m_count)];
    e.text = std::u16string(text);
    e.id = id;
    e.index = 0;
    if (id > 0) {
        // Separators and submenus keep index 0 and do not advance the counter. Adding a separator,
        // a command, a submenu and a command gives indexes 0, 0, 0, 1.
        e.index = m_commandCounter++;
    }
    return m_count++;
}

const MenuItemEntry& KvrMenuTable::entry(int i) const {
    // All out-of-range lookups share this one static empty entry.
    static const MenuItemEntry kEmpty{};
    if (i < 0 || i >= m_count) {
        return kEmpty;
    }
    return m_items[static_cast<std::size_t>(i)];
}

void KvrMenuTable::clear() {
    m_items.fill(MenuItemEntry{});
    m_count = 0;
    m_commandCounter = 0;
}

MenuItemSize KvrMenuTable::measure(std::u16string_view text, std::int32_t id) {
    return MenuItemSize{8 * static_cast<int>(text.size()), id == kSeparatorItemId ? 1 : 20};
}

int KvrMenuTable::itemWidth(std::u16string_view text, std::int32_t id, int textAdvance) {
    const int measured = measure(text, id).width;
    if (id == kSeparatorItemId) {
        return measured;
    }
    // A negative advance counts as 0. Example: advance 30 needs 10 + 30 + 10 = 50, so "Hello"
    // (measured 40) is laid out 50 wide.
    const int needed = kMenuTextIndent + (textAdvance > 0 ? textAdvance : 0) + kMenuTextRightMargin;
    return measured > needed ? measured : needed;
}

Rgb KvrMenuTable::gradientLine(int line, int height) {
    if (height <= 0) {
        return kMenuGradientTop;
    }
    const auto channel = [&](int top, int bottom) { return top + line * ((bottom - top) / height); };
    return Rgb{channel(kMenuGradientTop.red, kMenuGradientBottom.red),
                   channel(kMenuGradientTop.green, kMenuGradientBottom.green),
                   channel(kMenuGradientTop.blue, kMenuGradientBottom.blue)};
}

}  // namespace gm
