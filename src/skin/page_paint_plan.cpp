/*
 * Turns the view state, the configuration record and the macro page status into one ordered list
 * of paint operations for the page shown. PlanBuilder works in a fixed order: first the page's own
 * overlay of pressed, hovered and greyed areas and pictures, then the top bar, then every caption,
 * so texts come last. Copies take rectangles of a whole-window picture at the same place. The
 * painter later measures each text and places it with captionOrigin. When layouts or record is
 * missing, buildPagePaintPlan returns a plan with no operations.
 */
#include "skin/page_paint_plan.h"

#include <array>
#include <span>

#include "config/slot_caption.h"
#include "platform/text.h"
#include "skin/page_rules.h"

namespace gm {

namespace {

// Main entries 0 .. kBarLast form the bar shown on every page; barOverlay and captions treat them
// apart from the page's own entries.
constexpr std::int32_t kBarLast = 19;
constexpr std::int32_t kMainCaptionLast = 50;
constexpr std::int32_t kAdvancedCaptionLast = 82;
constexpr std::int32_t kMacroCaptionLast = 19;
constexpr std::int32_t kLightingCaptionLast = 102;
// Slot entries start at kFirstSlotEntry and their matching areas at kFirstSlotArea. Hovering
// either one presses the other.
constexpr std::int32_t kFirstSlotEntry = 20;
constexpr std::int32_t kFirstSlotArea = 35;
constexpr std::int32_t kWheelModeEntry = 31;

// A bar of `length` pixels from the entry's left edge.
SkinRect barRect(const SkinButton& button, long long length) {
    // A zero or negative length gives an empty rectangle, which copy drops. For example, speed 0
    // draws no bar.
    if (length <= 0) {
        return {};
    }
    // The right edge is summed in 64 bits and clamped to INT32_MAX. For example, left 100 and
    // length 50 give right 150.
    const long long right = static_cast<long long>(button.left) + length;
    return {button.left, button.top, static_cast<std::int32_t>(right > INT32_MAX ? INT32_MAX : right),
            button.rect().bottom};
}

// Holds references to its arguments, so it must not outlive them. It is built and used once per
// plan.
class PlanBuilder {
public:
    PlanBuilder(const PageViewState& state, const PageModel& model, const MacroPageStatus& macro)
        : m_state(state), m_model(model), m_macro(macro), m_layouts(*model.layouts),
          m_record(*model.record), m_profile(profileIndex(model.profile())) {
        m_plan.page = state.currentPage;
    }

    PagePaintPlan build() {
        switch (m_state.currentPage) {
        case kPageMain: mainOverlay(); break;
        case kPageAdvanced: advancedOverlay(); break;
        case kPageMacro: macroOverlay(); break;
        case kPageLighting: lightingOverlay(); break;
        default: break;
        }
        barOverlay();
        captions();
        return std::move(m_plan);
    }

private:
    void copy(PagePicture source, const SkinRect& rect) {
        if (!rect.isEmpty()) {
            m_plan.ops.emplace_back(PaintCopy{source, rect});
        }
    }
    // Entries outside the layout, such as a kNoEntry hover or a computed entry past the end, add
    // nothing.
    void copy(PagePicture source, const SkinLayout& layout, long long entry) {
        if (entry >= 0 && entry < layout.size()) {
            copy(source, layout.button(static_cast<std::int32_t>(entry)).rect());
        }
    }
    void image(std::string_view file, std::int32_t x, std::int32_t y) {
        m_plan.ops.emplace_back(PaintImage{file, x, y});
    }
    void text(std::u16string caption, const SkinButton& button, Colour colour,
              CaptionPlacement placement = CaptionPlacement::Centred) {
        if (!caption.empty()) {
            m_plan.ops.emplace_back(PaintText{std::move(caption), button.rect(), colour, placement});
        }
    }
    bool isSlot(std::int32_t entry, std::int32_t first) const {
        // Only the first keyCount entries from `first` are slots. With 8 keys and first 20,
        // entries 20 .. 27 qualify.
        return entry >= first && entry < first + m_model.keyCount();
    }
    PagePicture heldOrOver() const { return m_state.buttonHeld ? PagePicture::Down : PagePicture::Over; }

