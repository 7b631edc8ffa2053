#pragma once

#include <cstdint>

#include "skin/skin_layout.h"

namespace gm {

inline constexpr int kWarningOk = 1;
inline constexpr int kWarningCancel = 2;
inline constexpr std::int32_t kWarningNoArea = 255;

// The warning box's hover and result rules: entry 0 is the OK button (area 1), entry 1
// the cancel button (area 2), entry 2 only the warning text.
class WarningDlgState {
public:
    explicit WarningDlgState(const SkinLayout& layout);

    // Recomputes the hovered area for a mouse position; true when it changed.
    bool mouseMove(int x, int y);
    // The result a left-button release ends the box with, or 0 to keep it open.
    int releaseResult() const;
    std::int32_t hovered() const { return m_hovered; }
    const SkinLayout& layout() const { return m_layout; }

    // The keyboard's button (OK first): Tab, Shift+Tab and the arrows move between the
    // two, Enter and Space give its result. The ring shows from the first key until the
    // mouse moves over the box.
    std::int32_t focused() const { return m_focused; }
    bool ringShown() const { return m_ring; }
    void focusOther();
    void showRing(bool shown) { m_ring = shown; }

private:
    SkinLayout m_layout;
    std::int32_t m_hovered = kWarningNoArea;
    std::int32_t m_focused = kWarningOk;
    bool m_ring = false;
};

}  // namespace gm
