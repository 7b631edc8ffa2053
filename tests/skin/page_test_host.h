#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "app/fake_desktop_settings.h"
#include "app/session.h"
#include "device/device_link.h"
#include "device/emulated_mouse.h"
#include "device/recording_pacer.h"
#include "platform/file_chooser.h"
#include "platform/ini.h"
#include "platform/ui_dispatcher.h"
#include "skin/main_layouts.h"
#include "skin/qt/page_view.h"
#include "skin/qt/picture_cache.h"
#include "skin/qt/window_regions.h"
#include "support/temp_dir.h"

namespace gm::test {

// A mouse event at a point of a widget, as the window system delivers it.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// One QApplication for the whole test program, on the offscreen platform.
inline QApplication& pagesApp() {
    static int argc = 1;
    static char name[] = "pages";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The fake desktop under the page; the switch that leaves it alone is the fake's own,
// or, once storeSwitchIn is called, kept where a run of the program keeps it: [Init]
// "KEEP_DESKTOP" of the configuration file (and on for good with --keep-desktop).
class HostDesktop final : public DesktopSettings {
public:
    explicit HostDesktop(FakeDesktopSettings& fake) : m_fake(fake) {}
    void storeSwitchIn(std::filesystem::path configFile, bool keptByOption = false) {
        m_configFile = std::move(configFile);
        m_keptByOption = keptByOption;
    }

    std::optional<int> mouseSpeed() override { return m_fake.mouseSpeed(); }
    bool setMouseSpeed(int speed) override { return m_fake.setMouseSpeed(speed); }
    std::optional<int> wheelScrollLines() override { return m_fake.wheelScrollLines(); }
    bool setWheelScrollLines(int lines) override { return m_fake.setWheelScrollLines(lines); }
    bool leftAlone() override {
        if (m_configFile.empty()) return m_fake.leftAlone();
        return m_keptByOption || readLeaveAloneSwitch(m_configFile);
    }
    bool keptByOption() const override { return m_keptByOption; }
    bool setLeaveAloneSwitch(bool on) override {
        return m_configFile.empty() ? m_fake.setLeaveAloneSwitch(on) : writeLeaveAloneSwitch(m_configFile, on);
    }

private:
    FakeDesktopSettings& m_fake;
    std::filesystem::path m_configFile;
    bool m_keptByOption = false;
};

// The main window's surroundings without the window program: an application folder with
// the generated skin, a session on the emulated mouse after the start-up reads, the
// layouts and regions of the skin, and a plain widget as owner of the popups.
class PageTestHost final : public PageHost {
public:
    PageTestHost() {
        const std::filesystem::path skins = std::filesystem::path(GMOUSE_BIN_DIR) / "skins";
        std::filesystem::copy(skins, m_dir.path() / "skins", std::filesystem::copy_options::recursive);
        ini::clearCache();
        m_link = std::make_unique<DeviceLink>(m_mouse, m_pacer);
        m_session = std::make_unique<Session>(m_dir.path(), *m_link, m_dispatcher, m_hostDesktop);
        m_session->setFolders();
        m_session->loadProductDefinition();
        m_session->readCurrentProfile();
        m_session->readLanguage();
        m_session->readProfiles();
        m_session->setMacroFolders();
        m_session->bringUpMacroStore();
        m_session->readConstMacros();
        reloadLayouts();
        m_font = QFont(QStringLiteral("微软雅黑"), 10);
        m_window.resize(m_regions.size);
    }

    void reloadLayouts() {
        m_layouts = LoadMainLayouts(skinFolder(), m_session->uiLanguage(), {});
        m_regions = BuildWindowRegion(skinFolder() / "main_mask.jpg", m_layouts, QSize(1000, 700));
    }

    // One whole paint of the view.
    QImage render(PageView& view) {
        QImage frame(m_regions.size, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        view.paint(painter, QRegion(QRect(QPoint(0, 0), m_regions.size)));
        return frame;
    }
    const QImage& picture(const std::string& name) { return m_pictures.picture(skinFolder() / name); }

    void requestRedraw(const QRegion&) override { ++redraws; }
    void requestFullRedraw() override { ++redraws; }
    void repaintNow() override { ++immediatePaints; }
    const WindowRegions& regions() const override { return m_regions; }
    QSize paintSize() const override { return m_regions.size; }
    void startWindowDrag(QPoint) override { calls.push_back("drag"); }
    void minimizeWindow() override { calls.push_back("minimise"); }
    void closeToTray() override { calls.push_back("closeToTray"); }
    void exitProgram() override { calls.push_back("exit"); }
    void showMessage(std::u16string_view) override {}
    QWidget* window() override { return &m_window; }
    Session& session() override { return *m_session; }
    const MainLayouts& layouts() const override { return m_layouts; }
    PictureCache& pictures() override { return m_pictures; }
    const std::filesystem::path& skinFolder() const override { return m_session->folders().skinFolder; }
    const QFont& interfaceFont() const override { return m_font; }
    FileChooser& fileChooser() override { return m_chooser; }

    FakeDesktopSettings& desktop() { return m_desktop; }
    HostDesktop& hostDesktop() { return m_hostDesktop; }

    int redraws = 0;
    int immediatePaints = 0;
    std::vector<std::string> calls;

private:
    QApplication& m_app = pagesApp();
    TempDir m_dir;
    EmulatedMouse m_mouse;
    RecordingPacer m_pacer;
    InlineDispatcher m_dispatcher;
    FakeDesktopSettings m_desktop;
    HostDesktop m_hostDesktop{m_desktop};
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<Session> m_session;
    MainLayouts m_layouts;
    WindowRegions m_regions;
    PictureCache m_pictures;
    QFont m_font;
    QWidget m_window;
    ScriptedFileChooser m_chooser;
};

}  // namespace gm::test
