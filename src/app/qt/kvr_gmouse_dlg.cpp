#include "app/qt/kvr_gmouse_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include "app/autostart.h"
#include "app/qt/about_dlg.h"
#include "app/qt/command_line.h"
#include "app/qt/tray_menus.h"
#include "app/session.h"
#include "config/ui_language.h"
#include "device/device_notice_source.h"
#include "platform/message_sink.h"
#include "platform/qt/font_setup.h"
#include "platform/qt/logind_watcher.h"
#include "platform/qt/qt_file_chooser.h"
#include "platform/qt/screen_area.h"
#include "platform/qt/tray_host.h"
#include "platform/qt/udev_notifier.h"
#include "platform/text.h"
#include "skin/picture_names.h"
#include "dialogs/qt/button_menu_popups.h"
#include "dialogs/qt/dialog_gun.h"
#include "dialogs/qt/menu_dlg_base.h"
#include "macro/macro_file.h"
#include "editor/qt/macro_page.h"
#include "editor/qt/macro_page_keys.h"
#include "skin/qt/main_page_view.h"

static void initGmouseResources() {
    Q_INIT_RESOURCE(gmouse);
}

namespace gm {

namespace {

// The size the window takes when the skin has no usable mask picture.
constexpr QSize kFallbackWindowSize(1000, 700);
constexpr int kFocusLossDelayMs = 150;  // a window manager gives the focus back well within it

QIcon programIcon() {
    return QIcon(QStringLiteral(":/icons/159.png"));
}

QString qstr(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CKVR_GMouseDlg::CKVR_GMouseDlg(Session& session, std::u16string commandLine, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowSystemMenuHint),
      m_session(session),
      m_commandLine(std::move(commandLine)),
      m_pageView(makeMainPageView(*this)),
      m_trayMenu(this),
      m_chooser(std::make_unique<QtFileChooser>()),
      m_dragGate(QApplication::startDragDistance()) {
    m_chooser->setOwner(this);
    m_trayMenu.setOwner(this);
    watchInputForPopups();
    initGmouseResources();
    m_macroPage = std::make_unique<MacroPage>(*this, m_session);
    m_pageKeys = std::make_unique<MacroPageKeys>(m_macroPage->editor(), *this,
                                                 [this](QDialog* d) { registerKeyDialog(d); });
    attachMacroPage();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    m_translucent = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (m_translucent) {
        // A mask does not clip on Wayland: the cut-out parts are painted transparent.
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // The colours of the window's own child windows (not of the dialogs it owns): edit
    // fields white on black, lists on 0x161616.
    setObjectName(QStringLiteral("CKVR_GMouseDlg"));
    setStyleSheet(QStringLiteral(
        "#CKVR_GMouseDlg > QLineEdit { color: #ffffff; background-color: #000000; }"
        "#CKVR_GMouseDlg > QAbstractItemView { background-color: #161616; }"));
    m_fonts.fill(gm::interfaceFont());
    m_regions.size = kFallbackWindowSize;
    m_regions.window = m_regions.mainPage = m_regions.macroPage =
        QRegion(QRect(QPoint(0, 0), kFallbackWindowSize));
    connect(&m_trayMenu, &CKvrMenu::command, this, [this](int id) { OnCommand(id); });
    m_session.setRedraw([this] { requestFullRedraw(); });
    m_session.setNoticeRegistration([this](const std::string&) {
        m_noticesRegistered = true;
        startWatchingNotices();
    });
    // A click on another program or on the desktop takes the focus from the program:
    // its popups close as menus do. A moment without a focused window is no such loss: a
    // dialog of the program closing (the warning box before the slot's menu opens) leaves
    // none until the window system gives the focus back to the window, so the popups close
    // only when the focus has not come back by the end of that moment.
    m_focusLossCheck.setSingleShot(true);
    m_focusLossCheck.setInterval(kFocusLossDelayMs);
    connect(&m_focusLossCheck, &QTimer::timeout, this, [this] {
        if (m_pageView && !ownsActiveWindow()) {
            m_pageView->dismissPopups();
        }
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && m_pageView) {
            m_focusLossCheck.start();
        }
    });
    // So does the focus going to a window that is not the program's (its popups and
    // dialogs belong to the main window).
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        // A popup of the program may take the focus while the widget side names no
        // active window (the dialog before it has just gone): that is no loss either.
        if (m_pageView && !ownsActiveWindow() && !ownsWindow(focused)) {
            if (focused != nullptr) {
                m_pageView->dismissPopups();
            } else {
                m_focusLossCheck.start();
            }
        }
    });
    m_logind = new LogindWatcher(this);
    connect(m_logind, &LogindWatcher::powerNotice, this, [this](bool) { OnPowerBroadcast(); });
    m_logind->start();
}

CKVR_GMouseDlg::~CKVR_GMouseDlg() {
    m_session.setRedraw({});
    m_session.setNoticeRegistration({});
    if (m_pageView) {
        m_pageView->shutDown();
    }
    m_pageKeys.reset();
    m_macroPage.reset();
    removeTrayIcon();
}

void CKVR_GMouseDlg::setNoticeSource(DeviceNoticeSource* source) {
    m_noticeSource = source;
    if (m_noticesRegistered) {
        startWatchingNotices();
    }
}

void CKVR_GMouseDlg::startWatchingNotices() {
    if (m_notifier != nullptr || m_noticeSource == nullptr) {
        return;
    }
    m_notifier = new UdevNotifier(*m_noticeSource, this);
    connect(m_notifier, &UdevNotifier::notice, this,
            [this](const DeviceNotice& notice) { OnDeviceChange(notice); });
}

void CKVR_GMouseDlg::setStartupHook(int step, std::function<void()> hook) {
    m_hooks[step] = std::move(hook);
}

void CKVR_GMouseDlg::setPageView(std::unique_ptr<PageView> view) {
    if (!view) {
        return;
    }
    if (m_pageView) {
        m_pageView->shutDown();
    }
    m_pageView = std::move(view);
    attachMacroPage();
    requestFullRedraw();
}

void CKVR_GMouseDlg::attachMacroPage() {
    if (auto* view = dynamic_cast<MainPageView*>(m_pageView.get()); view != nullptr && m_macroPage) {
        m_macroPage->attach(*view);
    }
}

const std::filesystem::path& CKVR_GMouseDlg::skinFolder() const {
    return m_session.folders().skinFolder;
}

// --- Start-up ---

bool CKVR_GMouseDlg::OnInitDialog() {
    m_startupSteps.clear();
    if (!m_trayStart) {
        m_session.runStartup([this](int step) { windowStep(step); });
        return !m_ended;
    }
    // The same steps; without the mouse the window waits for it instead of step 27.
    for (int step = kFirstStartupStep; step <= kStepDiscoverDevice; ++step) {
        m_session.runStartupStep(step);
        windowStep(step);
    }
    if (m_ended) {
        return false;
    }
    if (m_session.devicePresent()) {
        m_session.runStartupStep(kStepMousePresent);
        windowStep(kStepMousePresent);
    } else {
        waitForMouse();
    }
    m_session.runStartupStep(kStepReturn);
    windowStep(kStepReturn);
    return !m_ended;
}

void CKVR_GMouseDlg::waitForMouse() {
    m_waiting = true;
    m_session.setDevicePresent(false);
    // Any hidraw arrival may be the mouse: discovery looks for it by its identifiers.
    m_noticesRegistered = true;
    startWatchingNotices();
    addTrayIcon();
    updateTrayLook();
}

void CKVR_GMouseDlg::mouseArrivedWhileWaiting() {
    if (!m_session.discoverDevice()) {
        return;  // another device, or the mouse's node refused us: still waiting
    }
    m_waiting = false;
    // What the start-up does with the mouse present: the status read (its nibble goes
    // back to the mouse with the next download) and the recoil macros.
    m_session.runStartupStep(kStepMousePresent);
    updateTrayLook();
    requestFullRedraw();
    if (m_tray == nullptr && !isVisible()) {
        showMinimized();  // without a notification area the window must be reachable
    }
}

void CKVR_GMouseDlg::windowStep(int step) {
    m_startupSteps.push_back(step);
    const std::int32_t language = m_session.uiLanguage();
    switch (step) {
    case kStepBaseInit:
        break;  // the dialog itself is set up by the constructor
    case kStepSystemMenu:
        // The About entry of the window's system menu; none when the text is empty.
        m_aboutText = aboutMenuText();
        break;
    case kStepBigIcon:
        setWindowIcon(programIcon());
        break;
    case kStepFonts:
        for (QFont& font : m_fonts) {
            font = gm::interfaceFont();
        }
        break;
    case kStepTitle:
        setWindowTitle(qstr(productName(m_session.product(), language)));
        break;
    case kStepLayouts:
        // The warning box's file is read with the others, so step 19 finds it loaded.
        m_layouts = LoadMainLayouts(skinFolder(), language, [this] { CloseSequence(); });
        break;
    case kStepListObjects:
        m_macroPage->runStartupStep(step);
        break;
    case kStepLedModeNames:
        m_ledModeNames = ledModeNamesFor(language);
        break;
    case kStepImageLists:
        m_macroPage->runStartupStep(step);
        break;
    case kStepWarningLayout:
        break;  // loaded at step 14
    case kStepWindowRegion:
        applyWindowRegion();
        break;
    case kStepEventSelection:
        m_macroPage->runStartupStep(step);
        break;
    case kStepContextMenus:
        // The notification menu; the macro page's context menus come from its hook.
        loadTrayMenu();
        m_macroPage->runStartupStep(step);
        break;
    case kStepMouseAbsent:
        // The session has shown the plug-in message; no icon and no channel exist yet.
        CloseSequence();
        break;
    case kStepMousePresent:
        // After a close sequence during start-up the window never runs: no icon, which
        // nothing would remove again.
        if (!m_ended) {
            addTrayIcon();
        }
        m_startMinimized = hasHideSwitch(m_commandLine);
        break;
    case kStepReturn:
        break;
    default:
        break;
    }
    if (const auto it = m_hooks.find(step); it != m_hooks.end() && it->second) {
        it->second();
    }
}

void CKVR_GMouseDlg::applyWindowRegion() {
    m_regions = BuildWindowRegion(skinFolder() / kMainMaskPicture, m_layouts, kFallbackWindowSize);
    setFixedSize(m_regions.size);
    // The offscreen platform has no window shapes; renderFrame() still cuts the picture.
    const bool shapes = !m_translucent && QGuiApplication::platformName() != QLatin1String("offscreen");
    if (m_regions.fromMask && shapes) {
        setMask(m_regions.window);
    } else {
        clearMask();
    }
    update();
}

void CKVR_GMouseDlg::reloadLayouts() {
    m_layouts = LoadMainLayouts(skinFolder(), m_session.uiLanguage(), [this] { CloseSequence(); });
    m_pageView->layoutsChanged();
    requestFullRedraw();
}

void CKVR_GMouseDlg::OnLanguageChanged() {
    for (const int step : {kSwitchLedModeNames, kSwitchLayouts, kSwitchMacroPage, kSwitchContextMenus,
                           kSwitchTitle}) {
        OnLanguageSwitchStep(step);
    }
}

void CKVR_GMouseDlg::OnLanguageSwitchStep(int step) {
    const std::int32_t language = m_session.uiLanguage();
    switch (step) {
    case kSwitchLedModeNames: m_ledModeNames = ledModeNamesFor(language); break;
    case kSwitchLayouts: reloadLayouts(); break;
    case kSwitchMacroPage:
        if (m_macroPage) {
            m_macroPage->languageSwitched();
        }
        requestFullRedraw();
        break;
    case kSwitchContextMenus:
        if (m_macroPage) {
            m_macroPage->reloadMenus();
        }
        loadTrayMenu();
        break;
    case kSwitchTitle:
        // The notification icon keeps the tip it was given at start-up.
        setWindowTitle(qstr(productName(m_session.product(), language)));
        break;
    default: break;
    }
}

void CKVR_GMouseDlg::SwitchLanguage(std::int32_t target) {
    m_session.SwitchLanguage(target, [this](int step) { OnLanguageSwitchStep(step); });
    requestFullRedraw();
}

int CKVR_GMouseDlg::runModal() {
    if (m_ended) {
        return m_endResult;
    }
    if (!m_trayStart) {
        show();
    } else if (m_tray != nullptr) {
        m_hiddenToTray = true;  // started hidden in the notification area
    } else if (!m_waiting) {
        showMinimized();  // no notification area: minimised, so that it can be reached
    }
    QEventLoop loop;
    m_loop = &loop;
    if (!m_ended) {
        loop.exec(QEventLoop::DialogExec);
    }
    m_loop = nullptr;
    return m_endResult;
}

// --- Ending ---

void CKVR_GMouseDlg::endDialog(int result) {
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_endResult = result;
    if (m_pageView) {
        m_pageView->shutDown();
    }
    // The window's modal popups go with it, so that their loops return to ours.
    for (QDialog* child : findChildren<QDialog*>()) {
        if (child->isVisible()) {
            child->reject();
        }
    }
    QWidget::hide();
    if (m_loop != nullptr) {
        m_loop->exit(result);
    }
}

void CKVR_GMouseDlg::CloseSequence() {
    removeTrayIcon();
    m_session.link().SendClosingNotice();
    endDialog(0);
}

void CKVR_GMouseDlg::done(int result) {
    endDialog(result);
}

void CKVR_GMouseDlg::reject() {
    // Escape does not end the program: only CloseSequence, the exit command and the
    // removal of the mouse do.
}

void CKVR_GMouseDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (m_ended) {
        return;
    }
    if (event->spontaneous()) {
        OnSysCommand(SC_CLOSE);  // the window manager's close and Alt+F4 only hide
    } else {
        CloseSequence();         // WM_CLOSE
    }
}

