/*
 * Builds the key dialog's display names for HID keyboard usages. lookUp first derives names
 * arithmetically for the letter, digit, F-key and keypad ranges, then searches a fixed table for
 * the rest, and returns an empty text for anything else. The two public functions differ only in
 * what they do with that empty result: one turns it into a yes/no, the other into the fixed
 * unavailable text.
 */
#include "dialogs/keyset_key_name.h"

#include <string_view>

namespace gm {

namespace {

struct NamedUsage {
    std::uint8_t usage;
    std::u16string_view name;
};

// Usages whose name is not derived from a range.
constexpr NamedUsage kNames[] = {
    {39, u"0"},         {40, u"RETURN"},    {41, u"ESCAPE"},    {42, u"BACK"},
    {43, u"TAB"},       {44, u"SPACE"},     {45, u"-"},         {46, u"+"},
    {47, u"[{"},        {48, u"]}"},        {49, u"\\|"},       {51, u";:"},
    {52, u" ' "},       {53, u"`~"},        {54, u","},         {55, u"."},
    {56, u"/?"},        {57, u"CAPITAL"},   {70, u"SNAPSHOT"},  {71, u"SCROLL"},
    {72, u"PAUSE"},     {73, u"INSERT"},    {74, u"HOME"},      {75, u"PRIOR"},
    {76, u"DELETE"},    {77, u"END"},       {78, u"NEXT"},      {79, u"RIGHT"},
    {80, u"LEFT"},      {81, u"DOWN"},      {82, u"UP"},        {83, u"NUMLOCK"},
    {84, u"DIVIDE"},    {85, u"MULTIPLY"},  {86, u"SUBTRACT"},  {87, u"ADD"},
    {98, u"NUMPAD0"},   {99, u"DECIMAL"},   {101, u"APPS"},     {116, u"EXECUTE"},
    {117, u"HELP"},     {118, u"MENU"},     {119, u"SELECT"},   {156, u"CLEAR"},
    {159, u"SEPARATOR"}, {224, u"LCONTROL"}, {225, u"LSHIFT"},   {226, u"LMENU"},
    {227, u"LWIN"},     {228, u"RCONTROL"}, {229, u"RSHIFT"},   {230, u"RMENU"},
    {231, u"RWIN"},
};

// Writes one or two decimal digits after the prefix, so it covers numbers 0-99; the ranges below
// use 1-24. Example: 12 appends '1' then '2'.
std::u16string numbered(std::u16string_view prefix, int number) {
    std::u16string text(prefix);
    if (number >= 10) {
        text.push_back(static_cast<char16_t>(u'0' + number / 10));
    }
    text.push_back(static_cast<char16_t>(u'0' + number % 10));
    return text;
}

// The name, or an empty text.
std::u16string lookUp(std::uint8_t usage) {
    if (usage >= 4 && usage <= 29) {
        // Usage 4 gives char 65 'A', up to usage 29 giving 'Z'.
        return std::u16string(1, static_cast<char16_t>(usage + 61));
    }
    if (usage >= 30 && usage <= 38) {
        // Usage 30 gives '1' and usage 38 gives '9'; '0' (usage 39) comes from the table.
        return std::u16string(1, static_cast<char16_t>(u'0' + usage - 29));
    }
    if (usage >= 58 && usage <= 69) {
        // Usage 58 gives F1 and usage 69 gives F12.
        return numbered(u"F", usage - 57);
    }
    if (usage >= 89 && usage <= 97) {
        return numbered(u"NUMPAD", usage - 88);
    }
    if (usage >= 104 && usage <= 115) {
        // The second F-key block continues the numbering: usage 104 gives 104 - 91 = 13, that is
        // F13, and usage 115 gives F24.
        return numbered(u"F", usage - 91);
    }
    // Linear search; a usage that is in no range and not in the table, such as 0 or 50, falls
    // through to the empty result.
    for (const NamedUsage& named : kNames) {
        if (named.usage == usage) {
            return std::u16string(named.name);
        }
    }
    return {};
}

}  // namespace

bool hasKeysetKeyName(std::uint8_t usage) {
    return !lookUp(usage).empty();
}

std::u16string KeysetKeyName(std::uint8_t usage) {
    std::u16string name = lookUp(usage);
    // Every table entry is non-empty, so an empty result always means there is no name.
    return name.empty() ? std::u16string(kUnnamedKeyText) : name;
}

}  // namespace gm
