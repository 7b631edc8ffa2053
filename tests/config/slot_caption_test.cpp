/*
 * Tests the caption shown for a button slot, built from an assignment's code and flag, a language
 * and a set of name sources. The fixture supplies 48 function names, a group-macro callback and
 * three recoil names, and each parameterised case checks one rule against it and names itself on
 * failure.
 */
#include "config/slot_caption.h"

#include <gtest/gtest.h>

#include <vector>

namespace gm {
namespace {

struct CaptionCase {
    const char* name;
    ButtonAssignment assignment;
    std::int32_t language;
    std::u16string expected;
};

class SlotCaptionTest : public ::testing::TestWithParam<CaptionCase> {
protected:
    SlotCaptionTest() {
        // Names cycle F0 to F9 by index modulo 10, so entry 23 is F3; entries 1 and 47 get
        // distinct names of their own.
        for (int c = 0; c < 48; ++c) {
            m_functions.push_back(u"F" + std::u16string(1, static_cast<char16_t>(u'0' + c % 10)));
        }
        m_functions[1] = u"Left click";
        m_functions[47] = u"Last name";
        m_names.functionNames = m_functions;
        // Group 2 macro 2 gives gcmc; group 1 macro 19 returns a long name for the truncation
        // case.
        m_names.groupMacroName = [](int group, int macro) {
            if (group == 1 && macro == 19) {
                return std::u16string(u"A rather long macro name");
            }
            return u"g" + std::u16string(1, static_cast<char16_t>(u'a' + group)) + u"m" +
                   std::u16string(1, static_cast<char16_t>(u'a' + macro));
        };
        m_names.recoilCount = 3;
        m_names.recoilName = [](int index) {
            const char16_t* names[] = {u"AKM", u"M416", u"SCAR-L"};
            return std::u16string(names[index]);
        };
    }

    std::vector<std::u16string> m_functions;
    CaptionNames m_names;
};

TEST_P(SlotCaptionTest, FollowsTheRulesInOrder) {
    const CaptionCase& c = GetParam();
    EXPECT_EQ(slotCaption(c.assignment, c.language, m_names), c.expected) << c.name;
}

// Codes 0 to 47 pick function names, 50 up pick recoil names below recoilCount, and from 256 a
// code splits into group code/256 - 1 and macro code%256, so 256*3+2 is group 2 macro 2. The M or
// C group prefix follows the flag, not the language, and the whole caption is cut to 15 units, 4
// of prefix and 11 of name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotCaptionTest,
    ::testing::Values(
        CaptionCase{"function name", {1, 0}, 1, u"Left click"},
        CaptionCase{"code 0 has the list's entry 0", {0, 0}, 1, u"F0"},
        CaptionCase{"last function name", {47, 1}, 0, u"Last name"},
        CaptionCase{"48 has none", {48, 0}, 1, u""},
        CaptionCase{"49 has none", {49, 0}, 1, u""},
        CaptionCase{"negative", {-7, 0}, 1, u""},
        CaptionCase{"group macro by the macro row", {256, 0}, 1, u"【M】:gama"},
        CaptionCase{"group macro by the recoil row", {256 * 3 + 2, 1}, 0, u"【C】:gcmc"},
        CaptionCase{"any non-zero flag", {256, 5}, 0, u"【C】:gama"},
        CaptionCase{"group beyond the list", {256 * 13, 0}, 1, u"【M】:"},
        CaptionCase{"macro beyond the group", {256 + 20, 0}, 1, u"【M】:"},
        CaptionCase{"cut to 15 units", {256 * 2 + 19, 0}, 1, u"【M】:A rather lo"},
        CaptionCase{"recoil in English", {50, 1}, 1, u"[C] : AKM"},
        CaptionCase{"recoil in Chinese", {51, 0}, 0, u"【C】: M416"},
        CaptionCase{"recoil, language 2 is Chinese", {52, 1}, 2, u"【C】: SCAR-L"},
        CaptionCase{"recoil beyond the count", {53, 1}, 1, u""},
        CaptionCase{"last recoil code beyond the count", {255, 1}, 1, u""}));

// Without callbacks, group and recoil codes still get their prefixes but with empty names, and a
// function code past the list's end gives an empty caption.
TEST(SlotCaption, MissingNamesGiveEmptyNames) {
    const std::vector<std::u16string> shortList{u"Zero", u"One"};
    CaptionNames names;
    names.functionNames = shortList;
    EXPECT_EQ(slotCaption({1, 0}, 1, names), u"One");
    EXPECT_EQ(slotCaption({5, 0}, 1, names), u"");
    EXPECT_EQ(slotCaption({300, 0}, 1, names), u"【M】:");
    names.recoilCount = 1;
    EXPECT_EQ(slotCaption({50, 0}, 1, names), u"[C] : ");
}

}  // namespace
}  // namespace gm
