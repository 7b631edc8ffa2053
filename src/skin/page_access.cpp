/*
 * Builds the list of accessible controls for the window's current page and finds a point that
 * clicks each one. Builder appends the title bar, the tabs, the current page's controls and the
 * bottom bar, in that order. Each control takes the rectangle of its layout entry and a name in
 * English or Chinese, and entries with empty rectangles are skipped. accessClickPoint maps a
 * control back to a point that its layout's hit test resolves to the same entry. colourName turns
 * a packed colour into a colour word and a hex code for the lighting page.
 */
#include "skin/page_access.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "config/slot_caption.h"
#include "config/ui_language.h"
#include "platform/text.h"
#include "skin/page_paint_plan.h"
#include "skin/page_rules.h"
#include "skin/page_tooltips.h"

namespace gm {

namespace {

// Key slot s uses main entry 20 + s.
constexpr std::int32_t kFirstSlotEntry = 20;

struct Texts {
    std::u16string_view english;
    std::u16string_view chinese;
};

// Indexed by page number; tabs() places page p at main entry 6 + p.
constexpr std::array<Texts, 4> kTabNames = {{
    {u"Buttons", u"按键设置"}, {u"Performance", u"性能"}, {u"Macros", u"宏"}, {u"Lighting", u"灯光"}}};
// Indexed by pollingRate; the two report-rate button groups use all four rows or only the first
// three.
constexpr std::array<Texts, 4> kReportRates = {{
    {u"125 Hz", u"125 Hz"}, {u"250 Hz", u"250 Hz"}, {u"500 Hz", u"500 Hz"}, {u"1000 Hz", u"1000 Hz"}}};
// Playback modes 0, 1, 2 (macro entries 8, 7, 6).
constexpr std::array<Texts, 3> kPlaybackModes = {{
    {u"Repeat N times", u"循环指定次数"}, {u"Loop until pressed again", u"循环直到再次按下"},
    {u"Repeat while held", u"按住时循环"}}};

// Holds references to its inputs for one build. The constructor dereferences model.layouts and
// model.record, which is why pageAccessControls checks both for null first.
class Builder {
public:
    Builder(const PageViewState& state, const PageModel& model, const MacroPageStatus& macro,
            const DesktopPageState& desktop)
        : m_state(state), m_model(model), m_macro(macro), m_desktop(desktop), m_layouts(*model.layouts),
          m_record(*model.record), m_english(isEnglish(model.language())), m_profile(profileIndex(model.profile())) {}

    std::vector<AccessControl> build() {
        titleBar();
        tabs();
        switch (m_state.currentPage) {
        case kPageMain: mainPage(); break;
        case kPageAdvanced: advancedPage(); break;
        case kPageMacro: macroPage(); break;
        case kPageLighting: lightingPage(); break;
        default: break;
        }
        bottomBar();
        // The list is moved out, so each Builder serves a single build; pageAccessControls creates
        // a new one per call.
        return std::move(m_controls);
    }

private:
    std::u16string text(const Texts& t) const { return std::u16string(m_english ? t.english : t.chinese); }
    std::u16string text(std::u16string_view english, std::u16string_view chinese) const {
        return std::u16string(m_english ? english : chinese);
    }
    // "name: value" with the colon of the language.
    std::u16string withValue(std::u16string name, std::u16string_view value) const {
        // The English colon carries a trailing space; the Chinese one is the full-width colon
        // alone.
        name += m_english ? u": " : u"：";
        name += value;
        return name;
    }
    static std::u16string captionOr(const SkinButton& button, std::u16string fallback) {
        // A skin caption takes precedence over the built-in text, so a skin can rename any control
        // named through captionOr.
        return button.caption.empty() ? fallback : button.caption;
    }

