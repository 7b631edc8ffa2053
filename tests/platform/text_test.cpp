/*
 * Checks the UTF-16 text helpers: C-style integer parsing, integer formatting, UTF-8 conversion in
 * both directions, and the codec that detects a byte buffer's encoding from a byte order mark or
 * its content.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include "platform/text_codec.h"

namespace gm {
namespace {

// Leading whitespace and one sign are accepted, and parsing stops at the first non-digit. Values
// out of range saturate: "2147483648" gives 2147483647, and "-99999999999" gives the lowest int32.
TEST(Wtoi, ConvertsLikeTheCRuntime) {
    const struct {
        const char16_t* text;
        std::int32_t expected;
    } cases[] = {
        {u"", 0},          {u"abc", 0},        {u"42", 42},          {u"  42", 42},
        {u"\t\n 7", 7},    {u"-13", -13},      {u"+5", 5},           {u"- 5", 0},
        {u"12abc", 12},    {u"3.9", 3},        {u"007", 7},          {u"--1", 0},
        {u"2147483647", 2147483647},           {u"2147483648", 2147483647},
        {u"-2147483648", -2147483647 - 1},     {u"-99999999999", -2147483647 - 1},
        {u"99999999999999999999", 2147483647}, {u"１２", 0},  // full-width digits are no digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wtoi(c.text), c.expected) << toUtf8(c.text);
    }
}

TEST(Text, FormatsAndConvertsRoundTrip) {
    EXPECT_EQ(formatInt(-12), u"-12");
    EXPECT_EQ(formatInt(0), u"0");
    const std::u16string mixed = u"鼠标 A😀";
    EXPECT_EQ(fromUtf8(toUtf8(mixed)), mixed);
    EXPECT_EQ(toUtf8(u"鼠"), "\xE9\xBC\xA0");
    // The invalid byte becomes U+FFFD while the bytes around it survive; C0 80 is an overlong
    // encoding and is rejected.
    EXPECT_EQ(fromUtf8("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_FALSE(isValidUtf8("\xC0\x80"));  // overlong
    EXPECT_TRUE(equalsIgnoreAsciiCase(u"/dev/HIDRAW1", u"/dev/hidraw1"));
    const std::uint8_t report[] = {0x07, 0x18, 0xA0, 0x00};
    EXPECT_EQ(hexBytes(report, 4), "07 18 a0 00");
    EXPECT_EQ(hexBytes(report, 0), "");
    EXPECT_TRUE(hasControlCharacter(u"a\nb"));
    EXPECT_FALSE(hasControlCharacter(u"鼠标"));
}

TEST(TextCodec, DetectsEncodings) {
    EXPECT_EQ(decodeText("abc").encoding, TextEncoding::Utf8);
    EXPECT_EQ(decodeText("\xEF\xBB\xBF" "abc").encoding, TextEncoding::Utf8Bom);
    // The explicit length keeps the embedded NUL, which a view built from the bare pointer would
    // stop at.
    EXPECT_EQ(decodeText(std::string_view("\xFF\xFE" "a\0", 4)).encoding, TextEncoding::Utf16Le);
    const auto gb = decodeText("\xCA\xF3\xB1\xEA");
    EXPECT_EQ(gb.encoding, TextEncoding::Gb18030);
    EXPECT_EQ(gb.text, u"鼠标");
    EXPECT_TRUE(gb.lossless);
    EXPECT_EQ(*encodeText(u"鼠标", TextEncoding::Gb18030), "\xCA\xF3\xB1\xEA");
    // An odd byte count after the UTF-16 mark leaves half a code unit, so decoding is not
    // lossless.
    EXPECT_FALSE(decodeText(std::string("\xFF\xFE" "a", 3)).lossless);
}

}  // namespace
}  // namespace gm
