/*
 * Works out how a row of the macro list or the event list is drawn and read aloud, from its kind,
 * style number and selection. Drawing starts from the selected or normal colours, adds an indent
 * for macro rows and pause rows, and moves the text past the icon. The spoken text is the row's
 * text followed by its role in the interface language.
 */
#include "editor/list_row_look.h"

#include "config/ui_language.h"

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
            // For example, a macro row (style 2) with 16-pixel icons and an image list gets a text
            // offset of 16 + 4 + 10 = 30 and an indent of 10.
            if (style == 2) look.textOffset += 10;
            else if (style == 0 || style == 1) look.textOffset += 5;
        } else if (kind == ListRowKind::EventList && style != 0) {
            look.textOffset += 5;
        }
    }
    return look;
}

std::u16string listRowSpokenText(ListRowKind kind, std::int32_t style, std::u16string_view text,
                                 std::int32_t uiLanguage) {
    const bool en = isEnglish(uiLanguage);
    std::u16string spoken(text);
    const auto add = [&](std::u16string_view english, std::u16string_view chinese) {
        spoken += en ? english : chinese;
    };
    if (kind == ListRowKind::MacroList) {
        if (style == 0) add(u", group, folded", u"，分组，已折叠");
        else if (style == 1) add(u", group, unfolded", u"，分组，已展开");
    } else if (kind == ListRowKind::EventList) {
        if (style == 1) {
            add(u", press", u"，按下");
        } else if (style == 2) {
            add(u", release", u"，松开");
        } else if ((style == 0 || style == -1) && text.starts_with(u"    ")) {
            // A pause row: its blanks only indent it.
            const std::size_t start = text.find_first_not_of(u' ');
            spoken = en ? u"Pause " : u"延时 ";
            if (start != std::u16string_view::npos) spoken += text.substr(start);
        }
    }
    return spoken;
}

}  // namespace gm
