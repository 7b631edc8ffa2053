#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The plain texts the program prints outside its message boxes (gmousectl's own lines,
// the reasons of folder and file failures) in the interface language. A text is written
// in English in the code and is its own key: say("LEVEL must be 1 to 6, not {}", word)
// gives the Chinese text of the catalogue when the interface is Chinese. "{}" in the
// English text take the arguments in order; the Chinese text may name them "{1}".."{9}"
// where its word order differs. A text the catalogue does not hold stays English.
namespace gm {

// The language of say() for the whole process: 1 English, every other value Chinese (as
// the interface language reads). English until a program sets it.
void setTextLanguage(std::int32_t uiLanguage);
// A window follows its language switch: while a source is set, it gives the language.
void setTextLanguageSource(std::function<std::int32_t()> source);
std::int32_t textLanguage();

// The English text with its arguments, in that language.
std::string textIn(std::int32_t uiLanguage, std::string_view english, const std::vector<std::string>& args);
// The catalogue's Chinese text of an English one; empty when it holds none.
std::string_view chineseText(std::string_view english);
// Every English text of the catalogue, for the checks that each has its Chinese.
std::vector<std::string_view> catalogueTexts();

inline std::string sayArgument(const std::string& s) { return s; }
inline std::string sayArgument(std::string_view s) { return std::string(s); }
inline std::string sayArgument(const char* s) { return s; }
inline std::string sayArgument(const std::filesystem::path& p) { return p.string(); }
template <std::integral N>
std::string sayArgument(N n) {
    return std::to_string(n);
}

template <typename... Args>
std::string say(std::string_view english, const Args&... args) {
    return textIn(textLanguage(), english, {sayArgument(args)...});
}

}  // namespace gm
