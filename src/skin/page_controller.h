#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "skin/page_actions.h"
#include "skin/page_model.h"
#include "skin/page_view_state.h"

namespace gm {

inline constexpr std::u16string_view kRecordingMessageEn = u"Recording";
inline constexpr std::u16string_view kRecordingMessageCn = u"录制中";

// The main window's pages without the window: hit-testing on mouse moves, what a press
// and a release do on each page, and when the window is redrawn. Runs on the UI thread.
class PageController {
public:
    PageController(PageModel model, PageActions& actions);

    PageViewState& state() { return m_state; }
    const PageViewState& state() const { return m_state; }
    const PageModel& model() const { return m_model; }
    void setModel(PageModel model) { m_model = std::move(model); }

    void mouseMove(std::int32_t x, std::int32_t y);
    // A press and a release act on the entry under their own point, also when no move
    // came before them (after a popup closed, or the window came back).
    void press(std::int32_t x, std::int32_t y);
    void release(std::int32_t x, std::int32_t y);
    // The mouse wheel at (x, y), in notches (positive: away from the user). Over a slider
    // it moves the slider's value by one step per notch; returns whether it did.
    bool wheel(std::int32_t x, std::int32_t y, int notches);
    // A key on a focused slider of the page shown: `steps` of the slider's steps, as the
    // wheel moves it (the value stops at either end); returns whether it is such a slider.
    bool keyStep(std::int32_t entry, int steps);
    // The pointer's real position, without a move event: when a popup has closed or the
    // window is shown, restored or raised. Nothing when the pointer is not over the
    // window. Hover follows it; nothing is pressed or dragged.
    void followPointer(std::optional<std::pair<std::int32_t, std::int32_t>> position);

    // Shows page `page` as the bar's tabs do (and as --page does at start-up).
    void showPage(std::uint8_t page);

    // The redraw of the page now shown.
    RedrawArea pageRedrawArea() const;

    // Popups report here: a choice in the assignment chain (the next paint closes the
    // popup) or in the lighting-mode menu, and a popup that closed itself.
    void popupChoiceMade();
    void lightingModeChosen();
    void popupClosed();
    // Start of a paint: closes the popup after a choice in its submenus.
    void beginPaint();

    // Where the popups open, in client coordinates.
    PopupPlacement assignmentMenuPlacement(std::int32_t slotItem) const;
    PopupPlacement lightingModeMenuPlacement() const;
    // The top of the entry each of them drops down from: where the screen has no room
    // below the entry, the popup opens above it.
    std::int32_t assignmentMenuAnchorTop() const;
    std::int32_t lightingModeMenuAnchorTop() const;

    // The slot the open assignment menu edits.
    int assignmentSlot() const { return m_state.assignmentSlotItem - kFirstSlotEntry; }

    static constexpr std::int32_t kFirstSlotEntry = 20;
    static constexpr std::int32_t kFirstSlotArea = 35;

private:
    bool refusedWhileRecording() const;
    void hitTest(std::int32_t x, std::int32_t y);
    // Hit-testing and the redraw when an entry's hover changed.
    void updateHover(std::int32_t x, std::int32_t y);
    // The value of slider `entry` of the page shown from x (clamped into the slider while
    // dragging); returns whether the entry is such a slider.
    bool setSliderFrom(std::int32_t entry, std::int32_t x, bool clamp);
    bool stepSlider(std::int32_t entry, int notches);
    void dispatchPress(std::int32_t x, std::int32_t y);
    void pressMain(std::int32_t x, std::int32_t y);
    void pressAdvanced(std::int32_t x, std::int32_t y);
    void pressMacro(std::int32_t x, std::int32_t y);
    void pressLighting(std::int32_t x, std::int32_t y);
    bool pressBarTab(std::int32_t entry);
    void releaseBar();
    void openAssignmentMenu(std::int32_t slotItem);
    void closePopup();
    void redrawPage(bool immediate);
    bool isSlotEntry(std::int32_t entry, std::int32_t first) const;

    PageModel m_model;
    PageActions& m_actions;
    PageViewState m_state;
};

}  // namespace gm
