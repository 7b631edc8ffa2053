#pragma once

#include <cstdint>

#include "skin/picture_names.h"
#include "skin/skin_layout.h"

namespace gm {

// Which popup of the main window is open; at most one is.
enum class PagePopup { None, Assignment, LightingMode };

// What the main window remembers between mouse events and paints.
struct PageViewState {
    std::uint8_t currentPage = kPageMain;
    std::int32_t hoverMain = kNoEntry;
    std::int32_t hoverAdvanced = kNoEntry;
    std::int32_t hoverMacro = kNoEntry;
    std::int32_t hoverLighting = kNoEntry;
    std::int32_t previousMain = kNoEntry;
    std::int32_t previousAdvanced = kNoEntry;
    std::int32_t previousMacro = kNoEntry;
    std::int32_t previousLighting = kNoEntry;
    bool buttonHeld = false;
    bool dpiDragging = false;
    // The speed, fire-time, brightness or speed slider being dragged (its entry in the
    // layout of the page shown), kNoEntry when none; cleared when the button comes up.
    std::int32_t sliderDragging = kNoEntry;
    std::int32_t assignmentSlotItem = 0;
    PagePopup openPopup = PagePopup::None;
    // Set when a submenu or macro list made a choice; the next paint closes the popup.
    bool popupChoiceMade = false;

    bool anyHover() const {
        return hoverMain != kNoEntry || hoverAdvanced != kNoEntry || hoverMacro != kNoEntry ||
               hoverLighting != kNoEntry;
    }
};

}  // namespace gm
