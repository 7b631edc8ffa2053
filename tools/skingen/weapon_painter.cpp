/*
 * Paints one side-view picture per weapon class. Each picture has a dark gridded background with
 * sight brackets, a silhouette whose proportions depend on the class, and the weapon's number at
 * the bottom right. The stock, body and barrel fractions are scaled so together they span 84% of
 * the width, starting at 8%. Every part except the bipod legs joins a single path that is
 * simplified into one outline and filled with a vertical metal gradient. The legs are stroked
 * first, so the outline covers their tops.
 */
#include "weapon_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "entry_painter.h"

namespace gm::skingen {

namespace {

// Proportions of a side view, in fractions of the picture's width.
struct WeaponShape {
    qreal barrel;    // length of the barrel in front of the body
    qreal body;      // length of the body
    qreal stock;     // length of the stock behind the body
    qreal magazine;  // 0 none, >0 height of a straight magazine, <0 a box under the body
    // Adds a scope with two mounts in place of the flat rail block.
    bool scope;
    // Adds bipod legs under the front of the handguard.
    bool bipod;
    // Adds a slide under the barrel.
    bool pump;
};

// Any kind not listed falls back to the last row. Only dmr and sniper get a scope, only sniper and
// lmg a bipod, only lmg a box magazine, and only shotgun a pump with no magazine.
WeaponShape shapeOf(const QString& kind) {
    if (kind == u"carbine") return {0.16, 0.34, 0.20, 0.22, false, false, false};
    if (kind == u"smg") return {0.10, 0.30, 0.16, 0.30, false, false, false};
    if (kind == u"dmr") return {0.26, 0.34, 0.22, 0.16, true, false, false};
    if (kind == u"sniper") return {0.32, 0.30, 0.24, 0.10, true, true, false};
    if (kind == u"lmg") return {0.24, 0.38, 0.20, -0.20, false, true, false};
    if (kind == u"shotgun") return {0.30, 0.28, 0.24, 0.0, false, false, true};
    return {0.22, 0.36, 0.22, 0.24, false, false, false};  // rifle
}

}  // namespace

WeaponPainter::WeaponPainter(const SkinStyle& style) : m_style(style) {}

QImage WeaponPainter::paint(QSize size, const QString& kind, int number) const {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();

    QLinearGradient back(0, 0, 0, h);
    back.setColorAt(0, QColor(0x12, 0x17, 0x1f));
    back.setColorAt(1, QColor(0x0a, 0x0d, 0x12));
    // The gradient fills every pixel, so whatever the new image held is covered.
    p.fillRect(image.rect(), back);
    p.setPen(QPen(QColor(7, 188, 255, 22), 1));
    // The grid lines are 20 pixels apart. The 0.5 offset places each 1-pixel line on pixel
    // centres, keeping it sharp under antialiasing.
    for (qreal x = 0; x < w; x += 20) p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, h));
    for (qreal y = 0; y < h; y += 20) p.drawLine(QPointF(0, y + 0.5), QPointF(w, y + 0.5));
    // Corner brackets of a sight.
    QPen bracket(m_style.colour("accent"), 2);
    p.setPen(bracket);
    // Each bracket arm is 14 pixels long, 8 pixels in from its corner.
    const qreal b = 14;
    p.drawPolyline(QPolygonF({QPointF(8, 8 + b), QPointF(8, 8), QPointF(8 + b, 8)}));
    p.drawPolyline(QPolygonF({QPointF(w - 8 - b, 8), QPointF(w - 8, 8), QPointF(w - 8, 8 + b)}));
    p.drawPolyline(QPolygonF({QPointF(8, h - 8 - b), QPointF(8, h - 8), QPointF(8 + b, h - 8)}));
    p.drawPolyline(QPolygonF({QPointF(w - 8 - b, h - 8), QPointF(w - 8, h - 8), QPointF(w - 8, h - 8 - b)}));

    const WeaponShape s = shapeOf(kind);
    const qreal total = s.barrel + s.body + s.stock;
    // Example for the default rifle: the total is 0.80, so the scale is 1.05. For a width of 400
    // this gives a 92.4 stock, a 151.2 body and a 92.4 barrel, which add up to 336. That runs from
    // x 32 to 368 and leaves 8% on both sides.
    const qreal scale = 0.84 / total;
    const qreal left = w * 0.08;
    const qreal stockLen = w * s.stock * scale;
    const qreal bodyLen = w * s.body * scale;
    const qreal barrelLen = w * s.barrel * scale;
    // The axis is the body's centre line, at 46% of the height. The body is 16% of the height
    // tall.
    const qreal axis = h * 0.46;
    const qreal bodyH = h * 0.16;

    QPainterPath gun;
    // Stock: a tapered block behind the body.
    QPolygonF stock({QPointF(left, axis - bodyH * 0.3), QPointF(left + stockLen, axis - bodyH * 0.45),
                     QPointF(left + stockLen, axis + bodyH * 0.5), QPointF(left, axis + bodyH * 0.9)});
    gun.addPolygon(stock);
    // Starting the body 1 pixel inside the stock makes the two shapes overlap, so the union
    // becomes one outline. The other parts overlap their neighbours by 1 or 2 pixels for the same
    // reason.
    const qreal bodyLeft = left + stockLen - 1;
    gun.addRoundedRect(QRectF(bodyLeft, axis - bodyH / 2, bodyLen, bodyH), 3, 3);
    // Grip under the rear of the body.
    QPolygonF grip({QPointF(bodyLeft + bodyLen * 0.12, axis + bodyH / 2 - 1), QPointF(bodyLeft + bodyLen * 0.26, axis + bodyH / 2 - 1),
                    QPointF(bodyLeft + bodyLen * 0.22, axis + bodyH * 1.7), QPointF(bodyLeft + bodyLen * 0.08, axis + bodyH * 1.7)});
    gun.addPolygon(grip);
    // Magazine.
    if (s.magazine > 0) {
        // A straight magazine starts 42% along the body and hangs h × magazine below it, leaning
        // forward. For example, 0.24 with a height of 200 gives 48 pixels. A negative value
        // instead gives a box that is |magazine| × h tall.
        const qreal mx = bodyLeft + bodyLen * 0.42;
        QPolygonF mag({QPointF(mx, axis + bodyH / 2 - 1), QPointF(mx + bodyLen * 0.16, axis + bodyH / 2 - 1),
                       QPointF(mx + bodyLen * 0.22, axis + bodyH / 2 + h * s.magazine),
                       QPointF(mx + bodyLen * 0.06, axis + bodyH / 2 + h * s.magazine)});
        gun.addPolygon(mag);
    } else if (s.magazine < 0) {
        gun.addRoundedRect(QRectF(bodyLeft + bodyLen * 0.38, axis + bodyH / 2 - 1, bodyLen * 0.3, h * -s.magazine), 3, 3);
    }
    // Handguard and barrel.
    const qreal guardLen = barrelLen * 0.55;
    gun.addRoundedRect(QRectF(bodyLeft + bodyLen - 1, axis - bodyH * 0.35, guardLen, bodyH * 0.7), 2, 2);
    gun.addRect(QRectF(bodyLeft + bodyLen + guardLen - 2, axis - bodyH * 0.14, barrelLen - guardLen + 2, bodyH * 0.28));
    if (s.pump) {
        gun.addRoundedRect(QRectF(bodyLeft + bodyLen + guardLen * 0.8, axis + bodyH * 0.1, barrelLen * 0.35, bodyH * 0.55), 3, 3);
    }
    if (s.scope) {
        const qreal sx = bodyLeft + bodyLen * 0.25;
        gun.addRoundedRect(QRectF(sx, axis - bodyH * 1.55, bodyLen * 0.55, bodyH * 0.62), 4, 4);
        gun.addRect(QRectF(sx + bodyLen * 0.15, axis - bodyH * 1.0, bodyLen * 0.05, bodyH * 0.55));
        gun.addRect(QRectF(sx + bodyLen * 0.38, axis - bodyH * 1.0, bodyLen * 0.05, bodyH * 0.55));
    } else {
        gun.addRect(QRectF(bodyLeft + bodyLen * 0.3, axis - bodyH * 0.85, bodyLen * 0.4, bodyH * 0.35));
    }
    if (s.bipod) {
        const qreal bx = bodyLeft + bodyLen + guardLen * 0.9;
        QPainterPath legs;
        legs.moveTo(bx, axis + bodyH * 0.2);
        legs.lineTo(bx - 10, axis + h * 0.3);
        legs.moveTo(bx, axis + bodyH * 0.2);
        legs.lineTo(bx + 10, axis + h * 0.3);
        p.setPen(QPen(QColor(0x9a, 0xa6, 0xb4), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(legs);
    }
    // With winding fill, the overlapping subpaths merge into their union under simplified;
    // odd-even fill would turn the overlaps into holes.
    gun.setFillRule(Qt::WindingFill);
    // The gradient runs from above the scope's top to below the grip and magazine.
    QLinearGradient metal(0, axis - bodyH * 1.6, 0, axis + h * 0.35);
    metal.setColorAt(0, QColor(0xd6, 0xdf, 0xe8));
    metal.setColorAt(1, QColor(0x6c, 0x78, 0x88));
    p.setPen(QPen(QColor(0x2a, 0x32, 0x3d), 1.2));
    p.setBrush(metal);
    p.drawPath(gun.simplified());
    // A highlight along the body in the accent colour.
    p.fillRect(QRectF(bodyLeft + 4, axis - bodyH / 2 + 3, bodyLen - 8, 2), m_style.colour("accent"));

    p.setPen(m_style.colour("accentHot"));
    p.setFont(EntryPainter::decorationFont(12, true));
    // The number is zero-padded to two digits, so 3 reads "#03". It is right-aligned in a 44×18
    // box that ends 16 pixels from the right edge and 12 pixels from the bottom.
    p.drawText(QRectF(w - 60, h - 30, 44, 18), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("#%1").arg(number, 2, 10, QLatin1Char('0')));
    return image;
}

}  // namespace gm::skingen
