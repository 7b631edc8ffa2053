#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "skin/skin_layout.h"

// The performance page's part for the desktop's pointer settings: the pointer-speed and
// scroll-speed sliders greyed where the running desktop has no such setting, and the
// switch that leaves the desktop's settings alone.
namespace gm {

struct DesktopPageState {
    bool pointerOffered = true;  // the desktop has a pointer speed
    bool wheelOffered = true;    // the desktop has wheel scroll lines
    bool leftAlone = false;      // the switch is on, or --keep-desktop
    bool keptByOption = false;   // --keep-desktop: the switch shows on and cannot change
};

enum class DesktopSpot { None, PointerSlider, WheelSlider, Switch };

// The switch's line under the scroll-speed slider (entry 18): its left edge and width,
// 20 pixels below it, 22 high; empty when the layout has no such slider.
SkinRect leaveAloneSwitchRect(const SkinLayout& advanced);
// What lies at (x, y): a slider with its heading and value (entries 0-2, 17-19), the
// switch, or nothing of this part.
DesktopSpot desktopSpotAt(const SkinLayout& advanced, std::int32_t x, std::int32_t y);
// Whether the spot is greyed, so that presses and wheel turns on it do nothing.
bool desktopSpotGreyed(DesktopSpot spot, const DesktopPageState& state);

std::u16string_view leaveAloneText(std::int32_t uiLanguage);
// The tooltip at a spot; empty where there is nothing to explain.
std::u16string_view desktopSpotTip(DesktopSpot spot, const DesktopPageState& state, std::int32_t uiLanguage);

}  // namespace gm
