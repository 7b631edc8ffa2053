/*
 * Turns the main window's mouse input into changes of the configuration record and into requests
 * to the window. Every move, press, release and wheel notch first hit-tests the point against all
 * four skin layouts and stores the hovered entry of each in the view state; a press or release
 * then acts on the entry of the page shown. A press closes any open popup, hands the point to the
 * page's own handler and redraws, while a release runs the bar's commands. Slider and DPI drags
 * begin on a press, follow mouseMove and end on release. Popups are opened through PageActions and
 * recorded in the view state, so the popup reports and beginPaint keep that record in step.
 */
#include "skin/page_controller.h"

#include <algorithm>

#include "config/config_file.h"
#include "config/profiles.h"
#include "platform/message_sink.h"
#include "skin/page_rules.h"

namespace gm {

namespace {

// Last entry hit-tested in each layout; on pages other than the main one the main layout is tested
// only up to kBarLast, its bar entries 0 to 19, so the main page's own entries are never hovered
// there.
constexpr std::int32_t kMainHitLast = 50;
constexpr std::int32_t kBarLast = 19;
constexpr std::int32_t kAdvancedHitLast = 137;
constexpr std::int32_t kMacroHitLast = 19;
constexpr std::int32_t kLightingHitLast = 70;
// Height given to both drop-down popups' placements.
constexpr std::int32_t kPopupHeight = 360;
constexpr std::int32_t kLightingModeEntry = 35;  // the lighting mode's drop-down box

// Bar entries.
constexpr std::int32_t kMinimise = 0;
constexpr std::int32_t kExit = 1;
constexpr std::int32_t kCloseToTray = 2;
constexpr std::int32_t kApply = 3;
constexpr std::int32_t kChinese = 4;
constexpr std::int32_t kEnglish = 5;
constexpr std::int32_t kFirstTab = 6;
constexpr std::int32_t kFirstProfile = 10;
constexpr std::int32_t kImport = 14;
constexpr std::int32_t kExport = 15;
constexpr std::int32_t kReset = 16;

// The macro layout's record entry, the only macro entry a press or release may reach while
// recording.
constexpr std::int32_t kRecordEntry = 4;

// One notch of the mouse wheel over the fire-time slider, in milliseconds.
constexpr long long kFireTimeWheelStep = 10;

// Inclusive at both ends: inRange(40, 38, 40) is true.
bool inRange(std::int32_t value, std::int32_t first, std::int32_t last) {
    return value >= first && value <= last;
}

}  // namespace

PageController::PageController(PageModel model, PageActions& actions)
    : m_model(std::move(model)), m_actions(actions) {}

RedrawArea PageController::pageRedrawArea() const {
    switch (m_state.currentPage) {
    case kPageMain: return RedrawArea::MainPageRegion;
    case kPageMacro: return RedrawArea::MacroPageRegion;
    default: return RedrawArea::WholeWindow;
    }
}

void PageController::redrawPage(bool immediate) {
    m_actions.requestRedraw(pageRedrawArea(), immediate);
}

// Slot entries run from first for keyCount entries: with first 20 and 6 keys, entries 20 to 25.
bool PageController::isSlotEntry(std::int32_t entry, std::int32_t first) const {
    return entry >= first && entry < first + m_model.keyCount();
}

// Without layouts every hover stays as it was. Each layout is tested whatever page is shown, so
// all four hover fields describe this point.
void PageController::hitTest(std::int32_t x, std::int32_t y) {
    const MainLayouts* layouts = m_model.layouts;
    if (layouts == nullptr) {
        return;
    }
    const std::int32_t mainLast = m_state.currentPage == kPageMain ? kMainHitLast : kBarLast;
    m_state.hoverMain = layouts->main.hitTest(x, y, 0, mainLast);
    m_state.hoverLighting = layouts->lighting.hitTest(x, y, 0, kLightingHitLast);
    m_state.hoverAdvanced = layouts->advanced.hitTest(x, y, 0, kAdvancedHitLast);
    m_state.hoverMacro = layouts->macro.hitTest(x, y, 0, kMacroHitLast);
}

void PageController::mouseMove(std::int32_t x, std::int32_t y) {
    // While the DPI slider is dragged, x sets the step of the selected level; with no selected
    // level, or an x that gives no step, the record is left alone but the window is still redrawn.
    if (m_state.dpiDragging && m_model.record != nullptr && m_model.layouts != nullptr) {
        const int level = dpiLevelIndex(*m_model.record);
        if (level >= 0) {
            if (const auto step =
                    dpiStepFromSlider(x, m_model.layouts->dpiSliderLeft, m_model.layouts->dpiStepWidth)) {
                m_model.record->dpiStep[static_cast<std::size_t>(level)] = *step;
            }
        }
        m_actions.requestRedraw(RedrawArea::WholeWindow, false);
    }
    // The drag ends by itself once setSliderFrom stops accepting the entry, for example after the
    // page shown changed or the record is gone.
    if (m_state.sliderDragging != kNoEntry) {
        if (setSliderFrom(m_state.sliderDragging, x, true)) {
            m_actions.requestRedraw(RedrawArea::WholeWindow, false);
        } else {
            m_state.sliderDragging = kNoEntry;
        }
    }
    updateHover(x, y);
}

void PageController::followPointer(std::optional<std::pair<std::int32_t, std::int32_t>> position) {
    if (m_state.dpiDragging || m_state.sliderDragging != kNoEntry) {
        return;  // a drag follows the moves of its own button
    }
    // A point far above and left of the client area, so no entry is hovered when the pointer is
    // not over the window.
    constexpr std::int32_t kOutside = -100000;
    updateHover(position ? position->first : kOutside, position ? position->second : kOutside);
}

void PageController::updateHover(std::int32_t x, std::int32_t y) {
    hitTest(x, y);

    bool changed = false;
    bool paintNow = false;
    // Hover changes on the main, lighting and advanced layouts ask for an immediate paint; a
    // change on the macro layout alone only schedules one. All changes together give a single
    // redraw of the page's area.
    auto track = [&](std::int32_t value, std::int32_t& previous, bool immediate) {
        if (value != previous) {
            previous = value;
            changed = true;
            paintNow = paintNow || immediate;
        }
    };
    track(m_state.hoverMain, m_state.previousMain, true);
    track(m_state.hoverLighting, m_state.previousLighting, true);
    track(m_state.hoverAdvanced, m_state.previousAdvanced, true);
    track(m_state.hoverMacro, m_state.previousMacro, false);
    if (changed) {
        redrawPage(paintNow);
    }
}

// While the macro editor records, only the record entry, minimise, exit, or a point on no entry
// pass; anything else shows the recording message and is dropped. Press and release both call this
// after updating hover, so it judges the event's own point.
bool PageController::refusedWhileRecording() const {
    if (!m_actions.macroPageStatus().recording) {
        return false;
    }
    const bool allowed = m_state.hoverMacro == kRecordEntry || m_state.hoverMain == kMinimise ||
                         m_state.hoverMain == kExit || !m_state.anyHover();
    if (allowed) {
        return false;
    }
    showMessage(isEnglish(m_model.language()) ? kRecordingMessageEn : kRecordingMessageCn);
    return true;
}

void PageController::press(std::int32_t x, std::int32_t y) {
    // The macro page's list editors are closed before anything else, also when the press is then
    // refused.
    if (m_state.currentPage == kPageMacro) {
        m_actions.closeMacroListEditors();
    }
    updateHover(x, y);
    if (refusedWhileRecording()) {
        return;
    }
    // buttonHeld gives the hovered entry its pressed look; it is set only when the press lands on
    // some entry.
    if (m_state.anyHover()) {
        m_state.buttonHeld = true;
        redrawPage(false);
    }
    // Any open popup is closed before dispatch, so a press on another slot closes the old
    // assignment menu before the new one opens.
    closePopup();
    dispatchPress(x, y);
    redrawPage(true);
}

void PageController::dispatchPress(std::int32_t x, std::int32_t y) {
    switch (m_state.currentPage) {
    case kPageMain: pressMain(x, y); break;
    case kPageAdvanced: pressAdvanced(x, y); break;
    case kPageMacro: pressMacro(x, y); break;
    case kPageLighting: pressLighting(x, y); break;
    default: break;
    }
}

// Tab entries map to pages in order: entry 8 is page 2. False for a non-tab entry or for the tab
// of the page already shown, so pressMain goes on handling the press.
bool PageController::pressBarTab(std::int32_t entry) {
    if (!inRange(entry, kFirstTab, kFirstTab + kPageCount - 1)) {
        return false;
    }
    const auto page = static_cast<std::uint8_t>(entry - kFirstTab);
    if (page == m_state.currentPage) {
        return false;
    }
    showPage(page);
    return true;
}

// Out-of-range pages are ignored. The macro page sets up its child windows each time it is shown;
// the lighting page starts its periodic redraws and gets a full redraw.
void PageController::showPage(std::uint8_t page) {
    if (page >= kPageCount) {
        return;
    }
    m_state.currentPage = page;
    if (page == kPageMacro) {
        m_actions.setUpMacroPage();
    } else if (page == kPageLighting) {
        m_actions.startLightingRedraws();
        m_actions.requestRedraw(RedrawArea::WholeWindow, false);
    }
}

// The slot range is checked first, so an entry that also lies in a later range opens the
// assignment menu. Entries 31 and 32 set wheelStatus to 0 and 1, entries 47 to 52 toggle DPI
// levels 0 to 5, and a press on no entry drags the window.
void PageController::pressMain(std::int32_t x, std::int32_t y) {
    const std::int32_t entry = m_state.hoverMain;
    if (pressBarTab(entry)) {
        return;
    }
    ConfigRecord* record = m_model.record;
    if (isSlotEntry(entry, kFirstSlotEntry)) {
        openAssignmentMenu(entry);
    } else if ((entry == 31 || entry == 32) && record != nullptr) {
        record->wheelStatus = entry - 31;
    } else if (inRange(entry, 47, 52) && record != nullptr) {
        toggleDpiLevel(*record, entry - 47);
    } else if (entry == kNoEntry) {
        m_actions.startWindowDrag(x, y);
    }
}

// The bar is handled first and the advanced entry after it, without returning on a tab change.
// Entries 34 to 37 give polling rates 0 to 3, entries 38 to 40 rates 0 to 2, entries 47 to 52
// toggle and 60 to 65 select DPI levels 0 to 5.
void PageController::pressAdvanced(std::int32_t x, std::int32_t y) {
    pressBarTab(m_state.hoverMain);
    ConfigRecord* record = m_model.record;
    const MainLayouts* layouts = m_model.layouts;
    const std::int32_t entry = m_state.hoverAdvanced;
    if (record != nullptr && layouts != nullptr) {
        if (setSliderFrom(entry, x, false)) {
            m_state.sliderDragging = entry;
        } else if (inRange(entry, 34, 37)) {
            record->setPollingRate(static_cast<std::uint8_t>(entry - 34));
        } else if (inRange(entry, 38, 40)) {
            record->setPollingRate(static_cast<std::uint8_t>(entry - 38));
        } else if (inRange(entry, 47, 52)) {
            toggleDpiLevel(*record, entry - 47);
        } else if (inRange(entry, 60, 65)) {
            selectDpiLevel(*record, entry - 60);
        } else if (entry == kDpiSliderEntry) {
            const int level = dpiLevelIndex(*record);
            if (level >= 0) {
                if (const auto step = dpiStepFromSlider(x, layouts->dpiSliderLeft, layouts->dpiStepWidth)) {
                    record->dpiStep[static_cast<std::size_t>(level)] = *step;
                }
            }
            m_state.dpiDragging = true;
        }
    }
    // Only a press on neither a page entry nor a bar entry drags the window.
    if (m_state.hoverAdvanced == kNoEntry && m_state.hoverMain == kNoEntry) {
        m_actions.startWindowDrag(x, y);
    }
}

void PageController::pressMacro(std::int32_t x, std::int32_t y) {
    pressBarTab(m_state.hoverMain);
    switch (m_state.hoverMacro) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 13:
        // Entries 4 to 8 and 13 share their numbers with MacroPageCommand's values, so the entry
        // is cast straight to the command.
        m_actions.runMacroPageCommand(static_cast<MacroPageCommand>(m_state.hoverMacro));
        break;
    default:
        break;
    }
    if (m_state.hoverMacro == kNoEntry && m_state.hoverMain == kNoEntry) {
        m_actions.startWindowDrag(x, y);
    }
}

