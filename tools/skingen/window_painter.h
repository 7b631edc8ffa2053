#pragma once

#include <vector>

#include <QImage>
#include <QPainterPath>

#include "skin_style.h"

namespace gm::skingen {

// The parts of a window picture that are the same in every state: the shape, the
// background, the bars and the panels.
class WindowPainter {
public:
    WindowPainter(const SkinStyle& style, WindowShape shape);

    QSize size() const { return m_shape.size; }
    QPainterPath shapePath() const;
    // Black where the window is, white where the shape cuts it away.
    QImage mask() const;
    QImage background(const std::vector<QRect>& panels) const;

private:
    const SkinStyle& m_style;
    WindowShape m_shape;
};

}  // namespace gm::skingen
