/*
 * Drives the main window (CKVR_GMouseDlg) through WindowFixture, whose members give a skin folder
 * (m_dir), a simulated mouse that records its exchanges (m_mouse), a message recorder (m_messages)
 * and the session (m_session). Window tests call OnInitDialog right after makeWindow, because the
 * startup steps, layouts, tray menu and device channel that later checks read are made there. Work
 * that must happen inside a modal loop is queued with QTimer::singleShot before runModal, so it
 * runs in the window's own event loop. Effects that arrive later, such as minimising, are awaited
 * with processUntil.
 */
#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QSystemTrayIcon>
#include <QWindow>

#include "app/qt/command_line.h"
#include "app/qt/tray_menus.h"
#include "dialogs/qt/menu_dlg.h"
#include "editor/qt/list_box_xi.h"
#include "editor/qt/macro_page.h"
#include "macro/macro_file.h"
#include "skin/qt/main_page_view.h"
#include "platform/file_ops.h"
#include "platform/text.h"
#include "qt/window_fixture.h"
#include "skin/picture_names.h"
#include "skin/qt/picture_cache.h"

// Delivers an event as the window system does (spontaneous), through Qt's own private
// entry point; an explicit instantiation may name it.
namespace {
// Declared at namespace scope so ordinary lookup finds the friend defined in the class template
// below; a friend defined only inside a class would otherwise be found by argument-dependent
// lookup alone, which these argument types would not give.
bool sendSpontaneous(QObject* receiver, QEvent* event);
template <bool (*Send)(QObject*, QEvent*)>
struct SpontaneousSender {
    // Each instantiation of the template defines this one function, so exactly one instantiation
    // may exist or the definition would repeat.
    friend bool sendSpontaneous(QObject* receiver, QEvent* event) { return Send(receiver, event); }
};
// Explicit instantiations are exempt from access checking, so the non-public member may be named
// as the template argument; this line is what defines sendSpontaneous.
template struct SpontaneousSender<&QCoreApplication::sendSpontaneousEvent>;
}  // namespace

namespace gm::test {
namespace {

using StartupTest = WindowFixture;

// Returns the consecutive numbers 1 to last, for example stepsUpTo(3) gives {1, 2, 3}; a last of 0
// gives an empty vector.
std::vector<int> stepsUpTo(int last) {
    std::vector<int> steps(static_cast<std::size_t>(last));
    std::iota(steps.begin(), steps.end(), 1);
    return steps;
}

// With the mouse present step 27 (the mouse-absent step) is left out.
std::vector<int> stepsWithMouse() {
    std::vector<int> steps = stepsUpTo(29);
    // Index 26 holds the value 27 because numbering starts at 1, leaving 28 steps: 1 to 26, then
    // 28 and 29.
    steps.erase(steps.begin() + 26);
    return steps;
}

// A found mouse makes OnInitDialog return true, with no message and a running window.
TEST_F(StartupTest, RunsEveryStepInOrderWithTheMousePresent) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    EXPECT_EQ(window.startupSteps(), stepsWithMouse());
    EXPECT_TRUE(m_messages.messages().empty());
    EXPECT_FALSE(window.isEnded());
    EXPECT_TRUE(m_session->devicePresent());

