#pragma once

#include "app/desktop_settings.h"

namespace gm {

// The desktop's settings, and the program's own widgets follow the wheel lines too, also
// where the desktop keeps none of its own.
class AppDesktopSettings final : public DesktopSettings {
public:
    explicit AppDesktopSettings(DesktopSettings& desktop) : m_desktop(desktop) {}

    std::optional<int> mouseSpeed() override { return m_desktop.mouseSpeed(); }
    bool setMouseSpeed(int speed) override { return m_desktop.setMouseSpeed(speed); }
    std::optional<int> wheelScrollLines() override;
    bool setWheelScrollLines(int lines) override;
    bool offersMouseSpeed() override { return m_desktop.offersMouseSpeed(); }
    bool offersWheelLines() override { return m_desktop.offersWheelLines(); }
    std::string_view desktopName() const override { return m_desktop.desktopName(); }
    bool leftAlone() override { return m_desktop.leftAlone(); }
    bool keptByOption() const override { return m_desktop.keptByOption(); }
    bool setLeaveAloneSwitch(bool on) override { return m_desktop.setLeaveAloneSwitch(on); }

private:
    DesktopSettings& m_desktop;
};

}  // namespace gm