    // The four page layouts use the entry's own rectangle, and Desktop uses the leave-alone switch
    // area of the advanced layout. ChildWindow and Recoil take macro edit rectangle 2 for entry 4,
    // and otherwise the macro display rectangle of that entry number. Returning nullptr for an
    // empty rectangle lets callers set extra fields only on controls that were actually added.
    AccessControl* add(AccessLayout layout, std::int32_t entry, AccessRole role, std::u16string name) {
        const SkinLayout* from = nullptr;
        switch (layout) {
        case AccessLayout::Main: from = &m_layouts.main; break;
        case AccessLayout::Advanced: from = &m_layouts.advanced; break;
        case AccessLayout::Macro: from = &m_layouts.macro; break;
        case AccessLayout::Lighting: from = &m_layouts.lighting; break;
        case AccessLayout::ChildWindow:
        case AccessLayout::Desktop:
        case AccessLayout::Recoil: break;
        }
        SkinRect rect;
        if (from != nullptr) {
            rect = from->button(entry).rect();
        } else if (layout == AccessLayout::Desktop) {
            rect = leaveAloneSwitchRect(m_layouts.advanced);
        } else if (entry == 4) {
            rect = m_layouts.macro.editRect(2);
        } else {
            rect = m_layouts.macro.displayRect(entry);
        }
        if (rect.isEmpty()) {
            return nullptr;
        }
        // The returned pointer points into m_controls and can be invalidated by the next
        // emplace_back, so each caller finishes with it before adding another control.
        AccessControl& c = m_controls.emplace_back();
        c.id = {layout, entry};
        c.role = role;
        c.name = std::move(name);
        c.rect = rect;
        return &c;
    }
    AccessControl* addCheck(AccessLayout layout, std::int32_t entry, AccessRole role, std::u16string name,
                            bool checked, AccessGroup group = AccessGroup::None) {
        AccessControl* c = add(layout, entry, role, std::move(name));
        if (c != nullptr) {
            c->checkable = true;
            c->checked = checked;
            c->group = group;
        }
        return c;
    }
    void addSlider(AccessLayout layout, std::int32_t entry, std::u16string name, std::u16string_view shown,
                   AccessSlider slider, bool disabled) {
        if (AccessControl* c = add(layout, entry, AccessRole::Slider, withValue(std::move(name), shown))) {
            c->slider = slider;
            c->disabled = disabled;
        }
    }

    const SkinButton& mainEntry(std::int32_t e) const { return m_layouts.main.button(e); }

    // The tooltip of a spot of the desktop part as the description of the control just
    // added for it.
    void describe(AccessLayout layout, std::int32_t entry, DesktopSpot spot) {
        // Only the last control is compared, so describe must directly follow the add for the same
        // id. If that add was skipped for an empty rectangle, nothing gets a description.
        if (!m_controls.empty() && m_controls.back().id == AccessId{layout, entry}) {
            m_controls.back().description = std::u16string(desktopSpotTip(spot, m_desktop, m_model.language()));
        }
    }

    void titleBar() {
        // The button of the language in use is shown pressed.
        addCheck(AccessLayout::Main, 4, AccessRole::PushButton, text(u"Chinese", u"中文"), !m_english);
        addCheck(AccessLayout::Main, 5, AccessRole::PushButton, text(u"English", u"英文"), m_english);
        // The controls are appended in the order 0, 2, 1 rather than by entry number, and callers
        // receive them in this order.
        add(AccessLayout::Main, 0, AccessRole::PushButton, captionOr(mainEntry(0), text(kTipMinimiseEn, kTipMinimiseCn)));
        add(AccessLayout::Main, 2, AccessRole::PushButton, captionOr(mainEntry(2), text(kTipTrayEn, kTipTrayCn)));
        add(AccessLayout::Main, 1, AccessRole::PushButton, captionOr(mainEntry(1), text(kTipExitEn, kTipExitCn)));
    }

    void tabs() {
        for (int page = 0; page < kPageCount; ++page) {
            const std::int32_t e = 6 + page;
            addCheck(AccessLayout::Main, e, AccessRole::PageTab,
                     captionOr(mainEntry(e), text(kTabNames[static_cast<std::size_t>(page)])),
                     page == m_state.currentPage, AccessGroup::Tabs);
        }
    }

    void bottomBar() {
        for (int p = 0; p < 4; ++p) {
            const std::int32_t e = 10 + p;
            // Example: profile index 2 becomes "Profile 3" when the skin has no caption for entry
            // 12.
            std::u16string fallback = text(u"Profile ", u"配置 ") + formatInt(p + 1);
            addCheck(AccessLayout::Main, e, AccessRole::RadioButton, captionOr(mainEntry(e), std::move(fallback)),
                     p == m_profile, AccessGroup::Profiles);
        }
        add(AccessLayout::Main, 14, AccessRole::PushButton, captionOr(mainEntry(14), text(u"Import", u"导入")));
        add(AccessLayout::Main, 15, AccessRole::PushButton, captionOr(mainEntry(15), text(u"Export", u"导出")));
        add(AccessLayout::Main, 16, AccessRole::PushButton, captionOr(mainEntry(16), text(u"Reset", u"重置")));
        add(AccessLayout::Main, 3, AccessRole::PushButton, captionOr(mainEntry(3), text(u"Apply", u"应用")));
    }

