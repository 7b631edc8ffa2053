/*
 * Checks the mapping from keysyms and keycodes to virtual-key values, and the translator that
 * turns raw key events into key messages. The first test runs a table of keysyms, each paired with
 * a keycode, through virtualKeyFromKeysym. The other two tests feed one KeyMessageTranslator a
 * sequence of events, so its modifier state carries from one call to the next and the order of the
 * steps matters.
 */
#include "platform/keysym_translation.h"

#include <optional>

#include <gtest/gtest.h>

#include "platform/key_message_translator.h"

namespace gm {
namespace {

// A result of 0 means no virtual key. The last rows expect 0 for keysym 0, for a keysym outside
// the table, and for a letter of another script whose keycode is 0, since without a keycode there
// is no key place to name.
TEST(KeysymTranslation, KeysOfEveryGroup) {
    struct Case {
        std::uint32_t keysym;
        std::uint32_t keycode;
        std::uint8_t vk;
        const char* what;
    };
    const Case cases[] = {
        {0xffe1, 50, 160, "Shift_L"},       {0xffe2, 62, 161, "Shift_R"},
        {0xffe3, 37, 162, "Control_L"},     {0xffe4, 105, 163, "Control_R"},
        {0xffe9, 64, 164, "Alt_L"},         {0xffea, 108, 165, "Alt_R"},
        {0xffe7, 64, 164, "Meta_L: Alt with Shift held"},
        {0xfe03, 108, 165, "ISO_Level3_Shift (AltGr)"},
        {0xffeb, 133, 91, "Super_L"},       {0xffec, 134, 92, "Super_R"},
        {0xff67, 135, 93, "Menu"},          {0x61, 38, 'A', "a"},
        {0x5a, 52, 'Z', "Z with Shift"},    {0x30, 19, '0', "0"},
        {0xffbe, 67, 112, "F1"},            {0xffc7, 76, 121, "F10"},
        {0xffc9, 95, 123, "F12"},           {0xffca, 191, 124, "F13"},
        {0xffd5, 202, 135, "F24"},          {0xffb0, 90, 96, "KP_0"},
        {0xffb9, 81, 105, "KP_9"},          {0xff95, 79, 36, "KP_Home (Num Lock off)"},
        {0xff8d, 104, 13, "KP_Enter"},      {0xffaa, 63, 106, "KP_Multiply"},
        {0xffab, 86, 107, "KP_Add"},        {0xffad, 82, 109, "KP_Subtract"},
        {0xffae, 91, 110, "KP_Decimal"},    {0xffaf, 106, 111, "KP_Divide"},
        {0xff7f, 77, 144, "Num_Lock"},      {0xff14, 78, 145, "Scroll_Lock"},
        {0xff1b, 9, 27, "Escape"},          {0xff0d, 36, 13, "Return"},
        {0xff09, 23, 9, "Tab"},             {0xfe20, 23, 9, "ISO_Left_Tab"},
        {0xff08, 22, 8, "BackSpace"},       {0xffff, 119, 46, "Delete"},
        {0xff61, 107, 44, "Print"},         {0xff13, 127, 19, "Pause"},
        {0xff55, 112, 33, "Prior"},         {0xff54, 116, 40, "Down"},
        {0xffe5, 66, 20, "Caps_Lock"},      {0x20, 65, 32, "space"},
        {0x60, 49, 192, "grave"},           {0x5c, 51, 220, "backslash"},
        {0x1008ff12, 121, 0xad, "XF86AudioMute"},
        {0x1008ff13, 123, 0xaf, "XF86AudioRaiseVolume"},
        {0x1008ff14, 172, 0xb3, "XF86AudioPlay"},
        {0x1008ff17, 171, 0xb0, "XF86AudioNext"},
        // Shifted symbols name the key by its place ...
        {0x21, 10, '1', "exclam (Shift+1)"}, {0x7e, 49, 192, "asciitilde"},
        {0x22, 48, 222, "quotedbl"},
        // ... and by the US layout when the place is unknown.
        {0x40, 0, '2', "at without keycode"}, {0x5f, 0, 189, "underscore without keycode"},
        // A letter of another script is the key at its place.
        {0x6c6, 38, 'A', "Cyrillic_ef on the A key"},
        {0x6c6, 0, 0, "Cyrillic_ef, no keycode"}, {0x0, 0, 0, "nothing"},
        {0x1234567, 0, 0, "unknown keysym"},
    };
    for (const Case& c : cases) {
        // The case's label goes into the failure message because several keycodes (64, 108, 23,
        // 49) and one keysym appear in more than one row.
        EXPECT_EQ(virtualKeyFromKeysym(c.keysym, c.keycode), c.vk) << c.what;
    }
    EXPECT_EQ(virtualKeyFromKeycode(50), 160);
    EXPECT_EQ(virtualKeyFromKeycode(62), 161);
    // Keycodes 50 and 62 alone give the same values as the Shift_L and Shift_R rows; a keycode far
    // past any known key gives 0.
    EXPECT_EQ(virtualKeyFromKeycode(100000), 0);
}

// Holding Alt, or pressing F10 alone, turns key messages into system messages. Releasing an Alt
// key gives a plain WM_KEYUP only when no other Alt key is still down, so with both held the first
// release is still WM_SYSKEYUP. The closing Escape checks that no Alt state lingers.
TEST(KeyMessageTranslator, SystemMessagesFollowAltAndF10) {
    struct Step {
        bool press;
        std::uint32_t keysym;
        std::uint32_t message;
        std::uint8_t vk;
    };
    const Step steps[] = {
        {true, 0x61, WM_KEYDOWN, 'A'},        {false, 0x61, WM_KEYUP, 'A'},
        {true, 0xffe9, WM_SYSKEYDOWN, 164},   {true, 0xff09, WM_SYSKEYDOWN, 9},
        {false, 0xff09, WM_SYSKEYUP, 9},      {false, 0xffe9, WM_KEYUP, 164},
        {true, 0xffc7, WM_SYSKEYDOWN, 121},   {false, 0xffc7, WM_SYSKEYUP, 121},
        // With both Alt keys down, letting one go leaves the other holding.
        {true, 0xffe9, WM_SYSKEYDOWN, 164},   {true, 0xffea, WM_SYSKEYDOWN, 165},
        {false, 0xffe9, WM_SYSKEYUP, 164},    {false, 0xffea, WM_KEYUP, 165},
        {true, 0xff1b, WM_KEYDOWN, 27},
    };
    KeyMessageTranslator translator;
    for (const Step& s : steps) {
        const auto m = translator.translate(RawKeyEvent{s.press, false, s.keysym, 0, 0});
        // ASSERT ends this test at the first event with no message, because the lines below
        // dereference m.
        ASSERT_TRUE(m.has_value()) << s.keysym;
        EXPECT_EQ(m->message, s.message) << std::hex << s.keysym;
        EXPECT_EQ(m->virtualKey, s.vk);
    }
}

TEST(KeyMessageTranslator, RepeatsFallbacksAndUnknownKeys) {
    KeyMessageTranslator translator;
    // The release half of an auto-repeat pair is no key message; the press half is.
    EXPECT_FALSE(translator.translate(RawKeyEvent{false, true, 0x61, 38, 0}).has_value());
    const auto repeat = translator.translate(RawKeyEvent{true, true, 0x61, 38, 0});
    ASSERT_TRUE(repeat.has_value());
    EXPECT_EQ(*repeat, (KeyMessage{WM_KEYDOWN, 'A'}));
    // Without a keysym: the keycode, then the toolkit's key.
    EXPECT_EQ(translator.translate(RawKeyEvent{true, false, 0, 62, 0})->virtualKey, 161);
    EXPECT_EQ(translator.translate(RawKeyEvent{true, false, 0, 0, 'Q'})->virtualKey, 'Q');
    // A keysym with no virtual key, whose keycode and toolkit key are both 0, yields no message at
    // all rather than one with virtual key 0.
    EXPECT_FALSE(translator.translate(RawKeyEvent{true, false, 0x6c6, 0, 0}).has_value());
}

}  // namespace
}  // namespace gm
