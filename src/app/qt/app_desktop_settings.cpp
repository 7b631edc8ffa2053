#include "app/qt/app_desktop_settings.h"

#include <QApplication>

namespace gm {

bool AppDesktopSettings::setWheelScrollLines(int lines) {
    if (lines > 0 && QApplication::instance() != nullptr) {
        QApplication::setWheelScrollLines(lines);
    }
    return m_desktop.setWheelScrollLines(lines);
}

}  // namespace gm