    void mainOverlay() {
        const SkinLayout& main = m_layouts.main;
        const std::int32_t hover = m_state.hoverMain;
        if (hover != kNoEntry) {
            copy(heldOrOver(), main, hover);
        }
        // For example, with hover 22 this is slot 2, and area entry 37 is pressed. A macro flag on
        // that slot in the current profile adds the flag picture in the page's language.
        if (isSlot(hover, kFirstSlotEntry)) {
            const int slot = hover - kFirstSlotEntry;
            copy(PagePicture::Down, main, kFirstSlotArea + slot);
            if (m_record.buttonMacroFlag[static_cast<std::size_t>(m_profile)][static_cast<std::size_t>(slot)]) {
                image(isEnglish(m_model.language()) ? kMacroFlagPictureEn : kMacroFlagPictureCn, kZhiX, kZhiY);
            }
        } else if (isSlot(hover, kFirstSlotArea)) {
            // The reverse mapping: hovering area 37 presses slot entry 22.
            copy(PagePicture::Down, main, kFirstSlotEntry + (hover - kFirstSlotArea));
        }
        // The wheel mode in use looks pressed.
        if (m_record.wheelStatus == 0 || m_record.wheelStatus == 1) {
            // Wheel status 0 presses entry 31 and status 1 presses entry 32; other values press
            // neither.
            copy(PagePicture::Down, main, kWheelModeEntry + m_record.wheelStatus);
        }
    }

    void advancedOverlay() {
        const SkinLayout& adv = m_layouts.advanced;
        const std::int32_t hover = m_state.hoverAdvanced;
        if (hover != kNoEntry) {
            // Slider entries always show the Over picture, even while the button is held.
            const bool slider = hover == 1 || hover == 18 || hover == 31 || hover == kDpiSliderEntry;
            copy(slider ? PagePicture::Over : heldOrOver(), adv, hover);
        }
        // -1 when the record's level is out of range, which skips both the current-level button
        // and the DPI bar.
        const int level = dpiLevelIndex(m_record);
        if (level >= 0) {
            copy(PagePicture::Down, adv, 60 + level);
        }
        for (int l = 0; l < kDpiLevelCount; ++l) {
            if (m_record.dpiEnabled[static_cast<std::size_t>(l)]) {
                copy(PagePicture::Down, adv, 47 + l);
            }
        }
        if (level >= 0) {
            const SkinButton& slider = adv.button(kDpiSliderEntry);
            const long long step = m_layouts.dpiStepWidth;
            // The bar covers one step width more than the step index. For example, step 3 with
            // width 10 gives 40 pixels from dpiSliderLeft, and the marker is drawn at
            // dpiSliderLeft + 24.
            const long long length = (m_record.dpiStep[static_cast<std::size_t>(level)] + 1LL) * step;
            SkinButton bar = slider;
            bar.left = m_layouts.dpiSliderLeft;
            copy(PagePicture::Down, barRect(bar, length));
            image(kDpiMarkerPicture, static_cast<std::int32_t>(m_layouts.dpiSliderLeft + length - 16),
                  slider.top + 12);
        }
        const SkinButton& pointer = adv.button(1);
        // Speeds fill tenths of the slider: speed 5 on a 200-pixel slider gives 100 pixels. Fire
        // time fills three-hundredths, so 150 on 200 pixels also gives 100.
        copy(PagePicture::Down, barRect(pointer, static_cast<long long>(m_record.pointerSpeed) * pointer.width / 10));
        const SkinButton& wheel = adv.button(18);
        copy(PagePicture::Down, barRect(wheel, static_cast<long long>(m_record.wheelSpeed) * wheel.width / 10));
        const SkinButton& fire = adv.button(31);
        copy(PagePicture::Down, barRect(fire, static_cast<long long>(m_record.fireTime) * fire.width / 300));
        // The polling rate presses one entry in each of two rows, 34 + rate and 38 + rate.
        copy(PagePicture::Down, adv, 34 + m_record.pollingRate);
        copy(PagePicture::Down, adv, 38 + m_record.pollingRate);
    }

