#pragma once

#include <filesystem>

#include <QImage>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include "skin/main_layouts.h"
#include "skin/window_region.h"

namespace gm {

// The main window's shape and the redraw regions that keep the macro page's child
// windows and the profile-name areas from being painted over.
struct WindowRegions {
    QSize size;           // the mask picture's size; painting copies exactly this area
    QRegion window;       // the window's shape
    QRegion mainPage;     // window minus the four profile-name rectangles
    QRegion macroPage;    // window minus the macro page's edit and list rectangles
    bool fromMask = false;
};

QRegion toQRegion(const WindowRegion& region);
// The shape a mask picture gives (a null mask gives an empty region).
WindowRegion windowRegionOf(const QImage& mask);


// Builds the three regions from the mask. Without a usable mask the window is the
// fallback rectangle, unshaped.
WindowRegions BuildWindowRegion(const QImage& mask, const MainLayouts& layouts,
                                QSize fallbackSize);
WindowRegions BuildWindowRegion(const std::filesystem::path& maskPath, const MainLayouts& layouts,
                                QSize fallbackSize);

}  // namespace gm
