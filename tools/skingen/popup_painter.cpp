/*
 * Paints the popup-menu pictures and the small transparent pictures of the main window from the
 * style's named colours. Every menu picture starts from paintMenuFrame, which fills a
 * left-to-right gradient chosen by the PaintState and draws a left edge strip and a right border.
 * functionMenu and groupMenu then open a second painter on the same image to draw row separators
 * and marks over that frame. Menu images are opaque RGB32, while the badge and the DPI marker are
 * premultiplied ARGB cleared to transparent, so only those two keep see-through surroundings.
 */
#include "popup_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "entry_painter.h"

namespace gm::skingen {

namespace {

// Takes the colour by value, so the caller's colour keeps its alpha. The callers use it to fade
// the text colour to 40 of 255 for separators in the Over and Down states.
QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

}  // namespace

PopupPainter::PopupPainter(const SkinStyle& style) : m_style(style) {}

// An opaque, entirely black picture of the given size; the generator saves it as the mask of both
// menu sizes.
QImage PopupPainter::solidMask(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// The lighter tint is at the left edge. Normal uses panel lightened by 12%, Over uses hover
// lightened by 30%, and any other state uses accentDeep lightened by 25%. lighter(112) scales the
// colour's brightness by 1.12.
void PopupPainter::paintMenuFrame(QImage& image, PaintState state) const {
    QPainter p(&image);
    const QRect all = image.rect();
    if (state == PaintState::Normal) {
        QLinearGradient fill(all.topLeft(), all.topRight());
        fill.setColorAt(0, m_style.colour("panel").lighter(112));
        fill.setColorAt(1, m_style.colour("panel"));
        p.fillRect(all, fill);
    } else if (state == PaintState::Over) {
        QLinearGradient fill(all.topLeft(), all.topRight());
        fill.setColorAt(0, m_style.colour("hover").lighter(130));
        fill.setColorAt(1, m_style.colour("hover"));
        p.fillRect(all, fill);
    } else {
        QLinearGradient fill(all.topLeft(), all.topRight());
        fill.setColorAt(0, m_style.colour("accentDeep").lighter(125));
        fill.setColorAt(1, m_style.colour("accentDeep"));
        p.fillRect(all, fill);
    }
    // The left strip is 2 pixels wide in Normal and 4 in the other states. The 1-pixel right
    // column uses panelEdge in every state.
    const QColor edge = state == PaintState::Normal ? m_style.colour("accent") : m_style.colour("accentHot");
    p.fillRect(QRect(0, 0, state == PaintState::Normal ? 2 : 4, all.height()), edge);
    p.fillRect(QRect(all.width() - 1, 0, 1, all.height()), m_style.colour("panelEdge"));
}

// The frame's painter is destroyed when paintMenuFrame returns, so only one painter is active on
// the image at a time. A separator sits at the bottom pixel of each row 1..rows, inset 10 pixels
// on both sides. Example: the generator passes 13 rows of menu1.height()/15, so a height of 300
// gives 20-pixel rows and lines at y 19, 39 … 259, leaving the last 40 pixels without lines.
QImage PopupPainter::functionMenu(QSize size, int rows, int rowHeight, PaintState state) const {
    QImage image(size, QImage::Format_RGB32);
    paintMenuFrame(image, state);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line = state == PaintState::Normal ? m_style.colour("barLine") : withAlpha(m_style.colour("text"), 40);
    for (int i = 1; i <= rows; ++i) {
        const int y = i * rowHeight;
        p.fillRect(QRect(10, y - 1, size.width() - 20, 1), line);
        // The chevron is 5 pixels wide and 10 tall, 14 pixels from the right edge, centred on row
        // i. For example, with 20-pixel rows and i = 7, y is 140 and cy is 130.
        if (i >= 7) {
            // Rows 7 and below open a submenu to the right.
            const qreal cy = y - rowHeight / 2.0;
            const qreal x = size.width() - 14;
            p.setPen(QPen(state == PaintState::Normal ? m_style.colour("dim") : m_style.colour("accentHot"), 1.8,
                          Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(x - 2.5, cy - 5), QPointF(x + 2.5, cy), QPointF(x - 2.5, cy + 5)}));
        }
    }
    return image;
}

// Only the frame is drawn, with no row lines, which is why any row height fits it.
QImage PopupPainter::listMenu(QSize size, PaintState state) const {
    QImage image(size, QImage::Format_RGB32);
    paintMenuFrame(image, state);
    return image;
}

// Rows are height/12 with integer division. The loop stops before a row that would pass the
// bottom, and the rowHeight > 0 test keeps it from running forever when the height is under 12.
// Example: a height of 250 gives 20-pixel rows 0..11, because 12 × 20 = 240 ≤ 250, and the last 10
// pixels stay plain.
QImage PopupPainter::groupMenu(QSize size, PaintState state) const {
    QImage image(size, QImage::Format_RGB32);
    paintMenuFrame(image, state);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int rowHeight = size.height() / 12;
    const QColor folder = state == PaintState::Normal ? m_style.colour("dim") : m_style.colour("accentHot");
    for (int i = 0; rowHeight > 0 && (i + 1) * rowHeight <= size.height(); ++i) {
        const qreal cy = i * rowHeight + rowHeight / 2.0;
        QPainterPath icon;
        // The folder outline spans x 10..24 and is 10 pixels tall, with a tab raised 2 pixels on
        // its left part.
        icon.moveTo(10, cy - 5);
        icon.lineTo(15, cy - 5);
        icon.lineTo(17, cy - 3);
        icon.lineTo(24, cy - 3);
        icon.lineTo(24, cy + 5);
        icon.lineTo(10, cy + 5);
        icon.closeSubpath();
        p.setPen(QPen(folder, 1.3));
        p.setBrush(withAlpha(folder, 60));
        p.drawPath(icon);
        // The separator is on the row's last pixel and starts at x 30, to the right of the icon.
        p.fillRect(QRect(30, (i + 1) * rowHeight - 1, size.width() - 40, 1),
                   state == PaintState::Normal ? m_style.colour("barLine") : withAlpha(m_style.colour("text"), 40));
    }
    return image;
}

// The pill fill is a fixed translucent colour, not one from the style. Giving the corner radius
// half the height makes both ends fully round.
QImage PopupPainter::macroBadge(QSize size, const QString& text) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The 1-pixel inset keeps the 1.2-pixel outline inside the image.
    const QRectF r = QRectF(image.rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(m_style.colour("accent"), 1.2));
    p.setBrush(QColor(7, 60, 96, 200));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // The circle sits 4 pixels inside the pill's left end. Its diameter is the pill height minus
    // 8.
    const QRectF chip(r.left() + 4, r.top() + 4, r.height() - 8, r.height() - 8);
    p.setPen(Qt::NoPen);
    p.setBrush(m_style.colour("accentHot"));
    p.drawEllipse(chip);
    p.setPen(m_style.colour("window"));
    p.setFont(EntryPainter::decorationFont(12, true));
    p.drawText(chip, Qt::AlignCenter, QStringLiteral("M"));
    p.setPen(m_style.colour("text"));
    p.setFont(EntryPainter::decorationFont(13));
    // The text is centred in the space right of the circle, with 8-pixel margins. Example: a
    // 120×30 badge gives a pill of 118×28 at (1,1), a 20×20 circle at (5,5), and text between x 29
    // and x 111.
    p.drawText(r.adjusted(chip.width() + 8, 0, -8, 0), Qt::AlignCenter, text);
    return image;
}

// The picture has a fixed size of 32×20. The glow is an ellipse with radii 12×7 around (16,8),
// fading to fully transparent at radius 12. The triangle's tip is at (16,1) and its base runs from
// x 8 to 24 at y 12. A bar below it spans x 9..23 from y 15.
QImage PopupPainter::dpiMarker() const {
    QImage image(QSize(32, 20), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath glow;
    glow.addEllipse(QPointF(16, 8), 12, 7);
    QRadialGradient halo(QPointF(16, 8), 12);
    halo.setColorAt(0, QColor(1, 255, 246, 90));
    halo.setColorAt(1, QColor(1, 255, 246, 0));
    p.fillPath(glow, halo);
    QPainterPath pointer;
    pointer.moveTo(16, 1);
    pointer.lineTo(24, 12);
    pointer.lineTo(8, 12);
    pointer.closeSubpath();
    p.setPen(QPen(QColor(255, 255, 255, 220), 1));
    p.setBrush(m_style.colour("accentHot"));
    p.drawPath(pointer);
    p.fillRect(QRectF(9, 15, 14, 2.5), m_style.colour("accent"));
    return image;
}

}  // namespace gm::skingen
