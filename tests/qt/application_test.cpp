/*
 * Tests the gmouse application end to end. One test drives the application object in this process
 * and makes a second SingleInstance claim from another thread. The others launch the built gmouse
 * binary with runProcess and check its exit code, its stderr and any screenshot it writes. Every
 * test starts in a fresh temporary folder holding a copy of the skin, with the ini cache cleared.
 * Runs that must start the window pass the emulate and keep-desktop options.
 */
#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <vector>
#include <thread>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "app/qt/kvr_gmouse_app.h"
#include "app/qt/kvr_gmouse_dlg.h"
#include "app/qt/single_instance.h"
#include "app/session.h"
#include "platform/ini.h"
#include "qt/shell_test_support.h"
#include "skin/picture_names.h"
#include "skin/qt/picture_cache.h"
#include "support/run_process.h"

namespace gm::test {
namespace {

class ApplicationTest : public ::testing::Test {
protected:
    // The Qt application must exist before anything else. The skin is copied next, and the ini
    // cache is cleared last, so that ini reads go to this folder's files and not to values cached
    // from an earlier test's folder.
    void SetUp() override {
        qtApp();
        copySkin(m_dir.path());
        ini::clearCache();
    }
    // GMOUSE_BIN_DIR comes from the build; the process tests run the executable found there.
    std::string gmouse() const { return std::string(GMOUSE_BIN_DIR) + "/gmouse"; }
    std::string appDir() const { return m_dir.path().string(); }
    TempDir m_dir;
};

TEST_F(ApplicationTest, ASecondStartShowsTheHiddenWindowOfTheFirst) {
    // The static counter and the pid together make the instance name unique. Repeated runs in one
    // process and parallel test processes therefore never share it. For example, pid 4242 on its
    // first run gives "gmouse-app-test-4242-1".
    static int n = 0;
    GuiOptions options;
    options.device.appDir = m_dir.path();
    options.device.emulate = true;
    options.device.keepDesktop = true;
    options.messagesToStderr = true;
    options.instanceName = "gmouse-app-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n);
    CKVR_GMouseApp app(options);
    ASSERT_TRUE(app.claimInstance());
    ASSERT_TRUE(app.startWindow());
    CKVR_GMouseDlg& window = *app.window();
    // Showing, minimising and then hiding leaves the window both hidden and minimised. A second
    // start must make it visible and also restore it from minimised, as checked below.
    window.show();
    window.showMinimized();
    window.hide();
    ASSERT_FALSE(window.isVisible());

    // -1 means the other thread has not finished; it then stores 1 if its claim succeeded and 0 if
    // it was refused.
    std::atomic<int> second{-1};
    // The second claim runs on another thread while this thread pumps events in processUntil. This
    // lets the first instance react here and show its window while the claim is still in progress.
    std::thread other([&] {
        SingleInstance again(QString::fromStdString(options.instanceName));
        second = again.claim() ? 1 : 0;
    });
    EXPECT_TRUE(processUntil([&] { return second != -1 && window.isVisible(); }));
    other.join();
    // 0 means the second start was refused because the first instance still holds the name.
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(processUntil([&] { return !window.isMinimized(); }));
    // The window's close sequence and the session's workers are ended before the application
    // object goes out of scope.
    window.CloseSequence();
    app.session()->stopWorkers();
}

TEST_F(ApplicationTest, ScreenshotRendersTheStartedWindowAndExits) {
    const std::string shot = (m_dir / "shot.png").string();
    const auto result = runProcess(gmouse(), {"--app-dir", appDir(), "--emulate", "--keep-desktop",
                                              "--messages=stderr", "--instance", "shot-" + std::to_string(::getpid()),
                                              "--screenshot", shot});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    // The screenshot must be exactly the size of the skin's main mask picture.
    const QImage mask = LoadSkinImage(m_dir.path() / "skins" / kMainMaskPicture);
    EXPECT_EQ(image.size(), mask.size());
    // A fully opaque centre pixel shows that the inside of the window was painted rather than left
    // transparent.
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
}

TEST_F(ApplicationTest, ScreenshotIsWrittenWhileAnotherInstanceRuns) {
    const std::string name = "shot-busy-" + std::to_string(::getpid());
    // This process takes the instance name first, so the child finds another instance running.
    // Even so, it must still write the screenshot and exit with 0.
    SingleInstance running(QString::fromStdString(name));
    ASSERT_TRUE(running.claim());
    const std::string shot = (m_dir / "busy.png").string();
    const auto result = runProcess(gmouse(), {"--app-dir", appDir(), "--emulate", "--keep-desktop",
                                              "--messages=stderr", "--instance", name, "--screenshot", shot});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(QImage(QString::fromStdString(shot)).isNull());
}

TEST_F(ApplicationTest, WithoutAMouseOneMessageAndExitStatus3) {
    // VER_SEL is set to 0 in the copied config before the run. The write must succeed, or the
    // child would read a different setting.
    ASSERT_EQ(ini::writeNumber(m_dir.path() / "skins" / "config" / "config.ini", u"Init", u"VER_SEL", 0),
              ini::Status::Ok);
    // The real backend, looking for identifiers no device has.
    const auto result = runProcess(gmouse(), {"--app-dir", appDir(), "--device", "dead:beef",
                                              "--messages=stderr", "--instance", "nomouse-" + std::to_string(::getpid())});
    EXPECT_EQ(result.exitCode, 3);
    // stderr must hold exactly this one line, newline included, and nothing more.
    EXPECT_EQ(result.err, "请插入【椋鸟 K9 游戏鼠标】USB鼠标\n");
}

TEST_F(ApplicationTest, TheDesktopIdIsTheSameForWaylandX11AndTheDesktopEntry) {
    // setDesktopIdentity replaces the application name, so the old name is saved here and restored
    // below for the tests that follow.
    const QString name = QCoreApplication::applicationName();
    setDesktopIdentity();
    const QString id = QString::fromLatin1(kDesktopId);
    EXPECT_EQ(QGuiApplication::desktopFileName(), id) << "Wayland's app_id";
    EXPECT_EQ(QCoreApplication::applicationName(), id) << "the class of X11's WM_CLASS";
    QCoreApplication::setApplicationName(name);
    // The entry installed under that name says the same for the window's class.
    std::ifstream entry(std::string(GMOUSE_SOURCE_DIR) + "/resources/desktop/" + kDesktopId + ".desktop");
    ASSERT_TRUE(entry.is_open());
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(entry, line)) lines.push_back(line);
    // Whole-line matches: the installed desktop entry must give kDesktopId both as StartupWMClass
    // and as Icon.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "StartupWMClass=" + std::string(kDesktopId)), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Icon=" + std::string(kDesktopId)), lines.end());
}

TEST_F(ApplicationTest, BadOptionsAreUsageErrors) {
    // Each argument list must be refused with exit code 2 and a message containing "gmouse:". The
    // argument at index 0 is printed to identify a failing case.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--app-dir"}, {"--emu-status6", "300"}, {"--device", "12345"},
          {"--messages=box"}, {"--emu-feature-length", "7"}}) {
        const auto result = runProcess(gmouse(), args);
        EXPECT_EQ(result.exitCode, 2) << args[0];
        EXPECT_NE(result.err.find("gmouse:"), std::string::npos);
    }
    // --help alone is not an error and exits with 0.
    EXPECT_EQ(runProcess(gmouse(), {"--help"}).exitCode, 0);
}

}  // namespace
}  // namespace gm::test