    void macroOverlay() {
        const SkinLayout& mac = m_layouts.macro;
        if (m_state.hoverMacro != kNoEntry) {
            copy(heldOrOver(), mac, m_state.hoverMacro);
        }
        // The record button looks pressed for as long as recording lasts.
        if (m_macro.recording) {
            copy(PagePicture::Down, mac, 4);
        }
        // The playback mode buttons show only for an unprotected group with a macro selected.
        // Modes 2, 1 and 0 press entries 6, 7 and 8.
        if (!m_macro.groupProtected && m_macro.macroSelected) {
            switch (m_macro.playbackMode) {
            case 2: copy(PagePicture::Down, mac, 6); break;
            case 1: copy(PagePicture::Down, mac, 7); break;
            case 0: copy(PagePicture::Down, mac, 8); break;
            default: break;
            }
        }
    }

    void lightingOverlay() {
        const SkinLayout& led = m_layouts.lighting;
        if (m_state.hoverLighting != kNoEntry) {
            copy(PagePicture::Over, led, m_state.hoverLighting);
        }
        const SkinButton& brightness = led.button(40);
        // The brightness bar runs in reverse: brightness 0 fills the whole width, and 6 fills one
        // seventh. This matches brightnessFromSlider.
        copy(PagePicture::Down,
             barRect(brightness, (7LL - m_record.ledBrightness) * brightness.width / 7));
        const SkinButton& speed = led.button(41);
        // Cycle time 0 fills one sixth of the width, and 5 fills all of it.
        copy(PagePicture::Down, barRect(speed, (m_record.ledCycleTime + 1LL) * speed.width / 6));
        if (m_record.ledFeatureSymmetry) {
            copy(PagePicture::Down, led, 45);
        }
        copy(PagePicture::Down, led, 47LL + m_record.ledFeatureDirection);
        for (int k = 0; k < kUserColorCount; ++k) {
            if (m_record.cycleColorEnabled[static_cast<std::size_t>(k)]) {
                copy(PagePicture::Down, led, 7 + k);
            }
        }
        // Reaction toggles of the current profile's slots start at entry 51.
        for (int s = 0; s < m_model.keyCount(); ++s) {
            if (m_record.ledReactEnable[static_cast<std::size_t>(m_profile)][static_cast<std::size_t>(s)]) {
                copy(PagePicture::Down, led, 51 + s);
            }
        }
        // When the user colour is on, only entry 14 is pressed. Otherwise each cycle colour is
        // pressed in the row from entry 0 as well as in the row from entry 7.
        if (m_record.ledUserColorEnable) {
            copy(PagePicture::Down, led, 14);
        } else {
            for (int k = 0; k < kUserColorCount; ++k) {
                if (m_record.cycleColorEnabled[static_cast<std::size_t>(k)]) {
                    copy(PagePicture::Down, led, k);
                }
            }
        }
        // Greying runs last, so the led_null picture covers any pressed state drawn earlier in the
        // same areas.
        for (const std::int32_t entry : greyedLightingEntries(m_record.ledType)) {
            copy(PagePicture::LedNull, led, entry);
        }
    }

    void barOverlay() {
        const SkinLayout& main = m_layouts.main;
        // For example, profile 2 presses entry 12. The current page's tab and the language in use
        // are pressed the same way.
        const std::int32_t profileEntry = 10 + m_profile;
        const std::int32_t tabEntry = 6 + m_state.currentPage;
        const std::int32_t languageEntry = isEnglish(m_model.language()) ? 5 : 4;
        copy(PagePicture::Down, main, profileEntry);
        copy(PagePicture::Down, main, tabEntry);
        copy(PagePicture::Down, main, languageEntry);
        const std::int32_t hover = m_state.hoverMain;
        // A hovered bar entry gets Over or Down, except for the three already pressed, which keep
        // their Down look.
        if (hover >= 0 && hover <= kBarLast && hover != profileEntry && hover != tabEntry &&
            hover != languageEntry) {
            copy(heldOrOver(), main, hover);
        }
    }

