#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "app/desktop_settings.h"

namespace gm {

// Desktop settings held in memory, for tests: each setting can be offered or not, and
// every change is recorded.
class FakeDesktopSettings final : public DesktopSettings {
public:
    FakeDesktopSettings(std::optional<int> speed = 10, std::optional<int> wheelLines = 3);

    std::optional<int> mouseSpeed() override;
    bool setMouseSpeed(int speed) override;
    std::optional<int> wheelScrollLines() override;
    bool setWheelScrollLines(int lines) override;

    // The desktop stops offering a setting.
    void withdraw(bool speed, bool wheelLines);
    bool leftAlone() override;
    bool setLeaveAloneSwitch(bool on) override;

    std::vector<int> speedChanges() const;
    std::vector<int> wheelChanges() const;

private:
    mutable std::mutex m_mutex;
    std::optional<int> m_speed;
    std::optional<int> m_wheelLines;
    std::vector<int> m_speedChanges;
    std::vector<int> m_wheelChanges;
    bool m_leftAlone = false;
};

}  // namespace gm
