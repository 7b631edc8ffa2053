#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "skin/rgb.h"

// How a row of the macro page's lists is drawn (colours, indent and where its text starts)
// and how assistive technology reads it.
namespace gm {

inline constexpr Rgb kListSelectedBackground{93, 93, 93};
inline constexpr Rgb kListBackground{22, 22, 22};
inline constexpr Rgb kListSelectedText{0, 216, 255};
inline constexpr Rgb kListText{255, 255, 255};

enum class ListRowKind { MacroList, EventList, LedDetail };

struct ListRowLook {
    Rgb background;
    Rgb text;
    int indent = 0;      // the row's content moves this far right
    int textOffset = 0;  // the text starts this far right of the indented left edge
    friend bool operator==(const ListRowLook&, const ListRowLook&) = default;
};

// iconWidth: the width of the icon drawn for the row, 0 when it has none.
ListRowLook listRowLook(ListRowKind kind, std::int32_t style, bool selected, bool hasImageList,
                        int iconWidth);

// The row as a screen reader says it, in the interface language: what only its icon or
// its indent shows is put into words (a group and whether it is unfolded, a key's press
// or release, a pause); the text itself is kept.
std::u16string listRowSpokenText(ListRowKind kind, std::int32_t style, std::u16string_view text,
                                 std::int32_t uiLanguage);

}  // namespace gm