// --- Commands ---

void CKVR_GMouseDlg::OnSysCommand(int command) {
    switch (command) {
    case IDM_ABOUTBOX: {
        CAboutDlg about(this);
        about.exec();
        break;
    }
    case SC_MINIMIZE:
        minimizeWindow();
        break;
    case SC_CLOSE:
        closeToTray();
        break;
    case SC_RESTORE:
        showNormal();
        m_hiddenToTray = false;
        update();
        followPointerSoon();
        break;
    default:
        break;
    }
}

void CKVR_GMouseDlg::OnCommand(int id) {
    switch (id) {
    case ID_EXIT_DRIVER_EN:
    case ID_EXIT_DRIVER_CN:
        if (m_recoilDialog) {
            m_recoilDialog->done(0);
        }
        if (m_keyDialog) {
            m_keyDialog->done(0);
        }
        CloseSequence();
        break;
    case ID_SHOW_WINDOW_EN:
    case ID_SHOW_WINDOW_CN:
        showAndRestore();
        break;
    case ID_AUTOSTART_EN:
    case ID_AUTOSTART_CN:
        toggleAutostart();
        break;
    default:
        break;
    }
}

void CKVR_GMouseDlg::loadTrayMenu() {
    if (m_tray != nullptr && m_statusNotifierTray) {
        m_tray->setContextMenu(nullptr);  // the menu it has is replaced
    }
    m_trayMenu.LoadMenu(trayMenuWithAutostart(m_session.uiLanguage(), autostartEnabled(autostartFilePath())));
    m_trayMenu.ChangeToOwnerDraw(m_trayMenu.root());
    if (m_tray != nullptr && m_statusNotifierTray) {
        m_tray->setContextMenu(m_trayMenu.GetSubMenu(0));
    }
}