    std::u16string slotName(int slot) const {
        std::u16string function =
            slotFullName(m_record.assignment(m_profile, slot), m_model.language(), m_model.captionNames());
        if (function.empty()) {
            function = text(u"none", u"无");
        }
        // Slot 0 is named "K1" followed by its function, or by the word for none when slotFullName
        // returns an empty string.
        return withValue(u"K" + formatInt(slot + 1), function);
    }

    std::u16string dpiLevelName(int level) const {
        const std::size_t l = static_cast<std::size_t>(level);
        std::u16string value = formatInt(dpiStepCpi(m_record.dpiStep[l]));
        value += m_english ? u", " : u"，";
        value += m_record.dpiEnabled[l] ? text(u"on", u"开启") : text(u"off", u"关闭");
        return withValue(text(u"DPI level ", u"DPI 档位 ") + formatInt(level + 1), value);
    }

    void dpiToggles(AccessLayout layout) {
        for (int l = 0; l < kDpiLevelCount; ++l) {
            std::u16string name = m_english ? u"DPI level " + formatInt(l + 1) + u" on"
                                            : u"启用 DPI 档位 " + formatInt(l + 1);
            // The toggles use entries 47 onward in both the main and the advanced layouts.
            addCheck(layout, 47 + l, AccessRole::CheckBox, std::move(name),
                     m_record.dpiEnabled[static_cast<std::size_t>(l)] != 0, AccessGroup::DpiToggles);
        }
    }

    void mainPage() {
        for (int s = 0; s < m_model.keyCount(); ++s) {
            if (AccessControl* c = add(AccessLayout::Main, kFirstSlotEntry + s, AccessRole::PushButton, slotName(s))) {
                // Only slots whose rectangle exists get a control, and only those are marked as
                // opening a popup.
                c->opensPopup = true;
            }
        }
        for (int w = 0; w < 2; ++w) {
            // The wheel modes sit at entries 31 and 32 and are checked when wheelStatus is 0 or 1
            // respectively.
            const std::int32_t e = 31 + w;
            addCheck(AccessLayout::Main, e, AccessRole::RadioButton,
                     captionOr(mainEntry(e), text(u"Wheel mode ", u"滚轮模式 ") + formatInt(w + 1)),
                     m_record.wheelStatus == w, AccessGroup::WheelModes);
        }
        dpiToggles(AccessLayout::Main);
    }

