/*
 * Encodes the UTF-8 fixture into each supported text encoding and loads it through
 * ReadStartupConfiguration. It checks that Chinese product and profile names and numeric fields
 * come through. After all four profiles are written back, the file must decode to the same
 * encoding without loss and still hold the names and the new value. WriteProfile therefore keeps a
 * file's encoding instead of converting it.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include "config/profiles.h"
#include "config_fixture.h"
#include "platform/text.h"
#include "platform/text_codec.h"

namespace gm {
namespace {

using test::AppFolder;

class ConfigEncodingTest : public ::testing::TestWithParam<TextEncoding> {};

// The same configuration, with Chinese product and profile names, stored in each encoding
// a file may come in, reads alike and keeps its encoding when the profiles are saved.
TEST_P(ConfigEncodingTest, ReadsChineseNamesAndKeepsTheEncodingOnWrite) {
    std::string utf8;
    ASSERT_TRUE(readFileBytes(AppFolder::fixturePath("config.ini"), utf8));
    // encodeText returns an optional, and every encoding listed must be able to hold the fixture's
    // text.
    const auto bytes = encodeText(fromUtf8(utf8), GetParam());
    ASSERT_TRUE(bytes.has_value());

    AppFolder app;
    app.writeConfig(*bytes);
    ProductDefinition product;
    ConfigRecord record;
    const StartupConfiguration startup =
        ReadStartupConfiguration(product, record, app.configFolder());
    EXPECT_EQ(product.productNameCn, u"凌风游戏鼠标");
    EXPECT_EQ(product.productNameEn, u"Gale Gaming Mouse");
    EXPECT_EQ(startup.profileNames, (ProfileNames{u"办公", u"游戏", u"射击", u"设计"}));
    EXPECT_EQ(record.buttonCode[0][7], 257);
    EXPECT_EQ(record.fireTime, 120);

    // The new value proves the write really happened, not just that the old text was left alone.
    record.fireTime = 75;
    for (int p = 0; p < kProfileCount; ++p) {
        ASSERT_EQ(WriteProfile(record, app.configFile(), p), ini::Status::Ok);
    }
    std::string written;
    ASSERT_TRUE(readFileBytes(app.configFile(), written));
    const DecodedText decoded = decodeText(written);
    // decodeText detects the encoding from the bytes, and the detected encoding must match the one
    // written.
    EXPECT_EQ(decoded.encoding, GetParam());
    EXPECT_TRUE(decoded.lossless);
    EXPECT_NE(decoded.text.find(u"ConfigName3=射击"), std::u16string::npos);
    EXPECT_NE(decoded.text.find(u"FIRE_TIME=75"), std::u16string::npos);
    // The names are read again from the written file, not only searched for in its text.
    EXPECT_EQ(LoadProfileNames(app.configFile(), 0)[3], u"设计");
}

INSTANTIATE_TEST_SUITE_P(Encodings, ConfigEncodingTest,
                         ::testing::Values(TextEncoding::Utf8, TextEncoding::Utf8Bom,
                                           TextEncoding::Utf16Le, TextEncoding::Utf16Be,
                                           TextEncoding::Gb18030));

}  // namespace
}  // namespace gm
