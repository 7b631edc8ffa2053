/*
 * Derives a skinned popup's size and shape from its mask picture and applies them to the widget,
 * using a window mask or a translucent background depending on the platform. The result of
 * popupShapeOf feeds applyPopupShape, and centreOver then places the popup over its owner.
 */
#include "dialogs/qt/popup_shape.h"

#include <QGuiApplication>
#include <QWidget>

#include "skin/qt/window_regions.h"

namespace gm {

PopupShape popupShapeOf(const QImage& mask, const QImage& atRest, QSize fallback) {
    if (!mask.isNull()) {
        return {mask.size(), toQRegion(windowRegionOf(mask))};
    }
    const QSize size = atRest.isNull() ? fallback : atRest.size();
    // With no mask the whole rectangle is kept, so a popup with no pictures is a plain box of the
    // fallback size.
    return {size, QRegion(QRect(QPoint(0, 0), size))};
}

void applyPopupShape(QWidget& popup, const PopupShape& shape) {
    popup.setFixedSize(shape.size);
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        popup.setAttribute(Qt::WA_TranslucentBackground);
    }
    if (platform != QLatin1String("offscreen")) {
        popup.setMask(shape.region);
    }
}

void centreOver(QWidget& popup, const QWidget* owner) {
    if (owner == nullptr) {
        return;
    }
    const QRect around = owner->frameGeometry();
    popup.move(around.center() - QPoint(popup.width() / 2, popup.height() / 2));
}

}  // namespace gm