void PageController::pressLighting(std::int32_t x, std::int32_t y) {
    pressBarTab(m_state.hoverMain);
    ConfigRecord* record = m_model.record;
    const MainLayouts* layouts = m_model.layouts;
    const std::int32_t entry = m_state.hoverLighting;
    if (record != nullptr && layouts != nullptr) {
        // Entries 40 and 41 are the brightness and cycle-time sliders; 7 to 13 toggle cycle
        // colours 0 to 6, and 47 to 49 set directions 0 to 2, while direction 3 is taken only when
        // ledType is 3.
        if (entry == 40 || entry == 41) {
            if (setSliderFrom(entry, x, false)) {
                m_state.sliderDragging = entry;
            }
        } else if (inRange(entry, 7, 13)) {
            toggleCycleColor(*record, entry - 7);
        } else if (entry == 14) {
            record->ledUserColorEnable = record->ledUserColorEnable ? 0 : 1;
        } else if (entry == 35) {
            // Any popup is closed before the mode menu opens, and the new one is recorded so that
            // a later closePopup closes it.
            closePopup();
            m_actions.openLightingModeMenu(lightingModeMenuPlacement());
            m_state.openPopup = PagePopup::LightingMode;
        } else if (entry == 45) {
            record->ledFeatureSymmetry = record->ledFeatureSymmetry ? 0 : 1;
        } else if (inRange(entry, 47, 49)) {
            record->ledFeatureDirection = entry - 47;
        } else if (entry == 50) {
            if (record->ledType == 3) {
                record->ledFeatureDirection = 3;
            }
        } else if (isSlotEntry(entry, 51)) {
            // Reaction entries start at 51 and follow the key count: entry 53 toggles key 2 in the
            // current profile's row.
            const int profile = profileIndex(m_model.profile());
            auto& enable = record->ledReactEnable[static_cast<std::size_t>(profile)]
                                                 [static_cast<std::size_t>(entry - 51)];
            enable = enable ? 0 : 1;
        }
    }
    if (m_state.hoverLighting == kNoEntry && m_state.hoverMain == kNoEntry) {
        m_actions.startWindowDrag(x, y);
    }
}

