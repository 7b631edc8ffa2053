/*
 * Builds the text a slot shows from the range its code falls in: function names by index, group
 * macros by group and macro, recoil macros by table index; slotCaption cuts what slotFullName
 * builds.
 */
#include "config/slot_caption.h"

#include "config/config_record.h"
#include "config/ui_language.h"

namespace gm {

std::u16string slotFullName(ButtonAssignment assignment, std::int32_t uiLanguage,
                            const CaptionNames& names) {
    const std::int32_t code = assignment.code;
    std::u16string caption;
    if (code >= 0 && code < kCaptionFunctionNameCount) {
        if (static_cast<std::size_t>(code) < names.functionNames.size()) {
            caption = names.functionNames[static_cast<std::size_t>(code)];
        }
    } else if (isGroupMacro(code)) {
        // The prefix depends on the macro flag only, not on the language.
        caption = assignment.macroFlag != 0 ? u"【C】:" : u"【M】:";
        const int group = groupIndexOfCode(code);
        // E.g. code 770 = 256 x 3 + 2 gives group 2, macro 2.
        const int macro = macroIndexOfCode(code);
        if (group < kCaptionGroupCount && macro < kCaptionGroupMacroCount && names.groupMacroName) {
            caption += names.groupMacroName(group, macro);
        }
    } else if (isRecoilMacro(code)) {
        const int index = recoilMacroIndexOfCode(code);
        // A recoil code past the known macros gives an empty caption, prefix included; codes 48
        // and 49 and negative codes also end empty.
        if (index < names.recoilCount) {
            caption = isEnglish(uiLanguage) ? u"[C] : " : u"【C】: ";
            if (names.recoilName) {
                caption += names.recoilName(index);
            }
        }
    }
    return caption;
}

std::u16string slotCaption(ButtonAssignment assignment, std::int32_t uiLanguage,
                           const CaptionNames& names) {
    std::u16string caption = slotFullName(assignment, uiLanguage, names);
    if (caption.size() > kCaptionMaxUnits) {
        caption.resize(kCaptionMaxUnits);
    }
    return caption;
}

}  // namespace gm
