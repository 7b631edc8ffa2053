#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/qt/gui_options.h"

namespace gm {

class CKVR_GMouseDlg;
class DesktopSettings;
class MessageBoxSink;
class MessageSink;
class QtUiDispatcher;
class ScopedMessageSink;
class Session;
class SingleInstance;
namespace cli {
class DeviceSetup;
}

inline constexpr int kGuiExitOk = 0;
inline constexpr int kGuiExitUsage = 2;
inline constexpr int kGuiExitNoMouse = 3;
inline constexpr int kGuiExitNoAccess = 4;  // the mouse is there, its node refused

// The application object: the program folder, the single-instance rule, and the main
// window's run over one session on the real or the emulated mouse. Needs a QApplication.
// The program's desktop id: the desktop entry's name (without ".desktop"), the Wayland
// app_id, the class of the X11 WM_CLASS and the entry's StartupWMClass, so that docks
// and task bars match the window with its entry and icon.
inline constexpr const char* kDesktopId = "org.gmouse.GMouse";
// Gives the application that identity; before the first window is created.
void setDesktopIdentity();

class CKVR_GMouseApp {
public:
    explicit CKVR_GMouseApp(GuiOptions options);
    ~CKVR_GMouseApp();
    CKVR_GMouseApp(const CKVR_GMouseApp&) = delete;
    CKVR_GMouseApp& operator=(const CKVR_GMouseApp&) = delete;

    // The whole run: single instance, the window's start-up and its life (or the
    // screenshot); returns the exit status.
    int InitInstance();

    // The pieces, for tests and benchmarks.
    // True when this is the first instance; otherwise the running one was asked to show.
    bool claimInstance();
    // Device, session and window; then the window's start-up. True when it runs.
    bool startWindow();
    // Runs the started window until it ends.
    int runWindow();
    // Renders the started window to a PNG file; false when it could not be written.
    int probePopups();
    bool writeScreenshot(const std::filesystem::path& file);

    const AppFolders& folders() const { return m_options.device.folders; }
    const GuiOptions& options() const { return m_options; }
    CKVR_GMouseDlg* window() { return m_window.get(); }
    Session* session() { return m_session.get(); }
    cli::DeviceSetup* device() { return m_device.get(); }
    SingleInstance* instance() { return m_instance.get(); }
    const std::string& error() const { return m_error; }

private:
    GuiOptions m_options;
    std::string m_error;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<MessageSink> m_sink;
    std::unique_ptr<ScopedMessageSink> m_scopedSink;
    std::unique_ptr<QtUiDispatcher> m_dispatcher;
    std::unique_ptr<cli::DeviceSetup> m_device;
    std::unique_ptr<DesktopSettings> m_systemDesktop;
    std::unique_ptr<DesktopSettings> m_desktop;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<CKVR_GMouseDlg> m_window;
};

}  // namespace gm