// The slot item is stored before the warning, so assignmentSlot() names it even when the user
// declines; then no popup opens and openPopup stays None from the press's closePopup.
void PageController::openAssignmentMenu(std::int32_t slotItem) {
    m_state.assignmentSlotItem = slotItem;
    if (m_model.record != nullptr &&
        needsPrimaryClickWarning(*m_model.record, m_model.profile(), slotItem - kFirstSlotEntry,
                                 m_model.keyCount())) {
        // The button comes up on the warning box, so this window never sees the release.
        const bool goOn = m_actions.confirmPrimaryClickChange();
        // Cleared here so the slot does not stay drawn pressed after the warning.
        m_state.buttonHeld = false;
        if (!goOn) {
            return;
        }
    }
    m_actions.openAssignmentMenu(assignmentMenuPlacement(slotItem));
    m_state.openPopup = PagePopup::Assignment;
}

// Opens under the slot's button, one pixel to the right and one wider: left 100, top 50, width 80,
// height 20 give x 101, y 70, width 81, height 360. All zero without layouts.
PopupPlacement PageController::assignmentMenuPlacement(std::int32_t slotItem) const {
    if (m_model.layouts == nullptr) {
        return {};
    }
    const SkinButton& b = m_model.layouts->main.button(slotItem);
    return {b.left + 1, b.top + b.height, b.width + 1, kPopupHeight};
}

