#pragma once

#include <QImage>
#include <QString>

#include "skin_style.h"

namespace gm::skingen {

// The picture of one weapon of the recoil dialog: a plain side view of its class on a
// dark sighting background, with its number. Drawn from simple shapes only.
class WeaponPainter {
public:
    explicit WeaponPainter(const SkinStyle& style);

    QImage paint(QSize size, const QString& kind, int number) const;

private:
    const SkinStyle& m_style;
};

}  // namespace gm::skingen
