#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "skin/layout_reader.h"
#include "skin/skin_layout.h"

namespace gm {

inline constexpr std::int32_t kMainEntryCount = 51;      // "BUTTONPOS" 0..49 and "BtnExpand" 50
inline constexpr std::int32_t kAdvancedEntryCount = 138;
inline constexpr std::int32_t kMacroEntryCount = 20;
inline constexpr std::int32_t kLightingEntryCount = 103;
inline constexpr std::int32_t kWarningEntryCount = 3;
inline constexpr std::int32_t kFunctionNameCount = 48;   // codes 0..47; code 0 has no name
inline constexpr std::int32_t kProfileNameRectCount = 4; // main "EDIT" 0..3
inline constexpr std::int32_t kMacroEditRectCount = 3;   // macro "EDIT" 0..2
inline constexpr std::int32_t kMacroDisplayRectCount = 4;// macro "MACRODISPLAY" 1..3 (0 unused)
inline constexpr std::int32_t kDpiSliderEntry = 66;      // advanced-page DPI slider

// Everything the main window reads from its five layout files in one language.
struct MainLayouts {
    SkinLayout main;      // entries 0..50; editRects = the four profile-name rectangles
    SkinLayout advanced;  // entries 0..137
    SkinLayout macro;     // entries 0..19; editRects 0..2, displayRects 1..3
    SkinLayout lighting;  // entries 0..102
    SkinLayout warning;   // entries 0..2 of the warning box
    std::array<std::u16string, kFunctionNameCount> functionNames{};  // index = button code
    std::int32_t dpiSliderLeft = 0;
    std::int32_t dpiStepWidth = 0;  // entry 66's width / 16, truncated towards zero

    // The name of a function code; empty for 0 and for codes outside 0..47.
    const std::u16string& functionName(std::int32_t code) const;
};

// The main window's layout files of a language, in the order main, lighting, advanced,
// macro, warning. A missing file shows "找不到配置文件" and runs onMissingFile once for the
// whole load; its entries stay empty and the other files are still read.
MainLayouts LoadMainLayouts(const std::filesystem::path& skinFolder, std::int32_t uiLanguage,
                            const MissingLayoutHook& onMissingFile);

// Only the warning box's file (start-up reads it after the lists are set up).
SkinLayout LoadWarningLayout(const std::filesystem::path& skinFolder, std::int32_t uiLanguage,
                             const MissingLayoutHook& onMissingFile);

// Fills the DPI slider fields from an advanced-page layout.
void updateDpiSlider(MainLayouts& layouts);

}  // namespace gm