    void advancedPage() {
        const int current = dpiLevelIndex(m_record);
        for (int l = 0; l < kDpiLevelCount; ++l) {
            if (AccessControl* c = addCheck(AccessLayout::Advanced, 60 + l, AccessRole::RadioButton, dpiLevelName(l),
                                            l == current, AccessGroup::DpiLevels)) {
                // A level that is switched off stays in the radio group but is disabled.
                c->disabled = m_record.dpiEnabled[static_cast<std::size_t>(l)] == 0;
            }
        }
        dpiToggles(AccessLayout::Advanced);
        // When the current level index is negative, no sensitivity slider is added.
        if (current >= 0) {
            const std::int32_t cpi = dpiStepCpi(m_record.dpiStep[static_cast<std::size_t>(current)]);
            std::u16string name = m_english ? u"Sensitivity of DPI level " + formatInt(current + 1)
                                            : u"DPI 档位 " + formatInt(current + 1) + u" 灵敏度";
            addSlider(AccessLayout::Advanced, kDpiSliderEntry, std::move(name), formatInt(cpi),
                      {cpi, dpiStepCpi(0), dpiStepCpi(kDpiStepCount - 1), 0}, false);
        }
        // The pointer and scroll speeds are greyed where the desktop has no such setting.
        addSlider(AccessLayout::Advanced, 1, text(u"Pointer speed", u"指针速度"), formatInt(m_record.pointerSpeed),
                  {m_record.pointerSpeed, 1, 10, 1}, desktopSpotGreyed(DesktopSpot::PointerSlider, m_desktop));
        describe(AccessLayout::Advanced, 1, DesktopSpot::PointerSlider);
        addSlider(AccessLayout::Advanced, 18, text(u"Scroll speed", u"滚轮速度"), formatInt(m_record.wheelSpeed),
                  {m_record.wheelSpeed, 1, 10, 1}, desktopSpotGreyed(DesktopSpot::WheelSlider, m_desktop));
        describe(AccessLayout::Advanced, 18, DesktopSpot::WheelSlider);
        // The switch under them, greyed while --keep-desktop holds it on.
        if (AccessControl* c = addCheck(AccessLayout::Desktop, kLeaveAloneSwitchEntry, AccessRole::CheckBox,
                                        std::u16string(leaveAloneText(m_model.language())), m_desktop.leftAlone)) {
            c->disabled = desktopSpotGreyed(DesktopSpot::Switch, m_desktop);
        }
        describe(AccessLayout::Desktop, kLeaveAloneSwitchEntry, DesktopSpot::Switch);
        addSlider(AccessLayout::Advanced, 31, text(u"Fire key interval", u"连发间隔"),
                  formatInt(m_record.fireTime) + u" ms", {m_record.fireTime, 0, 300, 10}, false);
        // Entries 34..37 carry all four rates and entries 38..40 only the first three. Both runs
        // share the ReportRates group and are checked by pollingRate.
        for (int first : {34, 38}) {
            for (int r = 0; r < (first == 34 ? 4 : 3); ++r) {
                const std::int32_t e = first + r;
                addCheck(AccessLayout::Advanced, e, AccessRole::RadioButton,
                         captionOr(m_layouts.advanced.button(e), text(kReportRates[static_cast<std::size_t>(r)])),
                         m_record.pollingRate == r, AccessGroup::ReportRates);
            }
        }
    }

    void macroPage() {
        const SkinLayout& mac = m_layouts.macro;
        add(AccessLayout::ChildWindow, 1, AccessRole::List, captionOr(mac.button(14), text(u"Macro groups", u"宏组")));
        add(AccessLayout::ChildWindow, 2, AccessRole::List, captionOr(mac.button(15), text(u"Events", u"事件")));
        add(AccessLayout::Macro, 4, AccessRole::PushButton,
            m_macro.recording ? text(u"Stop", u"停止") : text(u"Record", u"录制"));
        if (AccessControl* c = add(AccessLayout::Macro, 5, AccessRole::PushButton,
                                   captionOr(mac.button(5), text(u"Insert event", u"插入事件")))) {
            c->opensPopup = true;
        }
        // With a protected group or no macro selected, no mode radio is checked and all of them
        // are disabled.
        const bool modesOff = m_macro.groupProtected || !m_macro.macroSelected;
        for (int mode = 0; mode < 3; ++mode) {
            const std::int32_t e = 8 - mode;
            if (AccessControl* c = addCheck(AccessLayout::Macro, e, AccessRole::RadioButton,
                                            captionOr(mac.button(e), text(kPlaybackModes[static_cast<std::size_t>(mode)])),
                                            !modesOff && m_macro.playbackMode == mode, AccessGroup::PlaybackModes)) {
                c->disabled = modesOff;
            }
            // The repeat-count field is added right after mode 0's radio, so it follows that
            // option in the list.
            if (mode == 0) {
                add(AccessLayout::ChildWindow, 4, AccessRole::TextField, text(u"Repeat count", u"重复次数"));
            }
        }
        add(AccessLayout::ChildWindow, 3, AccessRole::List, captionOr(mac.button(16), text(u"LED step", u"灯效步骤")));
        add(AccessLayout::Macro, 13, AccessRole::PushButton,
            captionOr(mac.button(13), text(u"PUBG recoil control", u"压枪控制")));
    }

    // A rectangle counts as greyed only when it lies wholly inside one of the non-empty areas
    // listed for the current ledType; a partial overlap does not count.
    bool greyed(const SkinRect& rect) const {
        for (const std::int32_t area : greyedLightingEntries(m_record.ledType)) {
            const SkinRect grey = m_layouts.lighting.button(area).rect();
            if (!grey.isEmpty() && grey.left <= rect.left && grey.top <= rect.top && rect.right <= grey.right &&
                rect.bottom <= grey.bottom) {
                return true;
            }
        }
        return false;
    }

