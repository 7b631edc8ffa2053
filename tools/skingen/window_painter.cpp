/*
 * Builds a window's outline as a polygon with cut corners and an optional notch in its bottom
 * edge, then uses that one path for two images: a black-on-white mask and a background. The
 * background is a gradient fill clipped to the shape, with a diagonal texture, bars and rounded
 * panels, and an outline on top. Colours come by name from the shared style, and the shape is held
 * by value.
 */
#include "window_painter.h"

#include <QLinearGradient>
#include <QPainter>

namespace gm::skingen {

WindowPainter::WindowPainter(const SkinStyle& style, WindowShape shape)
    : m_style(style), m_shape(std::move(shape)) {}

// Points run clockwise from the top-left: chamfer[0] cuts the top-left corner, [1] the top-right,
// [2] the bottom-right and [3] the bottom-left.
QPainterPath WindowPainter::shapePath() const {
    const int w = m_shape.size.width();
    const int h = m_shape.size.height();
    const int* c = m_shape.chamfer;
    QPolygon polygon;
    polygon << QPoint(c[0], 0) << QPoint(w - c[1], 0) << QPoint(w, c[1]) << QPoint(w, h - c[2])
            << QPoint(w - c[2], h);
    if (m_shape.notchWidth > 0 && m_shape.notchDepth > 0) {
        const int l = m_shape.notchLeft;
        const int r = l + m_shape.notchWidth;
        const int d = m_shape.notchDepth;
        // The notch is walked right to left along the bottom edge as a trapezoid with 45-degree
        // sides; for example, left 100, width 60, depth 10 gives (160,h), (150,h-10), (110,h-10),
        // (100,h).
        polygon << QPoint(r, h) << QPoint(r - d, h - d) << QPoint(l + d, h - d) << QPoint(l, h);
    }
    polygon << QPoint(c[3], h) << QPoint(0, h - c[3]) << QPoint(0, c[0]);
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

QImage WindowPainter::mask() const {
    QImage image(m_shape.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Antialiasing is off so every mask pixel is exactly black or white.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(shapePath());
    return image;
}

QImage WindowPainter::background(const std::vector<QRect>& panels) const {
    QImage image(m_shape.size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = shapePath();
    // Everything drawn until clipping is turned off stays inside the shape.
    p.setClipPath(shape);

    QLinearGradient fill(0, 0, 0, m_shape.size.height());
    fill.setColorAt(0, m_style.colour("window").lighter(115));
    fill.setColorAt(1, m_style.colour("window"));
    p.fillRect(image.rect(), fill);

    // A faint diagonal texture keeps large dark areas from looking flat.
    p.setPen(QPen(QColor(255, 255, 255, 6), 1));
    // Lines rise at 45 degrees and are spaced 6 px apart; starting at minus the height lets the
    // first lines cover the lower-left corner.
    for (int x = -m_shape.size.height(); x < m_shape.size.width(); x += 6) {
        p.drawLine(x, m_shape.size.height(), x + m_shape.size.height(), 0);
    }

    for (const auto& [top, height] : m_shape.bands) {
        const QRect band(0, top, m_shape.size.width(), height);
        QLinearGradient bar(band.topLeft(), band.bottomLeft());
        bar.setColorAt(0, m_style.colour("bar").lighter(110));
        bar.setColorAt(1, m_style.colour("bar"));
        p.fillRect(band, bar);
        // The edge line sits on the side of the band facing the window interior: the bottom row
        // for a band at the top, otherwise the band's top row.
        const int edgeY = top == 0 ? top + height - 1 : top;
        QLinearGradient line(0, 0, m_shape.size.width(), 0);
        line.setColorAt(0, QColor(7, 188, 255, 0));
        line.setColorAt(0.5, QColor(7, 188, 255, 110));
        line.setColorAt(1, QColor(7, 188, 255, 0));
        p.fillRect(QRect(0, edgeY, m_shape.size.width(), 1), m_style.colour("barLine"));
        // A blue glow that fades to transparent at both ends is laid over the solid barLine
        // colour.
        p.fillRect(QRect(0, edgeY, m_shape.size.width(), 1), line);
    }

    for (const QRect& panel : panels) {
        // The half-pixel inset puts the 1 px pen on pixel centres inside the panel.
        const QRectF r = QRectF(panel).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient panelFill(r.topLeft(), r.bottomLeft());
        panelFill.setColorAt(0, m_style.colour("panel").lighter(108));
        panelFill.setColorAt(1, m_style.colour("panel"));
        p.setPen(QPen(m_style.colour("panelEdge"), 1));
        p.setBrush(panelFill);
        p.drawRoundedRect(r, 8, 8);
        // A 48×2 accent strip starts 12 px from the panel's left along its top edge.
        p.fillRect(QRectF(r.left() + 12, r.top(), 48, 2), m_style.colour("accent"));
    }

    // The outline of the shape, with an accent on the cut corners.
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(m_style.colour("windowEdge"), 2));
    p.drawPath(shape);
    const int c0 = m_shape.chamfer[0];
    const int c2 = m_shape.chamfer[2];
    const int w = m_shape.size.width();
    const int h = m_shape.size.height();
    QPen accent(m_style.colour("accent"), 2.5);
    accent.setCapStyle(Qt::FlatCap);
    p.setPen(accent);
    // Accents are drawn only on the top-left and bottom-right chamfers, each inset 1.5 px, and are
    // skipped when that chamfer is zero.
    if (c0 > 0) p.drawLine(QPointF(1.5, c0 + 0.5), QPointF(c0 + 0.5, 1.5));
    if (c2 > 0) p.drawLine(QPointF(w - 1.5, h - c2 - 0.5), QPointF(w - c2 - 0.5, h - 1.5));
    return image;
}

}  // namespace gm::skingen