    // What the steps left behind: title from the product name of the stored language
    // (English in the default configuration), the shape from the mask, the tray menu.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Starling K9 Gaming Mouse"));
    const QImage mask = LoadSkinImage(m_dir.path() / "skins" / kMainMaskPicture);
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(window.paintSize(), mask.size());
    EXPECT_TRUE(window.regions().fromMask);
    // Entry 0 is not checked here; entries 1 to 3 carry the English command ids.
    EXPECT_EQ(window.trayMenu().items().count(), 4);
    EXPECT_EQ(window.trayMenu().items().entry(1).id, ID_SHOW_WINDOW_EN);
    EXPECT_EQ(window.trayMenu().items().entry(2).id, ID_AUTOSTART_EN);
    EXPECT_EQ(window.trayMenu().items().entry(3).id, ID_EXIT_DRIVER_EN);
    // No tray on the offscreen platform: no icon is added.
    EXPECT_FALSE(window.hasTrayIcon());
    // Start-up only reads from the mouse.
    for (const auto& exchange : m_mouse.exchanges()) {
        // Any Set during start-up fails the test; with no exchanges recorded the loop checks
        // nothing.
        EXPECT_EQ(exchange.direction, FeatureExchange::Direction::Get);
    }
}

// A hook set for step n sees n steps already recorded, so it runs after its step is logged; all
// four steps are below 27, so with the mouse present the counts equal the step numbers.
TEST_F(StartupTest, HooksRunAfterTheWindowsPartOfTheirStep) {
    CKVR_GMouseDlg& window = makeWindow();
    std::vector<std::size_t> seenAt;
    for (int step : {16, 18, 24, 25}) {
        // The lambda captures window and seenAt by reference; both outlive OnInitDialog, where the
        // hooks run.
        window.setStartupHook(step, [&] { seenAt.push_back(window.startupSteps().size()); });
    }
    ASSERT_TRUE(window.OnInitDialog());
    EXPECT_EQ(seenAt, (std::vector<std::size_t>{16, 18, 24, 25}));  // the step was recorded
}

// One row per language: the stored language code and the exact message expected in it.
struct NoMouseCase {
    int language;
    const char16_t* message;
};

class NoMouseTest : public WindowFixture, public ::testing::WithParamInterface<NoMouseCase> {};

TEST_P(NoMouseTest, ShowsOneMessageInTheStoredLanguageAndEnds) {
    setLanguage(GetParam().language);
    // With these device ids no mouse is found, which sends start-up down the mouse-absent path.
    CKVR_GMouseDlg& window = makeWindow(u"gmouse", DeviceIds{0x1234, 0x5678});
    EXPECT_FALSE(window.OnInitDialog());
    // Steps stop at 27, the mouse-absent step; 28 and 29 never run.
    EXPECT_EQ(window.startupSteps(), stepsUpTo(27));
    EXPECT_EQ(m_messages.messages(), std::vector<std::u16string>{GetParam().message});
    EXPECT_TRUE(window.isEnded());
    EXPECT_FALSE(window.hasTrayIcon());
    EXPECT_FALSE(window.isVisible());
    // runModal returns 0 at once because the window has already ended.
    EXPECT_EQ(window.runModal(), 0);  // ends at once, never shown
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(m_mouse.closingNoticeCount(), 0);
}

// Code 1 is English and 0 Chinese, as the language tests below also show.
INSTANTIATE_TEST_SUITE_P(
    Languages, NoMouseTest,
    ::testing::Values(NoMouseCase{1, u"Please plug-in【Starling K9 Gaming Mouse】USB Mouse"},
                      NoMouseCase{0, u"请插入【椋鸟 K9 游戏鼠标】USB鼠标"}));

// Without the English layout file OnInitDialog fails with one message, yet every step still runs
// and the window ends without being shown.
TEST_F(StartupTest, MissingLayoutFileRunsTheCloseSequenceButTheStepsGoOn) {
    std::filesystem::remove(m_dir.path() / "skins" / "INI_EN" / "skin_advance_en.ini");
    CKVR_GMouseDlg& window = makeWindow();
    EXPECT_FALSE(window.OnInitDialog());
    EXPECT_EQ(window.startupSteps(), stepsWithMouse());
    EXPECT_EQ(m_messages.messages(), std::vector<std::u16string>{u"找不到配置文件"});
    EXPECT_TRUE(window.isEnded());
    EXPECT_FALSE(window.hasTrayIcon());
    EXPECT_EQ(window.runModal(), 0);
    EXPECT_FALSE(window.isVisible());
}

// One command line and whether it should count as the hide switch.
struct HideCase {
    const char16_t* commandLine;
    bool hide;
};

class HideSwitchTest : public ::testing::TestWithParam<HideCase> {};

// The text after the last '-' must start with "HIDE", case-sensitive: "-HIDEX" counts, "-hide" and
// "-HID" do not, and in "-HIDE --emulate" the last minus comes before "emulate", so it does not
// count.
TEST_P(HideSwitchTest, LooksAtTheFourCharactersAfterTheLastMinus) {
    EXPECT_EQ(hasHideSwitch(GetParam().commandLine), GetParam().hide) << toUtf8(GetParam().commandLine);
}

// With no minus at all the text is read from its start, so "HIDE and no minus" counts; in
// "/opt/my-gmouse/gmouse" the text after the minus is "gmouse/gmouse", so it does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, HideSwitchTest,
    ::testing::Values(HideCase{u"/opt/gmouse/gmouse -HIDE", true},
                      HideCase{u"/opt/gmouse/gmouse -hide", false},
                      HideCase{u"/opt/gmouse/gmouse -HID", false},
                      HideCase{u"/opt/gmouse/gmouse /HIDE", false},
                      HideCase{u"/opt/gmouse/gmouse -HIDEX", true},
                      HideCase{u"/opt/gmouse/gmouse -HIDE --emulate", false},
                      HideCase{u"/opt/my-gmouse/gmouse", false},
                      HideCase{u"HIDE and no minus", true},
                      HideCase{u"", false}));

