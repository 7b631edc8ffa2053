#pragma once

#include <cstdint>
#include <string_view>

// The whole-window pictures of the skin folder. A button's look in a state is its
// rectangle copied from the whole-window picture of that state.
namespace gm {

inline constexpr std::uint8_t kPageMain = 0;
inline constexpr std::uint8_t kPageAdvanced = 1;
inline constexpr std::uint8_t kPageMacro = 2;
inline constexpr std::uint8_t kPageLighting = 3;
inline constexpr int kPageCount = 4;

enum class PictureState {
    Normal,  // at rest
    Over,    // hovered
    Down,    // pressed or selected
};

inline constexpr std::string_view kMainMaskPicture = "main_mask.jpg";
inline constexpr std::string_view kWarningMaskPicture = "warning_mask.jpg";
inline constexpr std::string_view kWarningNormalPicture = "warning_normal.jpg";
inline constexpr std::string_view kWarningOverPicture = "warning_over.jpg";
inline constexpr std::string_view kKeysetMaskPicture = "keyset_mask.jpg";
inline constexpr std::string_view kKeysetNormalPicture = "keyset_normal.jpg";
inline constexpr std::string_view kKeysetOverPicture = "keyset_over.jpg";
inline constexpr std::string_view kKeysetDownPicture = "keyset_down.jpg";
inline constexpr std::string_view kMacroFlagPictureCn = "zhi_cn.png";
inline constexpr std::string_view kMacroFlagPictureEn = "zhi_en.png";
inline constexpr std::string_view kDpiMarkerPicture = "moveRect.png";
inline constexpr std::string_view kLightingGreyPicture = "led_null.jpg";

// The file name (in the skin folder) of a page's picture in a state; empty for a page
// outside 0..3.
std::string_view PictureFor(int page, PictureState state);

}  // namespace gm
