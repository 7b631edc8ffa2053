#pragma once

#include <cstdint>

#include "skin/skin_layout.h"

namespace gm {

class FileChooser;

// Which part of the window a redraw covers: the main page leaves out the profile-name
// rectangles, the macro page its child lists and edits, the other pages are redrawn whole.
enum class RedrawArea { MainPageRegion, MacroPageRegion, WholeWindow };

// Where a popup of the main window opens, in the window's client coordinates.
struct PopupPlacement {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const PopupPlacement&, const PopupPlacement&) = default;
};

// The macro editor's state that the macro page shows.
struct MacroPageStatus {
    bool recording = false;
    bool groupProtected = false;
    bool macroSelected = false;
    std::int32_t playbackMode = 0;
};

// Macro-page entries that start one of the macro editor's functions.
enum class MacroPageCommand {
    ToggleRecording = 4,
    InsertMenu = 5,
    PlaybackMode2 = 6,
    PlaybackMode1 = 7,
    PlaybackMode0 = 8,
    RecoilDialog = 13,
};

// What the page logic asks of the window around it. The window implements it; tests
// record the calls.
class PageActions {
public:
    virtual ~PageActions() = default;

    virtual void requestRedraw(RedrawArea area, bool immediate) = 0;
    virtual void minimiseWindow() = 0;
    // Minimise, then hide to the notification area.
    virtual void closeToTray() = 0;
    // Minimise, hide, then the window's close handling (CloseSequence).
    virtual void exitProgram() = 0;
    // Moves the window with the mouse from the press at (x, y), as a caption drag does.
    virtual void startWindowDrag(std::int32_t x, std::int32_t y) = 0;

    // The warning about the primary click; true to go on.
    virtual bool confirmPrimaryClickChange() = 0;
    virtual void openAssignmentMenu(const PopupPlacement& placement) = 0;
    virtual void openLightingModeMenu(const PopupPlacement& placement) = 0;
    virtual void closePopup() = 0;

    // The configuration download.
    virtual void applyConfiguration() = 0;
    virtual void switchLanguage(std::int32_t target) = 0;
    virtual FileChooser& fileChooser() = 0;

    // The macro page's child windows and the macro editor.
    virtual MacroPageStatus macroPageStatus() const = 0;
    virtual void closeMacroListEditors() = 0;
    virtual void setUpMacroPage() = 0;
    virtual void runMacroPageCommand(MacroPageCommand command) = 0;

    // Periodic redraws while the lighting page is shown.
    virtual void startLightingRedraws() = 0;
};

}  // namespace gm
