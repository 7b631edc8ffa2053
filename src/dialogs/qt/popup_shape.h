#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>

class QWidget;

namespace gm {

// The size and shape of a skinned popup dialog.
struct PopupShape {
    QSize size;
    QRegion region;
};

// From the mask picture: its size and kept pixels. Without a mask the at-rest picture's
// size (else the fallback), unshaped.
PopupShape popupShapeOf(const QImage& mask, const QImage& atRest, QSize fallback);

// Gives the popup that size and shape: a window mask where the platform clips with one
// (not offscreen), and a transparent background on Wayland, where it does not.
void applyPopupShape(QWidget& popup, const PopupShape& shape);

// Moves the popup so that it is centred over its owner.
void centreOver(QWidget& popup, const QWidget* owner);

}  // namespace gm
