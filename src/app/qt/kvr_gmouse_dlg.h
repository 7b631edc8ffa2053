#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include "app/window_drag_gate.h"
#include "config/config_record.h"
#include "device/device_notice.h"
#include "dialogs/qt/kvr_menu.h"
#include "skin/main_layouts.h"
#include "skin/qt/page_view.h"
#include "skin/qt/picture_cache.h"
#include "skin/qt/window_regions.h"

class QEventLoop;
class QSystemTrayIcon;

namespace gm {

class DeviceNoticeSource;
class FileChooser;
class QtFileChooser;
class LogindWatcher;
class MacroPage;
class MacroPageKeys;
class Session;
class UdevNotifier;

// The main window: a skinned dialog without caption that lives for the whole run. Its
// initialisation is the start-up sequence (steps 1-29, the session carrying out the
// steps that read files and the mouse); it answers the system commands, the notification
// icon and its menu, device and power notices, and ends through CloseSequence. Painting
// and mouse input of the page area go to its PageView.
// Said once when the close-to-tray button or the window manager's close would hide the
// window but the desktop has no notification area to bring it back from.
inline constexpr std::u16string_view kNoTrayMessageEn =
    u"This desktop has no notification area, so the window is minimised instead of hidden: "
    u"you find it on the task bar.";
inline constexpr std::u16string_view kNoTrayMessageCn =
    u"此桌面没有通知区域，窗口将最小化而不是隐藏，可在任务栏中找到它。";

class CKVR_GMouseDlg : public QDialog, public PageHost {
    Q_OBJECT
public:
    CKVR_GMouseDlg(Session& session, std::u16string commandLine, QWidget* parent = nullptr);
    ~CKVR_GMouseDlg() override;

    // Hot-plug notices to watch once discovery has registered the device path.
    void setNoticeSource(DeviceNoticeSource* source);
    // Work of a start-up step that another part of the program owns (the macro page's
    // lists and image lists, its event selection, its context menus, ...): runs right
    // after the window's own part of that step.
    void setStartupHook(int step, std::function<void()> hook);

    // Started for the notification area (--tray, the login entry): the window starts
    // hidden there; without the mouse it waits for it with a "no mouse" icon instead of
    // showing the plug-in message and ending, and a removal makes it wait again.
    void setTrayStart(bool tray) { m_trayStart = tray; }
    bool trayStart() const { return m_trayStart; }
    // Waiting for the mouse (a tray start without it, or after its removal).
    bool isWaitingForMouse() const { return m_waiting; }

    // The dialog initialisation. False when the window ended during start-up (no mouse,
    // a missing layout file): it is then never shown.
    bool OnInitDialog();
    // Shows the window (minimised with the HIDE switch) and runs until it ends; returns
    // the end result. The window may be hidden meanwhile: only its end stops the loop.
    int runModal();

    // The steps run so far, in their order.
    const std::vector<int>& startupSteps() const { return m_startupSteps; }

    // Window messages and commands.
    void OnSysCommand(int command);
    void OnCommand(int id);
    // The notification menu of the interface language, with the login opt-in.
    void loadTrayMenu();
    void toggleAutostart();
    int OnTrayNotify(int iconId, int mouseMessage);
    // The single activation a StatusNotifierItem host sends for the icon: shows the
    // window when it is hidden or minimised, hides it to the notification area otherwise.
    void OnTrayActivate();
    // Whether the icon lives in a StatusNotifierItem host (its context menu is the
    // notification menu, shown by the host).
    bool trayIsStatusNotifier() const { return m_statusNotifierTray; }
    void OnDeviceChange(const DeviceNotice& notice);
    void OnPowerBroadcast();
    // Removes the notification icon, sends the closing notice when the write channel is
    // open, and ends the window with result 0.
    void CloseSequence();
    // Show, then restore.
    void showAndRestore();

    // Modal popups the exit command ends first (the recoil dialog, then the key dialog).
    void registerRecoilDialog(QDialog* dialog) { m_recoilDialog = dialog; }
    void registerKeyDialog(QDialog* dialog) { m_keyDialog = dialog; }