// Program and arguments are joined in order with single spaces.
TEST(CommandLineTest, JoinsTheProgramAndItsArguments) {
    const char* argv[] = {"/bin/gmouse", "--emulate", "-HIDE"};
    EXPECT_EQ(joinCommandLine(3, argv), u"/bin/gmouse --emulate -HIDE");
}

// startMinimized is set by OnInitDialog and cleared by the first show, so only that first show
// minimises.
TEST_F(StartupTest, HideSwitchShowsTheWindowMinimisedAtItsFirstShow) {
    CKVR_GMouseDlg& window = makeWindow(u"/bin/gmouse --emulate -HIDE");
    ASSERT_TRUE(window.OnInitDialog());
    EXPECT_TRUE(window.startMinimized());
    window.show();
    EXPECT_FALSE(window.startMinimized());
    // Minimising goes through the window system, so the state is polled rather than read at once.
    EXPECT_TRUE(processUntil([&] { return window.isMinimized(); }));
    EXPECT_TRUE(window.isVisible());  // on the task bar, not hidden
}

TEST_F(StartupTest, WithoutTheSwitchTheWindowShowsNormally) {
    // The lowercase switch does not count, so the window must open normally.
    CKVR_GMouseDlg& window = makeWindow(u"/bin/gmouse -hide");
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    // One event pass lets any pending window state change arrive before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isMinimized());
}

// OnLanguageChanged reloads the title, tray menu and button captions from the newly stored
// language, while the window region stays as it was.
TEST_F(StartupTest, LanguageSwitchReloadsTextsButKeepsTheShape) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    const QRegion shape = window.regions().window;
    // Button 3's caption serves only as a reference that must change after the switch.
    const std::u16string englishCaption = window.layouts().main.button(3).caption;
    m_session->uiLanguage() = 0;
    window.OnLanguageChanged();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("椋鸟 K9 游戏鼠标"));
    EXPECT_EQ(window.trayMenu().items().entry(1).id, ID_SHOW_WINDOW_CN);
    // The menu text is compared exactly, trailing spaces included.
    EXPECT_EQ(window.trayMenu().items().entry(1).text, u"显示窗口   ");
    EXPECT_NE(window.layouts().main.button(3).caption, englishCaption);
    EXPECT_EQ(window.regions().window, shape);
    EXPECT_TRUE(m_messages.messages().empty());
}

