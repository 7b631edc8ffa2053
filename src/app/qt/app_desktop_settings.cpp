#include "app/qt/app_desktop_settings.h"

#include <QApplication>

namespace gm {

std::optional<int> AppDesktopSettings::wheelScrollLines() {
    if (const auto lines = m_desktop.wheelScrollLines()) {
        return lines;
    }
    if (QApplication::instance() != nullptr) {
        return QApplication::wheelScrollLines();
    }
    return std::nullopt;
}

bool AppDesktopSettings::setWheelScrollLines(int lines) {
    if (lines > 0 && QApplication::instance() != nullptr) {
        QApplication::setWheelScrollLines(lines);
    }
    // Only what the desktop offers, and not while it is left alone.
    return m_desktop.wheelScrollLines().has_value() && m_desktop.setWheelScrollLines(lines);
}

}  // namespace gm
