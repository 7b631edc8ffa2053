#include "platform/text_catalog.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/ini.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// The number of places "{}" or "{N}" a text fills.
int placeholders(std::string_view text) {
    static const std::regex slot(R"(\{[1-9]?\})");
    const std::string s(text);
    return static_cast<int>(std::distance(std::sregex_iterator(s.begin(), s.end(), slot), std::sregex_iterator()));
}

TEST(TextCatalog, FillsTheTextOfTheLanguage) {
    const struct {
        std::int32_t language;
        std::string_view english;
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {1, "LEVEL must be 1 to 6, not {}", {"9"}, "LEVEL must be 1 to 6, not 9"},
        {0, "LEVEL must be 1 to 6, not {}", {"9"}, "LEVEL 必须是 1 到 6，不能是 9"},
        // Every value but 1 reads as Chinese, as the interface language does.
        {7, "unknown command {}", {"x"}, "未知命令 x"},
        {0, "{}: cannot be copied from {}", {"a", "b"}, "a：无法从 b 复制"},
        // A text the catalogue lacks stays English in Chinese too.
        {0, "not in the catalogue {} {}", {"a", "b"}, "not in the catalogue a b"},
        // Missing arguments leave their places empty, extra ones are dropped, other
        // braces and an argument's own "{}" stay as they are.
        {1, "{} and {}", {"a"}, "a and "},
        {1, "{}", {"a", "b"}, "a"},
        {1, "{x} {0} {", {}, "{x} {0} {"},
        {1, "{}: {}", {"{}", "b"}, "{}: b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textIn(c.language, c.english, c.args), c.expected) << c.english;
    }
    // A Chinese text may take the arguments in its own order.
    EXPECT_EQ(textIn(0, "the {} must be 1 to 10, not {}", {"指针速度", "11"}), "指针速度必须是 1 到 10，不能是 11");
}

TEST(TextCatalog, TheProcessLanguageAndItsSource) {
    setTextLanguage(0);
    EXPECT_EQ(say("unknown option {}", "-x"), "未知选项 -x");
    EXPECT_EQ(say("LEN must be a number from 1 to {} (the memory ends at 0xffff)", 16), "LEN 必须是 1 到 16 之间的数字（内存止于 0xffff）");
    std::int32_t windowLanguage = 1;
    setTextLanguageSource([&windowLanguage] { return windowLanguage; });
    EXPECT_EQ(say("unknown option {}", fs::path("-x")), "unknown option -x");
    windowLanguage = 0;
    EXPECT_EQ(say("unknown option {}", "-x"), "未知选项 -x");
    setTextLanguageSource({});
    setTextLanguage(1);
    EXPECT_EQ(say("unknown option {}", std::string("-x")), "unknown option -x");
}

// Every text the sources give say() has its Chinese, filling as many places; so have the
// reasons that reach say() as values.
TEST(TextCatalog, EveryTextSaidHasItsChinese) {
    static const std::regex call(R"re(\bsay\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re");
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    std::set<std::string> said;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(GMOUSE_SOURCE_DIR) / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (auto m = std::sregex_iterator(source.begin(), source.end(), call); m != std::sregex_iterator(); ++m) {
            const std::string literals = (*m)[1].str();
            std::string joined;
            for (auto l = std::sregex_iterator(literals.begin(), literals.end(), literal); l != std::sregex_iterator(); ++l) {
                joined += (*l)[1].str();
            }
            // The sources hold the texts escaped as C++ writes them.
            joined = std::regex_replace(joined, std::regex(R"(\\")"), "\"");
            said.insert(joined);
        }
    }
    ASSERT_FALSE(said.empty());
    for (const ini::Status s : {ini::Status::ControlCharacter, ini::Status::Undecodable, ini::Status::WriteFailed,
                                ini::Status::Unreadable}) {
        said.insert(ini::statusText(s));
    }
    for (const std::string& english : said) {
        const std::string_view chinese = chineseText(english);
        EXPECT_FALSE(chinese.empty()) << "no Chinese for \"" << english << "\"";
        if (!chinese.empty()) {
            EXPECT_EQ(placeholders(chinese), placeholders(english)) << english;
        }
    }
    // And the catalogue holds each text once.
    const std::vector<std::string_view> texts = catalogueTexts();
    EXPECT_EQ(std::set<std::string_view>(texts.begin(), texts.end()).size(), texts.size());
}

}  // namespace
}  // namespace gm