// Lines up exactly with the mode box's left edge and width, directly below it.
PopupPlacement PageController::lightingModeMenuPlacement() const {
    if (m_model.layouts == nullptr) {
        return {};
    }
    const SkinButton& b = m_model.layouts->lighting.button(kLightingModeEntry);
    return {b.left, b.top + b.height, b.width, kPopupHeight};
}

// Both give 0 when no layouts are loaded.
std::int32_t PageController::assignmentMenuAnchorTop() const {
    return m_model.layouts != nullptr ? m_model.layouts->main.button(m_state.assignmentSlotItem).top : 0;
}

std::int32_t PageController::lightingModeMenuAnchorTop() const {
    return m_model.layouts != nullptr ? m_model.layouts->lighting.button(kLightingModeEntry).top : 0;
}

// The window is told only while a popup is recorded as open, so repeated calls close it once.
void PageController::closePopup() {
    if (m_state.openPopup != PagePopup::None) {
        m_state.openPopup = PagePopup::None;
        m_actions.closePopup();
    }
}

// The popup is not closed here: beginPaint of the immediate redraw closes it.
void PageController::popupChoiceMade() {
    m_state.popupChoiceMade = true;
    redrawPage(true);
}

// Clears the recorded popup without asking the window to close it, then redraws the whole window.
void PageController::lightingModeChosen() {
    m_state.openPopup = PagePopup::None;
    m_actions.requestRedraw(RedrawArea::WholeWindow, false);
}

