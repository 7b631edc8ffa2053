/*
 * Draws the page area from whole-window pictures and handles only the bar's entries with the
 * mouse. paint starts from the current page's at-rest picture, then copies the current tab and the
 * hovered entry from the Down or Over picture. Last it writes the captions in white. mouseMove
 * keeps m_hoverMain current. A press on an entry holds it or switches the page, a press on nothing
 * drags the window, and a release acts on whatever entry is hovered at that moment. The value 255
 * in m_hoverMain means no entry, and mouseLeave and layoutsChanged set it.
 */
#include "skin/qt/plain_page_view.h"

#include <string>

#include <QPainter>

#include "skin/main_layouts.h"
#include "skin/picture_names.h"
#include "skin/qt/picture_cache.h"
#include "skin/qt/window_regions.h"

namespace gm {

namespace {

constexpr std::int32_t kBarMinimise = 0;
constexpr std::int32_t kBarExit = 1;
constexpr std::int32_t kBarCloseToTray = 2;
constexpr std::int32_t kBarLast = 19;
constexpr std::int32_t kTabFirst = 6;

// Any page number other than advanced, macro or lighting falls back to the main layout.
const SkinLayout& ownLayout(const MainLayouts& layouts, std::uint8_t page) {
    switch (page) {
    case kPageAdvanced: return layouts.advanced;
    case kPageMacro: return layouts.macro;
    case kPageLighting: return layouts.lighting;
    default: return layouts.main;
    }
}

}  // namespace

PlainPageView::PlainPageView(PageHost& host) : m_host(host) {}

void PlainPageView::paint(QPainter& painter, const QRegion& dirty) {
    PictureCache& pictures = m_host.pictures();
    const auto& folder = m_host.skinFolder();
    // Each state has its own whole-window picture for the current page, fetched from the cache on
    // every paint so replaced files show at once.
    const auto picture = [&](PictureState state) -> const QImage& {
        return pictures.picture(folder / PictureFor(m_currentPage, state));
    };
    m_surface.begin(m_host.paintSize(), picture(PictureState::Normal));

    const MainLayouts& layouts = m_host.layouts();
    // The current page's tab is always drawn pressed; e.g. page 2 copies button 8's rectangle from
    // the Down picture.
    m_surface.copyRect(picture(PictureState::Down),
                       toQRect(layouts.main.button(kTabFirst + m_currentPage)));
    if (m_hoverMain != 255) {
        m_surface.copyRect(picture(m_buttonHeld ? PictureState::Down : PictureState::Over),
                           toQRect(layouts.main.button(m_hoverMain)));
    }

    const QFont& font = m_host.interfaceFont();
    const QColor white(255, 255, 255);
    // Off the main page the captions of bar entries 0 to 19 are drawn, and then the page's own
    // layout adds its captions on top.
    const std::int32_t barEntries =
        m_currentPage == kPageMain ? kMainEntryCount : kBarLast + 1;
    for (std::int32_t i = 0; i < barEntries; ++i) {
        const SkinButton& b = layouts.main.button(i);
        m_surface.drawCentredText(b.caption, toQRect(b), white, font);
    }
    if (m_currentPage != kPageMain) {
        const SkinLayout& own = ownLayout(layouts, m_currentPage);
        for (std::int32_t i = 0; i < own.size(); ++i) {
            const SkinButton& b = own.button(i);
            m_surface.drawCentredText(b.caption, toQRect(b), white, font);
        }
    }
    m_surface.end();
    m_surface.present(painter, dirty);
}

void PlainPageView::mouseMove(QPoint pos, Qt::MouseButtons) {
    const std::int32_t last = m_currentPage == kPageMain ? kMainEntryCount - 1 : kBarLast;
    const std::int32_t hover = m_host.layouts().main.hitTest(pos.x(), pos.y(), 0, last);
    if (hover != m_hoverMain) {
        m_hoverMain = hover;
        // Only the macro or main redraw region is invalidated, so the child windows and
        // profile-name areas cut out of it are not painted over.
        m_host.requestRedraw(m_currentPage == kPageMacro ? m_host.regions().macroPage
                                                         : m_host.regions().mainPage);
    }
}

void PlainPageView::mousePress(QPoint pos, QPoint globalPos, Qt::MouseButton button,
                               Qt::MouseButtons buttons) {
    if (button != Qt::LeftButton) {
        return;
    }
    // The hover is refreshed first, so the press acts on what is under the pointer now.
    mouseMove(pos, buttons);
    if (m_hoverMain == 255) {
        m_host.startWindowDrag(globalPos);
        return;
    }
    m_buttonHeld = true;
    // Tab entries map to pages by offset, e.g. entry 7 selects page 1.
    if (m_hoverMain >= kTabFirst && m_hoverMain < kTabFirst + kPageCount) {
        m_currentPage = static_cast<std::uint8_t>(m_hoverMain - kTabFirst);
        m_host.requestFullRedraw();
        return;
    }
    m_host.requestFullRedraw();
}

void PlainPageView::mouseRelease(QPoint, Qt::MouseButton button, Qt::MouseButtons) {
    if (button != Qt::LeftButton) {
        return;
    }
    m_buttonHeld = false;
    // The entry is the one hovered at release, so releasing over a different entry than the
    // pressed one acts on that entry.
    const std::int32_t entry = m_hoverMain;
    m_host.requestFullRedraw();
    switch (entry) {
    case kBarMinimise:
        m_host.minimizeWindow();
        break;
    case kBarExit:
        // The hover is cleared before control goes to the host, so a later paint does not show
        // this entry hovered.
        m_hoverMain = 255;
        m_host.exitProgram();
        break;
    case kBarCloseToTray:
        m_hoverMain = 255;
        m_host.closeToTray();
        break;
    default:
        break;
    }
}

void PlainPageView::mouseLeave() {
    if (m_hoverMain != 255) {
        m_hoverMain = 255;
        m_host.requestFullRedraw();
    }
}

void PlainPageView::layoutsChanged() {
    m_hoverMain = 255;
    m_host.requestFullRedraw();
}

}  // namespace gm