void CKVR_GMouseDlg::toggleAutostart() {
    const std::filesystem::path entry = autostartFilePath();
    std::string error;
    if (!setAutostart(entry, !autostartEnabled(entry), windowProgramPath(), error)) {
        showMessage(fromUtf8(error));
    }
    loadTrayMenu();
}

void CKVR_GMouseDlg::showAndRestore() {
    if (m_ended) {
        return;
    }
    if (m_waiting) {
        // Asked for the window while waiting: the user is told what it waits for.
        m_session.showPlugInMessage();
        return;
    }
    if (isMinimized() && isVisible() && compositorPlacesPopups()) {
        // A Wayland client cannot take its window out of the minimised state; shown
        // anew, the window comes back.
        QWidget::hide();
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    showNormal();
    raise();
    activateWindow();
    m_hiddenToTray = false;
    update();
    followPointerSoon();
}

int CKVR_GMouseDlg::OnTrayNotify(int iconId, int mouseMessage) {
    if (iconId != kTrayIconId) {
        return 1;
    }
    switch (mouseMessage) {
    case WM_LBUTTONDBLCLK:
        showAndRestore();
        break;
    case WM_RBUTTONUP: {
        const QPoint at = QCursor::pos();
        if (isVisible()) {
            activateWindow();
        }
        m_trayMenu.TrackPopupMenu(at);
        break;
    }
    default:
        break;
    }
    return 0;
}

void CKVR_GMouseDlg::OnDeviceChange(const DeviceNotice& notice) {
    if (m_waiting) {
        if (notice.kind == DeviceNoticeKind::Arrival) {
            mouseArrivedWhileWaiting();
        }
        return;
    }
    const std::u16string stored = fromUtf8(m_session.link().devicePath());
    if (stored.empty() || !equalsIgnoreAsciiCase(fromUtf8(notice.path), stored)) {
        return;
    }
    if (notice.kind == DeviceNoticeKind::Arrival) {
        if (!m_session.devicePresent()) {
            m_session.discoverDevice();
        }
        return;
    }
    if (m_trayStart) {
        // Started for the notification area the program stays: its window and popups go,
        // the icon waits for the mouse to come back.
        m_session.setDevicePresent(false);
        m_pageView->dismissPopups();
        for (QDialog* child : findChildren<QDialog*>()) {
            if (child->isVisible()) {
                child->reject();
            }
        }
        // Hidden to the icon; without a notification area minimised, so that it stays
        // reachable (the user did not ask for it: nothing to explain).
        hideToTray(false);
        waitForMouse();
        return;
    }
    // The mouse went away: the program ends silently, without a closing notice.
    m_session.setDevicePresent(false);
    removeTrayIcon();
    endDialog(0);
}

void CKVR_GMouseDlg::OnPowerBroadcast() {
    if (m_ended || m_waiting) {
        return;
    }
    m_session.DownloadConfiguration();
}

// --- Tray ---

void CKVR_GMouseDlg::addTrayIcon() {
    if (m_tray != nullptr || !QSystemTrayIcon::isSystemTrayAvailable()) {
        return;
    }
    m_tray = new QSystemTrayIcon(programIcon(), this);
    m_tray->setToolTip(qstr(productName(m_session.product(), m_session.uiLanguage())));
    m_statusNotifierTray = statusNotifierHostPresent();
    if (m_statusNotifierTray) {
        // The host shows the notification menu at the icon itself.
        m_tray->setContextMenu(m_trayMenu.GetSubMenu(0));
    }
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (m_statusNotifierTray) {
            // A host sends one activation for the icon, never a double click.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                OnTrayActivate();
            }
            return;
        }
        if (reason == QSystemTrayIcon::DoubleClick) {
            OnTrayNotify(kTrayIconId, WM_LBUTTONDBLCLK);
        } else if (reason == QSystemTrayIcon::Context) {
            OnTrayNotify(kTrayIconId, WM_RBUTTONUP);
        }
    });
    m_tray->show();
}