// Clears the record only, so a later closePopup does not ask the window again.
void PageController::popupClosed() {
    m_state.openPopup = PagePopup::None;
}

void PageController::beginPaint() {
    if (m_state.popupChoiceMade) {
        m_state.popupChoiceMade = false;
        closePopup();
    }
}

// The slider drag ends before the recording check, so it stops even on a refused release; the DPI
// drag ends only after an accepted release, once the bar's command has run.
void PageController::release(std::int32_t x, std::int32_t y) {
    m_state.sliderDragging = kNoEntry;
    updateHover(x, y);
    if (refusedWhileRecording()) {
        return;
    }
    m_state.buttonHeld = false;
    releaseBar();
    redrawPage(false);
    m_state.dpiDragging = false;
}

// Only advanced entries 1, 18, 31 and lighting entries 40, 41 are sliders, and one with no width
// in the skin is refused. True for any accepted slider even when x gives no value or the LED type
// greys it, so a press there still starts a drag that changes nothing.
bool PageController::setSliderFrom(std::int32_t entry, std::int32_t x, bool clamp) {
    ConfigRecord* record = m_model.record;
    const MainLayouts* layouts = m_model.layouts;
    if (record == nullptr || layouts == nullptr || entry == kNoEntry) {
        return false;
    }
    const bool advanced = m_state.currentPage == kPageAdvanced;
    const bool lighting = m_state.currentPage == kPageLighting;
    if (!(advanced && (entry == 1 || entry == 18 || entry == 31)) && !(lighting && (entry == 40 || entry == 41))) {
        return false;
    }
    const SkinButton& button = advanced ? layouts->advanced.button(entry) : layouts->lighting.button(entry);
    if (button.width <= 0) {
        return false;
    }
    // With left 200 and width 100, an x of 350 becomes 299 and -5 becomes 200.
    if (clamp) {
        // A drag past either end holds the slider at that end.
        x = std::clamp(x, button.left, button.left + button.width - 1);
    }
    switch (entry) {
    case 1:
        if (advanced) {
            if (const auto v = speedFromSlider(x, button.left, button.width)) record->pointerSpeed = *v;
        }
        break;
    case 18:
        if (const auto v = speedFromSlider(x, button.left, button.width)) record->wheelSpeed = *v;
        break;
    case 31:
        if (const auto v = fireTimeFromSlider(x, button.left, button.width)) record->fireTime = *v;
        break;
    case 40:
        if (brightnessAdjustable(record->ledType)) {
            if (const auto v = brightnessFromSlider(x, button.left, button.width)) record->ledBrightness = *v;
        }
        break;
    case 41:
        if (speedAdjustable(record->ledType)) {
            if (const auto v = cycleTimeFromSlider(x, button.left, button.width)) record->ledCycleTime = *v;
        }
        break;
    default:
        return false;
    }
    return true;
}

// Values are stepped in long long and clamped to each range, so large step counts cannot overflow:
// fire time 290 and 3 notches give 320, held at 300. Pointer and wheel speed run 1 to 10, fire
// time 0 to 300 in 10 ms steps, the DPI step 0 to kDpiStepCount - 1.
bool PageController::stepSlider(std::int32_t entry, int notches) {
    ConfigRecord* record = m_model.record;
    if (record == nullptr || notches == 0) {
        return false;
    }
    const auto stepped = [notches](long long value, long long step, long long low, long long high) {
        return std::clamp(value + notches * step, low, high);
    };
    if (m_state.currentPage == kPageAdvanced) {
        switch (entry) {
        case 1:
            record->pointerSpeed = static_cast<std::uint8_t>(stepped(record->pointerSpeed, 1, 1, 10));
            return true;
        case 18:
            record->wheelSpeed = static_cast<std::uint8_t>(stepped(record->wheelSpeed, 1, 1, 10));
            return true;
        case 31:
            record->fireTime = static_cast<std::int32_t>(stepped(record->fireTime, kFireTimeWheelStep, 0, 300));
            return true;
        // With no selected DPI level the slider is not stepped and the notch or key goes
        // unhandled.
        case kDpiSliderEntry: {
            const int level = dpiLevelIndex(*record);
            if (level < 0) {
                return false;
            }
            auto& step = record->dpiStep[static_cast<std::size_t>(level)];
            step = static_cast<std::uint8_t>(stepped(step, 1, 0, kDpiStepCount - 1));
            return true;
        }
        default:
            return false;
        }
    }
    if (m_state.currentPage == kPageLighting) {
        if (entry == 40) {
            if (!brightnessAdjustable(record->ledType)) {
                return true;  // the slider is greyed out: the wheel moves nothing
            }
            // 0 is the brightest: the wheel away from the user lengthens the bar.
            record->ledBrightness = static_cast<std::int32_t>(stepped(record->ledBrightness, -1, 0, 6));
            return true;
        }
        // A greyed cycle-time slider also takes the notch without changing.
        if (entry == 41) {
            if (speedAdjustable(record->ledType)) {
                record->ledCycleTime = static_cast<std::uint8_t>(stepped(record->ledCycleTime, 1, 0, 5));
            }
            return true;
        }
    }
    return false;
}

