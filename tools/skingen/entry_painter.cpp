/*
 * Paints the decoration of one skin layout entry in the Normal, Over or Down state. paint picks a
 * private helper by the entry's role string. It wraps the helper in save and restore, so helpers
 * may change the pen, brush and font freely. Most colours are looked up by name in the shared
 * SkinStyle; a few gradients use fixed RGB values. Across helpers, Normal tends to use the control
 * palette, Over the hover palette and Down the accent palette.
 */
#include "entry_painter.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace gm::skingen {

namespace {

// colour is taken by value, so the caller's colour is left unchanged.
QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// CPI shown under the DPI meter's segments 0, 4, 8, 12, 16.
constexpr int kDpiScale[][2] = {{0, 200}, {4, 1000}, {8, 1800}, {12, 4000}, {16, 7200}};

}  // namespace

// Only a reference to the style is kept, so the SkinStyle must outlive this painter.
EntryPainter::EntryPainter(const SkinStyle& style) : m_style(style) {}

// Two families are listed so that glyphs missing from the first can come from the second. Full
// hinting keeps the small pixel sizes sharp.
QFont EntryPainter::decorationFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Built once on first call; paintSwatch clamps its index into these seven entries.
const std::array<QColor, 7>& EntryPainter::swatchColours() {
    static const std::array<QColor, 7> colours = {
        QColor(255, 48, 64), QColor(40, 230, 90), QColor(40, 110, 255), QColor(255, 214, 40),
        QColor(220, 60, 255), QColor(30, 230, 240), QColor(245, 245, 245)};
    return colours;
}

