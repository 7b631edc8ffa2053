#include "app/desktop_settings.h"

#include "platform/desktop_settings_gnome.h"

namespace gm {

namespace {

class GnomeDesktopSettings final : public DesktopSettings {
public:
    std::optional<int> mouseSpeed() override { return m_gnome.mouseSpeed(); }
    bool setMouseSpeed(int speed) override { return m_gnome.setMouseSpeed(speed); }
    std::optional<int> wheelScrollLines() override { return m_gnome.wheelScrollLines(); }
    bool setWheelScrollLines(int lines) override { return m_gnome.setWheelScrollLines(lines); }

private:
    DesktopSettingsGnome m_gnome;
};

}  // namespace

std::unique_ptr<DesktopSettings> makeSystemDesktopSettings() {
    return std::make_unique<GnomeDesktopSettings>();
}

}  // namespace gm
