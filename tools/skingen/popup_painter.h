#pragma once

#include <QImage>
#include <QString>

#include "skin_entry.h"
#include "skin_style.h"

namespace gm::skingen {

// The pictures of the popup menus and the small transparent pictures of the main window.
class PopupPainter {
public:
    explicit PopupPainter(const SkinStyle& style);

    // The button-function menu: fixed rows, the ones that open a submenu marked.
    QImage functionMenu(QSize size, int rows, int rowHeight, PaintState state) const;
    // The shared list menu: any row height, so the look does not change along its height.
    QImage listMenu(QSize size, PaintState state) const;
    // The submenu that lists macro groups (rows of size.height() / 12).
    QImage groupMenu(QSize size, PaintState state) const;
    static QImage solidMask(QSize size);

    // The badge of a key that runs as a macro, transparent around it.
    QImage macroBadge(QSize size, const QString& text) const;
    // The DPI meter's marker: a pointer whose tip is 16 pixels from its left edge.
    QImage dpiMarker() const;

private:
    void paintMenuFrame(QImage& image, PaintState state) const;

    const SkinStyle& m_style;
};

}  // namespace gm::skingen