void EntryPainter::paint(QPainter& p, const SkinEntry& e, PaintState state) const {
    // Returning before save means no restore is owed on this path.
    if (e.rect.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts 1-pixel antialiased lines on pixel centres instead of
    // smearing them across two rows.
    const QRectF r = QRectF(e.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const QString& role = e.role;
    if (role == u"button" || role == u"level") {
        paintBox(p, r, state, 6);
        if (role == u"level") {
            // The level strip is 12 pixels in from each side and 5 pixels above the bottom. It
            // lights up only when Down.
            const QColor strip = state == PaintState::Down ? m_style.colour("accentHot")
                                                           : withAlpha(m_style.colour("dim"), 90);
            p.fillRect(QRectF(r.left() + 12, r.bottom() - 5, r.width() - 24, 2.5), strip);
        }
    } else if (role == u"accent") {
        paintAccent(p, r, state);
    } else if (role == u"tab") {
        paintTab(p, r, state);
    } else if (role == u"lang") {
        // A radius of half the height gives the language button fully round ends.
        paintBox(p, r, state, r.height() / 2);
    } else if (role == u"winbutton") {
        paintWindowButton(p, r, state, e.param);
    } else if (role == u"slot") {
        paintSlot(p, r, state, e.param);
    } else if (role == u"option") {
        paintChoice(p, r, state, false);
    } else if (role == u"toggle") {
        paintChoice(p, r, state, true);
    } else if (role == u"slider") {
        // The step count is kept at 1 or more, so the tick loop and the divisions inside the
        // helpers never divide by zero. This also covers a missing or non-numeric param, since
        // toInt then gives 0.
        paintSlider(p, r, state, std::max(1, e.param.toInt()));
    } else if (role == u"dpislider") {
        // The DPI slider gets the unadjusted integer rectangle because it divides the width into
        // whole-pixel steps.
        paintDpiSlider(p, e.rect, state, std::max(1, e.param.toInt()));
    } else if (role == u"swatch") {
        paintSwatch(p, r, state, e.param.toInt());
    } else if (role == u"dropdown") {
        paintDropdown(p, r, state, e.param == u"arrow");
    } else if (role == u"display") {
        paintRecess(p, r, state, 10);
    } else if (role == u"value") {
        // Value fields ignore the state and always look Normal.
        paintRecess(p, r, PaintState::Normal, 5);
    } else if (role == u"picture") {
        // The picture role draws only the child frame around the raw rectangle.
        paintChildFrame(p, e.rect);
    } else if (role == u"heading") {
        paintHeading(p, r, false);
    } else if (role == u"listhead") {
        paintHeading(p, r, true);
    } else if (role == u"title") {
        paintTitleEmblem(p, r);
    }
    // label, hint, scale, text, area, none, reserved: nothing of their own.
    p.restore();
}

void EntryPainter::paintBox(QPainter& p, QRectF r, PaintState state, qreal radius) const {
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    QColor edge = m_style.colour("controlEdge");
    if (state == PaintState::Normal) {
        fill.setColorAt(0, m_style.colour("control").lighter(112));
        fill.setColorAt(1, m_style.colour("control"));
    } else if (state == PaintState::Over) {
        fill.setColorAt(0, m_style.colour("hover").lighter(125));
        fill.setColorAt(1, m_style.colour("hover"));
        edge = m_style.colour("hoverEdge");
    } else {
        fill.setColorAt(0, m_style.colour("accentDeep").lighter(120));
        fill.setColorAt(1, m_style.colour("accentDeep"));
        edge = m_style.colour("accent");
    }
    // In Over and Down, a wide translucent halo is drawn first. The body drawn next, 1 pixel
    // further out, covers the halo's outer half.
    if (state != PaintState::Normal) {
        p.setPen(QPen(withAlpha(edge, 70), 4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), radius, radius);
    }
    p.setPen(QPen(edge, state == PaintState::Normal ? 1 : 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
}

void EntryPainter::paintAccent(QPainter& p, QRectF r, PaintState state) const {
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    QColor edge = m_style.colour("accent");
    if (state == PaintState::Normal) {
        fill.setColorAt(0, QColor(0x0a, 0x86, 0xc8));
        fill.setColorAt(1, QColor(0x08, 0x4f, 0x82));
    } else if (state == PaintState::Over) {
        fill.setColorAt(0, QColor(0x16, 0xb4, 0xf0));
        fill.setColorAt(1, QColor(0x0a, 0x6c, 0xa8));
        edge = m_style.colour("accentHot");
    } else {
        fill.setColorAt(0, QColor(0x05, 0x3c, 0x60));
        fill.setColorAt(1, QColor(0x07, 0x55, 0x88));
        edge = m_style.colour("accentHot");
    }
    QPainterPath shape;
    // The cut is at most 10 and at most a third of the height. For example, a 24-pixel-high button
    // gets an 8-pixel cut, and a 36-pixel one gets 10.
    const qreal cut = std::min<qreal>(10, r.height() / 3);
    const QRectF b = r.adjusted(1, 1, -1, -1);
    // The path clips the top-left and bottom-right corners diagonally and keeps the other two
    // square.
    shape.moveTo(b.left() + cut, b.top());
    shape.lineTo(b.right(), b.top());
    shape.lineTo(b.right(), b.bottom() - cut);
    shape.lineTo(b.right() - cut, b.bottom());
    shape.lineTo(b.left(), b.bottom());
    shape.lineTo(b.left(), b.top() + cut);
    shape.closeSubpath();
    p.setPen(QPen(edge, 1.4));
    p.setBrush(fill);
    p.drawPath(shape);
    // A faint highlight runs 2 pixels inside the top edge. It is dimmer when Down so the pressed
    // face reads as sunk.
    p.setPen(QPen(QColor(255, 255, 255, state == PaintState::Down ? 20 : 60), 1));
    p.drawLine(QPointF(b.left() + cut + 2, b.top() + 2), QPointF(b.right() - 3, b.top() + 2));
}

void EntryPainter::paintTab(QPainter& p, QRectF r, PaintState state) const {
    // There is no bottom inset, so the tab's bar sits on the entry's bottom edge.
    const QRectF b = r.adjusted(2, 2, -2, 0);
    if (state == PaintState::Normal) {
        // A Normal tab shows only a thin line, 10 pixels in from each side.
        p.fillRect(QRectF(b.left() + 10, b.bottom() - 1.5, b.width() - 20, 1.5),
                   withAlpha(m_style.colour("controlEdge"), 160));
        return;
    }
    QLinearGradient fill(b.topLeft(), b.bottomLeft());
    if (state == PaintState::Over) {
        // The fill fades from transparent at the top to nearly opaque at the bottom, so the tab
        // glows upward from its bar.
        fill.setColorAt(0, withAlpha(m_style.colour("hover"), 0));
        fill.setColorAt(1, withAlpha(m_style.colour("hover"), 230));
    } else {
        fill.setColorAt(0, withAlpha(m_style.colour("accentDeep"), 0));
        fill.setColorAt(1, withAlpha(m_style.colour("accentDeep"), 200));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(b, 6, 6);
    const QColor bar = state == PaintState::Over ? m_style.colour("hoverEdge") : m_style.colour("accent");
    p.fillRect(QRectF(b.left() + 6, b.bottom() - 3, b.width() - 12, 3), bar);
    // A soft 5-pixel band in the bar colour sits just above the 3-pixel bar.
    p.fillRect(QRectF(b.left() + 2, b.bottom() - 8, b.width() - 4, 5), withAlpha(bar, 40));
}

void EntryPainter::paintWindowButton(QPainter& p, QRectF r, PaintState state, const QString& icon) const {
    QColor glyph = m_style.colour("dim");
    if (state != PaintState::Normal) {
        QColor back = state == PaintState::Over ? m_style.colour("hover") : m_style.colour("accentDeep");
        // The exit button uses the danger colour instead of the hover and accent backgrounds:
        // fully when Down, darkened when Over.
        if (icon == u"exit" && state == PaintState::Down) back = m_style.colour("danger");
        if (icon == u"exit" && state == PaintState::Over) back = m_style.colour("danger").darker(160);
        p.setPen(Qt::NoPen);
        p.setBrush(back);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
        glyph = m_style.colour("text");
    }
    const QPointF c = r.center();
    QPen pen(glyph, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (icon == u"minimise") {
        p.drawLine(QPointF(c.x() - 6, c.y() + 4), QPointF(c.x() + 6, c.y() + 4));
    } else if (icon == u"tray") {
        p.drawLine(QPointF(c.x(), c.y() - 7), QPointF(c.x(), c.y() + 2));
        p.drawPolyline(QPolygonF({QPointF(c.x() - 4, c.y() - 2), QPointF(c.x(), c.y() + 2),
                                  QPointF(c.x() + 4, c.y() - 2)}));
        p.drawPolyline(QPolygonF({QPointF(c.x() - 7, c.y() + 2), QPointF(c.x() - 7, c.y() + 6),
                                  QPointF(c.x() + 7, c.y() + 6), QPointF(c.x() + 7, c.y() + 2)}));
    } else {
        p.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
        p.drawLine(QPointF(c.x() + 5, c.y() - 5), QPointF(c.x() - 5, c.y() + 5));
    }
}

void EntryPainter::paintSlot(QPainter& p, QRectF r, PaintState state, const QString& tag) const {
    paintBox(p, r, state, 6);
    // The chip is 28 pixels wide and 6 pixels from the left, with 8 pixels clear above and below.
    // The tag text is centred in it.
    const QRectF chip(r.left() + 6, r.top() + 8, 28, r.height() - 16);
    const QColor chipColour = state == PaintState::Normal ? m_style.colour("recess")
                                                          : withAlpha(m_style.colour("recess"), 160);
    p.setPen(Qt::NoPen);
    p.setBrush(chipColour);
    p.drawRoundedRect(chip, 4, 4);
    p.setFont(decorationFont(11, true));
    p.setPen(state == PaintState::Normal ? m_style.colour("dim") : m_style.colour("accentHot"));
    p.drawText(chip, Qt::AlignCenter, tag);
}

void EntryPainter::paintChoice(QPainter& p, QRectF r, PaintState state, bool toggle) const {
    // A toggle gets a small corner radius; an option gets a pill with a radius of half its height.
    paintBox(p, r, state, toggle ? 5 : r.height() / 2);
    // The pressed state stands for the checked state, so only Down draws the check or the dot.
    const bool on = state == PaintState::Down;
    const QColor ring = on ? m_style.colour("accentHot")
                           : state == PaintState::Over ? m_style.colour("hoverEdge")
                                                       : m_style.colour("controlEdge").lighter(130);
    // The indicator sits left of the centred caption: only boxes wide enough for both get
    // one (a 106-pixel box would put it under the caption's first letter).
    if (r.width() >= 140) {
        // The indicator is centred 16 pixels from the left edge, a 12-pixel square for toggles and
        // a 12-pixel circle for options.
        const QPointF c(r.left() + 16, r.center().y());
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        if (toggle) {
            p.drawRoundedRect(QRectF(c.x() - 6, c.y() - 6, 12, 12), 3, 3);
            if (on) {
                p.setPen(QPen(ring, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(QPolygonF({QPointF(c.x() - 3.5, c.y()), QPointF(c.x() - 1, c.y() + 3),
                                          QPointF(c.x() + 4, c.y() - 3.5)}));
            }
        } else {
            p.drawEllipse(c, 6, 6);
            if (on) {
                p.setPen(Qt::NoPen);
                p.setBrush(ring);
                p.drawEllipse(c, 3.2, 3.2);
            }
        }
    } else if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(ring);
        p.drawEllipse(QPointF(r.right() - 7, r.top() + 7), 2.5, 2.5);
    }
}

void EntryPainter::paintSlider(QPainter& p, QRectF r, PaintState state, int steps) const {
    const QRectF track = r.adjusted(1, 3, -1, -3);
    const qreal radius = track.height() / 2;
    p.setPen(QPen(state == PaintState::Over ? m_style.colour("hoverEdge") : m_style.colour("panelEdge"), 1.2));
    p.setBrush(m_style.colour("recess"));
    p.drawRoundedRect(track, radius, radius);
    // Only the Down state fills the track, with a horizontal gradient from accentDeep through
    // accent to accentHot.
    if (state == PaintState::Down) {
        QLinearGradient fill(track.topLeft(), track.topRight());
        fill.setColorAt(0, m_style.colour("accentDeep"));
        fill.setColorAt(0.6, m_style.colour("accent"));
        fill.setColorAt(1, m_style.colour("accentHot"));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(track.adjusted(2, 2, -2, -2), radius - 2, radius - 2);
    }
    p.setPen(QPen(state == PaintState::Down ? QColor(255, 255, 255, 70) : withAlpha(m_style.colour("dim"), 80), 1));
    // Ticks divide the track into equal parts. For example, 4 steps on a 200-pixel track put ticks
    // 50, 100 and 150 pixels from its left edge.
    for (int i = 1; i < steps; ++i) {
        const qreal x = track.left() + track.width() * i / steps;
        p.drawLine(QPointF(x, track.top() + 5), QPointF(x, track.bottom() - 5));
    }
}

void EntryPainter::paintDpiSlider(QPainter& p, QRect r, PaintState state, int segments) const {
    // The width is always split into 16 whole-pixel steps, however many segments are drawn. A
    // rectangle narrower than 16 pixels gives a step of 0 and draws nothing.
    const int step = r.width() / 16;
    if (step <= 0) return;
    for (int i = 0; i < segments; ++i) {
        // Each segment is 9 pixels tall and 4 pixels narrower than its step, which leaves a gap
        // between neighbours.
        const QRectF seg(r.left() + i * step + 1.5, r.top() + 2, step - 4, 9);
        QColor fill = m_style.colour("control");
        QColor edge = state == PaintState::Over ? m_style.colour("hoverEdge") : m_style.colour("controlEdge");
        if (state == PaintState::Down) {
            // When Down, the colour runs linearly from accent on the first segment to accentHot on
            // the last. With 5 segments t is 0, 0.25, 0.5, 0.75 and 1. A single segment takes
            // accentHot outright.
            const qreal t = segments > 1 ? qreal(i) / (segments - 1) : 1;
            const QColor a = m_style.colour("accent");
            const QColor b = m_style.colour("accentHot");
            fill = QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                    a.blueF() + (b.blueF() - a.blueF()) * t);
            edge = fill.lighter(130);
        }
        p.setPen(QPen(edge, 1));
        p.setBrush(fill);
        p.drawRoundedRect(seg, 2, 2);
    }
    // A guide line under the segments, on which the marker rides.
    p.setPen(QPen(withAlpha(m_style.colour("dim"), 70), 1));
    // The guide line spans only the drawn segments, not the full 16 steps.
    p.drawLine(QPointF(r.left() + 2, r.top() + 14.5), QPointF(r.left() + segments * step - 2, r.top() + 14.5));
    p.setFont(decorationFont(10));
    p.setPen(m_style.colour("dim"));
    for (const auto& [segment, cpi] : kDpiScale) {
        if (segment >= segments) continue;
        // Each label box is 60 pixels wide, centred under its segment and placed 3 pixels below
        // the entry's rectangle. With a 320-pixel width the step is 20, so segment 4's label is
        // centred 90 pixels from the left. Scale entries at or past the segment count are skipped.
        const QRectF label(r.left() + segment * step + step / 2.0 - 30, r.bottom() + 3, 60, 14);
        p.drawText(label, Qt::AlignCenter, QString::number(cpi));
    }
}

void EntryPainter::paintSwatch(QPainter& p, QRectF r, PaintState state, int colour) const {
    const auto& colours = swatchColours();
    // Clamping maps an out-of-range param to the nearest end of the table. For example, 9 picks
    // index 6 and -1 picks index 0.
    const QColor c = colours[static_cast<std::size_t>(std::clamp(colour, 0, 6))];
    const QRectF chip = r.adjusted(5, 5, -5, -5);
    QLinearGradient fill(chip.topLeft(), chip.bottomRight());
    fill.setColorAt(0, c.lighter(115));
    fill.setColorAt(1, c.darker(125));
    p.setPen(QPen(QColor(0, 0, 0, 160), 1));
    p.setBrush(fill);
    p.drawRoundedRect(chip, 6, 6);
    // The hover ring is drawn outside the chip, 2 pixels inside the entry's edge.
    if (state == PaintState::Over) {
        p.setPen(QPen(m_style.colour("hoverEdge"), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 8, 8);
    } else if (state == PaintState::Down) {
        p.setPen(QPen(QColor(255, 255, 255), 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
        const QPointF m = chip.center();
        // The tick is dark on light swatches (lightness over 160) and white on the others, so it
        // stays visible on every swatch.
        const QColor tick = c.lightness() > 160 ? QColor(20, 20, 20) : QColor(255, 255, 255);
        p.setPen(QPen(tick, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(m.x() - 6, m.y()), QPointF(m.x() - 1.5, m.y() + 5),
                                  QPointF(m.x() + 7, m.y() - 5)}));
    }
}

void EntryPainter::paintDropdown(QPainter& p, QRectF r, PaintState state, bool arrowOnly) const {
    paintBox(p, r, state, 6);
    const QColor colour = state == PaintState::Normal ? m_style.colour("dim") : m_style.colour("accentHot");
    // An arrow-only dropdown centres its chevron; otherwise the chevron sits 14 pixels from the
    // right edge, clear of the caption.
    const QPointF c = arrowOnly ? r.center() : QPointF(r.right() - 14, r.center().y());
    paintChevron(p, c, 5, colour);
}

void EntryPainter::paintRecess(QPainter& p, QRectF r, PaintState state, qreal radius) const {
    QColor edge = m_style.colour("panelEdge");
    if (state == PaintState::Over) edge = m_style.colour("hoverEdge");
    if (state == PaintState::Down) edge = m_style.colour("accent");
    p.setPen(QPen(edge, state == PaintState::Normal ? 1 : 1.6));
    // When Down, the recess gets a fixed dark fill instead of the style's recess colour.
    p.setBrush(state == PaintState::Down ? QColor(0x0a, 0x22, 0x33) : m_style.colour("recess"));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
}

void EntryPainter::paintHeading(QPainter& p, QRectF r, bool underlineLeft) const {
    QLinearGradient line(r.bottomLeft(), r.bottomRight());
    const QColor accent = m_style.colour("accent");
    // List headings fade out from the left. Plain headings peak in the middle and fade toward both
    // ends.
    if (underlineLeft) {
        line.setColorAt(0, withAlpha(accent, 200));
        line.setColorAt(1, withAlpha(accent, 0));
    } else {
        line.setColorAt(0, withAlpha(accent, 0));
        line.setColorAt(0.5, withAlpha(accent, 170));
        line.setColorAt(1, withAlpha(accent, 0));
    }
    p.fillRect(QRectF(r.left(), r.bottom() - 1.5, r.width(), 1.5), line);
}

void EntryPainter::paintTitleEmblem(QPainter& p, QRectF r) const {
    // The emblem is drawn outside r, to its left: a square of side min(height, 30), with its right
    // edge 10 pixels before r's left edge. A 40-pixel-high title gets a 30-pixel emblem from 40 to
    // 10 pixels left of r.
    const qreal s = std::min<qreal>(r.height(), 30);
    const QRectF box(r.left() - s - 10, r.center().y() - s / 2, s, s);
    QPainterPath emblem;
    // The hexagon has points at the top and bottom centre, with its side edges between 30% and 70%
    // of the height.
    emblem.moveTo(box.center().x(), box.top());
    emblem.lineTo(box.right(), box.top() + s * 0.3);
    emblem.lineTo(box.right(), box.top() + s * 0.7);
    emblem.lineTo(box.center().x(), box.bottom());
    emblem.lineTo(box.left(), box.top() + s * 0.7);
    emblem.lineTo(box.left(), box.top() + s * 0.3);
    emblem.closeSubpath();
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, m_style.colour("accentHot"));
    fill.setColorAt(1, m_style.colour("accentDeep"));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(emblem);
    p.setPen(QPen(m_style.colour("window"), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    // The inner chevron is stroked in the window colour, so it reads as cut out of the emblem.
    p.drawPolyline(QPolygonF({QPointF(c.x() - s * 0.2, c.y() - s * 0.12), QPointF(c.x(), c.y() + s * 0.1),
                              QPointF(c.x() + s * 0.2, c.y() - s * 0.12)}));
}

void EntryPainter::paintChevron(QPainter& p, QPointF c, qreal size, const QColor& colour) const {
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The chevron points down; it is 2 × size wide and size tall.
    p.drawPolyline(QPolygonF({QPointF(c.x() - size, c.y() - size / 2), QPointF(c.x(), c.y() + size / 2),
                              QPointF(c.x() + size, c.y() - size / 2)}));
}

// This method is public and called outside paint, so it does its own save, restore and
// antialiasing. It also does its own empty check.
void EntryPainter::paintChildFrame(QPainter& p, QRect rect) const {
    if (rect.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The frame grows 2.5 pixels past each side of the child's rectangle, so its edge shows around
    // the child window and its fill sits under it.
    const QRectF frame = QRectF(rect).adjusted(-2.5, -2.5, 2.5, 2.5);
    p.setPen(QPen(m_style.colour("panelEdge"), 1));
    p.setBrush(QColor(22, 22, 22));
    p.drawRoundedRect(frame, 4, 4);
    p.restore();
}

}  // namespace gm::skingen
