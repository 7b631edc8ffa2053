/*
 * Converts virtual-key codes to HID usages and names usages for the key dialog, combining both
 * steps in one place. The usage table is built in full at compile time: it starts as the identity
 * mapping, explicit pairs then overwrite single codes, and arithmetic loops fill the contiguous
 * blocks. Names come from range checks into fixed lists, then a search of the remaining named
 * usages. Every returned view refers to string literals, so it stays valid for the whole run.
 */
#include "dialogs/keyset_keys.h"

#include <array>

namespace gm {

namespace {

constexpr std::u16string_view kNotAvailable = u"NON-AVAILABLE";

struct UsageTable {
    std::array<std::uint8_t, 256> usage{};
};

// The order of steps is identity, then pairs, then ranges, so a range loop would win over a pair
// for the same code. No current pair falls inside a range.
constexpr UsageTable makeUsageTable() {
    UsageTable t;
    // Starting from the identity is what makes an unlisted code come back unchanged.
    for (int vk = 0; vk < 256; ++vk) t.usage[vk] = static_cast<std::uint8_t>(vk);
    const std::uint8_t pairs[][2] = {
        {8, 42},    {9, 43},    {13, 40},   {27, 41},   {32, 44},   {12, 156},  {19, 72},
        {20, 57},   {33, 75},   {34, 78},   {35, 77},   {36, 74},   {37, 80},   {38, 82},
        {39, 79},   {40, 81},   {41, 119},  {43, 116},  {44, 70},   {45, 73},   {46, 76},
        {47, 117},  {48, 39},   {91, 227},  {92, 231},  {93, 101},  {96, 98},   {106, 85},
        {107, 87},  {108, 159}, {109, 86},  {110, 99},  {111, 84},  {144, 83},  {145, 71},
        {160, 225}, {161, 229}, {162, 224}, {163, 228}, {164, 226}, {165, 230}, {186, 51},
        {187, 46},  {188, 54},  {189, 45},  {190, 55},  {191, 56},  {192, 53},  {219, 47},
        {220, 49},  {221, 48},  {222, 52},
    };
    for (const auto& p : pairs) t.usage[p[0]] = p[1];
    // Virtual keys 49-57 become usages 30-38; for example 49 gives 30, shown as "1".
    for (int vk = 49; vk <= 57; ++vk) t.usage[vk] = static_cast<std::uint8_t>(vk - 19);
    // Virtual keys 65-90 become usages 4-29; for example 65 gives 4, shown as "A".
    for (int vk = 65; vk <= 90; ++vk) t.usage[vk] = static_cast<std::uint8_t>(vk - 61);
    // Virtual keys 97-105 become usages 89-97; for example 97 gives 89, shown as NUMPAD1. Virtual
    // key 96 comes from the pairs.
    for (int vk = 97; vk <= 105; ++vk) t.usage[vk] = static_cast<std::uint8_t>(vk - 8);
    // Virtual keys 112-123 become usages 58-69, that is F1-F12.
    for (int vk = 112; vk <= 123; ++vk) t.usage[vk] = static_cast<std::uint8_t>(vk - 54);
    // Virtual keys 124-135 become usages 104-115, so 124 gives F13.
    for (int vk = 124; vk <= 135; ++vk) t.usage[vk] = static_cast<std::uint8_t>(vk - 20);
    return t;
}

constexpr UsageTable kUsages = makeUsageTable();

// Names by usage; the letters, digits and F-keys are taken from the name lists below.
constexpr std::u16string_view kLetters[26] = {
    u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J", u"K", u"L", u"M",
    u"N", u"O", u"P", u"Q", u"R", u"S", u"T", u"U", u"V", u"W", u"X", u"Y", u"Z"};
constexpr std::u16string_view kDigits[9] = {u"1", u"2", u"3", u"4", u"5",
                                            u"6", u"7", u"8", u"9"};
constexpr std::u16string_view kFunctionKeys[24] = {
    u"F1",  u"F2",  u"F3",  u"F4",  u"F5",  u"F6",  u"F7",  u"F8",  u"F9",  u"F10", u"F11", u"F12",
    u"F13", u"F14", u"F15", u"F16", u"F17", u"F18", u"F19", u"F20", u"F21", u"F22", u"F23", u"F24"};
constexpr std::u16string_view kKeypad[9] = {u"NUMPAD1", u"NUMPAD2", u"NUMPAD3",
                                            u"NUMPAD4", u"NUMPAD5", u"NUMPAD6",
                                            u"NUMPAD7", u"NUMPAD8", u"NUMPAD9"};
constexpr std::u16string_view kModifiers[8] = {u"LCONTROL", u"LSHIFT", u"LMENU", u"LWIN",
                                               u"RCONTROL", u"RSHIFT", u"RMENU", u"RWIN"};

struct NamedUsage {
    std::uint8_t usage;
    std::u16string_view name;
};

constexpr NamedUsage kNamed[] = {
    {39, u"0"},        {40, u"RETURN"},   {41, u"ESCAPE"},   {42, u"BACK"},
    {43, u"TAB"},      {44, u"SPACE"},    {45, u"-"},        {46, u"+"},
    {47, u"[{"},       {48, u"]}"},       {49, u"\\|"},      {51, u";:"},
    {52, u" ' "},      {53, u"`~"},       {54, u","},        {55, u"."},
    {56, u"/?"},       {57, u"CAPITAL"},  {70, u"SNAPSHOT"}, {71, u"SCROLL"},
    {72, u"PAUSE"},    {73, u"INSERT"},   {74, u"HOME"},     {75, u"PRIOR"},
    {76, u"DELETE"},   {77, u"END"},      {78, u"NEXT"},     {79, u"RIGHT"},
    {80, u"LEFT"},     {81, u"DOWN"},     {82, u"UP"},       {83, u"NUMLOCK"},
    {84, u"DIVIDE"},   {85, u"MULTIPLY"}, {86, u"SUBTRACT"}, {87, u"ADD"},
    {98, u"NUMPAD0"},  {99, u"DECIMAL"},  {101, u"APPS"},    {116, u"EXECUTE"},
    {117, u"HELP"},    {118, u"MENU"},    {119, u"SELECT"},  {156, u"CLEAR"},
    {159, u"SEPARATOR"},
};

}  // namespace

std::uint8_t KeysetVirtualKeyToUsage(std::uint8_t virtualKey) {
    // A uint8_t index can never leave the 256-entry array.
    return kUsages.usage[virtualKey];
}

std::u16string_view KeysetKeyName(std::uint8_t usage) {
    if (usage >= 4 && usage <= 29) return kLetters[usage - 4];
    if (usage >= 30 && usage <= 38) return kDigits[usage - 30];
    if (usage >= 58 && usage <= 69) return kFunctionKeys[usage - 58];
    // The second F-key block starts at index 12, so usage 104 gives "F13".
    if (usage >= 104 && usage <= 115) return kFunctionKeys[12 + (usage - 104)];
    if (usage >= 89 && usage <= 97) return kKeypad[usage - 89];
    // Modifiers use a list indexed from 224 instead of table entries.
    if (usage >= 224 && usage <= 231) return kModifiers[usage - 224];
    for (const NamedUsage& n : kNamed) {
        if (n.usage == usage) return n.name;
    }
    // Reached for usages in no range and not in kNamed, for example 0 or 50.
    return kNotAvailable;
}

}  // namespace gm
