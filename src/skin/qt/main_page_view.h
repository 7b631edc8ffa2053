#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QPoint>
#include <QStringList>
#include <QTimer>

#include "skin/desktop_switch.h"
#include "skin/page_actions.h"
#include "skin/page_controller.h"
#include "skin/page_keyboard.h"
#include "skin/qt/page_accessible.h"
#include "skin/qt/page_popups.h"
#include "skin/qt/page_view.h"
#include "skin/qt/skin_surface.h"
#include "skin/qt/window_visibility_watch.h"

namespace gm {

// What the macro editor lends the macro page: its state for painting, and the functions
// the page's entries start. Missing functions do nothing.
struct MacroPageHooks {
    std::function<MacroPageStatus()> status;
    std::function<void()> closeListEditors;
    std::function<void()> setUpPage;
    // Another page was chosen: the macro page's child windows go.
    std::function<void()> leavePage;
    std::function<void(MacroPageCommand)> run;
};

// The main window's four pages: the page logic (PageController) over the window the
// shell provides, painting each page from its paint plan.
class MainPageView final : public PageView, private PageActions, private PageAccessProvider {
public:
    // Without a popup factory the pages open no popups (and ask no warning).
    MainPageView(PageHost& host, const PagePopupsFactory& popups);
    ~MainPageView() override;

    void paint(QPainter& painter, const QRegion& dirty) override;
    void mouseMove(QPoint pos, Qt::MouseButtons buttons) override;
    void mousePress(QPoint pos, QPoint globalPos, Qt::MouseButton button,
                    Qt::MouseButtons buttons) override;
    void mouseRelease(QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) override;
    void mouseLeave() override;
    std::uint8_t currentPage() const override { return m_controller.state().currentPage; }
    void layoutsChanged() override;
    void shutDown() override;
    void followPointer() override;
    void dismissPopups() override;
    void wheel(QPoint pos, int angleDelta) override;
    QString tooltipAt(QPoint pos) override;
    bool keyPress(int key, Qt::KeyboardModifiers modifiers) override;
    bool focusNext(bool next) override;

    // The drawn controls of the page shown, and their keyboard focus.
    std::vector<AccessControl> controls() { return accessControls(); }
    const PageKeyboard& keyboard() const { return m_keyboard; }
    // A click on a control as the mouse makes it (its default action, Space and Enter).
    void activateControl(const AccessId& id);

    // Shows a page (0 main, 1 advanced, 2 macro, 3 lighting), as its tab does.
    void showPage(std::uint8_t page);
    void setMacroPageHooks(MacroPageHooks hooks);
    // The language switch of the window; without one the view switches what it can reach
    // itself (the stored language, profile names, macro folders and groups, the title).
    void setLanguageSwitch(std::function<void(std::int32_t)> languageSwitch);

    PageController& controller() { return m_controller; }
    const QImage& lastFrame() const { return m_surface.image(); }
    bool lightingRedrawsRunning() const { return m_lightingTimer.isActive(); }

private:
    // PageActions
    void requestRedraw(RedrawArea area, bool immediate) override;
    void minimiseWindow() override;
    void closeToTray() override;
    void exitProgram() override;
    void startWindowDrag(std::int32_t x, std::int32_t y) override;
    bool confirmPrimaryClickChange() override;
    void openAssignmentMenu(const PopupPlacement& placement) override;
    void openLightingModeMenu(const PopupPlacement& placement) override;
    void closePopup() override;
    void applyConfiguration() override;
    void switchLanguage(std::int32_t target) override;
    FileChooser& fileChooser() override;
    MacroPageStatus macroPageStatus() const override;
    void closeMacroListEditors() override;
    void setUpMacroPage() override;
    void runMacroPageCommand(MacroPageCommand command) override;
    void startLightingRedraws() override;

    // PageAccessProvider
    std::vector<AccessControl> accessControls() override;
    void accessActivate(const AccessId& id) override { activateControl(id); }
    bool accessStep(const AccessId& id, int steps) override;
    std::optional<AccessId> accessFocus() const override { return m_keyboard.focus(); }
    void accessSetFocus(const AccessId& id) override { moveFocus(id); }
    QWidget* accessWidget(const AccessId& id) override;

    // The keyboard focus to a control (a child window takes the real focus).
    void moveFocus(std::optional<AccessId> id);
    // Tells assistive technology what changed.
    // The drawn controls of the page shown, as assistive technology and the keyboard know them.
    std::vector<AccessControl> shownControls();
    void notifyAccess();
    void notifyAccess(const std::vector<AccessControl>& controls);
    void drawFocusRing(QPainter& painter, const std::vector<AccessControl>& controls);

    PageModel currentModel();
    void prepare();
    void lightingTick();
    // The lighting redraws run while the lighting page is shown in a window one can see.
    void updateLightingRedraws();
    // Tells the macro editor when the page shown before was the macro page and is no more.
    void noticePageLeft(std::uint8_t before);
    // The performance page's part for the desktop's settings (greyed sliders, the switch).
    DesktopPageState desktopState();
    void paintDesktopPart(QPainter& p);
    // Whether a press (or a wheel turn) at pos belongs to that part and was handled there.
    bool desktopPartTakes(QPoint pos, bool press);

    PageHost& m_host;
    PageController m_controller;
    SkinSurface m_surface;
    std::unique_ptr<PagePopups> m_popups;
    MacroPageHooks m_macroHooks;
    std::function<void(std::int32_t)> m_languageSwitch;
    QTimer m_lightingTimer;
    std::unique_ptr<WindowVisibilityWatch> m_windowWatch;
    QPoint m_pressGlobal;
    DesktopSpot m_desktopHover = DesktopSpot::None;
    int m_wheelRemainder = 0;  // eighths of a degree not yet a whole notch
    std::optional<std::uint8_t> m_pendingPage;
    PageKeyboard m_keyboard;
    PageAccessNotifier m_accessNotifier;
};

// "--page N" of the command line (0..3), if given.
std::optional<std::uint8_t> pageFromArguments(const QStringList& arguments);

}  // namespace gm
