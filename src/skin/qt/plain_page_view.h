#pragma once

#include <cstdint>

#include "skin/qt/page_view.h"
#include "skin/qt/skin_surface.h"

namespace gm {

// The page area without the pages' own behaviour: the current page's at-rest picture,
// the hovered look of the entry under the mouse, the layout captions, and the bar's
// minimise, exit and close-to-tray entries; empty parts of the window move it.
class PlainPageView final : public PageView {
public:
    explicit PlainPageView(PageHost& host);

    void paint(QPainter& painter, const QRegion& dirty) override;
    void mouseMove(QPoint pos, Qt::MouseButtons buttons) override;
    void mousePress(QPoint pos, QPoint globalPos, Qt::MouseButton button,
                    Qt::MouseButtons buttons) override;
    void mouseRelease(QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) override;
    void mouseLeave() override;
    std::uint8_t currentPage() const override { return m_currentPage; }
    void layoutsChanged() override;

    std::int32_t hoverMain() const { return m_hoverMain; }

private:
    PageHost& m_host;
    SkinSurface m_surface;
    std::uint8_t m_currentPage = 0;
    std::int32_t m_hoverMain = 255;
    bool m_buttonHeld = false;
};

}  // namespace gm