// A full move, press and release at the centre of main button 4 must store language 0 and change
// the title, layouts and tray menu together.
TEST_F(StartupTest, TheLanguageButtonOfTheBarSwitchesTheWholeWindow) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    const std::u16string englishCaption = window.layouts().main.button(3).caption;
    const SkinButton& chinese = window.layouts().main.button(4);  // the bar's Chinese button
    // Integer centre, for example left 10 and width 21 give x = 20.
    const QPoint at(chinese.left + chinese.width / 2, chinese.top + chinese.height / 2);
    for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Move carries no button; press reports the left button held; release reports none held,
        // since Qt gives the button state after the change.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
        // The global position is mapped from the local one, so handlers reading either coordinate
        // see the same spot.
        QMouseEvent event(type, QPointF(at), QPointF(window.mapToGlobal(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
    EXPECT_EQ(m_session->uiLanguage(), 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("椋鸟 K9 游戏鼠标"));
    EXPECT_NE(window.layouts().main.button(3).caption, englishCaption) << "layouts come from INI_CN";
    EXPECT_EQ(window.trayMenu().items().entry(1).id, ID_SHOW_WINDOW_CN);
}

// Line edits and lists whose parent is the window take white text on a black or 0x16 grey base; a
// list inside a QDialog owned by the window keeps a different base.
TEST_F(StartupTest, ChildEditsAndListsTakeTheWindowsColoursDialogsDoNot) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    auto* edit = new QLineEdit(&window);
    auto* list = new QListWidget(&window);
    QDialog owned(&window);
    auto* dialogList = new QListWidget(&owned);
    window.show();
    // Polishing applies style and palette now, before the colours are read.
    edit->ensurePolished();
    list->ensurePolished();
    dialogList->ensurePolished();
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0, 0, 0));
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0x16, 0x16, 0x16));
    EXPECT_NE(dialogList->palette().color(QPalette::Base), QColor(0x16, 0x16, 0x16));
}

using LifecycleTest = WindowFixture;

// With an open channel the close sequence ends the window with result 0 and sends exactly one Set
// exchange, whose first four bytes are compared.
TEST_F(LifecycleTest, CloseSequenceSendsTheClosingNoticeWithAnOpenChannel) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    // Cleared so only exchanges made by CloseSequence are counted.
    m_mouse.clearExchanges();
    window.CloseSequence();
    EXPECT_TRUE(window.isEnded());
    EXPECT_EQ(window.endResult(), 0);
    EXPECT_EQ(m_mouse.closingNoticeCount(), 1);
    const auto exchanges = m_mouse.exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].direction, FeatureExchange::Direction::Set);
    // Guards the four-byte slice below from reading past the end.
    ASSERT_GE(exchanges[0].bytes.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(exchanges[0].bytes.begin(), exchanges[0].bytes.begin() + 4),
              (std::vector<std::uint8_t>{0x07, 0x20, 0x00, 0x00}));
}

TEST_F(LifecycleTest, CloseSequenceWithoutAChannelSendsNothing) {
    // Unplugged before the window is made, so no channel opens; OnInitDialog's result is ignored.
    m_mouse.unplug();
    CKVR_GMouseDlg& window = makeWindow();
    window.OnInitDialog();
    window.CloseSequence();
    EXPECT_TRUE(window.isEnded());
    EXPECT_EQ(m_mouse.closingNoticeCount(), 0);
}

// Both exit ids end runModal with 0 and close a registered recoil dialog with result 0, although
// it was given 7.
TEST_F(LifecycleTest, ExitCommandsEndTheRunningWindowAndItsPopups) {
    for (int command : {ID_EXIT_DRIVER_EN, ID_EXIT_DRIVER_CN}) {
        CKVR_GMouseDlg& window = makeWindow();
        ASSERT_TRUE(window.OnInitDialog());
        // QPointer turns null if the dialog is deleted, so ASSERT_TRUE(recoil) checks it was
        // closed but not destroyed.
        QPointer<QDialog> recoil = new QDialog(&window);
        recoil->setResult(7);
        recoil->show();
        window.registerRecoilDialog(recoil);
        int result = -1;
        // A zero-delay timer runs the command inside runModal's event loop.
        QTimer::singleShot(0, &window, [&] { window.OnCommand(command); });
        result = window.runModal();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(window.isEnded());
        ASSERT_TRUE(recoil);
        EXPECT_FALSE(recoil->isVisible());
        EXPECT_EQ(recoil->result(), 0);
        // The fixture's mouse keeps its count across both rounds, so the second window's notice
        // brings it to 2.
        EXPECT_EQ(m_mouse.closingNoticeCount(), command == ID_EXIT_DRIVER_EN ? 1 : 2);
    }
}