void CKVR_GMouseDlg::OnTrayActivate() {
    if (m_ended) {
        return;
    }
    if (isVisible() && !isMinimized()) {
        hideToTray();
    } else {
        showAndRestore();
    }
}

void CKVR_GMouseDlg::updateTrayLook() {
    if (m_tray == nullptr) {
        return;
    }
    const QString name = qstr(productName(m_session.product(), m_session.uiLanguage()));
    if (!m_waiting) {
        m_tray->setIcon(programIcon());
        m_tray->setToolTip(name);
        return;
    }
    const bool english = isEnglish(m_session.uiLanguage());
    m_tray->setIcon(QIcon(programIcon().pixmap(QSize(64, 64), QIcon::Disabled)));
    m_tray->setToolTip(name + (english ? QStringLiteral(" (no mouse)") : QStringLiteral("（未连接鼠标）")));
}

void CKVR_GMouseDlg::removeTrayIcon() {
    if (m_tray != nullptr) {
        m_tray->hide();
        m_tray->deleteLater();  // this may run inside one of the icon's own signals
        m_tray = nullptr;
    }
}

// --- Showing and hiding ---

void CKVR_GMouseDlg::minimizeWindow() {
    showMinimized();
}

void CKVR_GMouseDlg::hideToTray(bool explainNoTray) {
    if (explainNoTray && m_tray == nullptr && !m_noTrayExplained && isVisible() && !isMinimized()) {
        // Said once, before the window goes down to the task bar.
        m_noTrayExplained = true;
        showMessage(isEnglish(m_session.uiLanguage()) ? kNoTrayMessageEn : kNoTrayMessageCn);
    }
    showMinimized();
    // Without a notification icon a hidden window could only come back by a second
    // start: it stays minimised instead.
    if (m_tray != nullptr) {
        QWidget::hide();
        m_hiddenToTray = true;
    }
}

