/*
 * Decides whether a configuration file can be used, returning a message about its first problem or
 * nothing. configurationProblem first checks that the file's state is Ok. A Checker then walks the
 * Init, product, profile and ShareData sections in a fixed order. The first failure is kept and
 * every later check returns at once, so the message names the earliest fault in that order.
 * configurationProblemInBytes writes given bytes to a temporary file, runs the same check, and
 * puts the shown name in place of the temporary path.
 */
#include "config/config_check.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "config/product_definition.h"
#include "platform/file_messages.h"
#include "platform/file_ops.h"
#include "config/config_file.h"
#include "platform/ini.h"
#include "platform/text.h"

namespace gm {

namespace fs = std::filesystem;

namespace {

// What a shown value is cut to in a message.
constexpr std::size_t kShownValueChars = 24;

// Builds a key or section name from a prefix, a number and an optional suffix, e.g. (u"DPI", 2,
// u"_R") gives DPI2_R.
std::u16string numbered(std::u16string_view prefix, long long number, std::u16string_view suffix = {}) {
    std::u16string k(prefix);
    k += formatInt(number);
    k += suffix;
    return k;
}

// Both ends are allowed.
struct Range {
    long long low;
    long long high;
};

// One file under check: the sections and keys it holds, looked up without regard to
// ASCII case as the reader does.
class Checker {
public:
    // Section names are read and lowercased once here, so section() is a set lookup.
    Checker(const fs::path& file, int uiLanguage) : m_file(file), m_language(uiLanguage) {
        for (const auto& name : ini::sectionNames(file)) {
            m_sections.insert(asciiLower(name));
        }
    }

    bool failed() const { return m_problem.has_value(); }
    std::optional<std::u16string> problem() const { return m_problem; }

    // The section must be there.
    bool section(std::u16string_view name) {
        // Returning false also ends callers' loops, as in checkProfiles.
        if (failed()) return false;
        if (m_sections.count(asciiLower(name)) == 0) {
            fail({u"section [" + std::u16string(name) + u"] is missing",
                  u"缺少 [" + std::u16string(name) + u"] 节"});
            return false;
        }
        return true;
    }

    // A section's key names are read on its first lookup and cached under the lowercased section
    // name. Unlike the other checks, this runs even after a failure.
    bool hasKey(std::u16string_view section, std::u16string_view key) {
        const std::u16string lower = asciiLower(section);
        auto it = m_keys.find(lower);
        if (it == m_keys.end()) {
            std::unordered_set<std::u16string> keys;
            for (const auto& k : ini::keyNames(m_file, section)) {
                keys.insert(asciiLower(k));
            }
            it = m_keys.emplace(lower, std::move(keys)).first;
        }
        return it->second.count(asciiLower(key)) != 0;
    }

    // The key must be there and hold a decimal number (as read with its limit) within
    // the range. Returns the number.
    std::optional<long long> number(std::u16string_view section, std::u16string_view key,
                                    std::size_t limit, Range range) {
        if (failed()) return std::nullopt;
        if (!hasKey(section, key)) {
            fail({u"key " + std::u16string(key) + u" of [" + std::u16string(section) + u"] is missing",
                  u"[" + std::u16string(section) + u"] 中缺少键 " + std::u16string(key)});
            return std::nullopt;
        }
        return value(section, key, limit, range);
    }

    // A key that may be missing (its default then holds); when there, it must be in range.
    void optionalNumber(std::u16string_view section, std::u16string_view key, std::size_t limit,
                        Range range) {
        // Only the range matters here; a bad value is recorded through fail and the result
        // dropped.
        if (!failed() && hasKey(section, key)) {
            value(section, key, limit, range);
        }
    }

    // Keeps only the first problem. The English and Chinese texts go to cannotReadMessage together
    // with the file and the language.
    void fail(LocalText what) {
        if (!failed()) {
            m_problem = cannotReadMessage(m_file, what, m_language);
        }
    }

private:
    std::optional<long long> value(std::u16string_view section, std::u16string_view key,
                                   std::size_t limit, Range range) {
        // Empty text, as when the key holds nothing, fails parse below.
        const std::u16string text = ini::readString(m_file, section, key, u"", limit + 1);
        const std::optional<long long> n = parse(text);
        // An unparsable text and an out-of-range number give the same message, e.g. DPI_SPEED=12
        // yields "[ShareData] DPI_SPEED holds 12, allowed 0..10". Text over 24 characters is cut
        // and ends in an ellipsis, and an empty value is shown as "".
        if (!n || *n < range.low || *n > range.high) {
            std::u16string shown = text.substr(0, kShownValueChars);
            if (shown.size() < text.size()) shown += u"…";
            if (shown.empty()) shown = u"\"\"";
            const std::u16string allowed = formatInt(range.low) + u".." + formatInt(range.high);
            const std::u16string where = u"[" + std::u16string(section) + u"] " + std::u16string(key);
            fail({where + u" holds " + shown + u", allowed " + allowed,
                  where + u" 的值为 " + shown + u"，允许 " + allowed});
            return std::nullopt;
        }
        return n;
    }

