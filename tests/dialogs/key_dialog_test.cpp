/*
 * Tests key capture at three levels. The first is the tables that turn Windows virtual keys into
 * HID usages and usages into names. The second is DialogGetKeyState, which maps pointer positions
 * to skin buttons and key messages to a captured code. The third is the CDialogGetKey widget,
 * driven offscreen with Qt events. State and widget share a KeyCaptureState with their owner,
 * which carries the captured code and name, the pressed look of the key button, and whether
 * capture is active. The widget tests check that capture grabs the keyboard, that no key closes
 * the dialog, and that every way out releases the grab.
 */
#include "dialogs/qt/dialog_get_key.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>

#include "dialogs/dialog_get_key_state.h"
#include "dialogs/key_capture_state.h"
#include "dialogs/keyset_key_name.h"
#include "dialogs/keyset_virtual_key.h"
#include "platform/message_sink.h"
#include "platform/qt/keyboard_capture.h"
#include "qt/shell_test_support.h"
#include "skin/qt/picture_cache.h"

namespace gm {
namespace {

using test::processUntil;
using test::qtApp;

// Each range maps consecutive virtual keys to consecutive usages: with {49, 57, 30}, key 49 gives
// 30 and key 57 gives 38; letters 65..90 give 4..29.
TEST(KeysetKeys, VirtualKeyToUsageEveryRow) {
    struct Range {
        int firstVk, lastVk, firstUsage;
    };
    const Range ranges[] = {
        {8, 8, 42},     {9, 9, 43},     {13, 13, 40},   {27, 27, 41},   {32, 32, 44},
        {12, 12, 156},  {19, 19, 72},   {20, 20, 57},   {33, 33, 75},   {34, 34, 78},
        {35, 35, 77},   {36, 36, 74},   {37, 37, 80},   {38, 38, 82},   {39, 39, 79},
        {40, 40, 81},   {41, 41, 119},  {43, 43, 116},  {44, 44, 70},   {45, 45, 73},
        {46, 46, 76},   {47, 47, 117},  {48, 48, 39},   {49, 57, 30},   {65, 90, 4},
        {91, 91, 227},  {92, 92, 231},  {93, 93, 101},  {96, 96, 98},   {97, 105, 89},
        {106, 106, 85}, {107, 107, 87}, {108, 108, 159}, {109, 109, 86}, {110, 110, 99},
        {111, 111, 84}, {112, 123, 58}, {124, 135, 104}, {144, 144, 83}, {145, 145, 71},
        {160, 160, 225}, {161, 161, 229}, {162, 162, 224}, {163, 163, 228},
        {164, 164, 226}, {165, 165, 230}, {186, 186, 51}, {187, 187, 46}, {188, 188, 54},
        {189, 189, 45}, {190, 190, 55}, {191, 191, 56}, {192, 192, 53}, {219, 219, 47},
        {220, 220, 49}, {221, 221, 48}, {222, 222, 52},
    };
    // Marks each code the table covers, so the second loop can check that all the remaining codes
    // of the 256 map to themselves.
    bool named[256] = {};
    for (const Range& r : ranges) {
        for (int vk = r.firstVk; vk <= r.lastVk; ++vk) {
            named[vk] = true;
            EXPECT_EQ(KeysetVirtualKeyToUsage(static_cast<std::uint8_t>(vk)),
                      r.firstUsage + (vk - r.firstVk))
                << vk;
        }
    }
    // Every other code passes unchanged (generic Shift 16 stays 16).
    for (int vk = 0; vk < 256; ++vk) {
        if (!named[vk]) {
            EXPECT_EQ(KeysetVirtualKeyToUsage(static_cast<std::uint8_t>(vk)), vk) << vk;
        }
    }
}

TEST(KeysetKeys, NameOfEveryRow) {
    struct Case {
        int usage;
        std::u16string name;
    };
    // Usages 50, 88 and 100 lie among named ones yet are unnamed. Usage 16 reads "M" because
    // letters start at 4, so 4 + 12 is the thirteenth letter.
    const Case cases[] = {
        {4, u"A"},          {29, u"Z"},         {30, u"1"},         {38, u"9"},
        {39, u"0"},         {40, u"RETURN"},    {41, u"ESCAPE"},    {42, u"BACK"},
        {43, u"TAB"},       {44, u"SPACE"},     {45, u"-"},         {46, u"+"},
        {47, u"[{"},        {48, u"]}"},        {49, u"\\|"},       {50, u"NON-AVAILABLE"},
        {51, u";:"},        {52, u" ' "},       {53, u"`~"},        {54, u","},
        {55, u"."},         {56, u"/?"},        {57, u"CAPITAL"},   {58, u"F1"},
        {69, u"F12"},       {70, u"SNAPSHOT"},  {71, u"SCROLL"},    {72, u"PAUSE"},
        {73, u"INSERT"},    {74, u"HOME"},      {75, u"PRIOR"},     {76, u"DELETE"},
        {77, u"END"},       {78, u"NEXT"},      {79, u"RIGHT"},     {80, u"LEFT"},
        {81, u"DOWN"},      {82, u"UP"},        {83, u"NUMLOCK"},   {84, u"DIVIDE"},
        {85, u"MULTIPLY"},  {86, u"SUBTRACT"},  {87, u"ADD"},       {88, u"NON-AVAILABLE"},
        {89, u"NUMPAD1"},   {97, u"NUMPAD9"},   {98, u"NUMPAD0"},   {99, u"DECIMAL"},
        {100, u"NON-AVAILABLE"}, {101, u"APPS"}, {104, u"F13"},     {115, u"F24"},
        {116, u"EXECUTE"},  {117, u"HELP"},     {118, u"MENU"},     {119, u"SELECT"},
        {156, u"CLEAR"},    {159, u"SEPARATOR"}, {224, u"LCONTROL"}, {225, u"LSHIFT"},
        {226, u"LMENU"},    {227, u"LWIN"},     {228, u"RCONTROL"}, {229, u"RSHIFT"},
        {230, u"RMENU"},    {231, u"RWIN"},     {0, u"NON-AVAILABLE"}, {3, u"NON-AVAILABLE"},
        {16, u"M"},         {232, u"NON-AVAILABLE"}, {241, u"NON-AVAILABLE"},
        {255, u"NON-AVAILABLE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeysetKeyName(static_cast<std::uint8_t>(c.usage)), c.name) << c.usage;
    }
}

// Buttons are given as left, top, width and height, followed by their captions: the key button,
// OK, Cancel, and a heading from y 16 to 75 that overlaps the key button's top rows.
SkinLayout keyLayout() {
    SkinLayout layout;
    layout.buttons = {
        SkinButton{u"", 40, 60, 300, 70, u"", u""},
        SkinButton{u"", 40, 160, 140, 42, u"OK", u""},
        SkinButton{u"", 200, 160, 140, 42, u"Cancel", u""},
        // Lies over the key button: the first button holding the point wins.
        SkinButton{u"", 20, 16, 340, 60, u"Press the key to assign", u""},
    };
    return layout;
}

TEST(DialogGetKeyState, HoverAndPressActions) {
    KeyCaptureState shared;
    DialogGetKeyState state(keyLayout(), shared);
    struct Case {
        int x, y;
        std::int32_t hovered;
        KeyDialogAction action;
    };
    // Hit boxes include left and top edges and exclude right and bottom. The key button spans x
    // 40..339 and y 60..129, so (339, 129) hovers it. OK starts at x 40 with width 140 and so ends
    // before x 180, while Cancel's box reaches (339, 201).
    const Case cases[] = {
        {40, 60, kKeyButtonKey, KeyDialogAction::None},     // shared by 0 and 3: 0
        {339, 129, kKeyButtonKey, KeyDialogAction::None},
        {50, 30, 3, KeyDialogAction::None},
        {40, 160, kKeyButtonConfirm, KeyDialogAction::Confirm},
        {180, 170, kNoEntry, KeyDialogAction::None},        // right edge is outside
        {339, 201, kKeyButtonCancel, KeyDialogAction::Cancel},
        {5, 5, kNoEntry, KeyDialogAction::None},
    };
    for (const Case& c : cases) {
        state.mouseMove(c.x, c.y);
        EXPECT_EQ(state.hovered(), c.hovered) << c.x << "," << c.y;
        shared.keyButtonPressed = false;
        EXPECT_EQ(state.leftButtonDown(), c.action);
        // A press sets the shared pressed flag whenever anything is hovered, the heading included,
        // but only OK and Cancel return an action; a release always clears the flag.
        EXPECT_EQ(shared.keyButtonPressed, c.hovered != kNoEntry);
        state.leftButtonUp();
        EXPECT_FALSE(shared.keyButtonPressed);
    }
    // Repaint only when the hovered button changes.
    EXPECT_TRUE(state.mouseMove(45, 165));
    EXPECT_FALSE(state.mouseMove(46, 166));
    // An empty layout (missing file) has nothing to hover.
    DialogGetKeyState empty{SkinLayout{}, shared};
    EXPECT_FALSE(empty.mouseMove(45, 165));
    EXPECT_EQ(empty.leftButtonDown(), KeyDialogAction::None);
}

TEST(DialogGetKeyState, TheKeyLetGoLastIsKept) {
    KeyCaptureState shared;
    // The preset name shows on the key button before any capture, while OK's text comes from the
    // layout.
    shared.presetForEdit(u"L-KEY");
    DialogGetKeyState state(keyLayout(), shared);
    EXPECT_EQ(state.buttonText(kKeyButtonKey), u"L-KEY");
    EXPECT_EQ(state.buttonText(kKeyButtonConfirm), u"OK");
    // Not capturing before the dialog is up.
    EXPECT_FALSE(state.keyMessage(KeyMessage{WM_KEYDOWN, 'A'}));
    state.open();
    struct Step {
        KeyMessage message;
        std::uint8_t code;
        std::u16string name;
    };
    // Key downs and key ups both set the code, so letting Shift go after A leaves LSHIFT.
    // WM_SYSKEYDOWN counts too. Code 0xAD, absent from the table, passes unchanged and reads
    // NON-AVAILABLE.
    const Step steps[] = {
        {{WM_KEYDOWN, 160}, 225, u"LSHIFT"}, {{WM_KEYDOWN, 'A'}, 4, u"A"},
        {{WM_KEYUP, 'A'}, 4, u"A"},          {{WM_KEYUP, 160}, 225, u"LSHIFT"},
        {{WM_KEYDOWN, 27}, 41, u"ESCAPE"},   {{WM_KEYDOWN, 13}, 40, u"RETURN"},
        {{WM_SYSKEYDOWN, 121}, 67, u"F10"},  {{WM_KEYDOWN, 192}, 53, u"`~"},
        // Generic Shift passes as usage 16, which the name table calls "M".
        {{WM_KEYDOWN, 16}, 16, u"M"},
        {{WM_KEYDOWN, 0xAD}, 0xAD, u"NON-AVAILABLE"},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(state.keyMessage(s.message));
        EXPECT_EQ(shared.capturedKeyCode, s.code) << int(s.message.virtualKey);
        EXPECT_EQ(state.buttonText(kKeyButtonKey), s.name);
    }
    // Closing ends capture: later messages are refused and the last captured code, 0xAD, stays.
    state.close();
    EXPECT_FALSE(shared.keyCaptureActive);
    EXPECT_FALSE(state.keyMessage(KeyMessage{WM_KEYDOWN, 'B'}));
    EXPECT_EQ(shared.capturedKeyCode, 0xAD);
}

// --- The widget, offscreen ---

// The mouse onto a point of the widget, and its left button down there.
void leftPress(QWidget& widget, QPoint at) {
    // The move comes first because a press acts on the hovered button, so without it the press
    // would land on whatever was hovered before.
    const QPointF local(at);
    QMouseEvent move(QEvent::MouseMove, local, widget.mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
    QMouseEvent press(QEvent::MouseButtonPress, local, widget.mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
}

// GMOUSE_BIN_DIR comes from the build; the skins folder beside the built binaries holds the keyset
// pictures these tests load.
std::filesystem::path builtSkins() {
    return std::filesystem::path(GMOUSE_BIN_DIR) / "skins";
}

struct KeyDialogWorld {
    PictureCache pictures;
    KeyCaptureState shared;
    int confirmed = 0;
    std::unique_ptr<CDialogGetKey> dialog;

    // By default the dialog uses the built skins in English with "A" preset; passing an empty
    // directory gives a dialog with no layout.
    explicit KeyDialogWorld(const std::filesystem::path& skins = builtSkins(), int language = 1) {
        qtApp();
        KeyDialogSetup setup;
        setup.pictures = &pictures;
        setup.skinFolder = skins;
        setup.uiLanguage = language;
        setup.title = QStringLiteral("Mouse");
        shared.presetForEdit(u"A");
        // The confirm callback only counts calls, so a test can tell a confirm from every other
        // way out.
        dialog = std::make_unique<CDialogGetKey>(setup, shared, [this] { ++confirmed; });
        dialog->open();
        // The dialog need not be visible as soon as open returns, so the event loop runs until it
        // is, before any event is sent.
        processUntil([this] { return dialog->isVisible(); });
    }
    // The keycode goes in as the native scan code and the keysym as the native virtual key, which
    // the dialog reads to tell left from right.
    void key(QEvent::Type type, int qtKey, std::uint32_t keysym, std::uint32_t keycode = 0) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, keycode, keysym, 0);
        QCoreApplication::sendEvent(dialog.get(), &event);
    }
    void click(QPoint at) { leftPress(*dialog, at); }
    // Released means nothing grabs the keyboard, the dialog no longer captures, and the shared
    // state shows neither active capture nor a pressed key button.
    bool released() const {
        return QWidget::keyboardGrabber() == nullptr && !dialog->capturing() &&
               !shared.keyCaptureActive && !shared.keyButtonPressed;
    }
};

TEST(CDialogGetKeyWidget, CapturesNativeKeysAndStaysOpen) {
    KeyDialogWorld w;
    EXPECT_TRUE(w.dialog->capturing());
    EXPECT_EQ(QWidget::keyboardGrabber(), w.dialog.get());
    EXPECT_EQ(w.dialog->windowTitle(), QStringLiteral("Mouse"));
    struct Step {
        QEvent::Type type;
        int qtKey;
        std::uint32_t keysym;
        std::uint8_t code;
        std::u16string name;
    };
    // Qt's key code does not tell left from right: the keysym does.
    const Step steps[] = {
        {QEvent::KeyPress, Qt::Key_Shift, 0xffe1, 225, u"LSHIFT"},
        {QEvent::KeyRelease, Qt::Key_Shift, 0xffe1, 225, u"LSHIFT"},
        {QEvent::KeyPress, Qt::Key_Shift, 0xffe2, 229, u"RSHIFT"},
        {QEvent::KeyRelease, Qt::Key_Shift, 0xffe2, 229, u"RSHIFT"},
        {QEvent::KeyPress, Qt::Key_F10, 0xffc7, 67, u"F10"},
        {QEvent::KeyPress, Qt::Key_Escape, 0xff1b, 41, u"ESCAPE"},
        {QEvent::KeyRelease, Qt::Key_Escape, 0xff1b, 41, u"ESCAPE"},
        {QEvent::KeyPress, Qt::Key_Return, 0xff0d, 40, u"RETURN"},
        {QEvent::KeyPress, Qt::Key_Alt, 0xffe9, 226, u"LMENU"},
        {QEvent::KeyPress, Qt::Key_Tab, 0xff09, 43, u"TAB"},
        {QEvent::KeyRelease, Qt::Key_Tab, 0xff09, 43, u"TAB"},
        {QEvent::KeyRelease, Qt::Key_Alt, 0xffe9, 226, u"LMENU"},
        {QEvent::KeyPress, Qt::Key_Meta, 0xffec, 231, u"RWIN"},
    };
    // Both shifts arrive as Qt::Key_Shift, yet keysyms 0xffe1 and 0xffe2 give 225 and 229. Escape,
    // Return and Alt with Tab are captured like any other key and leave the dialog open.
    for (const Step& s : steps) {
        w.key(s.type, s.qtKey, s.keysym);
        EXPECT_EQ(w.shared.capturedKeyCode, s.code) << std::hex << s.keysym;
        EXPECT_EQ(w.shared.capturedKeyName, s.name);
        EXPECT_TRUE(w.dialog->isVisible()) << "a key must never close the dialog";
    }
    // The key button shows the name in the key colour; the picture is the skin's.
    const QImage frame = w.dialog->render();
    // The rendered frame matches the skin's mask picture in size.
    EXPECT_EQ(frame.size(), w.pictures.picture(builtSkins() / "keyset_mask.jpg").size());
    w.dialog->done(0);
    EXPECT_TRUE(w.released());
}

TEST(CDialogGetKeyWidget, EveryWayOutGivesTheKeyboardBack) {
    struct Way {
        const char* name;
        std::function<void(KeyDialogWorld&)> close;
        int confirmations;
    };
    // Of the seven ways out, only the click at (100, 180) lands in OK and calls the callback once;
    // (260, 180) lies in Cancel.
    const Way ways[] = {
        {"confirm button", [](KeyDialogWorld& w) { w.click({100, 180}); }, 1},
        {"cancel button", [](KeyDialogWorld& w) { w.click({260, 180}); }, 0},
        {"window manager's close", [](KeyDialogWorld& w) { w.dialog->close(); }, 0},
        {"reject", [](KeyDialogWorld& w) { w.dialog->reject(); }, 0},
        {"exit from the notification menu", [](KeyDialogWorld& w) { w.dialog->done(0); }, 0},
        {"hidden by its owner", [](KeyDialogWorld& w) { w.dialog->hide(); }, 0},
        {"destroyed", [](KeyDialogWorld& w) { w.dialog.reset(); }, 0},
    };
    for (const Way& way : ways) {
        KeyDialogWorld w;
        ASSERT_EQ(QWidget::keyboardGrabber(), w.dialog.get()) << way.name;
        way.close(w);
        // Closing may finish on a later event, so the loop runs until it has; a destroyed dialog
        // leaves only the grabber to check.
        processUntil([&w] { return !w.dialog || (!w.dialog->isVisible() && w.released()); });
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << way.name;
        if (w.dialog) {
            EXPECT_FALSE(w.dialog->isVisible()) << way.name;
            EXPECT_TRUE(w.released()) << way.name;
        }
        EXPECT_EQ(w.confirmed, way.confirmations) << way.name;
        // Keys after the end reach no capture.
        if (w.dialog) {
            // Key B with keysym 0x62 would capture usage 5 if capture were still live, so any
            // other value shows it ended.
            w.key(QEvent::KeyPress, Qt::Key_B, 0x62);
            EXPECT_NE(w.shared.capturedKeyCode, 5) << way.name;
        }
    }
    // Clicks on the key button and the heading only look pressed.
    KeyDialogWorld w;
    // (100, 80) is on the key button below the heading's last row, 75, and (30, 20) is on the
    // heading only; neither press closes the dialog.
    w.click({100, 80});
    EXPECT_TRUE(w.dialog->isVisible());
    EXPECT_TRUE(w.shared.keyButtonPressed);
    w.click({30, 20});
    EXPECT_TRUE(w.dialog->isVisible());
}

TEST(CDialogGetKeyWidget, ConfirmHandsTheKeyOverBeforeClosing) {
    qtApp();
    PictureCache pictures;
    KeyCaptureState shared;
    // Language 0 with a Chinese preset: the preset shows on the key button, but capturedKeyCode
    // stays 0 until a real key arrives.
    KeyDialogSetup setup{&pictures, builtSkins(), 0, QStringLiteral("Mouse"), QFont()};
    shared.presetForEdit(u"左键");
    std::uint8_t handed = 0;
    bool visibleAtConfirm = false;
    CDialogGetKey* self = nullptr;
    CDialogGetKey dialog(setup, shared, [&] {
        handed = shared.capturedKeyCode;
        visibleAtConfirm = self->isVisible();
        shared.clearAfterConfirm();
    });
    self = &dialog;
    dialog.open();
    processUntil([&] { return dialog.isVisible(); });
    EXPECT_EQ(dialog.state().buttonText(kKeyButtonKey), u"左键");
    EXPECT_EQ(shared.capturedKeyCode, 0) << "nothing counts as captured before a key";
    // Native scan code 105 and keysym 0xffe4 stand for right Control, captured as usage 228,
    // RCONTROL.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 105, 0xffe4, 0);
    QCoreApplication::sendEvent(&dialog, &press);
    EXPECT_EQ(shared.capturedKeyName, u"RCONTROL");
    // (60, 170) is inside OK. The callback reads the code while the dialog is still visible and
    // clears the shared state itself, so afterwards no edit is pending and the name is empty.
    leftPress(dialog, QPoint(60, 170));
    EXPECT_EQ(handed, 228);
    EXPECT_TRUE(visibleAtConfirm);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(shared.keyEditPending);
    EXPECT_TRUE(shared.capturedKeyName.empty());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST(CDialogGetKeyWidget, LooksFollowHoverAndPressAndTheShapeFollowsTheMask) {
    KeyDialogWorld w;
    const QImage& mask = w.pictures.picture(builtSkins() / "keyset_mask.jpg");
    const QImage& normal = w.pictures.picture(builtSkins() / "keyset_normal.jpg");
    const QImage& over = w.pictures.picture(builtSkins() / "keyset_over.jpg");
    const QImage& down = w.pictures.picture(builtSkins() / "keyset_down.jpg");
    ASSERT_FALSE(mask.isNull());
    // Samples every seventh pixel: a mask pixel with all channels above 100 is cut out of the
    // window region, and any darker pixel stays in it.
    for (int y = 0; y < mask.height(); y += 7) {
        for (int x = 0; x < mask.width(); x += 7) {
            const QColor c = mask.pixelColor(x, y);
            const bool cut = c.red() > 100 && c.green() > 100 && c.blue() > 100;
            ASSERT_EQ(w.dialog->windowRegion().contains(QPoint(x, y)), !cut) << x << "," << y;
        }
    }
    // A corner of the confirm button, away from its caption.
    const QPoint probe(43, 163);
    // (43, 163) is three pixels inside OK's top-left corner, so the rendered pixel comes straight
    // from the normal, over or down picture.
    auto pixel = [&] { return w.dialog->render().pixelColor(probe); };
    EXPECT_EQ(pixel(), normal.pixelColor(probe));
    QMouseEvent move(QEvent::MouseMove, QPointF(probe), QPointF(probe), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w.dialog.get(), &move);
    EXPECT_EQ(w.dialog->state().hovered(), kKeyButtonConfirm);
    EXPECT_EQ(pixel(), over.pixelColor(probe));
    // The next render reads the shared flag directly, so the down look appears without any event.
    w.shared.keyButtonPressed = true;  // as a press shows it, before the confirm closes
    EXPECT_EQ(pixel(), down.pixelColor(probe));
    EXPECT_NE(over.pixelColor(probe), down.pixelColor(probe));
    EXPECT_NE(normal.pixelColor(probe), over.pixelColor(probe));
    w.dialog->done(0);
}

TEST(CDialogGetKeyWidget, MissingLayoutEndsTheDialogOnceUp) {
    // Collects the messages the dialog reports, so the missing-file notice can be checked.
    RecordingMessageSink sink;
    ScopedMessageSink scoped(sink);
    const test::TempDir dir;
    // An empty temporary folder gives no layout: the dialog shows, reports the missing
    // configuration file once, closes itself and releases the keyboard.
    KeyDialogWorld w(dir.path());
    EXPECT_TRUE(processUntil([&w] { return !w.dialog->isVisible(); }));
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{u"找不到配置文件"});
    EXPECT_TRUE(w.released());
}

}  // namespace
}  // namespace gm
