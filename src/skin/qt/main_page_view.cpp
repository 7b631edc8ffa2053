/*
 * Connects the skinned main window's Qt events to its page controller and serves what the
 * controller asks back. Mouse, wheel and key events become controller calls, most after prepare
 * has rebuilt the controller's model from the session and shown any page named on the command
 * line; on the performance page the desktop part (pointer and wheel sliders, leave-alone switch)
 * gets the first look at a press or wheel turn. Painting runs the controller's paint plan onto a
 * surface from the skin pictures, then draws the desktop part and the focus ring. A keyboard
 * walker and the list of shown controls drive focus, clicks made for the keyboard, slider steps
 * and assistive-technology notices, and a repeating timer redraws the lighting page while the
 * window is seen.
 */
#include "skin/qt/main_page_view.h"

#include <QApplication>
#include <array>

#include <QCoreApplication>
#include <QPen>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "app/session.h"
#include "config/ui_language.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "skin/main_layouts.h"
#include "skin/page_paint_plan.h"
#include "skin/page_tooltips.h"
#include "skin/picture_names.h"
#include "skin/qt/keyboard_focus.h"
#include "skin/qt/picture_cache.h"
#include "skin/qt/window_regions.h"
#include "platform/text_catalog.h"

namespace gm {

namespace {

// Far outside every layout: the mouse left the window.
constexpr std::int32_t kOutside = -100000;

// One lambda per paint-op kind goes to std::visit through these overloads; the deduction guide
// below lets Overloaded{...} take its bases from the lambdas.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The size is passed, so the view need not end in a null character.
QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The busy pointer over the program's windows while it lives.
class BusyCursor {
public:
    // The override cursor needs a GUI application; m_set records whether it was pushed, so the
    // destructor only restores what this object set.
    BusyCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~BusyCursor() {
        if (m_set) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_set = false;
};

}  // namespace

// Only the first --page counts, and its value must be an integer page 0..3: --page 2 gives 2,
// while --page 4, --page x or a trailing --page give nothing.
std::optional<std::uint8_t> pageFromArguments(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--page"));
    if (at < 0 || at + 1 >= arguments.size()) {
        return std::nullopt;
    }
    bool ok = false;
    const int page = arguments.at(at + 1).toInt(&ok);
    if (!ok || page < 0 || page >= kPageCount) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(page);
}

// The controller starts with an empty model; prepare gives it the session's. Without a popup
// factory m_popups stays null, so the popup calls below do nothing and a primary-click change goes
// ahead unasked. The lighting timer repeats until lightingTick or updateLightingRedraws stops it.
MainPageView::MainPageView(PageHost& host, const PagePopupsFactory& popups)
    : m_host(host), m_controller(PageModel{}, *this) {
    if (popups) {
        m_popups = popups(m_host, m_controller);
    }
    m_lightingTimer.setSingleShot(false);
    QObject::connect(&m_lightingTimer, &QTimer::timeout, [this] { lightingTick(); });
    // The window is still being built: the page of the command line is shown from the
    // first paint or mouse event on.
    if (QCoreApplication::instance() != nullptr) {
        m_pendingPage = pageFromArguments(QCoreApplication::arguments());
    }
    registerPageAccess(m_host.window(), this);
}

// Run at the head of most entry points: the model is rebuilt from the session each time so its
// pointers follow the session, and the command-line page is shown once, at the first such call,
// then forgotten.
void MainPageView::prepare() {
    m_controller.setModel(currentModel());
    if (m_pendingPage) {
        const std::uint8_t page = *m_pendingPage;
        m_pendingPage.reset();
        m_controller.showPage(page);
    }
}

MainPageView::~MainPageView() {
    unregisterPageAccess(m_host.window(), this);
    shutDown();
}

// The record, product, profile, language, layouts, groups and recoil macros are reached through
// pointers into the session and host, so the model is only usable while those live.
PageModel MainPageView::currentModel() {
    Session& session = m_host.session();
    PageModel model;
    model.record = &session.config();
    model.product = &session.product();
    model.currentProfile = &session.currentProfile();
    model.uiLanguage = &session.uiLanguage();
    model.layouts = &m_host.layouts();
    model.groups = &session.groups();
    model.recoil = &session.recoilMacros();
    model.appFolder = session.folders().appFolder;
    model.configFolder = session.folders().configFolder;
    return model;
}

void MainPageView::paint(QPainter& painter, const QRegion& dirty) {
    prepare();
    m_controller.beginPaint();
    // The minimised case returns before the surface is begun, so nothing else is drawn; a 32x32
    // icon in a 48x48 area lands at (8, 8).
    if (QWidget* window = m_host.window(); window != nullptr && window->isMinimized()) {
        // A minimised window shows the application's icon.
        const QSize size = m_host.paintSize();
        const QPixmap icon = window->windowIcon().pixmap(32, 32);
        painter.drawPixmap((size.width() - icon.width()) / 2, (size.height() - icon.height()) / 2, icon);
        return;
    }
    const PageViewState& state = m_controller.state();

    PictureCache& pictures = m_host.pictures();
    const auto& folder = m_host.skinFolder();
    const auto page = [&](PictureState s) -> const QImage& {
        return pictures.picture(folder / std::string(PictureFor(state.currentPage, s)));
    };
    // The Normal picture fills the surface; Over and Down are fetched up front for the copy ops,
    // while the grey lighting picture is loaded only when an op asks for it.
    m_surface.begin(m_host.paintSize(), page(PictureState::Normal));
    const QImage& over = page(PictureState::Over);
    const QImage& down = page(PictureState::Down);
    const QImage* ledNull = nullptr;

    const PagePaintPlan plan = buildPagePaintPlan(state, m_controller.model(), macroPageStatus());
    const QFont& font = m_host.interfaceFont();
    const QFontMetrics metrics(font);
    QPainter& p = m_surface.painter();
    p.setFont(font);
    p.setBackgroundMode(Qt::TransparentMode);
    for (const PaintOp& op : plan.ops) {
        std::visit(Overloaded{
                       [&](const PaintCopy& c) {
                           // A copy op takes its pixels from the Over picture unless it names Down
                           // or LedNull.
                           const QImage* from = &over;
                           if (c.source == PagePicture::Down) {
                               from = &down;
                           } else if (c.source == PagePicture::LedNull) {
                               if (ledNull == nullptr) {
                                   ledNull = &pictures.picture(folder / std::string(kLightingGreyPicture));
                               }
                               from = ledNull;
                           }
                           m_surface.copyRect(*from, toQRect(c.rect));
                       },
                       [&](const PaintImage& i) {
                           m_surface.drawPicture(pictures.picture(folder / std::string(i.file)),
                                                 QPoint(i.x, i.y));
                       },
                       [&](const PaintText& t) {
                           const QString text = toQString(t.text);
                           const auto origin =
                               captionOrigin(t, metrics.horizontalAdvance(text), metrics.height());
                           // captionOrigin gives the top-left for the text or nothing, in which
                           // case the caption is not drawn; adding the ascent turns that top into
                           // the baseline drawText expects.
                           if (origin) {
                               p.setPen(colorFromRef(t.colour));
                               p.drawText(QPoint(origin->first, origin->second + metrics.ascent()), text);
                           }
                       },
                   },
                   op);
    }
    // Drawn after the plan, so the veil and the switch lie over the page's own pictures and
    // captions.
    if (state.currentPage == kPageAdvanced) {
        paintDesktopPart(p);
    }
    // One list of the shown controls serves the ring and assistive technology.
    const std::vector<AccessControl> controls = shownControls();
    // The ring goes on last, above everything; present then copies only the dirty region to the
    // window.
    drawFocusRing(p, controls);
    m_surface.end();
    m_surface.present(painter, dirty);
    notifyAccess(controls);
}

// Off the performance page the state stays as default-built, and that is what desktopSpotGreyed
// and the access list receive.
DesktopPageState MainPageView::desktopState() {
    DesktopPageState state;
    if (currentPage() != kPageAdvanced) {
        return state;  // only the performance page shows the desktop part
    }
    DesktopSettings& desktop = m_host.session().desktop();
    state.pointerOffered = desktop.offersMouseSpeed();
    state.wheelOffered = desktop.offersWheelLines();
    state.keptByOption = desktop.keptByOption();
    state.leftAlone = desktop.leftAlone();
    return state;
}

void MainPageView::paintDesktopPart(QPainter& p) {
    const SkinLayout& advanced = m_host.layouts().advanced;
    const DesktopPageState state = desktopState();
    // A setting the desktop lacks: its heading, value and slider under a dark veil.
    const QColor veil(0x16, 0x16, 0x16, 190);
    // Entries 0-2 of the performance layout hold the pointer-speed heading, value and slider,
    // entries 17-19 the wheel's; empty buttons get no veil.
    for (const auto& [spot, entries] : {std::pair(DesktopSpot::PointerSlider, std::array<int, 3>{0, 1, 2}),
                                        std::pair(DesktopSpot::WheelSlider, std::array<int, 3>{17, 18, 19})}) {
        if (!desktopSpotGreyed(spot, state)) {
            continue;
        }
        for (const int e : entries) {
            const SkinButton& b = advanced.button(e);
            if (!b.isEmpty()) {
                p.fillRect(QRect(b.left, b.top, b.width, b.height), veil);
            }
        }
    }
    // The switch: a check box in the page's colours, its text beside it.
    const SkinRect r = leaveAloneSwitchRect(advanced);
    if (r.isEmpty()) {
        return;
    }
    const bool greyed = desktopSpotGreyed(DesktopSpot::Switch, state);
    const bool hovered = m_desktopHover == DesktopSpot::Switch && !greyed;
    const QColor accent(0x07, 0xBC, 0xFF);
    const QColor grey(0x59, 0x59, 0x59);
    const QColor white(0xFF, 0xFF, 0xFF);
    const int box = 14;
    // The 14-pixel box is centred on the switch rectangle's height, so a 20-pixel-high switch puts
    // it 3 pixels down; the -1 adjustment makes drawRect outline exactly 14 by 14 pixels, and the
    // on mark is the 8 by 8 square inset by 3.
    const QRect square(r.left, r.top + (r.height() - box) / 2, box, box);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(hovered ? accent : grey, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(square.adjusted(0, 0, -1, -1));
    if (state.leftAlone) {
        p.fillRect(square.adjusted(3, 3, -3, -3), greyed ? grey : accent);
    }
    QFont font = m_host.interfaceFont();
    // A font sized in pixels reports a point size of -1, so 9 points is used then; otherwise the
    // text is 90% of the interface size.
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.9 : 9);
    p.setFont(font);
    const QFontMetrics metrics(font);
    const QRect textRect(square.right() + 8, r.top, r.right - square.right() - 8, r.height());
    // A text too long for the room right of the box is cut with an ellipsis at its end.
    const QString text = metrics.elidedText(toQString(leaveAloneText(m_host.session().uiLanguage())),
                                            Qt::ElideRight, textRect.width());
    p.setPen(greyed ? grey : (hovered ? accent : white));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    p.restore();
}

// Returns whether the performance page's desktop part consumes the event; the caller passes the
// event on only when this says no. A greyed spot swallows presses and wheel turns, the sliders go
// on to the controller, and the switch flips only on a press (the wheel passes false); a failed
// store still redraws after the message.
bool MainPageView::desktopPartTakes(QPoint pos, bool press) {
    if (currentPage() != kPageAdvanced) {
        return false;
    }
    const DesktopSpot spot = desktopSpotAt(m_host.layouts().advanced, pos.x(), pos.y());
    if (spot == DesktopSpot::None) {
        return false;
    }
    const DesktopPageState state = desktopState();
    if (desktopSpotGreyed(spot, state)) {
        return true;  // a greyed part does nothing
    }
    if (spot != DesktopSpot::Switch) {
        return false;  // the sliders work as ever
    }
    if (press) {
        DesktopSettings& desktop = m_host.session().desktop();
        if (!desktop.setLeaveAloneSwitch(!state.leftAlone)) {
            m_host.showMessage(fromUtf8(say("{}: the switch cannot be stored there", m_host.session().folders().configFile)));
        }
        m_host.requestFullRedraw();
    }
    return true;
}

void MainPageView::mouseMove(QPoint pos, Qt::MouseButtons) {
    prepare();
    const DesktopSpot spot = currentPage() == kPageAdvanced
                                 ? desktopSpotAt(m_host.layouts().advanced, pos.x(), pos.y())
                                 : DesktopSpot::None;
    // Only crossing the switch's edge changes its hover look, so only then is its rectangle
    // redrawn.
    if ((spot == DesktopSpot::Switch) != (m_desktopHover == DesktopSpot::Switch)) {
        m_host.requestRedraw(QRegion(toQRect(leaveAloneSwitchRect(m_host.layouts().advanced))));
    }
    m_desktopHover = spot;
    m_controller.mouseMove(pos.x(), pos.y());
}

void MainPageView::mousePress(QPoint pos, QPoint globalPos, Qt::MouseButton button,
                              Qt::MouseButtons) {
    if (button != Qt::LeftButton) {
        return;
    }
    // startWindowDrag needs screen coordinates, which the controller does not pass on, so the
    // press keeps them here.
    m_pressGlobal = globalPos;
    m_keyboard.showRing(false);  // the mouse took over from the keyboard
    prepare();
    if (desktopPartTakes(pos, true)) {
        return;
    }
    const std::uint8_t before = currentPage();
    m_controller.press(pos.x(), pos.y());
    // A press may switch pages: the macro page gets its leave hook, and the lighting timer is
    // started or stopped to match.
    noticePageLeft(before);
    updateLightingRedraws();
}

void MainPageView::noticePageLeft(std::uint8_t before) {
    if (before == kPageMacro && currentPage() != kPageMacro && m_macroHooks.leavePage) {
        m_macroHooks.leavePage();
    }
}

void MainPageView::mouseRelease(QPoint pos, Qt::MouseButton button, Qt::MouseButtons) {
    if (button != Qt::LeftButton) {
        return;
    }
    prepare();
    m_controller.release(pos.x(), pos.y());
}

void MainPageView::mouseLeave() {
    // kOutside moves hover off every entry; during a DPI drag hover is kept so the drag goes on
    // after the pointer leaves.
    if (!m_controller.state().dpiDragging) {
        m_controller.mouseMove(kOutside, kOutside);
    }
}

void MainPageView::followPointer() {
    prepare();
    const std::optional<QPoint> at = m_host.pointerInPage();
    m_controller.followPointer(at ? std::optional(std::pair(at->x(), at->y())) : std::nullopt);
}

void MainPageView::dismissPopups() {
    if (m_popups == nullptr || !m_popups->isOpen()) {
        return;
    }
    // The popup closes, the controller hears of it, and only then is hover taken again from where
    // the pointer is.
    m_popups->close();
    m_controller.popupClosed();
    followPointer();
}

void MainPageView::wheel(QPoint pos, int angleDelta) {
    constexpr int kNotch = 120;
    // Angle deltas add up to notches of 120, and what is left carries over: deltas 40, 40, 50 give
    // one notch on the third event with 10 left. Division truncates toward zero, so -130 gives -1
    // notch and -10 left.
    m_wheelRemainder += angleDelta;
    const int notches = m_wheelRemainder / kNotch;
    if (notches == 0) {
        return;
    }
    m_wheelRemainder -= notches * kNotch;
    prepare();
    if (desktopPartTakes(pos, false)) {
        return;
    }
    m_controller.wheel(pos.x(), pos.y(), notches);
}

QString MainPageView::tooltipAt(QPoint pos) {
    prepare();
    // The desktop part's tip, when there is one, wins over the page's.
    if (currentPage() == kPageAdvanced) {
        const DesktopSpot spot = desktopSpotAt(m_host.layouts().advanced, pos.x(), pos.y());
        const std::u16string_view tip = desktopSpotTip(spot, desktopState(), m_host.session().uiLanguage());
        if (!tip.empty()) {
            return toQString(tip);
        }
    }
    // pageTooltip reads hover from the state, so hover is first moved to the asked point and a
    // plan is built for that hover.
    m_controller.followPointer(std::pair(pos.x(), pos.y()));
    const PagePaintPlan plan = buildPagePaintPlan(m_controller.state(), m_controller.model(), macroPageStatus());
    const QFontMetrics metrics(m_host.interfaceFont());
    const std::u16string tip = pageTooltip(m_controller.state(), m_controller.model(), plan, pos.x(), pos.y(),
                                           [&metrics](std::u16string_view text) {
                                               return metrics.horizontalAdvance(toQString(text));
                                           });
    return toQString(tip);
}

void MainPageView::layoutsChanged() {
    // Entry numbers of the old layouts may name other buttons in the new ones, so hover and its
    // previous values are dropped.
    PageViewState& state = m_controller.state();
    state.hoverMain = state.hoverAdvanced = state.hoverMacro = state.hoverLighting = kNoEntry;
    state.previousMain = state.previousAdvanced = state.previousMacro = state.previousLighting = kNoEntry;
}

void MainPageView::shutDown() {
    // The watch goes first, so its callback cannot start the lighting timer again after it is
    // stopped.
    m_windowWatch.reset();
    m_lightingTimer.stop();
    if (m_popups) {
        m_popups->close();
    }
    // Called even without popups, so the controller's popup state is cleared either way.
    m_controller.popupClosed();
}

void MainPageView::showPage(std::uint8_t page) {
    // An explicit page cancels the command-line one, which prepare would otherwise show over it.
    m_pendingPage.reset();
    m_controller.setModel(currentModel());
    const std::uint8_t before = currentPage();
    m_controller.showPage(page);
    noticePageLeft(before);
    m_host.requestFullRedraw();
    updateLightingRedraws();
}

void MainPageView::setMacroPageHooks(MacroPageHooks hooks) {
    m_macroHooks = std::move(hooks);
}

void MainPageView::setLanguageSwitch(std::function<void(std::int32_t)> languageSwitch) {
    m_languageSwitch = std::move(languageSwitch);
}

// --- What the page logic asks of the window ---

void MainPageView::requestRedraw(RedrawArea area, bool immediate) {
    switch (area) {
    case RedrawArea::MainPageRegion: m_host.requestRedraw(m_host.regions().mainPage); break;
    case RedrawArea::MacroPageRegion: m_host.requestRedraw(m_host.regions().macroPage); break;
    case RedrawArea::WholeWindow: m_host.requestFullRedraw(); break;
    }
    // An immediate redraw paints at once after the area is scheduled.
    if (immediate) {
        m_host.repaintNow();
    }
}

void MainPageView::minimiseWindow() {
    m_host.minimizeWindow();
}

void MainPageView::closeToTray() {
    m_host.closeToTray();
}

void MainPageView::exitProgram() {
    m_host.exitProgram();
}

void MainPageView::startWindowDrag(std::int32_t, std::int32_t) {
    // The controller's client coordinates are ignored; the drag starts from the press's screen
    // position kept in mousePress.
    m_host.startWindowDrag(m_pressGlobal);
}

bool MainPageView::confirmPrimaryClickChange() {
    // Without popups there is nothing to ask with, so the change is allowed.
    return m_popups == nullptr || m_popups->confirmPrimaryClickChange();
}

void MainPageView::openAssignmentMenu(const PopupPlacement& placement) {
    if (m_popups) {
        m_popups->openAssignmentMenu(QPoint(placement.x, placement.y), QSize(placement.width, placement.height));
    }
}

void MainPageView::openLightingModeMenu(const PopupPlacement& placement) {
    if (m_popups) {
        m_popups->openLightingModeMenu(QPoint(placement.x, placement.y), QSize(placement.width, placement.height));
    }
}

void MainPageView::closePopup() {
    if (m_popups) {
        m_popups->close();
    }
}

void MainPageView::applyConfiguration() {
    {
        // The download holds the window for a while: the busy pointer says so.
        const BusyCursor busy;
        m_host.session().DownloadConfiguration();
    }
    // The redraw is asked for after the inner block has ended and the busy pointer is gone.
    m_host.requestFullRedraw();
}

void MainPageView::switchLanguage(std::int32_t target) {
    if (m_languageSwitch) {
        m_languageSwitch(target);
        return;
    }
    // Each step the session reports goes to the host as it happens.
    m_host.session().SwitchLanguage(target, [this](int step) { m_host.languageSwitchStep(step); });
    m_host.requestFullRedraw();
}

FileChooser& MainPageView::fileChooser() {
    return m_host.fileChooser();
}

MacroPageStatus MainPageView::macroPageStatus() const {
    return m_macroHooks.status ? m_macroHooks.status() : MacroPageStatus{};
}

void MainPageView::closeMacroListEditors() {
    if (m_macroHooks.closeListEditors) m_macroHooks.closeListEditors();
}

void MainPageView::setUpMacroPage() {
    if (m_macroHooks.setUpPage) m_macroHooks.setUpPage();
}

void MainPageView::runMacroPageCommand(MacroPageCommand command) {
    if (command == MacroPageCommand::RecoilDialog) {
        m_host.openRecoilDialog();
        // The button came up in the dialog, so this window never saw the release.
        m_controller.state().buttonHeld = false;
        m_host.requestFullRedraw();
        return;
    }
    if (m_macroHooks.run) m_macroHooks.run(command);
}

void MainPageView::startLightingRedraws() {
    // The watch is made once; later calls only re-evaluate the timer.
    if (!m_windowWatch) {
        // Hidden, minimised or restored, the window tells the redraws to stop or go on.
        m_windowWatch = std::make_unique<WindowVisibilityWatch>(m_host.window(),
                                                                [this](bool) { updateLightingRedraws(); });
    }
    updateLightingRedraws();
}

void MainPageView::updateLightingRedraws() {
    // Redraws run only on the lighting page while the watch reports the window visible. An active
    // timer is left alone, so repeated calls do not push its next tick back; the interval follows
    // the record's lighting cycle time.
    const bool wanted = m_controller.state().currentPage == kPageLighting && m_windowWatch &&
                        m_windowWatch->visible();
    if (!wanted) {
        m_lightingTimer.stop();
    } else if (!m_lightingTimer.isActive()) {
        m_lightingTimer.start(lightingRedrawInterval(m_host.session().config().ledCycleTime));
    }
}

void MainPageView::lightingTick() {
    // Each tick checks page and visibility itself and stops the timer once either fails. The
    // interval is read again, so a new cycle time applies from the next tick.
    if (m_controller.state().currentPage != kPageLighting ||
        !WindowVisibilityWatch::isSeen(m_host.window())) {
        m_lightingTimer.stop();
        return;
    }
    m_host.requestFullRedraw();
    m_lightingTimer.setInterval(lightingRedrawInterval(m_host.session().config().ledCycleTime));
}

}  // namespace gm

namespace gm {

// --- The keyboard and assistive technology ---

namespace {

// Linear search giving the first control with the id, or null for no id or no match.
const AccessControl* findControl(const std::vector<AccessControl>& controls, const std::optional<AccessId>& id) {
    if (!id) {
        return nullptr;
    }
    for (const AccessControl& c : controls) {
        if (c.id == *id) {
            return &c;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<AccessControl> MainPageView::accessControls() {
    prepare();
    std::vector<AccessControl> all = shownControls();
    // A child window that is not there or takes no input (the repeat field without a
    // macro) is no stop for Tab.
    for (AccessControl& c : all) {
        // Whether a child window is a stop is decided from the widget found at its rectangle, not
        // from the page rules.
        if (c.id.layout == AccessLayout::ChildWindow) {
            const QWidget* child = childWidgetAt(m_host.window(), c.rect);
            c.disabled = child == nullptr || !child->isEnabled();
        }
    }
    return all;
}

QWidget* MainPageView::accessWidget(const AccessId& id) {
    const std::vector<AccessControl> all = accessControls();
    const AccessControl* c = findControl(all, id);
    // Only child-window controls have a widget; drawn controls give null.
    return c != nullptr && c->id.layout == AccessLayout::ChildWindow ? childWidgetAt(m_host.window(), c->rect)
                                                                     : nullptr;
}

void MainPageView::activateControl(const AccessId& id) {
    const std::vector<AccessControl> all = accessControls();
    const AccessControl* c = findControl(all, id);
    if (c == nullptr || c->disabled) {
        return;
    }
    // A child window takes the focus rather than a click.
    if (c->id.layout == AccessLayout::ChildWindow) {
        moveFocus(id);
        return;
    }
    // When accessClickPoint has no point to click, nothing happens.
    const auto point = accessClickPoint(*c, m_controller.state(), m_controller.model());
    if (!point) {
        return;
    }
    // mousePress hides the ring, so its state is saved here and put back after the click.
    const bool ring = m_keyboard.ringShown();
    const QPoint at(point->first, point->second);
    QWidget* window = m_host.window();
    // The screen position feeds a window drag started from the bar; without a window the client
    // point is used.
    const QPoint global = window != nullptr ? window->mapToGlobal(at) : at;
    // The click the mouse would make there: the same press and release, nothing else.
    mousePress(at, global, Qt::LeftButton, Qt::LeftButton);
    mouseRelease(at, Qt::LeftButton, Qt::NoButton);
    m_keyboard.showRing(ring);
    // Hover goes back to where the pointer really is.
    followPointer();
    m_host.requestFullRedraw();
    notifyAccess();
}

bool MainPageView::accessStep(const AccessId& id, int steps) {
    prepare();
    const std::uint8_t page = currentPage();
    // Keys step only sliders of the page on show; a control of another page is refused.
    const bool shown = (id.layout == AccessLayout::Advanced && page == kPageAdvanced) ||
                       (id.layout == AccessLayout::Lighting && page == kPageLighting);
    if (!shown) {
        return false;
    }
    // A greyed slider (a setting the desktop lacks) takes no steps, as it takes no clicks.
    const std::vector<AccessControl> all = accessControls();
    if (const AccessControl* c = findControl(all, id); c == nullptr || c->disabled) {
        return false;
    }
    // The controller decides whether the entry takes steps; refused steps send no notice.
    if (!m_controller.keyStep(id.entry, steps)) {
        return false;
    }
    notifyAccess();
    return true;
}

void MainPageView::moveFocus(std::optional<AccessId> id) {
    m_keyboard.setFocus(id);
    m_keyboard.showRing(true);
    QWidget* window = m_host.window();
    // A child window gets Qt's focus itself; for a drawn control the window takes Qt's focus back
    // from any child so later keys reach this view.
    if (id && id->layout == AccessLayout::ChildWindow) {
        if (QWidget* child = accessWidget(*id)) {
            child->setFocus(Qt::TabFocusReason);
        }
    } else if (window != nullptr && QApplication::focusWidget() != window) {
        window->setFocus(Qt::TabFocusReason);
    }
    m_host.requestFullRedraw();
    notifyAccess();
}

bool MainPageView::focusNext(bool next) {
    // An open popup is closed first, so the walk starts from the page.
    if (m_popups != nullptr && m_popups->isOpen()) {
        dismissPopups();
    }
    const std::vector<AccessControl> all = accessControls();
    std::optional<AccessId> from = m_keyboard.focus();
    // From a child window (a list the mouse clicked into) the walk goes on after it.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && focused != m_host.window()) {
        for (const AccessControl& c : all) {
            if (c.id.layout == AccessLayout::ChildWindow &&
                (childWidgetAt(m_host.window(), c.rect) == focused ||
                 (focused->parentWidget() != nullptr && childWidgetAt(m_host.window(), c.rect) == focused->parentWidget()))) {
                from = c.id;
            }
        }
    }
    const std::optional<AccessId> to = PageKeyboard::nextStop(all, from, next);
    // With no next stop the key counts as not handled.
    if (!to) {
        return false;
    }
    moveFocus(to);
    return true;
}

bool MainPageView::keyPress(int key, Qt::KeyboardModifiers modifiers) {
    const std::optional<PageKey> pageKey = pageKeyOf(key, modifiers);
    // While a popup is open, keys are not handled here.
    if (!pageKey || (m_popups != nullptr && m_popups->isOpen())) {
        return false;
    }
    if (*pageKey == PageKey::Tab || *pageKey == PageKey::BackTab) {
        return focusNext(*pageKey == PageKey::Tab);
    }
    const std::vector<AccessControl> all = accessControls();
    const std::optional<AccessId> before = m_keyboard.focus();
    // The results are taken in order: a focus move, an activation, slider steps applied to the
    // control focused before the key, then a plain redraw when the key was only handled.
    const PageKeyResult result = m_keyboard.key(*pageKey, all);
    if (result.focusMoved) {
        moveFocus(m_keyboard.focus());
    } else if (result.activate) {
        activateControl(*result.activate);
    } else if (result.sliderSteps != 0 && before) {
        accessStep(*before, result.sliderSteps);
    } else if (result.handled) {
        m_host.requestFullRedraw();  // the ring shows again
    }
    return result.handled;
}

void MainPageView::drawFocusRing(QPainter& painter, const std::vector<AccessControl>& all) {
    if (!m_keyboard.ringShown()) {
        return;
    }
    QWidget* window = m_host.window();
    // A child window with Qt's focus draws its own focus, and child-window controls never get a
    // drawn ring.
    if (window != nullptr && QApplication::focusWidget() != nullptr && QApplication::focusWidget() != window) {
        return;  // a child window has the focus and shows it itself
    }
    const AccessControl* c = findControl(all, m_keyboard.focus());
    if (c == nullptr || c->id.layout == AccessLayout::ChildWindow) {
        return;
    }
    gm::drawFocusRing(painter, c->rect);
}

std::vector<AccessControl> MainPageView::shownControls() {
    return pageAccessControls(m_controller.state(), m_controller.model(), macroPageStatus(), desktopState());
}

void MainPageView::notifyAccess() {
    notifyAccess(shownControls());
}

void MainPageView::notifyAccess(const std::vector<AccessControl>& controls) {
    // The notifier gets the window, the shown controls and the keyboard focus together.
    m_accessNotifier.update(m_host.window(), controls, m_keyboard.focus());
}

}  // namespace gm
