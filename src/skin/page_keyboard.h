#pragma once

#include <optional>
#include <vector>

#include "skin/page_access.h"

namespace gm {

enum class PageKey { Tab, BackTab, Left, Right, Up, Down, Space, Enter, PageUp, PageDown, Home, End };

// What a key asks of the page.
struct PageKeyResult {
    bool handled = false;
    bool focusMoved = false;
    // Click this control, as the mouse would.
    std::optional<AccessId> activate;
    // Move the focused slider by this many of its steps (Home and End go far beyond
    // either end; the page's rules stop the value there).
    int sliderSteps = 0;
};

// The keyboard focus among the controls of the page (or dialog) shown: Tab and Shift+Tab
// walk them in reading order, stopping once per group (at the focused, the chosen or the
// first member), wrapping at either end; the arrows move within a group and step a
// slider; Space and Enter click. Disabled controls and texts are passed over. The focus
// ring is shown from the first key on and hidden again by the mouse.
class PageKeyboard {
public:
    std::optional<AccessId> focus() const { return m_focus; }
    void setFocus(std::optional<AccessId> id) { m_focus = id; }
    bool ringShown() const { return m_ring && m_focus.has_value(); }
    void showRing(bool shown) { m_ring = shown; }

    PageKeyResult key(PageKey key, const std::vector<AccessControl>& controls);

    // The Tab stops of a page in order, with the focus where it is.
    static std::vector<AccessId> tabStops(const std::vector<AccessControl>& controls,
                                          std::optional<AccessId> focus);
    // The next (or previous) stop after `from`, wrapping around; the first (last) stop
    // when `from` is not one.
    static std::optional<AccessId> nextStop(const std::vector<AccessControl>& controls,
                                            std::optional<AccessId> from, bool forward);

private:
    std::optional<AccessId> m_focus;
    bool m_ring = false;
};

}  // namespace gm
