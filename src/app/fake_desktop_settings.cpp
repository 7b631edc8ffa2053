/*
 * Keeps mouse speed and wheel lines in memory behind one mutex, so test threads and workers can
 * read and set them together. A setting held as empty counts as not offered: its setter then fails
 * and records nothing, and withdraw empties it.
 */
#include "app/fake_desktop_settings.h"

namespace gm {

FakeDesktopSettings::FakeDesktopSettings(std::optional<int> speed, std::optional<int> wheelLines)
    : m_speed(speed), m_wheelLines(wheelLines) {}

std::optional<int> FakeDesktopSettings::mouseSpeed() {
    std::lock_guard lock(m_mutex);
    return m_speed;
}

bool FakeDesktopSettings::setMouseSpeed(int speed) {
    std::lock_guard lock(m_mutex);
    // Refused once withdrawn: after withdraw(true, false), setMouseSpeed(5) returns false and
    // speedChanges() stays empty.
    if (!m_speed) {
        return false;
    }
    m_speed = speed;
    m_speedChanges.push_back(speed);
    return true;
}

std::optional<int> FakeDesktopSettings::wheelScrollLines() {
    std::lock_guard lock(m_mutex);
    return m_wheelLines;
}

bool FakeDesktopSettings::setWheelScrollLines(int lines) {
    std::lock_guard lock(m_mutex);
    if (!m_wheelLines) {
        return false;
    }
    m_wheelLines = lines;
    m_wheelChanges.push_back(lines);
    return true;
}

void FakeDesktopSettings::withdraw(bool speed, bool wheelLines) {
    std::lock_guard lock(m_mutex);
    if (speed) {
        m_speed.reset();
    }
    if (wheelLines) {
        m_wheelLines.reset();
    }
}

bool FakeDesktopSettings::leftAlone() {
    std::lock_guard lock(m_mutex);
    return m_leftAlone;
}

bool FakeDesktopSettings::setLeaveAloneSwitch(bool on) {
    std::lock_guard lock(m_mutex);
    // Only stored for leftAlone(); the setters here never consult it.
    m_leftAlone = on;
    return true;
}

std::vector<int> FakeDesktopSettings::speedChanges() const {
    std::lock_guard lock(m_mutex);
    return m_speedChanges;
}

std::vector<int> FakeDesktopSettings::wheelChanges() const {
    std::lock_guard lock(m_mutex);
    return m_wheelChanges;
}

}  // namespace gm