void CKVR_GMouseDlg::closeToTray() {
    hideToTray();
}

void CKVR_GMouseDlg::exitProgram() {
    showMinimized();
    if (m_tray != nullptr) {
        QWidget::hide();
    }
    CloseSequence();
}

void CKVR_GMouseDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    followPointerSoon();
    if (m_startMinimized) {
        // The first background erase shows the window minimised (on the task bar).
        m_startMinimized = false;
        QTimer::singleShot(0, this, [this] {
            if (!m_ended) {
                showMinimized();
            }
        });
    }
}

// --- Painting and the mouse ---

void CKVR_GMouseDlg::requestRedraw(const QRegion& region) {
    update(region);
}

void CKVR_GMouseDlg::requestFullRedraw() {
    update();
}

void CKVR_GMouseDlg::repaintNow() {
    if (isVisible()) {
        repaint();
    }
}

void CKVR_GMouseDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (m_translucent) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setClipRegion(m_regions.window);
    }
    m_pageView->paint(painter, event->region());
    ++m_paintedFrames;
}

QImage CKVR_GMouseDlg::renderFrame() {
    QImage frame(m_regions.size, QImage::Format_ARGB32_Premultiplied);
    if (frame.isNull()) {
        return frame;
    }
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setClipRegion(m_regions.window);
    m_pageView->paint(painter, m_regions.window);
    // The page's own child windows (the macro page's lists and edit field) on top.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(this) && !child->isWindow()) {
            child->render(&painter, child->pos(), QRegion(), QWidget::DrawChildren);
        }
    }
    painter.end();
    return frame;
}