    void captions() {
        const SkinLayout& main = m_layouts.main;
        // Bar captions are drawn on every page before the page's own captions.
        for (std::int32_t e = 0; e <= kBarLast; ++e) {
            text(main.button(e).caption, main.button(e), kCaptionWhite);
        }
        switch (m_state.currentPage) {
        case kPageMain: mainCaptions(); break;
        case kPageAdvanced: advancedCaptions(); break;
        case kPageMacro: macroCaptions(); break;
        case kPageLighting: lightingCaptions(); break;
        default: break;
        }
    }

    void mainCaptions() {
        const SkinLayout& main = m_layouts.main;
        const CaptionNames names = m_model.captionNames();
        for (std::int32_t e = kBarLast + 1; e <= kMainCaptionLast; ++e) {
            const SkinButton& button = main.button(e);
            // Slot entries show the caption of the slot's assignment in the current profile
            // instead of the layout's caption. The hovered slot uses kCaptionHover.
            if (isSlot(e, kFirstSlotEntry)) {
                const int slot = e - kFirstSlotEntry;
                const Colour colour = m_state.hoverMain == e ? kCaptionHover : kCaptionWhite;
                text(slotCaption(m_record.assignment(m_profile, slot), m_model.language(), names), button,
                     colour);
            } else {
                text(button.caption, button, kCaptionWhite);
            }
        }
    }

    void advancedCaptions() {
        const SkinLayout& adv = m_layouts.advanced;
        const int level = dpiLevelIndex(m_record);
        for (std::int32_t e = 0; e <= kAdvancedCaptionLast; ++e) {
            const SkinButton& button = adv.button(e);
            // Entries 2, 19 and 32 show the record's pointer speed, wheel speed and fire time in
            // place of their layout captions.
            if (e == 2) {
                text(formatInt(m_record.pointerSpeed), button, kCaptionWhite);
            } else if (e == 19) {
                text(formatInt(m_record.wheelSpeed), button, kCaptionWhite);
            } else if (e == 32) {
                text(formatInt(m_record.fireTime) + u"ms", button, kCaptionWhite);
            } else if (e >= 47 && e <= 52 && !m_record.dpiEnabled[static_cast<std::size_t>(e - 47)]) {
                // A level that is off does not read "On".
                text(std::u16string(isEnglish(m_model.language()) ? kDpiLevelOffEn : kDpiLevelOffCn), button,
                     kCaptionWhite);
            } else if (e >= 70 && e <= 75) {
                // Entries 70 .. 75 give each level's CPI. Only the current level uses kCpiCurrent;
                // if the level is out of range, all of them are grey.
                const int l = e - 70;
                text(formatInt(dpiStepCpi(m_record.dpiStep[static_cast<std::size_t>(l)])), button,
                     l == level ? kCpiCurrent : kCpiGrey);
            } else {
                text(button.caption, button, kCaptionWhite);
            }
        }
    }

    void macroCaptions() {
        const SkinLayout& mac = m_layouts.macro;
        const bool english = isEnglish(m_model.language());
        for (std::int32_t e = 0; e <= kMacroCaptionLast; ++e) {
            const SkinButton& button = mac.button(e);
            if (e == 4) {
                // In English only the word changes. In Chinese the colour changes as well:
                // kRecordStopRed while recording and kCpiCurrent otherwise.
                if (english) {
                    text(m_macro.recording ? u"Stop" : u"Record", button, kCaptionWhite,
                         CaptionPlacement::CentredLeft3);
                } else if (m_macro.recording) {
                    text(u"停止", button, kRecordStopRed, CaptionPlacement::CentredLeft3);
                } else {
                    text(u"录制", button, kCpiCurrent, CaptionPlacement::CentredLeft3);
                }
            } else if (e >= 14 && e <= 16) {
                text(button.caption, button, kCaptionWhite, CaptionPlacement::LeftPlus2);
            } else {
                text(button.caption, button, kCaptionWhite);
            }
        }
    }

    bool lightingCaptionEmpty(std::int32_t e) const {
        const std::uint8_t type = m_record.ledType;
        // Entry 98 is drawn only for type 3. For the other known types, the flow row 30 .. 34 and
        // some of 15, 38 and 39 are left blank. Unknown types leave nothing blank.
        if (e == 98) {
            return type != 3;
        }
        const bool flowRow = e >= 30 && e <= 34;
        switch (type) {
        case 0: return e == 15 || flowRow || e == 38;
        case 1: return flowRow || e == 38;
        case 2: return e == 15 || flowRow || e == 39;
        case 3:
        case 4: return e == 15 || flowRow || e == 38 || e == 39;
        default: return false;
        }
    }

