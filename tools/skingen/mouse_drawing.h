#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QRect>

#include "skin_entry.h"
#include "skin_style.h"

namespace gm::skingen {

// The top view of the mouse on the main page: a static body, and the button areas that
// light up when a slot is hovered or its area is pressed.
class MouseDrawing {
public:
    MouseDrawing(const SkinStyle& style, QRect body);

    void paintBody(QPainter& painter) const;
    void paintPart(QPainter& painter, const SkinEntry& area, PaintState state) const;
    // A thin line from a slot's caption box to its area on the drawing.
    void paintLeader(QPainter& painter, QRect slot, QRect area) const;

private:
    QPainterPath bodyPath() const;
    QPainterPath partPath(const SkinEntry& area) const;

    const SkinStyle& m_style;
    QRect m_body;
};

}  // namespace gm::skingen
