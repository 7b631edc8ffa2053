#pragma once

#include <array>

#include <QColor>
#include <QFont>
#include <QPainter>

#include "skin_entry.h"
#include "skin_style.h"

namespace gm::skingen {

// Paints the look of one layout entry in one state. Captions are never painted: the
// program draws them. Roles without a look of their own (labels, hints, greyed areas)
// paint nothing, so that they look the same in every state.
class EntryPainter {
public:
    explicit EntryPainter(const SkinStyle& style);

    void paint(QPainter& painter, const SkinEntry& entry, PaintState state) const;
    // The frame around a child window's rectangle (lists and edit fields).
    void paintChildFrame(QPainter& painter, QRect rect) const;

    static QFont decorationFont(int pixelSize, bool bold = false);
    static const std::array<QColor, 7>& swatchColours();

private:
    void paintBox(QPainter& p, QRectF r, PaintState state, qreal radius) const;
    void paintAccent(QPainter& p, QRectF r, PaintState state) const;
    void paintTab(QPainter& p, QRectF r, PaintState state) const;
    void paintWindowButton(QPainter& p, QRectF r, PaintState state, const QString& icon) const;
    void paintSlot(QPainter& p, QRectF r, PaintState state, const QString& tag) const;
    void paintChoice(QPainter& p, QRectF r, PaintState state, bool toggle) const;
    void paintSlider(QPainter& p, QRectF r, PaintState state, int steps) const;
    void paintDpiSlider(QPainter& p, QRect r, PaintState state, int segments) const;
    void paintSwatch(QPainter& p, QRectF r, PaintState state, int colour) const;
    void paintDropdown(QPainter& p, QRectF r, PaintState state, bool arrowOnly) const;
    void paintRecess(QPainter& p, QRectF r, PaintState state, qreal radius) const;
    void paintHeading(QPainter& p, QRectF r, bool underlineLeft) const;
    void paintTitleEmblem(QPainter& p, QRectF r) const;
    void paintChevron(QPainter& p, QPointF centre, qreal size, const QColor& colour) const;

    const SkinStyle& m_style;
};

}  // namespace gm::skingen