void CKVR_GMouseDlg::startWindowDrag(QPoint globalPos) {
    // Only armed: a tap (press and release in one place) never moves the window.
    m_dragGate.arm(globalPos.x(), globalPos.y());
    m_dragWindowStart = m_screenOrigin.value_or(frameGeometry().topLeft());
}

void CKVR_GMouseDlg::beginWindowMove() {
    // Under X11 the window follows the pointer itself: a move handed to the window
    // manager can outlive a release that reaches the manager before its grab. Elsewhere
    // (Wayland) only the compositor can move a window.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("offscreen")) {
        if (QWindow* handle = windowHandle(); handle != nullptr && handle->startSystemMove()) {
            m_manualDrag = false;
            return;
        }
    }
    m_manualDrag = true;
    m_dragOffset = QPoint(m_dragGate.pressX(), m_dragGate.pressY()) - m_dragWindowStart;
}

void CKVR_GMouseDlg::noteScreenOrigin(const QPointF& local, const QPointF& global) {
    m_screenOrigin = (global - local).toPoint();
}

void CKVR_GMouseDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // The toolkit has news of the position; the next mouse event confirms it.
    m_screenOrigin.reset();
}

void CKVR_GMouseDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (m_dragGate.armed()) {
        const bool held = (event->buttons() & Qt::LeftButton) != 0;
        if (m_dragGate.move(global.x(), global.y(), held)) {
            beginWindowMove();
        }
        if (m_dragGate.moving()) {
            if (m_manualDrag) {
                move(global - m_dragOffset);
            }
            return;
        }
        m_manualDrag = false;
    }
    noteScreenOrigin(event->position(), event->globalPosition());
    m_pageView->mouseMove(event->position().toPoint(), event->buttons());
}

void CKVR_GMouseDlg::mousePressEvent(QMouseEvent* event) {
    noteScreenOrigin(event->position(), event->globalPosition());
    if (event->button() == Qt::RightButton) {
        return;  // the system menu comes with the context-menu event
    }
    m_pageView->mousePress(event->position().toPoint(), event->globalPosition().toPoint(),
                           event->button(), event->buttons());
}

void CKVR_GMouseDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const bool moved = m_dragGate.moving();
        m_dragGate.release();
        m_manualDrag = false;
        if (moved) {
            return;  // the release ends the move of the window
        }
    }
    if (event->button() == Qt::RightButton) {
        return;
    }
    noteScreenOrigin(event->position(), event->globalPosition());
    m_pageView->mouseRelease(event->position().toPoint(), event->button(), event->buttons());
}

void CKVR_GMouseDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    // The platform reports the second press of a double click as a press.
    mousePressEvent(event);
}

void CKVR_GMouseDlg::enterEvent(QEnterEvent* event) {
    QDialog::enterEvent(event);
    // Coming back from a popup or another window: the entry under the pointer is hovered
    // at once, not only after the next move.
    noteScreenOrigin(event->position(), event->globalPosition());
    m_pageView->mouseMove(event->position().toPoint(), Qt::NoButton);
}

void CKVR_GMouseDlg::wheelEvent(QWheelEvent* event) {
    m_pageView->wheel(event->position().toPoint(), event->angleDelta().y());
    event->accept();
}