// Without a tray SC_CLOSE and a spontaneous close event only minimise, with the reason shown once;
// close() called from code runs the close sequence.
TEST_F(LifecycleTest, CloseCommandsOnlyMinimiseWithoutATray) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    window.OnSysCommand(SC_CLOSE);
    EXPECT_TRUE(processUntil([&] { return window.isMinimized(); }));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isEnded());
    // Why it was not hidden is said once, in the interface language.
    const std::u16string why(window.session().uiLanguage() == 1 ? kNoTrayMessageEn : kNoTrayMessageCn);
    EXPECT_EQ(m_messages.messages(), (std::vector<std::u16string>{why}));
    // The window manager's close (Alt+F4) does the same; it never ends the program.
    window.OnCommand(ID_SHOW_WINDOW_EN);
    EXPECT_TRUE(processUntil([&] { return !window.isMinimized(); }));
    QCloseEvent close;
    // Sent as spontaneous so the window treats it as the window manager's close, unlike close()
    // below.
    sendSpontaneous(&window, &close);
    EXPECT_TRUE(processUntil([&] { return window.isMinimized(); }));
    // The second minimise adds no message.
    EXPECT_EQ(m_messages.messages().size(), 1u) << "said only once";
    EXPECT_FALSE(window.isEnded());
    EXPECT_EQ(m_mouse.closingNoticeCount(), 0);
    // Show Window brings it back.
    window.OnCommand(ID_SHOW_WINDOW_EN);
    EXPECT_TRUE(processUntil([&] { return !window.isMinimized(); }));
    // A close from the program itself is WM_CLOSE: the close sequence.
    window.close();
    EXPECT_TRUE(window.isEnded());
    // The first and only closing notice of this test comes from the close sequence.
    EXPECT_EQ(m_mouse.closingNoticeCount(), 1);
}

// OnTrayNotify returns 1 and does nothing for an id other than kTrayIconId; for its own id it
// returns 0, and only the double click shows and restores the window.
TEST_F(LifecycleTest, TrayNotificationsForOtherIconsAreIgnored) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    window.hide();
    EXPECT_EQ(window.OnTrayNotify(99, WM_LBUTTONDBLCLK), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.OnTrayNotify(kTrayIconId, 0x201), 0);  // a single click: nothing
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.OnTrayNotify(kTrayIconId, WM_LBUTTONDBLCLK), 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

using NoticeTest = WindowFixture;

// Unplugging inside runModal ends the loop with 0, marks the device absent, and neither notifies
// the mouse nor shows a message.
TEST_F(NoticeTest, RemovalOfTheStoredPathEndsTheProgramSilently) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    m_mouse.clearExchanges();
    QTimer::singleShot(0, &window, [&] { m_mouse.unplug(); });
    EXPECT_EQ(window.runModal(), 0);  // the notice arrives through the watched descriptor
    EXPECT_TRUE(window.isEnded());
    EXPECT_FALSE(m_session->devicePresent());
    EXPECT_EQ(m_mouse.closingNoticeCount(), 0);
    EXPECT_TRUE(m_messages.messages().empty());
}

