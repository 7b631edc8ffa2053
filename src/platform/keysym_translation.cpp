#include "platform/keysym_translation.h"

#include <array>
#include <cstddef>
#include <utility>

namespace gm {

namespace {

using Pair = std::pair<std::uint32_t, std::uint8_t>;

// Keysyms of the 0xFFxx block, the ISO and the vendor (XF86) blocks.
constexpr Pair kSpecialKeysyms[] = {
    {0xff08, 8},    // BackSpace
    {0xff09, 9},    // Tab
    {0xfe20, 9},    // ISO_Left_Tab (Shift+Tab)
    {0xff0b, 12},   // Clear
    {0xff0d, 13},   // Return
    {0xff13, 19},   // Pause
    {0xff14, 145},  // Scroll_Lock
    {0xff15, 44},   // Sys_Req (Alt+Print)
    {0xff1b, 27},   // Escape
    {0xffff, 46},   // Delete
    {0xff50, 36},   // Home
    {0xff51, 37},   // Left
    {0xff52, 38},   // Up
    {0xff53, 39},   // Right
    {0xff54, 40},   // Down
    {0xff55, 33},   // Prior
    {0xff56, 34},   // Next
    {0xff57, 35},   // End
    {0xff58, 12},   // Begin
    {0xff60, 41},   // Select
    {0xff61, 44},   // Print
    {0xff62, 43},   // Execute
    {0xff63, 45},   // Insert
    {0xff67, 93},   // Menu
    {0xff69, 3},    // Cancel
    {0xff6a, 47},   // Help
    {0xff6b, 3},    // Break (Ctrl+Pause)
    {0xff7e, 165},  // Mode_switch
    {0xff7f, 144},  // Num_Lock
    {0xff80, 32},   // KP_Space
    {0xff89, 9},    // KP_Tab
    {0xff8d, 13},   // KP_Enter
    {0xff95, 36},   // KP_Home
    {0xff96, 37},   // KP_Left
    {0xff97, 38},   // KP_Up
    {0xff98, 39},   // KP_Right
    {0xff99, 40},   // KP_Down
    {0xff9a, 33},   // KP_Prior
    {0xff9b, 34},   // KP_Next
    {0xff9c, 35},   // KP_End
    {0xff9d, 12},   // KP_Begin
    {0xff9e, 45},   // KP_Insert
    {0xff9f, 46},   // KP_Delete
    {0xffaa, 106},  // KP_Multiply
    {0xffab, 107},  // KP_Add
    {0xffac, 108},  // KP_Separator
    {0xffad, 109},  // KP_Subtract
    {0xffae, 110},  // KP_Decimal
    {0xffaf, 111},  // KP_Divide
    {0xffe1, 160},  // Shift_L
    {0xffe2, 161},  // Shift_R
    {0xffe3, 162},  // Control_L
    {0xffe4, 163},  // Control_R
    {0xffe5, 20},   // Caps_Lock
    {0xffe6, 20},   // Shift_Lock
    {0xffe7, 164},  // Meta_L (Alt with Shift held)
    {0xffe8, 165},  // Meta_R
    {0xffe9, 164},  // Alt_L
    {0xffea, 165},  // Alt_R
    {0xffeb, 91},   // Super_L
    {0xffec, 92},   // Super_R
    {0xffed, 91},   // Hyper_L
    {0xffee, 92},   // Hyper_R
    {0xfe03, 165},  // ISO_Level3_Shift (AltGr)
    {0x1008ff11, 0xae},  // XF86AudioLowerVolume
    {0x1008ff12, 0xad},  // XF86AudioMute
    {0x1008ff13, 0xaf},  // XF86AudioRaiseVolume
    {0x1008ff14, 0xb3},  // XF86AudioPlay
    {0x1008ff31, 0xb3},  // XF86AudioPause
    {0x1008ff15, 0xb2},  // XF86AudioStop
    {0x1008ff16, 0xb1},  // XF86AudioPrev
    {0x1008ff17, 0xb0},  // XF86AudioNext
    {0x1008ff32, 0xb5},  // XF86AudioMedia
    {0x1008ff18, 0xac},  // XF86HomePage
    {0x1008ff19, 0xb4},  // XF86Mail
    {0x1008ff1b, 0xaa},  // XF86Search
    {0x1008ff26, 0xa6},  // XF86Back
    {0x1008ff27, 0xa7},  // XF86Forward
    {0x1008ff28, 0xa9},  // XF86Stop
    {0x1008ff29, 0xa8},  // XF86Refresh
    {0x1008ff30, 0xab},  // XF86Favorites
    {0x1008ff33, 0xb6},  // XF86MyComputer
    {0x1008ff1d, 0xb7},  // XF86Calculator
    {0x1008ff2f, 0x5f},  // XF86Sleep
    // Unshifted punctuation of the US layout, which names its own key there.
    {0x20, 32},   // space
    {0x3b, 186},  // semicolon
    {0x3d, 187},  // equal
    {0x2c, 188},  // comma
    {0x2d, 189},  // minus
    {0x2e, 190},  // period
    {0x2f, 191},  // slash
    {0x60, 192},  // grave
    {0x5b, 219},  // bracketleft
    {0x5c, 220},  // backslash
    {0x5d, 221},  // bracketright
    {0x27, 222},  // apostrophe
};

// Symbols that Shift gives on the US layout: used only when the keycode is unknown.
constexpr Pair kShiftedUsSymbols[] = {
    {0x21, '1'}, {0x40, '2'}, {0x23, '3'}, {0x24, '4'}, {0x25, '5'}, {0x5e, '6'},
    {0x26, '7'}, {0x2a, '8'}, {0x28, '9'}, {0x29, '0'}, {0x3a, 186}, {0x2b, 187},
    {0x3c, 188}, {0x5f, 189}, {0x3e, 190}, {0x3f, 191}, {0x7e, 192}, {0x7b, 219},
    {0x7c, 220}, {0x7d, 221}, {0x22, 222},
};

// X keycodes (evdev + 8) of a PC keyboard.
constexpr std::array<std::uint8_t, 256> makeKeycodeTable() {
    std::array<std::uint8_t, 256> t{};
    const std::uint8_t evdev[][2] = {
        {1, 27},    {2, '1'},   {3, '2'},   {4, '3'},   {5, '4'},   {6, '5'},   {7, '6'},
        {8, '7'},   {9, '8'},   {10, '9'},  {11, '0'},  {12, 189},  {13, 187},  {14, 8},
        {15, 9},    {16, 'Q'},  {17, 'W'},  {18, 'E'},  {19, 'R'},  {20, 'T'},  {21, 'Y'},
        {22, 'U'},  {23, 'I'},  {24, 'O'},  {25, 'P'},  {26, 219},  {27, 221},  {28, 13},
        {29, 162},  {30, 'A'},  {31, 'S'},  {32, 'D'},  {33, 'F'},  {34, 'G'},  {35, 'H'},
        {36, 'J'},  {37, 'K'},  {38, 'L'},  {39, 186},  {40, 222},  {41, 192},  {42, 160},
        {43, 220},  {44, 'Z'},  {45, 'X'},  {46, 'C'},  {47, 'V'},  {48, 'B'},  {49, 'N'},
        {50, 'M'},  {51, 188},  {52, 190},  {53, 191},  {54, 161},  {55, 106},  {56, 164},
        {57, 32},   {58, 20},   {59, 112},  {60, 113},  {61, 114},  {62, 115},  {63, 116},
        {64, 117},  {65, 118},  {66, 119},  {67, 120},  {68, 121},  {69, 144},  {70, 145},
        {71, 103},  {72, 104},  {73, 105},  {74, 109},  {75, 100},  {76, 101},  {77, 102},
        {78, 107},  {79, 97},   {80, 98},   {81, 99},   {82, 96},   {83, 110},  {86, 226},
        {87, 122},  {88, 123},  {96, 13},   {97, 163},  {98, 111},  {99, 44},   {100, 165},
        {102, 36},  {103, 38},  {104, 33},  {105, 37},  {106, 39},  {107, 35},  {108, 40},
        {109, 34},  {110, 45},  {111, 46},  {113, 0xad}, {114, 0xae}, {115, 0xaf},
        {119, 19},  {121, 108}, {125, 91},  {126, 92},  {127, 93},  {163, 0xb0},
        {164, 0xb3}, {165, 0xb1}, {166, 0xb2}, {183, 124}, {184, 125}, {185, 126},
        {186, 127}, {187, 128}, {188, 129}, {189, 130}, {190, 131}, {191, 132}, {192, 133},
        {193, 134}, {194, 135},
    };
    for (const auto& e : evdev) {
        if (e[0] + 8 < 256) t[e[0] + 8] = e[1];
    }
    return t;
}

constexpr std::array<std::uint8_t, 256> kKeycodeTable = makeKeycodeTable();

template <std::size_t N>
std::uint8_t lookUp(const Pair (&table)[N], std::uint32_t keysym) {
    for (const auto& [sym, vk] : table) {
        if (sym == keysym) return vk;
    }
    return 0;
}

}  // namespace

std::uint8_t virtualKeyFromKeycode(std::uint32_t keycode) {
    return keycode < kKeycodeTable.size() ? kKeycodeTable[keycode] : 0;
}

std::uint8_t virtualKeyFromKeysym(std::uint32_t keysym, std::uint32_t keycode) {
    if (keysym >= 'a' && keysym <= 'z') return static_cast<std::uint8_t>(keysym - 'a' + 'A');
    if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) {
        return static_cast<std::uint8_t>(keysym);
    }
    if (keysym >= 0xffbe && keysym <= 0xffd5) {  // F1-F24
        return static_cast<std::uint8_t>(112 + (keysym - 0xffbe));
    }
    if (keysym >= 0xffb0 && keysym <= 0xffb9) {  // KP_0-KP_9
        return static_cast<std::uint8_t>(96 + (keysym - 0xffb0));
    }
    if (std::uint8_t vk = lookUp(kSpecialKeysyms, keysym); vk != 0) return vk;
    if (std::uint8_t vk = virtualKeyFromKeycode(keycode); vk != 0) return vk;
    return lookUp(kShiftedUsSymbols, keysym);
}

}  // namespace gm