bool CKVR_GMouseDlg::owns(const QWidget* widget) const {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w == this) {
            return true;
        }
    }
    return false;
}

bool CKVR_GMouseDlg::ownsActiveWindow() const {
    return owns(QApplication::activeWindow());
}

bool CKVR_GMouseDlg::ownsWindow(const QWindow* window) const {
    if (window == nullptr) {
        return false;
    }
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window && owns(top)) {
            return true;
        }
    }
    return false;
}

void CKVR_GMouseDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
        // Restored: the whole window is painted again in its current state (the icon of
        // the minimised window and a lit minimise button go).
        update();
        followPointerSoon();
    } else if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            followPointerSoon();
        }
    }
}

bool CKVR_GMouseDlg::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = m_pageView->tooltipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QDialog::event(event);
}

void CKVR_GMouseDlg::followPointerSoon() {
    QTimer::singleShot(0, this, [this] {
        if (!m_ended && m_pageView) {
            m_pageView->followPointer();
        }
    });
}

std::optional<QPoint> CKVR_GMouseDlg::pointerInPage() {
    if (!isVisible() || isMinimized()) {
        return std::nullopt;
    }
    const QPoint global = QCursor::pos();
    // Over a popup, a child window or another program's window the page has no hover.
    if (QApplication::widgetAt(global) != this) {
        return std::nullopt;
    }
    const QPoint local = global - m_screenOrigin.value_or(mapToGlobal(QPoint(0, 0)));
    if (!rect().contains(local)) {
        return std::nullopt;
    }
    return local;
}

void CKVR_GMouseDlg::leaveEvent(QEvent*) {
    m_pageView->mouseLeave();
}

void CKVR_GMouseDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && (event->modifiers() & Qt::AltModifier) != 0) {
        showSystemMenu(mapToGlobal(QPoint(0, 0)));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Closes the open popups; the window itself stays.
        m_pageView->dismissPopups();
        return;
    }
    // The open popup, else the page's keyboard focus, takes the key.
    if (MenuDlgBase::forwardKey(this, event) || m_pageView->keyPress(event->key(), event->modifiers())) {
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CKVR_GMouseDlg::focusNextPrevChild(bool next) {
    return m_pageView->focusNext(next) || QDialog::focusNextPrevChild(next);
}

void CKVR_GMouseDlg::contextMenuEvent(QContextMenuEvent* event) {
    showSystemMenu(event->globalPos());
}

void CKVR_GMouseDlg::showSystemMenu(QPoint globalPos) {
    // The window has no caption, so its system menu opens from the right button.
    const bool english = isEnglish(m_session.uiLanguage());
    QMenu menu(this);
    menu.addAction(english ? tr("Restore") : QStringLiteral("还原"), this,
                   [this] { OnSysCommand(SC_RESTORE); })
        ->setEnabled(isMinimized());
    menu.addAction(english ? tr("Minimize") : QStringLiteral("最小化"), this,
                   [this] { OnSysCommand(SC_MINIMIZE); });
    menu.addAction(english ? tr("Close") : QStringLiteral("关闭"), this,
                   [this] { OnSysCommand(SC_CLOSE); });
    if (!m_aboutText.isEmpty()) {
        menu.addSeparator();
        menu.addAction(m_aboutText, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    }
    menu.exec(globalPos);
    followPointerSoon();
}

FileChooser& CKVR_GMouseDlg::fileChooser() {
    return m_chooserOverride != nullptr ? *m_chooserOverride : *m_chooser;
}

void CKVR_GMouseDlg::showMessage(std::u16string_view text) {
    gm::showMessage(text, productName(m_session.product(), m_session.uiLanguage()));
}

void CKVR_GMouseDlg::openRecoilDialog() {
    if (m_ended) {
        return;
    }
    CDialogGun dialog({&m_pictures, skinFolder(), interfaceFont()}, m_session.uiLanguage(),
                      m_session.recoilMacros(),
                      // The per-user copy the session reads (the installed one is read only).
                      recoilMacroFilePath(m_session.folders().dataFolder), this);
    // Its title is the program's, in the interface language, as the main window's is.
    const std::u16string_view title = productName(m_session.product(), m_session.uiLanguage());
    dialog.setWindowTitle(QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size())));
    registerRecoilDialog(&dialog);
    dialog.exec();
}

}  // namespace gm
