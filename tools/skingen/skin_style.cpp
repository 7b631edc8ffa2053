/*
 * Reads the skin style from an ini file through ini::readString. load reads the colours, the mouse
 * body, the weapons and the badge once and keeps them. window, panels and menuSize read the file
 * again on every call, from the stored path. Number values are comma lists, parsed by
 * parseNumbers.
 */
#include "skin_style.h"

#include <QStringList>

#include "platform/ini.h"
#include "platform/text.h"

namespace gm::skingen {

namespace {

// A missing key returns the empty default.
QString readValue(const std::filesystem::path& file, const std::string& section, const char* key) {
    const std::u16string value =
        ini::readString(file, fromUtf8(section), fromUtf8(key), u"", 1024);
    return QString::fromStdU16String(value);
}

const char* const kColourNames[] = {
    "window", "windowEdge", "bar", "barLine", "panel", "panelEdge", "control", "controlEdge",
    "hover", "hoverEdge", "accent", "accentDeep", "accentHot", "danger", "text", "dim", "recess"};

// Fewer than four numbers give an empty QRect.
QRect rectOf(const std::vector<int>& n) {
    return n.size() >= 4 ? QRect(n[0], n[1], n[2], n[3]) : QRect();
}

QSize sizeOf(const QString& text) {
    const std::vector<int> n = parseNumbers(text);
    return n.size() >= 2 ? QSize(n[0], n[1]) : QSize();
}

}  // namespace

// A part that is not a number becomes 0 through toInt, and empty text yields a single 0. Example:
// "10, x,30" gives {10, 0, 30}.
std::vector<int> parseNumbers(const QString& text) {
    std::vector<int> numbers;
    for (const QString& part : text.split(u',')) numbers.push_back(part.trimmed().toInt());
    return numbers;
}

SkinStyle SkinStyle::load(const std::filesystem::path& file) {
    SkinStyle style;
    style.m_file = file;
    for (const char* name : kColourNames) {
        // An unreadable colour becomes magenta. colour() also returns magenta for a name outside
        // this list.
        const QColor colour = QColor::fromString(readValue(file, "colours", name));
        style.m_colours[name] = colour.isValid() ? colour : QColor(Qt::magenta);
    }
    const std::vector<int> body = parseNumbers(readValue(file, "mouse", "body"));
    // The first number is the body's horizontal centre. Example: "200,40,120,160" gives a
    // rectangle with its left edge at 140.
    if (body.size() >= 4) style.m_mouseBody = QRect(body[0] - body[2] / 2, body[1], body[2], body[3]);
    style.m_weaponSize = sizeOf(readValue(file, "weapons", "size"));
    // Keys 1, 2, … are read until the first empty value, so a gap in the numbering ends the list.
    for (int n = 1;; ++n) {
        const QString kind = readValue(file, "weapons", std::to_string(n).c_str());
        if (kind.isEmpty()) break;
        style.m_weapons.push_back(kind.trimmed());
    }
    style.m_badgeSize = sizeOf(readValue(file, "badge", "size"));
    style.m_badgeCn = readValue(file, "badge", "cn");
    style.m_badgeEn = readValue(file, "badge", "en");
    return style;
}

QColor SkinStyle::colour(const char* name) const {
    const auto it = m_colours.find(name);
    return it == m_colours.end() ? QColor(Qt::magenta) : it->second;
}

// Up to four chamfer values are read, and any missing ones stay 0. The notch is set only when all
// three numbers are present. Bands are "top,height" pairs separated by ';', and a pair with fewer
// than two numbers is dropped.
WindowShape SkinStyle::window(const std::string& name) const {
    const std::string section = "window." + name;
    WindowShape shape;
    shape.size = sizeOf(readValue(m_file, section, "size"));
    const std::vector<int> chamfer = parseNumbers(readValue(m_file, section, "chamfer"));
    for (std::size_t i = 0; i < 4 && i < chamfer.size(); ++i) shape.chamfer[i] = chamfer[i];
    const std::vector<int> notch = parseNumbers(readValue(m_file, section, "notch"));
    if (notch.size() >= 3) {
        shape.notchLeft = notch[0];
        shape.notchWidth = notch[1];
        shape.notchDepth = notch[2];
    }
    const QString bands = readValue(m_file, section, "bands");
    if (!bands.isEmpty()) {
        for (const QString& band : bands.split(u';')) {
            const std::vector<int> n = parseNumbers(band);
            if (n.size() >= 2) shape.bands.emplace_back(n[0], n[1]);
        }
    }
    return shape;
}

// Keys 1, 2, … are read until the first empty value. A value with fewer than four numbers adds an
// empty QRect rather than being skipped.
std::vector<QRect> SkinStyle::panels(const std::string& set) const {
    std::vector<QRect> rects;
    for (int n = 1;; ++n) {
        const QString value = readValue(m_file, "panels." + set, std::to_string(n).c_str());
        if (value.isEmpty()) break;
        rects.push_back(rectOf(parseNumbers(value)));
    }
    return rects;
}

QSize SkinStyle::menuSize(const char* name) const {
    return sizeOf(readValue(m_file, "menus", name));
}

}  // namespace gm::skingen
