/*
 * Draws the stylised mouse used on the layout: its body, its clickable parts in each state, and
 * leader lines from slot boxes to those parts. Every shape is computed from the body rectangle
 * given at construction. bodyPath is shared by paintBody and partPath, so the button parts follow
 * the body's outline exactly. Each paint method saves and restores the painter.
 */
#include "mouse_drawing.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace gm::skingen {

MouseDrawing::MouseDrawing(const SkinStyle& style, QRect body) : m_style(style), m_body(body) {}

// The outline is symmetric about the vertical centre line, traced from the top centre down the
// right side and back up the left. It reaches the full width at 34% of the height. The bottom
// endpoints sit at 92% of the height, and their control points pull the curve toward the bottom
// edge.
QPainterPath MouseDrawing::bodyPath() const {
    const qreal l = m_body.left();
    const qreal t = m_body.top();
    const qreal w = m_body.width();
    const qreal h = m_body.height();
    const qreal cx = l + w / 2;
    QPainterPath path;
    path.moveTo(cx, t);
    path.cubicTo(cx + w * 0.40, t, cx + w * 0.50, t + h * 0.10, cx + w * 0.50, t + h * 0.34);
    path.cubicTo(cx + w * 0.50, t + h * 0.60, cx + w * 0.47, t + h * 0.80, cx + w * 0.40, t + h * 0.92);
    path.cubicTo(cx + w * 0.30, t + h * 1.00, cx - w * 0.30, t + h * 1.00, cx - w * 0.40, t + h * 0.92);
    path.cubicTo(cx - w * 0.47, t + h * 0.80, cx - w * 0.50, t + h * 0.60, cx - w * 0.50, t + h * 0.34);
    path.cubicTo(cx - w * 0.50, t + h * 0.10, cx - w * 0.40, t, cx, t);
    path.closeSubpath();
    return path;
}

QPainterPath MouseDrawing::partPath(const SkinEntry& area) const {
    const QRectF r = QRectF(area.rect).adjusted(1, 1, -1, -1);
    QPainterPath path;
    if (area.param == u"leftbutton" || area.param == u"rightbutton") {
        QPainterPath box;
        box.addRoundedRect(r, 4, 4);
        // Intersecting with the body makes each button's outer edge follow the body's curve
        // instead of its rounded box.
        path = bodyPath().intersected(box);
    } else if (area.param == u"wheel") {
        // A corner radius of half the width makes the wheel a capsule.
        path.addRoundedRect(r, r.width() / 2, r.width() / 2);
    } else {
        path.addRoundedRect(r, 5, 5);
    }
    return path;
}

