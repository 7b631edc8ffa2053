#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

namespace gm::skingen {

// The shape and bands of one skinned window.
struct WindowShape {
    QSize size;
    int chamfer[4] = {0, 0, 0, 0};  // top-left, top-right, bottom-right, bottom-left
    int notchLeft = 0;
    int notchWidth = 0;
    int notchDepth = 0;
    std::vector<std::pair<int, int>> bands;  // top, height
};

// The small style description the generator paints from (skin_style.ini).
class SkinStyle {
public:
    static SkinStyle load(const std::filesystem::path& file);

    QColor colour(const char* name) const;
    WindowShape window(const std::string& name) const;
    std::vector<QRect> panels(const std::string& set) const;
    QRect mouseBody() const { return m_mouseBody; }
    QSize weaponSize() const { return m_weaponSize; }
    const std::vector<QString>& weapons() const { return m_weapons; }  // class per weapon
    QSize menuSize(const char* name) const;
    QSize badgeSize() const { return m_badgeSize; }
    QString badgeText(bool english) const { return english ? m_badgeEn : m_badgeCn; }

private:
    std::filesystem::path m_file;
    std::map<std::string, QColor> m_colours;
    QRect m_mouseBody;
    QSize m_weaponSize;
    std::vector<QString> m_weapons;
    QSize m_badgeSize;
    QString m_badgeCn;
    QString m_badgeEn;
};

// "a,b,c" as numbers; missing numbers are 0.
std::vector<int> parseNumbers(const QString& text);

}  // namespace gm::skingen