    // An optional sign and decimal digits, nothing else (the reader trims blanks).
    static std::optional<long long> parse(std::u16string_view text) {
        std::size_t at = 0;
        bool negative = false;
        if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
            negative = text[at] == u'-';
            ++at;
        }
        // Empty text or a sign alone is rejected. At most 15 digits are taken, so n * 10 + digit
        // stays far inside long long; e.g. "+007" gives 7.
        if (at >= text.size() || text.size() - at > 15) {
            return std::nullopt;
        }
        long long n = 0;
        for (; at < text.size(); ++at) {
            if (text[at] < u'0' || text[at] > u'9') return std::nullopt;
            n = n * 10 + (text[at] - u'0');
        }
        return negative ? -n : n;
    }

    fs::path m_file;
    int m_language;
    std::unordered_set<std::u16string> m_sections;
    std::unordered_map<std::u16string, std::unordered_set<std::u16string>> m_keys;
    std::optional<std::u16string> m_problem;
};

constexpr std::u16string_view kShareData = u"ShareData";
constexpr std::u16string_view kChannelSuffix[3] = {u"_R", u"_G", u"_B"};
constexpr Range kColourLevel{0, 15};
constexpr Range kFlag{0, 1};
// A button code as the reader takes it (four characters): the download translates
// codes 0 .. 9999 and clears macro references that name nothing.
constexpr Range kButtonCode{0, 9999};
// Any number of its read limit counts as "on" or "off".
constexpr Range kAnyFlag{-999999999, 999999999};

// The KeyNum read here becomes the slot count for the profile checks. When KEYNUM is missing or
// bad the count is 0, and no K_MAP key is checked. KEYMAP keys are numbered from 1 (K1_MAP ..
// Kn_MAP), while profile keys start at K0.
int checkProduct(Checker& c) {
    // The names only label the window: the keys may be missing, the section may not.
    c.section(u"PRODUCTNAME");
    int keyCount = 0;
    if (c.section(u"KEYNUM")) {
        keyCount = static_cast<int>(
            c.number(u"KEYNUM", u"KeyNum", kKeyTableChars, {kMinKeyCount, kMaxKeyCount}).value_or(0));
    }
    if (c.section(u"KEYMAP")) {
        for (int n = 1; n <= keyCount; ++n) {
            c.number(u"KEYMAP", numbered(u"K", n, u"_MAP"), kKeyTableChars, {1, kMaxMappedDeviceButton});
        }
    }
    // Held and shown nowhere: the keys may be missing, the section may not.
    c.section(u"KEY_UIFC");
    return keyCount;
}

// Checks Config0 onward; a missing section ends the loop, since its failure is already recorded.
// Each slot s needs K<s>, LEFT_MAC<s>, LED_REACT_EN<s> and LED_REACT_TYPE<s>, e.g. 8 slots need K0
// .. K7.
void checkProfiles(Checker& c, int slotCount) {
    for (int p = 0; p < kProfileCount; ++p) {
        const std::u16string section = numbered(u"Config", p);
        if (!c.section(section)) {
            return;
        }
        for (int s = 0; s < slotCount; ++s) {
            c.number(section, numbered(u"K", s), kValueChars, kButtonCode);
            c.number(section, numbered(u"LEFT_MAC", s), kValueChars, kFlag);
            c.number(section, numbered(u"LED_REACT_EN", s), kValueChars, kFlag);
            c.number(section, numbered(u"LED_REACT_TYPE", s), kValueChars, {0, 3});
        }
        c.number(section, u"WHEEL_STATUS", kValueChars, kFlag);
    }
}

void checkShareData(Checker& c) {
    if (!c.section(kShareData)) {
        return;
    }
    c.number(kShareData, u"DPI_LEVEL", kValueChars, {0, kDpiLevelCount - 1});
    bool anyLevelOn = false;
    for (int l = 0; l < kDpiLevelCount; ++l) {
        c.number(kShareData, numbered(u"DPI_SET", l), kColourChars, {0, 16});
        // Any number is accepted and non-zero means on. A failed read gives 0 here, but it also
        // marks the check failed, so the test below is skipped.
        if (c.number(kShareData, numbered(u"DPI_SET_EN", l), kColourChars, kAnyFlag).value_or(0) != 0) {
            anyLevelOn = true;
        }
        for (const auto suffix : kChannelSuffix) {
            c.number(kShareData, numbered(u"DPI", l, suffix), kColourChars, kColourLevel);
        }
    }
    // Reached only when every read succeeded: at least one DPI level must be on.
    if (!c.failed() && !anyLevelOn) {
        c.fail({u"no DPI level is on (DPI_SET_EN0 .. DPI_SET_EN5 all hold 0)",
                u"没有开启任何 DPI 档位（DPI_SET_EN0 .. DPI_SET_EN5 均为 0）"});
    }
    c.number(kShareData, u"LED_TYPE", kValueChars, {0, kLedModeCount - 1});
    for (int m = 0; m < kLedModeCount; ++m) {
        // Per-mode switches may be missing; present ones may hold any number.
        c.optionalNumber(kShareData, numbered(u"LED_TYPE_SW_EN", m), kValueChars, kAnyFlag);
    }
    c.number(kShareData, u"LED_CYCTIME", kValueChars, {0, 5});
    c.number(kShareData, u"LED_USER_COLER_EN", kValueChars, kFlag);
    c.optionalNumber(kShareData, u"LED_FEATURE_SCOLOR", kValueChars, kAnyFlag);
    c.number(kShareData, u"LED_FEATURE_DIREC", kValueChars, {0, 3});
    c.number(kShareData, u"LED_FEATURE_SYMMETRY", kValueChars, kFlag);
    c.number(kShareData, u"LED_BRIGHT", kValueChars, {0, 6});
    for (int col = 0; col < kUserColorCount; ++col) {
        for (const auto suffix : kChannelSuffix) {
            c.number(kShareData, numbered(u"LED_USER", col, suffix), kColourChars, kColourLevel);
        }
    }
    c.number(kShareData, u"CYC_7COL_EN", kValueChars, {0, 127});
    // 0 is taken by the download's tables as the slowest step.
    c.number(kShareData, u"DPI_SPEED", kValueChars, {0, 10});
    c.number(kShareData, u"WHEEL_SPEED", kValueChars, {0, 10});
    c.number(kShareData, u"USB_SPEED", kValueChars, {0, 3});
    c.number(kShareData, u"FIRE_TIME", kValueChars, {0, 300});
}

}  // namespace