// The mouse pulled out at report k of a download, for k across the whole download: the
// window ends as a removal ends it, at once, and config.ini keeps its old content.
TEST_F(NoticeTest, TheMousePulledDuringADownloadEndsTheWindow) {
    // A first, complete download gives the number of reports; more than 80 are needed so the
    // sampled points below are distinct.
    std::size_t reports = 0;
    {
        CKVR_GMouseDlg& window = makeWindow();
        ASSERT_TRUE(window.OnInitDialog());
        m_mouse.clearExchanges();
        ASSERT_EQ(m_session->DownloadConfiguration(), DownloadResult::Done);
        reports = m_mouse.exchanges().size();
        ASSERT_GT(reports, 80u);
    }
    // A key the download writes anew, so that a complete download would change the file.
    ini::writeString(configFile(), u"ShareData", u"LED_CYC_TIME", u"99");
    std::string before;
    ASSERT_TRUE(readFileBytes(configFile(), before));
    // The step is reports / 10, at least 1: with 90 reports k takes 1, 10, 19 and so on up to 82,
    // ten rounds.
    for (std::size_t k = 1; k < reports; k += std::max<std::size_t>(1, reports / 10)) {
        SCOPED_TRACE(k);
        m_mouse.plugIn();
        CKVR_GMouseDlg& window = makeWindow();
        ASSERT_TRUE(window.OnInitDialog());
        m_messages.clear();
        DownloadResult result = DownloadResult::Done;
        QTimer::singleShot(0, &window, [&] {
            // Set from inside the modal loop, so the removal reaches the running window while the
            // download is in progress.
            m_mouse.unplugAfter(k);
            result = m_session->DownloadConfiguration();
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(window.runModal(), 0);
        // Ending within a second means the window does not wait out any timeout after the mouse is
        // gone.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        // Gone in the status read (nothing written yet) or later in the download.
        EXPECT_TRUE(result == DownloadResult::DeviceGone || result == DownloadResult::DeviceLost)
            << static_cast<int>(result);
        EXPECT_TRUE(window.isEnded());
        EXPECT_FALSE(m_session->devicePresent());
        EXPECT_TRUE(m_messages.messages().empty());
        std::string after;
        ASSERT_TRUE(readFileBytes(configFile(), after));
        // Byte-for-byte equality shows an interrupted download leaves config.ini untouched.
        EXPECT_EQ(after, before);
        m_mouse.unplugAfter(0);
    }
}

// The outer timer opens the popup with exec inside runModal; the inner one fires inside the
// popup's own loop and sends a removal for the stored path, which must reject the popup and then
// end the window.
TEST_F(NoticeTest, RemovalWhileAPopupIsOpenEndsThePopupToo) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    QPointer<QDialog> popup = new QDialog(&window);
    int popupResult = -1;
    QTimer::singleShot(0, &window, [&] {
        QTimer::singleShot(0, &window, [&] {
            window.OnDeviceChange({DeviceNoticeKind::Removal, m_session->link().devicePath()});
        });
        popupResult = popup->exec();
    });
    EXPECT_EQ(window.runModal(), 0);
    EXPECT_EQ(popupResult, QDialog::Rejected);
    EXPECT_TRUE(window.isEnded());
}

// The only primary click of the first profile: the warning box asks first, and once it
// is answered OK (here with Enter) the slot's menu opens and stays open, though the focus
// passes from the closing box back to the window meanwhile.
TEST_F(StartupTest, AfterTheWarningIsAnsweredTheSlotsMenuStaysOpen) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(processUntil([&] { return window.isActiveWindow(); }));
    // Centre of main button 20, the click that brings up the warning box.
    const SkinButton& k1 = window.layouts().main.button(20);
    const QPointF at(k1.left + k1.width / 2, k1.top + k1.height / 2);
    bool asked = false;
    // Fires 50 ms later inside the warning box's modal loop that the press opens, and answers it
    // with Return if a modal widget is active.
    QTimer::singleShot(50, &window, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            asked = true;
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &enter);
        }
    });
    QMouseEvent press(QEvent::MouseButtonPress, at, window.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent is synchronous, so it returns only after the box has closed; asked can be checked
    // right away.
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_TRUE(asked);
    const auto menuOpen = [&] {
        const auto menus = window.findChildren<CMenuDlg*>();
        return !menus.isEmpty() && menus.front()->isVisible();
    };
    EXPECT_TRUE(processUntil(menuOpen));
    // Well past the moment the focus may take to come back.
    QElapsedTimer waited;
    waited.start();
    // Events are pumped for 400 ms in 20 ms slices so any late focus change is delivered before
    // the last check.
    while (waited.elapsed() < 400) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(menuOpen()) << "the menu closed when the box did";
    // Closes the menu so it does not outlive the test.
    window.pageView().dismissPopups();
}