    void lightingPage() {
        const SkinLayout& led = m_layouts.lighting;
        const std::int32_t language = m_model.language();
        // This records where the page's own controls start, so the final greying pass leaves the
        // title bar and tabs alone.
        const auto first = m_controls.size();
        if (AccessControl* c = add(AccessLayout::Lighting, 35, AccessRole::ComboBox,
                                   withValue(text(u"Lighting mode", u"灯光模式"), ledModeName(m_record.ledType, language)))) {
            c->opensPopup = true;
        }
        for (int k = 0; k < kUserColorCount; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            addCheck(AccessLayout::Lighting, 7 + k, AccessRole::CheckBox,
                     withValue(text(u"Colour ", u"颜色 ") + formatInt(k + 1), colourName(m_record.ledUserColor[i], m_english)),
                     m_record.cycleColorEnabled[i] != 0, AccessGroup::Colours);
        }
        addCheck(AccessLayout::Lighting, 14, AccessRole::CheckBox, captionOr(led.button(14), text(u"Custom colours", u"自定义颜色")),
                 m_record.ledUserColorEnable != 0);
        // Brightness is shown reversed: a stored 0 shows as 7 and a stored 6 as 1. Values outside
        // 0..6 are clamped first, so 9 shows as 1.
        const std::int32_t brightness = 7 - std::clamp(m_record.ledBrightness, 0, 6);
        addSlider(AccessLayout::Lighting, 40, text(u"Brightness", u"亮度"), formatInt(brightness), {brightness, 1, 7, 1},
                  !brightnessAdjustable(m_record.ledType));
        // The cycle time is capped at 5 and shifted up by one: 0 shows as 1, and 5 or more shows
        // as 6.
        const std::int32_t speed = std::min<std::int32_t>(m_record.ledCycleTime, 5) + 1;
        addSlider(AccessLayout::Lighting, 41, text(u"Speed", u"速度"), formatInt(speed), {speed, 1, 6, 1},
                  !speedAdjustable(m_record.ledType));
        for (int s = 0; s < m_model.keyCount(); ++s) {
            const std::size_t p = static_cast<std::size_t>(m_profile);
            const std::size_t i = static_cast<std::size_t>(s);
            std::u16string name = u"K" + formatInt(s + 1) + text(u" button response", u" 按键响应");
            // Only ledType 3 appends each key's response type to its name.
            if (m_record.ledType == 3) {
                name = withValue(std::move(name), ledReactName(m_record.ledReactType[p][i], language));
            }
            addCheck(AccessLayout::Lighting, 51 + s, AccessRole::CheckBox, std::move(name),
                     m_record.ledReactEnable[p][i] != 0, AccessGroup::ResponseKeys);
        }
        addCheck(AccessLayout::Lighting, 45, AccessRole::CheckBox, captionOr(led.button(45), text(u"Symmetric", u"对称")),
                 m_record.ledFeatureSymmetry != 0);
        for (int d = 0; d < 4; ++d) {
            if (AccessControl* c = addCheck(AccessLayout::Lighting, 47 + d, AccessRole::RadioButton,
                                            text(u"Direction ", u"方向 ") + formatInt(d + 1),
                                            m_record.ledFeatureDirection == d, AccessGroup::Directions)) {
                // The fourth direction is disabled unless ledType is 3.
                c->disabled = d == 3 && m_record.ledType != 3;
            }
        }
        // This runs after all adds, so a greyed area disables its controls whatever the
        // per-control rules above decided.
        for (std::size_t i = first; i < m_controls.size(); ++i) {
            if (greyed(m_controls[i].rect)) {
                m_controls[i].disabled = true;
            }
        }
    }