void MouseDrawing::paintBody(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath body = bodyPath();

    // A soft shadow under the mouse and a glow line on the floor.
    QRadialGradient shadow(m_body.center().x(), m_body.bottom() + 10, m_body.width() * 0.8);
    shadow.setColorAt(0, QColor(7, 188, 255, 40));
    shadow.setColorAt(1, QColor(7, 188, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(QPointF(m_body.center().x(), m_body.bottom() + 6), m_body.width() * 0.75, 22);

    QLinearGradient fill(m_body.topLeft(), m_body.bottomRight());
    fill.setColorAt(0, QColor(0x2a, 0x30, 0x3a));
    fill.setColorAt(1, QColor(0x12, 0x15, 0x1a));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0x4a, 0x56, 0x66), 1.6));
    painter.drawPath(body);

    // The split between the two main buttons and the palm, and the light strip at the back.
    const qreal cx = m_body.left() + m_body.width() / 2.0;
    const qreal splitY = m_body.top() + m_body.height() * 0.40;
    painter.setPen(QPen(QColor(0x3a, 0x44, 0x52), 1.2));
    painter.drawLine(QPointF(cx, m_body.top() + 2), QPointF(cx, splitY));
    // Qt angles are in sixteenths of a degree, counted anticlockwise from three o'clock. The span
    // from 200° to 340° is the lower part of an 80-pixel-high ellipse centred on the split, so the
    // palm line curves below the end of the centre line.
    painter.drawArc(QRectF(m_body.left() + 6, splitY - 40, m_body.width() - 12, 80), 200 * 16, 140 * 16);
    QPen strip(m_style.colour("accent"), 3);
    strip.setCapStyle(Qt::RoundCap);
    painter.setPen(strip);
    painter.drawArc(QRectF(m_body.left() + 26, m_body.bottom() - 70, m_body.width() - 52, 60), 215 * 16, 110 * 16);
    QPen glow(QColor(7, 188, 255, 60), 9);
    glow.setCapStyle(Qt::RoundCap);
    painter.setPen(glow);
    // The glow repeats the same arc as the strip, wider and translucent, and is drawn after it so
    // the thin strip shows through a halo.
    painter.drawArc(QRectF(m_body.left() + 26, m_body.bottom() - 70, m_body.width() - 52, 60), 215 * 16, 110 * 16);

    // An emblem on the palm: two chevrons.
    QPainterPath emblem;
    // The emblem sits at 64% of the height, on the palm below the split.
    const qreal ey = m_body.top() + m_body.height() * 0.64;
    emblem.moveTo(cx - 18, ey - 6);
    emblem.lineTo(cx, ey + 6);
    emblem.lineTo(cx + 18, ey - 6);
    emblem.moveTo(cx - 12, ey + 4);
    emblem.lineTo(cx, ey + 12);
    emblem.lineTo(cx + 12, ey + 4);
    painter.setPen(QPen(QColor(0x5a, 0x66, 0x78), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(emblem);
    painter.restore();
}

void MouseDrawing::paintPart(QPainter& painter, const SkinEntry& area, PaintState state) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath part = partPath(area);
    const bool button = area.param == u"leftbutton" || area.param == u"rightbutton";
    QColor fill = button ? QColor(0x22, 0x28, 0x31) : QColor(0x2a, 0x31, 0x3c);
    QColor edge(0x4a, 0x56, 0x66);
    if (state == PaintState::Over) {
        fill = QColor(1, 255, 246, 60);
        edge = m_style.colour("hoverEdge");
    } else if (state == PaintState::Down) {
        fill = QColor(7, 188, 255, 150);
        edge = m_style.colour("accentHot");
    }
    // Lit buttons have translucent fills, so an opaque base is painted first. Without it, the
    // body's split and palm lines would show through.
    if (state != PaintState::Normal && button) {
        // Lit buttons keep the dark body under their translucent colour.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x22, 0x28, 0x31));
        painter.drawPath(part);
    }
    painter.setPen(QPen(edge, state == PaintState::Normal ? 1.2 : 1.8));
    painter.setBrush(fill);
    painter.drawPath(part);
    if (area.param == u"wheel") {
        const QRectF r = QRectF(area.rect).adjusted(5, 8, -5, -8);
        painter.setPen(QPen(state == PaintState::Normal ? QColor(0x55, 0x60, 0x70)
                                                         : m_style.colour("text"), 1.4));
        // The wheel ridges are spaced 5 pixels apart inside a rectangle inset 5 pixels
        // horizontally and 8 vertically.
        for (qreal y = r.top(); y <= r.bottom(); y += 5) painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    painter.restore();
}

void MouseDrawing::paintLeader(QPainter& painter, QRect slot, QRect area) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The side is chosen by comparing the centres: a slot left of the part leads out from its
    // right edge into the part's left edge, and the reverse for a slot on the right.
    const bool fromLeft = slot.center().x() < area.center().x();
    const QPointF start(fromLeft ? slot.left() + slot.width() + 1 : slot.left() - 1,
                        slot.top() + slot.height() / 2.0);
    const QPointF elbow(start.x() + (fromLeft ? 22 : -22), start.y());
    const qreal ex = fromLeft ? area.left() - 1 : area.left() + area.width() + 1;
    // The end keeps the slot's middle height but is clamped to 3 pixels inside the part's top and
    // bottom. For example, a slot middle at y 100 and a part spanning 120 to 160 give an end at y
    // 123, making the second segment slope.
    const qreal ey = std::clamp(start.y(), qreal(area.top() + 3), qreal(area.top() + area.height() - 3));
    const QPointF end(ex, ey);
    painter.setPen(QPen(QColor(0x3a, 0x48, 0x5a), 1.1));
    painter.drawLine(start, elbow);
    painter.drawLine(elbow, end);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(7, 188, 255, 200));
    painter.drawEllipse(end, 2.4, 2.4);
    painter.restore();
}

}  // namespace gm::skingen