// Removal notices for another path or an empty path are ignored; the stored path in upper case
// still ends the window.
TEST_F(NoticeTest, NoticesForOtherPathsAreIgnored) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    window.OnDeviceChange({DeviceNoticeKind::Removal, "/dev/hidraw9"});
    window.OnDeviceChange({DeviceNoticeKind::Removal, ""});
    EXPECT_FALSE(window.isEnded());
    EXPECT_TRUE(m_session->devicePresent());
    // The stored path matches without regard to ASCII case.
    std::string upper = m_session->link().devicePath();
    // Each char goes through unsigned char because passing toupper a negative value is undefined.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    window.OnDeviceChange({DeviceNoticeKind::Removal, upper});
    EXPECT_TRUE(window.isEnded());
}

// An arrival for the stored path while the device is present changes nothing; once marked absent
// it enumerates once and finds the mouse again.
TEST_F(NoticeTest, ArrivalOfTheStoredPathRunsDiscoveryAgainWhenAbsent) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    const int before = m_mouse.enumerationCount();
    window.OnDeviceChange({DeviceNoticeKind::Arrival, m_session->link().devicePath()});
    EXPECT_EQ(m_mouse.enumerationCount(), before);  // present: nothing to do
    m_session->setDevicePresent(false);
    window.OnDeviceChange({DeviceNoticeKind::Arrival, m_session->link().devicePath()});
    EXPECT_EQ(m_mouse.enumerationCount(), before + 1);
    EXPECT_TRUE(m_session->devicePresent());
    EXPECT_FALSE(window.isEnded());
}

// No configuration is applied during start-up; each OnPowerBroadcast call applies it once.
TEST_F(NoticeTest, EveryPowerNoticeSendsTheWholeConfiguration) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    EXPECT_EQ(m_mouse.applyCount(), 0);
    window.OnPowerBroadcast();
    window.OnPowerBroadcast();
    EXPECT_EQ(m_mouse.applyCount(), 2);
}

using PaintTest = WindowFixture;

// The first light pixel (each channel above 100) in the mask's top row marks a cut-out that must
// be transparent in the frame; the centre must be opaque.
TEST_F(PaintTest, RenderedFrameIsTheAtRestPictureInsideTheShape) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    const QImage frame = window.renderFrame();
    ASSERT_EQ(frame.size(), window.paintSize());
    const QImage mask = LoadSkinImage(m_dir.path() / "skins" / kMainMaskPicture);
    // A cut-out corner is transparent, the middle is opaque.
    QPoint cut(-1, -1);
    for (int x = 0; x < mask.width() && cut.x() < 0; ++x) {
        const QColor c = mask.pixelColor(x, 0);
        if (c.red() > 100 && c.green() > 100 && c.blue() > 100) cut = QPoint(x, 0);
    }
    // If the top row has no light pixel, only the centre check applies.
    if (cut.x() >= 0) {
        EXPECT_EQ(qAlpha(frame.pixel(cut)), 0);
    }
    EXPECT_EQ(qAlpha(frame.pixel(frame.width() / 2, frame.height() / 2)), 255);
}

// Renders with nothing changed decode no pictures; a replaced main-page Normal picture is decoded
// once, at the next render.
TEST_F(PaintTest, RepaintsDecodeOnlyChangedPictures) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    window.renderFrame();
    const auto decodes = window.pictures().decodeCount();
    window.renderFrame();
    window.renderFrame();
    EXPECT_EQ(window.pictures().decodeCount(), decodes);
    // Replacing the at-rest picture takes effect at the next redraw.
    const auto normal = m_dir.path() / "skins" / PictureFor(kPageMain, PictureState::Normal);
    QImage red(window.paintSize(), QImage::Format_RGB32);
    red.fill(Qt::red);
    // Written under a temporary name and renamed over the original, so the file is replaced in one
    // step.
    ASSERT_TRUE(red.save(QString::fromStdString(normal.string() + ".tmp.jpg"), "JPG"));
    std::filesystem::rename(normal.string() + ".tmp.jpg", normal);
    const QImage frame = window.renderFrame();
    EXPECT_EQ(window.pictures().decodeCount(), decodes + 1);
    const QColor inside = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    // JPEG coding shifts colours slightly, so thresholds stand in for exact red.
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.green(), 60);
}

}  // namespace
}  // namespace gm::test

