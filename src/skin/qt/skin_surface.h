#pragma once

#include <cstdint>
#include <string_view>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "skin/skin_layout.h"

namespace gm {

// A colour held as 0x00BBGGRR.
QColor colorFromRef(std::uint32_t bgr);
QRect toQRect(const SkinRect& rect);
QRect toQRect(const SkinButton& button);

// Draws text with the painter's pen centred in a popup's button by its measured extent
// (integer halves), always, whatever the position.
void drawCentredInButton(QPainter& painter, std::u16string_view text, const SkinButton& button,
                         const QFontMetrics& metrics);

// The off-screen surface of one paint: it starts as the at-rest picture, entries take
// their state by copying their rectangle from another whole-window picture at the same
// place, texts and extra pictures go on top, and the result reaches the window in one
// copy. The buffer is kept between paints; only its contents are made anew.
class SkinSurface {
public:
    // Starts a composition of the given size from the at-rest picture (black where the
    // picture is missing or smaller).
    void begin(QSize size, const QImage& atRest);
    // Copies rect from the picture of another state onto the surface; a missing picture
    // copies nothing.
    void copyRect(const QImage& from, const QRect& rect);
    // Draws a picture with its own transparency at a point, in its own size.
    void drawPicture(const QImage& picture, QPoint at);
    // Draws text centred in rect by its measured extent, transparent background; only
    // when the computed x or y is above 0. widthAdjust narrows the rectangle for centring.
    void drawCentredText(std::u16string_view text, const QRect& rect, const QColor& colour,
                         const QFont& font, int dx = 0, int widthAdjust = 0);
    // Draws text at left + offset, vertically centred.
    void drawLeftText(std::u16string_view text, const QRect& rect, int offset,
                      const QColor& colour, const QFont& font);
    QPainter& painter() { return m_painter; }
    // Ends the composition; the image stays until the next begin().
    const QImage& end();
    const QImage& image() const { return m_image; }
    // Copies the finished surface to a window painter, limited to the dirty region.
    void present(QPainter& target, const QRegion& dirty) const;

private:
    QImage m_image;
    QPainter m_painter;
};

}  // namespace gm
