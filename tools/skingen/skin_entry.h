#pragma once

#include <QRect>
#include <QString>

namespace gm::skingen {

enum class PaintState { Normal, Over, Down };

// One layout entry as the generator sees it: field 0 names how it looks, field 6 adds a
// detail of that look (an icon, a slot tag, a colour number, a step count).
struct SkinEntry {
    int index = 0;
    QString role;
    QRect rect;
    QString caption;
    QString param;
};

}  // namespace gm::skingen
