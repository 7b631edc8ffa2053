/*
 * Lays out and explains the desktop pointer controls on the performance page. It places the
 * switch's rectangle relative to the scroll-speed slider, and hit-tests a point against that
 * switch and the two slider groups. From a DesktopPageState it decides which spot is greyed and
 * which tooltip it shows, in English or Chinese.
 */
#include "skin/desktop_switch.h"

#include <initializer_list>

namespace gm {

namespace {

bool inAny(const SkinLayout& layout, std::initializer_list<std::int32_t> entries, std::int32_t x, std::int32_t y) {
    for (const std::int32_t e : entries) {
        if (layout.button(e).contains(x, y)) {
            return true;
        }
    }
    return false;
}

// Language 1 is English and every other value is Chinese, the same rule textIn uses.
bool english(std::int32_t uiLanguage) {
    return uiLanguage == 1;
}

}  // namespace

SkinRect leaveAloneSwitchRect(const SkinLayout& advanced) {
    const SkinButton& wheel = advanced.button(18);
    // Without entry 18 there is nowhere to place the switch, so a default rectangle is returned.
    if (wheel.isEmpty()) {
        return {};
    }
    SkinRect r;
    r.left = wheel.left;
    r.top = wheel.top + wheel.height + 40;  // below the slider's Slow / Fast captions
    r.right = wheel.left + wheel.width;
    // A slider at top 100 with height 30, for example, puts the switch from 170 to 192.
    r.bottom = r.top + 22;
    return r;
}

DesktopSpot desktopSpotAt(const SkinLayout& advanced, std::int32_t x, std::int32_t y) {
    const SkinRect sw = leaveAloneSwitchRect(advanced);
    // The test excludes the right and bottom edges. The switch is tested first, so it takes the
    // point wherever it might overlap the sliders' entries.
    if (x >= sw.left && x < sw.right && y >= sw.top && y < sw.bottom) {
        return DesktopSpot::Switch;
    }
    if (inAny(advanced, {0, 1, 2}, x, y)) {
        return DesktopSpot::PointerSlider;
    }
    if (inAny(advanced, {17, 18, 19}, x, y)) {
        return DesktopSpot::WheelSlider;
    }
    return DesktopSpot::None;
}

bool desktopSpotGreyed(DesktopSpot spot, const DesktopPageState& state) {
    switch (spot) {
    // A slider is greyed when the desktop lacks its setting, the switch only when --keep-desktop
    // has fixed it, and None is never greyed.
    case DesktopSpot::PointerSlider: return !state.pointerOffered;
    case DesktopSpot::WheelSlider: return !state.wheelOffered;
    case DesktopSpot::Switch: return state.keptByOption;
    case DesktopSpot::None: break;
    }
    return false;
}

std::u16string_view leaveAloneText(std::int32_t uiLanguage) {
    return english(uiLanguage) ? u"Leave the desktop's pointer settings alone" : u"不更改桌面的指针设置";
}

std::u16string_view desktopSpotTip(DesktopSpot spot, const DesktopPageState& state, std::int32_t uiLanguage) {
    const bool en = english(uiLanguage);
    switch (spot) {
    case DesktopSpot::PointerSlider:
        // A slider the desktop offers gets no tip. Only the switch always has one, with a
        // different text when the option has fixed it.
        if (!state.pointerOffered) {
            return en ? u"This desktop has no setting for the pointer speed" : u"此桌面没有指针速度的设置";
        }
        break;
    case DesktopSpot::WheelSlider:
        if (!state.wheelOffered) {
            return en ? u"This desktop has no setting for the wheel scroll lines" : u"此桌面没有滚轮滚动行数的设置";
        }
        break;
    case DesktopSpot::Switch:
        if (state.keptByOption) {
            return en ? u"Started with --keep-desktop: the desktop's settings are left alone for this run"
                      : u"以 --keep-desktop 启动：本次运行不更改桌面的设置";
        }
        return en ? u"Apply changes neither the desktop's pointer speed nor its wheel scroll lines"
                  : u"应用时不更改桌面的指针速度和滚轮滚动行数";
    case DesktopSpot::None: break;
    }
    return {};
}

}  // namespace gm
