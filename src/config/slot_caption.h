#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "config/button_assignment.h"

namespace gm {

inline constexpr std::size_t kCaptionMaxUnits = 15;
inline constexpr int kCaptionFunctionNameCount = 48;  // codes 0..47 show a function name
inline constexpr int kCaptionGroupCount = 12;
inline constexpr int kCaptionGroupMacroCount = 20;

// The names a caption may need. Missing entries (a short list, an empty callable) give
// empty names.
struct CaptionNames {
    std::span<const std::u16string> functionNames;  // entry c names code c
    // The name of macro `macro` of group `group` (both 0-based, below 12 and 20).
    std::function<std::u16string(int group, int macro)> groupMacroName;
    int recoilCount = 0;
    // The name of recoil macro `index`, for index < recoilCount.
    std::function<std::u16string(int index)> recoilName;
};

// The caption of a slot on the main window: a function name for codes below 48,
// "【C】:" / "【M】:" and the group macro's name for codes of 256 and above, "[C] : " /
// "【C】: " and the recoil macro's name for existing recoil macros, else empty; cut to
// its first 15 units.
std::u16string slotCaption(ButtonAssignment assignment, std::int32_t uiLanguage,
                           const CaptionNames& names);
// The same text before the cut: what a tooltip shows of a cut caption.
std::u16string slotFullName(ButtonAssignment assignment, std::int32_t uiLanguage,
                            const CaptionNames& names);

}  // namespace gm
