#include "editor/list_row_look.h"

namespace gm {

ListRowLook listRowLook(ListRowKind kind, std::int32_t style, bool selected, bool hasImageList,
                        int iconWidth) {
    ListRowLook look;
    look.background = selected ? kListSelectedBackground : kListBackground;
    look.text = selected ? kListSelectedText : kListText;
    if (kind == ListRowKind::MacroList && style == 2) {
        look.indent = 10;
    } else if (kind == ListRowKind::EventList && style == 0) {
        look.indent = 30;
    }
    if (iconWidth > 0) {
        look.textOffset = iconWidth + 4;
    }
    if (hasImageList) {
        if (kind == ListRowKind::MacroList) {
            if (style == 2) look.textOffset += 10;
            else if (style == 0 || style == 1) look.textOffset += 5;
        } else if (kind == ListRowKind::EventList && style != 0) {
            look.textOffset += 5;
        }
    }
    return look;
}

}  // namespace gm
