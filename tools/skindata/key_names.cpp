/*
 * Maps readable key names to one-byte usage codes. keyUsageByName tries three routes in order: a
 * single letter or digit is computed arithmetically, "F1".."F24" goes through functionKey, and
 * anything else is looked up in kNamedKeys. The lookup ignores ASCII case everywhere.
 */
#include "skindata/key_names.h"


namespace gm::skindata {

namespace {

// One table row; several names may share a usage, so "Ctrl" and "LCtrl" both give 0xE0.
struct NamedKey {
    std::string_view name;
    std::uint8_t usage;
};

// Scanned front to back with a case-insensitive match, so the first row whose name matches wins.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", 0x28},        {"Esc", 0x29},          {"Backspace", 0x2A},
    {"Tab", 0x2B},          {"Space", 0x2C},        {"Minus", 0x2D},
    {"Equal", 0x2E},        {"LeftBracket", 0x2F},  {"RightBracket", 0x30},
    {"Backslash", 0x31},    {"Semicolon", 0x33},    {"Quote", 0x34},
    {"Grave", 0x35},        {"Comma", 0x36},        {"Period", 0x37},
    {"Slash", 0x38},        {"CapsLock", 0x39},     {"PrintScreen", 0x46},
    {"ScrollLock", 0x47},   {"Pause", 0x48},        {"Insert", 0x49},
    {"Home", 0x4A},         {"PageUp", 0x4B},       {"Delete", 0x4C},
    {"End", 0x4D},          {"PageDown", 0x4E},     {"Right", 0x4F},
    {"Left", 0x50},         {"Down", 0x51},         {"Up", 0x52},
    {"NumLock", 0x53},      {"KPSlash", 0x54},      {"KPStar", 0x55},
    {"KPMinus", 0x56},      {"KPPlus", 0x57},       {"KP1", 0x59},
    {"KP2", 0x5A},          {"KP3", 0x5B},          {"KP4", 0x5C},
    {"KP5", 0x5D},          {"KP6", 0x5E},          {"KP7", 0x5F},
    {"KP8", 0x60},          {"KP9", 0x61},          {"KP0", 0x62},
    {"KPDot", 0x63},        {"Menu", 0x65},         {"LCtrl", 0xE0},
    {"LShift", 0xE1},       {"LAlt", 0xE2},         {"LWin", 0xE3},
    {"RCtrl", 0xE4},        {"RShift", 0xE5},       {"RAlt", 0xE6},
    {"RWin", 0xE7},         {"Ctrl", 0xE0},         {"Shift", 0xE1},
    {"Alt", 0xE2},          {"Win", 0xE3},          {"MouseLeft", 0xF1},
    {"MouseMiddle", 0xF2},  {"MouseRight", 0xF3},
};

// Folds only ASCII 'A'..'Z'; every other byte, including UTF-8 bytes, is returned unchanged.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// "F1".."F24": F1-F12 are usages 0x3A-0x45, F13-F24 0x68-0x73.
std::optional<std::uint8_t> functionKey(std::string_view name) {
    // Only two or three characters can form "F1".."F24", so "F100" or "Fx" fails here.
    if (name.size() < 2 || name.size() > 3 || lower(name[0]) != 'f') {
        return std::nullopt;
    }
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
    }
    // Rejects a leading zero such as "F05" and the out-of-range "F0" and "F25"; e.g. "f11" gives
    // 0x3A+10 = 0x44 and "F13" gives 0x68.
    if (name[1] == '0' || n < 1 || n > 24) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(n <= 12 ? 0x3A + n - 1 : 0x68 + n - 13);
}

}  // namespace

std::optional<std::uint8_t> keyUsageByName(std::string_view name) {
    // One-character names never reach the table: "7" gives 0x1E+6 = 0x24 and "0" gives 0x27, while
    // "-" fails even though "Minus" exists.
    if (name.size() == 1) {
        const char c = lower(name[0]);
        if (c >= 'a' && c <= 'z') {
            return static_cast<std::uint8_t>(0x04 + (c - 'a'));
        }
        if (c >= '1' && c <= '9') {
            return static_cast<std::uint8_t>(0x1E + (c - '1'));
        }
        if (c == '0') {
            return std::uint8_t{0x27};
        }
        return std::nullopt;
    }
    if (auto f = functionKey(name)) {
        return f;
    }
    for (const NamedKey& key : kNamedKeys) {
        if (sameName(key.name, name)) {
            return key.usage;
        }
    }
    return std::nullopt;
}

}  // namespace gm::skindata