    bool isEnded() const { return m_ended; }
    int endResult() const { return m_endResult; }
    bool hasTrayIcon() const { return m_tray != nullptr; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    bool startMinimized() const { return m_startMinimized; }
    bool isHiddenToTray() const { return m_hiddenToTray; }
    CKvrMenu& trayMenu() { return m_trayMenu; }
    const std::array<QFont, 4>& fonts() const { return m_fonts; }
    std::uint64_t paintedFrames() const { return m_paintedFrames; }
    const std::array<std::u16string_view, kLedModeCount>& ledModeNames() const {
        return m_ledModeNames;
    }

    // The page area's painter and mouse handler; the window starts with a plain one.
    void setPageView(std::unique_ptr<PageView> view);
    PageView& pageView() { return *m_pageView; }
    // The macro page's lists, menus and editor.
    MacroPage& macroPage() { return *m_macroPage; }
    MacroPageKeys& macroPageKeys() { return *m_pageKeys; }
    // The window as the user sees it: the composed page inside the window's shape, the
    // cut-out parts transparent.
    QImage renderFrame();
    // Reloads the layouts of the current language; the shape is kept.
    void reloadLayouts();
    // After a language switch: the title, the layouts, the lighting-mode names, the
    // notification menu and the icon's tip follow the session's language.
    // Reloads everything of the window that depends on the session's language (the
    // window's steps of a language switch, in their order).
    void OnLanguageChanged();
    // The window's part of one step of Session::SwitchLanguage.
    void OnLanguageSwitchStep(int step);
    // The whole language switch, as the bar's language buttons run it.
    void SwitchLanguage(std::int32_t target);

    // PageHost
    void requestRedraw(const QRegion& region) override;
    void requestFullRedraw() override;
    void repaintNow() override;
    const WindowRegions& regions() const override { return m_regions; }
    QSize paintSize() const override { return m_regions.size; }
    void startWindowDrag(QPoint globalPos) override;
    void minimizeWindow() override;
    void closeToTray() override;
    void exitProgram() override;
    void showMessage(std::u16string_view text) override;
    QWidget* window() override { return this; }
    Session& session() override { return m_session; }
    const MainLayouts& layouts() const override { return m_layouts; }
    PictureCache& pictures() override { return m_pictures; }
    const std::filesystem::path& skinFolder() const override;
    const QFont& interfaceFont() const override { return m_fonts[0]; }
    FileChooser& fileChooser() override;
    void languageSwitchStep(int step) override { OnLanguageSwitchStep(step); }
    void openRecoilDialog() override;
    std::optional<QPoint> pointerInPage() override;
    std::optional<QPoint> screenOrigin() const override { return m_screenOrigin; }
    // Replaces the file dialogs (tests answer them from a script); nullptr restores them.
    void setFileChooser(FileChooser* chooser) { m_chooserOverride = chooser; }

    void done(int result) override;
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;

private:
    void windowStep(int step);
    void applyWindowRegion();
    void addTrayIcon();
    void removeTrayIcon();
    // The icon's look and tip: the program's, or greyed with "no mouse" while waiting.
    void updateTrayLook();
    // The tray start's waiting: entered without the mouse, left when it arrives.
    void waitForMouse();
    void mouseArrivedWhileWaiting();
    void hideToTray(bool explainNoTray = true);
    void endDialog(int result);
    void showSystemMenu(QPoint globalPos);
    void startWatchingNotices();
    void attachMacroPage();
    // The window's real top-left corner on the screen, from a mouse event's two positions.
    void noteScreenOrigin(const QPointF& local, const QPointF& global);
    void beginWindowMove();
    // Hover follows the pointer once the event loop has settled (a popup closed, the
    // window came back).
    void followPointerSoon();
    // Whether a window of the program (the main window or one it owns) is the active one.
    // Whether a widget is this window or lies in it (its popups and dialogs included).
    bool owns(const QWidget* widget) const;
    bool ownsActiveWindow() const;
    // Whether a window is the main window or one of its popups and dialogs.
    bool ownsWindow(const QWindow* window) const;

    Session& m_session;
    std::u16string m_commandLine;
    std::vector<int> m_startupSteps;
    std::map<int, std::function<void()>> m_hooks;

    MainLayouts m_layouts;
    WindowRegions m_regions;
    PictureCache m_pictures;
    std::array<QFont, 4> m_fonts;
    std::array<std::u16string_view, kLedModeCount> m_ledModeNames{};
    std::unique_ptr<PageView> m_pageView;
    std::unique_ptr<MacroPage> m_macroPage;
    std::unique_ptr<MacroPageKeys> m_pageKeys;  // the key dialog and recording
    CKvrMenu m_trayMenu;
    std::unique_ptr<QtFileChooser> m_chooser;
    FileChooser* m_chooserOverride = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    bool m_statusNotifierTray = false;
    bool m_noTrayExplained = false;
    QString m_aboutText;

    DeviceNoticeSource* m_noticeSource = nullptr;
    UdevNotifier* m_notifier = nullptr;
    bool m_noticesRegistered = false;
    LogindWatcher* m_logind = nullptr;

    QPointer<QDialog> m_recoilDialog;
    QPointer<QDialog> m_keyDialog;

    bool m_startMinimized = false;
    bool m_trayStart = false;
    bool m_waiting = false;
    bool m_hiddenToTray = false;
    // The focus gone from the program's windows: its popups close unless it comes back.
    QTimer m_focusLossCheck;
    bool m_ended = false;
    int m_endResult = 0;
    QEventLoop* m_loop = nullptr;
    std::uint64_t m_paintedFrames = 0;

    bool m_manualDrag = false;
    QPoint m_dragOffset;
    WindowDragGate m_dragGate;
    QPoint m_dragWindowStart;
    std::optional<QPoint> m_screenOrigin;
    bool m_translucent = false;
};

}  // namespace gm