std::optional<std::u16string> configurationProblem(const fs::path& file, ConfigFileKind kind,
                                                   int uiLanguage, int slotCount) {
    const ini::FileState state = ini::fileState(file);
    // A file whose state is not Ok is reported with fileStateReason of that state, and no section
    // is checked.
    if (state != ini::FileState::Ok) {
        return cannotReadMessage(file, fileStateReason(state), uiLanguage);
    }
    Checker c(file, uiLanguage);
    // Only a Configuration file has Init and the product sections. For it the slot count comes
    // from KEYNUM and replaces the argument; for other kinds the caller's count is used.
    if (kind == ConfigFileKind::Configuration) {
        if (c.section(u"Init")) {
            c.optionalNumber(u"Init", u"CurConfig", kValueChars, {0, kProfileCount - 1});
        }
        slotCount = checkProduct(c);
    }
    // A count outside 0..kSlotCount becomes kSlotCount, e.g. -1 checks every slot.
    if (slotCount < 0 || slotCount > kSlotCount) {
        slotCount = kSlotCount;
    }
    checkProfiles(c, slotCount);
    checkShareData(c);
    return c.problem();
}

std::optional<std::u16string> configurationProblemInBytes(std::string_view bytes,
                                                          const fs::path& shownName,
                                                          ConfigFileKind kind, int uiLanguage) {
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    if (ec) folder = "/tmp";
    // mkstemp replaces the X's with a unique suffix and creates the file, so two checks never
    // share a path. The folder falls back to /tmp when the temporary directory cannot be found.
    std::string pattern = (folder / "gmouse-check-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return cannotReadMessage(shownName, fileStateReason(ini::FileState::Unreadable), uiLanguage);
    }
    std::string_view rest = bytes;
    bool written = true;
    // write may take only part of the bytes, so the loop continues from where it stopped; a return
    // of 0 or less ends it as a failure.
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n <= 0) {
            written = false;
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
    const fs::path temp = pattern;
    std::optional<std::u16string> problem;
    if (!written) {
        problem = cannotReadMessage(shownName, fileStateReason(ini::FileState::Unreadable), uiLanguage);
    } else {
        problem = configurationProblem(temp, kind, uiLanguage);
        if (problem) {
            // The message names the file the bytes came from.
            const std::u16string tempName = fromPath(temp);
            // Only the first occurrence of the temporary path is replaced.
            const std::size_t at = problem->find(tempName);
            if (at != std::u16string::npos) {
                problem->replace(at, tempName.size(), fromPath(shownName));
            }
        }
    }
    // Whether or not a problem was found, the temporary path is passed to ini::forget and the file
    // is removed.
    ini::forget(temp);
    ::unlink(temp.c_str());
    return problem;
}

}  // namespace gm