    void lightingCaptions() {
        const SkinLayout& led = m_layouts.lighting;
        const std::int32_t language = m_model.language();
        for (std::int32_t e = 0; e <= kLightingCaptionLast; ++e) {
            const SkinButton& button = led.button(e);
            if (lightingCaptionEmpty(e)) {
                continue;
            }
            // Entry 35 names the lighting mode in use.
            if (e == 35) {
                text(std::u16string(ledModeName(m_record.ledType, language)), button, kCaptionWhite);
            } else if (m_record.ledType == 3 && isSlot(e, 61)) {
                const std::int32_t type =
                    m_record.ledReactType[static_cast<std::size_t>(m_profile)][static_cast<std::size_t>(e - 61)];
                text(std::u16string(ledReactName(type, language)), button, kCaptionWhite);
            } else if (e == 40 || e == 41) {
                text(button.caption, button, kCaptionWhite, CaptionPlacement::CentredNarrow);
            } else {
                text(button.caption, button, kCaptionWhite);
            }
        }
    }

    const PageViewState& m_state;
    const PageModel& m_model;
    const MacroPageStatus& m_macro;
    const MainLayouts& m_layouts;
    const ConfigRecord& m_record;
    const int m_profile;
    PagePaintPlan m_plan;
};

}  // namespace

// The controls each lighting mode greys out.
constexpr std::array<std::int32_t, 5> kGreyMode0 = {72, 75, 74, 50, 71};
constexpr std::array<std::int32_t, 4> kGreyMode1 = {74, 72, 50, 71};
constexpr std::array<std::int32_t, 5> kGreyMode2 = {75, 74, 73, 50, 71};
constexpr std::array<std::int32_t, 5> kGreyMode3 = {75, 74, 73, 72, 50};
constexpr std::array<std::int32_t, 6> kGreyMode4 = {75, 74, 73, 72, 50, 71};

// Unknown types give an empty span, so nothing is greyed.
std::span<const std::int32_t> greyedLightingEntries(std::uint8_t ledType) {
    switch (ledType) {
    case 0: return kGreyMode0;
    case 1: return kGreyMode1;
    case 2: return kGreyMode2;
    case 3: return kGreyMode3;
    case 4: return kGreyMode4;
    default: return {};
    }
}

PagePaintPlan buildPagePaintPlan(const PageViewState& state, const PageModel& model,
                                 const MacroPageStatus& macro) {
    // PlanBuilder dereferences both pointers, so without them the plan keeps only the page number.
    if (model.layouts == nullptr || model.record == nullptr) {
        PagePaintPlan plan;
        plan.page = state.currentPage;
        return plan;
    }
    return PlanBuilder(state, model, macro).build();
}

std::optional<std::pair<std::int32_t, std::int32_t>> captionOrigin(const PaintText& text,
                                                                  std::int32_t textWidth,
                                                                  std::int32_t textHeight) {
    const SkinRect& box = text.box;
    std::int32_t width = box.width();
    // For example, a box at left 100 and 120 wide with text 40 wide gives x 140. CentredNarrow
    // takes 30 off the width first, which gives x 125.
    if (text.placement == CaptionPlacement::CentredNarrow) {
        width -= 30;
    }
    std::int32_t x = box.left + (width - textWidth) / 2;
    if (text.placement == CaptionPlacement::CentredLeft3) {
        x -= 3;
    } else if (text.placement == CaptionPlacement::LeftPlus2) {
        // LeftPlus2 ignores the widths entirely; y is still centred.
        x = box.left + 2;
    }
    const std::int32_t y = box.top + (box.height() - textHeight) / 2;
    // A caption is left out only when both coordinates are 0 or less. A caption with x 0 and y 5
    // is still drawn.
    if (x <= 0 && y <= 0) {
        return std::nullopt;
    }
    return std::make_pair(x, y);
}

}  // namespace gm