// Only the advanced and lighting pages have wheel sliders; on others the entry stays kNoEntry and
// stepSlider refuses it. A stepped slider is painted at once.
bool PageController::wheel(std::int32_t x, std::int32_t y, int notches) {
    updateHover(x, y);
    std::int32_t entry = kNoEntry;
    if (m_state.currentPage == kPageAdvanced) {
        entry = m_state.hoverAdvanced;
    } else if (m_state.currentPage == kPageLighting) {
        entry = m_state.hoverLighting;
    }
    if (!stepSlider(entry, notches)) {
        return false;
    }
    m_actions.requestRedraw(RedrawArea::WholeWindow, true);
    return true;
}

// Unlike wheel, no hit-testing: the entry comes from the focused control and is read against the
// page shown.
bool PageController::keyStep(std::int32_t entry, int steps) {
    if (!stepSlider(entry, steps)) {
        return false;
    }
    m_actions.requestRedraw(RedrawArea::WholeWindow, true);
    return true;
}

// Minimise, exit and close-to-tray lose their hover before acting, so they no longer count as
// hovered once the window is hidden, until a later move or followPointer.
void PageController::releaseBar() {
    const std::int32_t entry = m_state.hoverMain;
    if (entry == kMinimise || entry == kExit || entry == kCloseToTray) {
        m_state.hoverMain = kNoEntry;
    }
    ConfigRecord* record = m_model.record;
    // Given to the profile and configuration operations as their way to redraw the page's area.
    const auto redraw = [this] { redrawPage(false); };
    switch (entry) {
    case kMinimise:
        m_actions.minimiseWindow();
        break;
    case kExit:
        m_actions.exitProgram();
        break;
    case kCloseToTray:
        // Before hiding, the selected DPI level is saved to the configuration file and the profile
        // is read back into the record.
        if (record != nullptr) {
            SaveDpiLevel(*record, configFileIn(m_model.configFolder), m_model.profile());
            ReadProfile(*record, m_model.configFolder, m_model.profile(), false);
        }
        m_actions.closeToTray();
        break;
    case kApply:
        m_actions.applyConfiguration();
        break;
    case kChinese:
        m_actions.switchLanguage(kLanguageChinese);
        break;
    case kEnglish:
        m_actions.switchLanguage(kLanguageEnglish);
        break;
    // Profile entries 10 to 13 select profiles 0 to 3.
    case kFirstProfile:
    case kFirstProfile + 1:
    case kFirstProfile + 2:
    case kFirstProfile + 3:
        if (m_model.currentProfile != nullptr) {
            SelectProfile(*m_model.currentProfile, entry - kFirstProfile, redraw);
        }
        break;
    case kImport:
        if (record != nullptr) {
            ImportConfiguration(*record, m_model.appFolder, m_model.configFolder, m_actions.fileChooser(), redraw);
        }
        break;
    case kExport:
        // Export uses no record, so it runs even without one.
        ExportConfiguration(m_model.appFolder, m_model.configFolder, m_actions.fileChooser(), redraw);
        break;
    case kReset:
        if (record != nullptr) {
            ResetConfiguration(*record, m_model.configFolder, redraw);
        }
        break;
    default:
        break;
    }
}

}  // namespace gm