namespace gm::test {
namespace {

// Linear search over entries 0 to count-1, comparing text exactly, trailing spaces included.
bool menuHas(const CKvrMenu& menu, std::u16string_view text) {
    for (int i = 0; i < menu.items().count(); ++i) {
        if (menu.items().entry(i).text == text) {
            return true;
        }
    }
    return false;
}

// Switching to Chinese saves the shown macro to its English file, stores VER_SEL 0, reloads the
// macro list from INI_CN and rebuilds the five menus; switching back restores the English ones.
TEST_F(StartupTest, LanguageSwitchSavesTheShownMacroAndReloadsTheMacroPageAndTheMenus) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    const QString tipBefore = window.trayIcon() != nullptr ? window.trayIcon()->toolTip() : QString();
    auto& view = dynamic_cast<MainPageView&>(window.pageView());
    view.showPage(kPageMacro);
    MacroEditor& editor = window.macroPage().editor();
    editor.selectMacroRow(0);  // unfolds the first group
    editor.selectMacroRow(1);  // and shows its first macro
    ASSERT_FALSE(editor.eventRows().empty());
    // Changed only in the session's table; the switch must be what writes it to disk.
    m_session->macroTable().records[0].repeatCount = 42;
    // Taken before the switch, while names[0] and the folders are still the English ones.
    const std::filesystem::path englishFile = m_dir.path() / "skins" / "INI_EN" / "macro" /
                                 toPath(m_session->groups().names[0] + u".dat");

    window.SwitchLanguage(0);
    Macro stored;
    ASSERT_TRUE(readMacroAt(englishFile, 0, 1, stored));
    EXPECT_EQ(stored.repeatCount, 42);
    // The default 4 is returned only if the key is missing.
    EXPECT_EQ(ini::readNumber(configFile(), u"Init", u"VER_SEL", 4), 0);
    // The list shows the Chinese groups, and the remembered macro row its macro.
    CListBoxXI* list = window.macroPage().macroList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rowText(0).toStdU16String(), m_session->groups().names[0]);
    // The macro folder now points at INI_CN.
    EXPECT_EQ(m_dir.path() / "skins" / "INI_CN" / "macro", m_session->folders().macro.macroFolder);
    EXPECT_EQ(list->rowText(1).toStdU16String(), m_session->groups().macroNames[0][0]);
    EXPECT_FALSE(editor.eventRows().empty());
    EXPECT_EQ(window.macroPage().eventList()->count(), static_cast<int>(editor.eventRows().size()));
    // The five context menus in Chinese.
    EXPECT_TRUE(menuHas(window.macroPage().insertMenu(), u"插入[延迟]"));
    EXPECT_TRUE(menuHas(window.macroPage().keyValueMenu(), u"修改  "));
    EXPECT_TRUE(menuHas(window.macroPage().macroGroupMenu(), u"新建宏组"));
    EXPECT_TRUE(menuHas(window.macroPage().macroMenu(), u"重命名  "));
    EXPECT_TRUE(menuHas(window.trayMenu(), u"显示窗口   "));
    EXPECT_FALSE(menuHas(window.macroPage().macroGroupMenu(), u"New macro group  "));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("椋鸟 K9 游戏鼠标"));
    // Without a tray icon, as on the offscreen platform, this check is skipped.
    if (window.trayIcon() != nullptr) {
        EXPECT_EQ(window.trayIcon()->toolTip(), tipBefore);  // the tip of the start-up stays
    }
    EXPECT_TRUE(m_messages.messages().empty());

    // And back to English.
    window.SwitchLanguage(1);
    EXPECT_TRUE(menuHas(window.macroPage().macroGroupMenu(), u"New macro group  "));
    // The first English group is named "Game".
    EXPECT_EQ(list->rowText(0).toStdU16String(), u"Game");
}

}  // namespace
}  // namespace gm::test
