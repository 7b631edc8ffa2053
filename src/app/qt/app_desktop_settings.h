#pragma once

#include "app/desktop_settings.h"

namespace gm {

// The desktop's settings, and the program's own widgets follow the wheel lines too.
class AppDesktopSettings final : public DesktopSettings {
public:
    explicit AppDesktopSettings(DesktopSettings& desktop) : m_desktop(desktop) {}

    std::optional<int> mouseSpeed() override { return m_desktop.mouseSpeed(); }
    bool setMouseSpeed(int speed) override { return m_desktop.setMouseSpeed(speed); }
    std::optional<int> wheelScrollLines() override { return m_desktop.wheelScrollLines(); }
    bool setWheelScrollLines(int lines) override;

private:
    DesktopSettings& m_desktop;
};

}  // namespace gm