    const PageViewState& m_state;
    const PageModel& m_model;
    const MacroPageStatus& m_macro;
    const DesktopPageState& m_desktop;
    const MainLayouts& m_layouts;
    const ConfigRecord& m_record;
    const bool m_english;
    const int m_profile;
    std::vector<AccessControl> m_controls;
};

}  // namespace

std::vector<AccessControl> pageAccessControls(const PageViewState& state, const PageModel& model,
                                              const MacroPageStatus& macro, const DesktopPageState& desktop) {
    // Builder dereferences both pointers, so a missing layout or record yields an empty list.
    if (model.layouts == nullptr || model.record == nullptr) {
        return {};
    }
    return Builder(state, model, macro, desktop).build();
}

std::optional<std::pair<std::int32_t, std::int32_t>> accessClickPoint(const AccessControl& control,
                                                                      const PageViewState& state,
                                                                      const PageModel& model) {
    // Child-window controls have no layout entry to hit-test, so no point is given for them.
    if (model.layouts == nullptr || control.id.layout == AccessLayout::ChildWindow) {
        return std::nullopt;
    }
    const MainLayouts& l = *model.layouts;
    const auto hits = [&](std::int32_t x, std::int32_t y) {
        switch (control.id.layout) {
        // Off the main page, only main entries 0..19 are tested, so main entries above 19 never
        // match there.
        case AccessLayout::Main: return l.main.hitTest(x, y, 0, state.currentPage == kPageMain ? 50 : 19);
        case AccessLayout::Advanced: return l.advanced.hitTest(x, y, 0, 137);
        case AccessLayout::Macro: return l.macro.hitTest(x, y, 0, 19);
        case AccessLayout::Lighting: return l.lighting.hitTest(x, y, 0, 70);
        case AccessLayout::Desktop:
            // The window takes presses on its desktop part before the layout's entries.
            return state.currentPage == kPageAdvanced && desktopSpotAt(l.advanced, x, y) == DesktopSpot::Switch
                       ? kLeaveAloneSwitchEntry
                       : kNoEntry;
        default: return kNoEntry;
        }
    };
    const SkinRect& r = control.rect;
    // The centre uses integer halving: left 10 and width 11 give x = 10 + 5 = 15.
    const std::int32_t cx = r.left + r.width() / 2;
    const std::int32_t cy = r.top + r.height() / 2;
    if (hits(cx, cy) == control.id.entry) {
        return std::pair(cx, cy);
    }
    // Another entry lies over the centre: any point of the rectangle that is this one's.
    for (std::int32_t y = r.top; y < r.bottom; y += 2) {
        for (std::int32_t x = r.left; x < r.right; x += 2) {
            if (hits(x, y) == control.id.entry) {
                return std::pair(x, y);
            }
        }
    }
    return std::nullopt;
}

std::u16string colourName(Colour colour, bool english) {
    // Red is the low byte, then green, then blue, so 0x0000FF is pure red.
    const int r = static_cast<int>(colour & 0xFF);
    const int g = static_cast<int>((colour >> 8) & 0xFF);
    const int b = static_cast<int>((colour >> 16) & 0xFF);
    const int high = std::max({r, g, b});
    const int low = std::min({r, g, b});
    Texts word;
    // Example: (200, 190, 180) has a spread of 20, below 40, and a high of 200, not above 200, so
    // it is grey.
    if (high < 48) {
        word = {u"black", u"黑色"};
    } else if (high - low < 40) {
        word = high > 200 ? Texts{u"white", u"白色"} : Texts{u"grey", u"灰色"};
    } else {
        // The hue in degrees.
        const double delta = high - low;
        double hue = 0;
        if (high == r) {
            // Example: (255, 128, 0) has red highest and a delta of 255, so the hue is 60 × 128 /
            // 255 ≈ 30.1, which is orange.
            hue = 60.0 * ((g - b) / delta);
        } else if (high == g) {
            hue = 60.0 * ((b - r) / delta) + 120.0;
        } else {
            hue = 60.0 * ((r - g) / delta) + 240.0;
        }
        // Only the red branch can go negative, when b exceeds g: (255, 0, 128) gives about −30.1,
        // which becomes 329.9, pink.
        if (hue < 0) {
            hue += 360.0;
        }
        if (hue < 15 || hue >= 340) word = {u"red", u"红色"};
        else if (hue < 45) word = {u"orange", u"橙色"};
        else if (hue < 70) word = {u"yellow", u"黄色"};
        else if (hue < 165) word = {u"green", u"绿色"};
        else if (hue < 200) word = {u"cyan", u"青色"};
        else if (hue < 260) word = {u"blue", u"蓝色"};
        else if (hue < 300) word = {u"purple", u"紫色"};
        else word = {u"pink", u"粉色"};
    }
    char hex[8];
    // Eight bytes hold "#", six hex digits and the terminator; each component is 0..255, so two
    // digits suffice.
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", r, g, b);
    std::u16string name(english ? word.english : word.chinese);
    name += english ? u", " : u"，";
    // The ASCII hex text is widened to UTF-16 one character at a time.
    for (const char* p = hex; *p != '\0'; ++p) {
        name += static_cast<char16_t>(*p);
    }
    return name;
}

}  // namespace gm
