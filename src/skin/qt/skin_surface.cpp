/*
 * Converts skin geometry and colours to Qt types and composes each paint off screen. A SkinSurface
 * is used in order: begin, then copyRect, drawPicture and the text calls, then end, then present.
 * Its one painter is active only between begin and end, and every drawing call does nothing
 * outside that span. The image buffer outlives a paint and is reallocated only when the size or
 * format changes.
 */
#include "skin/qt/skin_surface.h"

#include <QFontMetrics>

namespace gm {

void drawCentredInButton(QPainter& painter, std::u16string_view text, const SkinButton& button,
                         const QFontMetrics& metrics) {
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    // Halves are integer divisions, e.g. a 100-wide button with 40-wide text starts the text 30
    // past left.
    const int x = button.left + (button.width - metrics.horizontalAdvance(s)) / 2;
    const int y = button.top + (button.height - metrics.height()) / 2;
    // drawText takes a baseline point, hence the ascent added to the top of the centred line.
    painter.drawText(QPoint(x, y + metrics.ascent()), s);
}

// The low byte is red, e.g. 0x00FF0000 gives blue 255.
QColor colorFromRef(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QRect toQRect(const SkinRect& rect) {
    // An empty skin rectangle becomes a null QRect, which copyRect and the region code treat as
    // nothing.
    if (rect.isEmpty()) {
        return {};
    }
    return QRect(rect.left, rect.top, rect.width(), rect.height());
}

QRect toQRect(const SkinButton& button) {
    if (button.isEmpty()) {
        return {};
    }
    return QRect(button.left, button.top, button.width, button.height);
}

void SkinSurface::begin(QSize size, const QImage& atRest) {
    if (m_painter.isActive()) {
        // A painter left active on the buffer has to end before the buffer can be replaced or
        // painted again.
        m_painter.end();
    }
    if (m_image.size() != size || m_image.format() != QImage::Format_RGB32) {
        m_image = QImage(size, QImage::Format_RGB32);
    }
    // A null buffer, e.g. from an empty size, leaves the painter inactive, so the whole
    // composition draws nothing.
    if (m_image.isNull()) {
        return;
    }
    m_painter.begin(&m_image);
    // Source mode copies the picture's pixels as they are instead of blending them.
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Black is filled only where the picture cannot cover the whole surface; a picture of exactly
    // this size overwrites every pixel anyway.
    if (atRest.isNull() || atRest.size() != size) {
        m_painter.fillRect(m_image.rect(), Qt::black);
    }
    if (!atRest.isNull()) {
        m_painter.drawImage(QPoint(0, 0), atRest);
    }
    // Text and pictures drawn after this blend over what is already there.
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void SkinSurface::copyRect(const QImage& from, const QRect& rect) {
    if (!m_painter.isActive() || from.isNull() || rect.isEmpty()) {
        return;
    }
    // A rectangle that reaches past the picture copies only the overlapping part, from the same
    // place in both images.
    const QRect r = rect.intersected(from.rect());
    if (r.isEmpty()) {
        return;
    }
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    m_painter.drawImage(r.topLeft(), from, r);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void SkinSurface::drawPicture(const QImage& picture, QPoint at) {
    if (!m_painter.isActive() || picture.isNull()) {
        return;
    }
    m_painter.drawImage(at, picture);
}

void SkinSurface::drawCentredText(std::u16string_view text, const QRect& rect,
                                  const QColor& colour, const QFont& font, int dx,
                                  int widthAdjust) {
    if (!m_painter.isActive() || text.empty()) {
        return;
    }
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(font);
    // For example, left 10, width 100, widthAdjust 20, text 40 and dx 3 give x = 10 + (100 - 20 -
    // 40) / 2 + 3 = 33.
    const int x = rect.left() + (rect.width() - widthAdjust - metrics.horizontalAdvance(s)) / 2 + dx;
    const int y = rect.top() + (rect.height() - metrics.height()) / 2;
    // Drawing is skipped only when both x and y are at or below zero.
    if (x <= 0 && y <= 0) {
        return;
    }
    m_painter.setFont(font);
    m_painter.setPen(colour);
    m_painter.drawText(QPoint(x, y + metrics.ascent()), s);
}

void SkinSurface::drawLeftText(std::u16string_view text, const QRect& rect, int offset,
                               const QColor& colour, const QFont& font) {
    if (!m_painter.isActive() || text.empty()) {
        return;
    }
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(font);
    const int x = rect.left() + offset;
    const int y = rect.top() + (rect.height() - metrics.height()) / 2;
    if (x <= 0 && y <= 0) {
        return;
    }
    m_painter.setFont(font);
    m_painter.setPen(colour);
    m_painter.drawText(QPoint(x, y + metrics.ascent()), s);
}

const QImage& SkinSurface::end() {
    if (m_painter.isActive()) {
        m_painter.end();
    }
    return m_image;
}

void SkinSurface::present(QPainter& target, const QRegion& dirty) const {
    if (m_image.isNull()) {
        return;
    }
    // save and restore keep the clip and composition mode from reaching the caller's painter.
    target.save();
    // An empty dirty region means no clipping, and the whole surface is copied.
    if (!dirty.isEmpty()) {
        target.setClipRegion(dirty, Qt::IntersectClip);
    }
    target.setCompositionMode(QPainter::CompositionMode_Source);
    target.drawImage(QPoint(0, 0), m_image);
    target.restore();
}

}  // namespace gm
