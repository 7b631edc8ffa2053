/*
 * Turns a mask picture into the window's shape and derives the redraw regions the pages use.
 * BuildWindowRegion takes the shape from the mask when there is one, or else the plain fallback
 * rectangle. It then removes the profile-name rectangles to give the main page's region, and the
 * macro page's edit and list rectangles to give the macro region.
 */
#include "skin/qt/window_regions.h"

#include <vector>


#include "skin/qt/picture_cache.h"
#include "skin/qt/skin_surface.h"

namespace gm {

QRegion toQRegion(const WindowRegion& region) {
    std::vector<QRect> rects;
    rects.reserve(region.rects().size());
    for (const SkinRect& r : region.rects()) {
        rects.emplace_back(r.left, r.top, r.width(), r.height());
    }
    QRegion result;
    // Only a non-empty list is handed to setRects; no rectangles leave the default empty region.
    if (!rects.empty()) {
        result.setRects(rects.data(), static_cast<int>(rects.size()));
    }
    return result;
}

WindowRegion windowRegionOf(const QImage& mask) {
    if (mask.isNull()) {
        return {};
    }
    // Both 32-bit formats pass through unconverted, and others become RGB32 so every pixel is one
    // 32-bit word.
    const QImage rgb = mask.format() == QImage::Format_RGB32 || mask.format() == QImage::Format_ARGB32
                           ? mask
                           : mask.convertToFormat(QImage::Format_RGB32);
    return WindowRegion::fromMask(reinterpret_cast<const std::uint32_t*>(rgb.constBits()),
                                  rgb.width(), rgb.height(), rgb.bytesPerLine() / 4);
}

WindowRegions BuildWindowRegion(const QImage& mask, const MainLayouts& layouts,
                                QSize fallbackSize) {
    WindowRegions regions;
    if (!mask.isNull()) {
        regions.size = mask.size();
        regions.window = toQRegion(windowRegionOf(mask));
        regions.fromMask = true;
    } else {
        regions.size = fallbackSize;
        regions.window = QRegion(QRect(QPoint(0, 0), fallbackSize));
    }
    // Each cut-out lies inside the window, so combining it by exclusive-or removes it.
    regions.mainPage = regions.window;
    for (int k = 0; k < kProfileNameRectCount; ++k) {
        // An empty edit rectangle becomes an empty region, and xor with it changes nothing.
        regions.mainPage = regions.mainPage.xored(QRegion(toQRect(layouts.main.editRect(k))));
    }
    regions.macroPage = regions.window;
    // Exclusive-or adds back any part where two cut-outs overlap, so these six rectangles only
    // come out whole when none of them overlap.
    const QRect macroCutOuts[] = {
        toQRect(layouts.macro.editRect(1)),    toQRect(layouts.macro.displayRect(2)),
        toQRect(layouts.macro.displayRect(1)), toQRect(layouts.macro.displayRect(3)),
        toQRect(layouts.macro.editRect(2)),    toQRect(layouts.macro.editRect(0)),
    };
    for (const QRect& r : macroCutOuts) {
        regions.macroPage = regions.macroPage.xored(QRegion(r));
    }
    return regions;
}

WindowRegions BuildWindowRegion(const std::filesystem::path& maskPath, const MainLayouts& layouts,
                                QSize fallbackSize) {
    // A missing or undecodable mask file gives a null image and so the fallback rectangle.
    return BuildWindowRegion(LoadSkinImage(maskPath), layouts, fallbackSize);
}

}  // namespace gm
