/*
 * Parses line-oriented macro description text into groups of Macro records. Parser::run splits the
 * text on '\n', trims each line and hands it to statement. There, "group", "macro" and "end" open
 * and close state, and every other keyword edits the open m_macro through appendEvent. finishMacro
 * applies the limits of the description kind and appends the macro to the last group. Each error
 * is collected with a "source:line:" prefix and parsing goes on. A macro that had any error is
 * marked invalid and dropped at its "end".
 */
#include "skindata/macro_description.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstdint>
#include <optional>

#include "macro/macro_event.h"
#include "macro/macro_groups.h"
#include "macro/macro_table.h"
#include "platform/text.h"
#include "skindata/key_names.h"

namespace gm::skindata {

namespace {

// Button codes 33-49 reach records 0-16; the reader of "constMacro.dat" sees the first
// 50 event slots of a line and none of its LED blocks.
constexpr std::size_t kMaxConstMacros = 17;
// Used only by finishMacro for ConstMacros descriptions; events past this count are rejected
// rather than truncated.
constexpr std::size_t kConstMacroVisibleEvents = 50;
// Matches the twenty button codes 50-69 that the header gives for recoil macros.
constexpr std::size_t kMaxRecoilMacros = 20;

// Strips spaces, tabs and CR at both ends; the CR matters because run splits only on '\n', so CRLF
// text would otherwise leave '\r' on every line. An all-blank line gives an empty view.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Splits on runs of spaces and tabs and never yields an empty word, so "  a\t b " gives {"a",
// "b"}.
std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(s.substr(start, i - start));
        }
    }
    return words;
}

// The whole word must be consumed and lie in [low, high]; "12x", " 5" and "+5" all fail, as does a
// value too large for long long. E.g. number<uint8_t>("300", 0, 255) gives nullopt.
template <typename T>
std::optional<T> number(std::string_view word, long long low, long long high) {
    long long v = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc{} || ptr != end || v < low || v > high) {
        return std::nullopt;
    }
    return static_cast<T>(v);
}

// Single use: run moves m_result out, and parseMacroDescription builds a fresh temporary for each
// call.
class Parser {
public:
    Parser(std::string_view sourceName, DescriptionKind kind, std::vector<std::string>& errors)
        : m_source(sourceName), m_kind(kind), m_errors(errors) {
        // Built-in and recoil descriptions have no "group" statement, so their one unnamed group
        // must exist before finishMacro calls groups.back(). Group descriptions start empty, so a
        // macro before the first group is reported there instead.
        if (m_kind != DescriptionKind::Groups) {
            m_result.groups.emplace_back();
        }
    }

    MacroDescription run(std::string_view text) {
        std::size_t pos = 0;
        while (pos <= text.size()) {
            const auto nl = text.find('\n', pos);
            const auto line = text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
            ++m_line;
            statement(trim(line));
            if (nl == std::string_view::npos) {
                break;
            }
            pos = nl + 1;
        }
        // An unclosed macro at the end of input is reported and never added to a group.
        if (m_open) {
            error("macro \"" + m_openName + "\" has no \"end\"");
        }
        return std::move(m_result);
    }

private:
    void error(const std::string& text) {
        m_errors.push_back(std::string(m_source) + ":" + std::to_string(m_line) + ": " + text);
    }

    // "#" only marks a comment as the first character after trimming. "group" and "macro" are
    // accepted even inside an open macro, so that they can report the missing "end". Any other
    // keyword outside a macro is an error, and arguments after "end" are ignored.
    void statement(std::string_view line) {
        if (line.empty() || line.front() == '#') {
            return;
        }
        const auto space = line.find_first_of(" \t");
        const std::string_view keyword = line.substr(0, space);
        // Trimmed but not split, so a name keeps its inner spaces: "macro Fast  fire" names the
        // macro "Fast  fire".
        const std::string_view rest = space == std::string_view::npos ? std::string_view{} : trim(line.substr(space));
        if (keyword == "group") {
            startGroup(rest);
        } else if (keyword == "macro") {
            startMacro(rest);
        } else if (!m_open) {
            error("\"" + std::string(keyword) + "\" outside a macro");
        } else if (keyword == "end") {
            finishMacro();
        } else {
            macroStatement(keyword, splitWords(rest));
        }
    }

    // Checks UTF-8 validity before converting, then emptiness and control characters after
    // converting; what only shapes the message.
    std::optional<std::u16string> name(std::string_view text, std::string_view what) {
        if (!isValidUtf8(text)) {
            error(std::string(what) + " name is not UTF-8");
            return std::nullopt;
        }
        std::u16string n = fromUtf8(text);
        if (n.empty()) {
            error(std::string(what) + " without a name");
            return std::nullopt;
        }
        if (hasControlCharacter(n)) {
            error(std::string(what) + " name holds a control character");
            return std::nullopt;
        }
        return n;
    }

    // An open macro is closed here without being added. Checks run in order: kind, name, usability
    // as a file name, exact duplicate, group count.
    void startGroup(std::string_view text) {
        if (m_open) {
            error("macro \"" + m_openName + "\" has no \"end\"");
            m_open = false;
        }
        if (m_kind != DescriptionKind::Groups) {
            error("groups belong to the macro folder descriptions");
            return;
        }
        auto n = name(text, "group");
        if (!n) {
            return;
        }
        if (!isUsableGroupName(*n)) {
            error("group name \"" + std::string(text) + "\" cannot be a file name");
            return;
        }
        for (const auto& g : m_result.groups) {
            if (g.name == *n) {
                error("group \"" + std::string(text) + "\" appears twice");
                return;
            }
        }
        if (m_result.groups.size() >= static_cast<std::size_t>(kMaxGroups)) {
            error("more than " + std::to_string(kMaxGroups) + " groups");
            return;
        }
        m_result.groups.push_back(DescribedGroup{std::move(*n), {}});
    }

    // Resets all per-macro state before the name is validated. A macro with a bad name is
    // therefore still parsed statement by statement, with its errors reported, and is then dropped
    // at "end".
    void startMacro(std::string_view text) {
        if (m_open) {
            error("macro \"" + m_openName + "\" has no \"end\"");
        }
        m_open = true;
        m_openName = std::string(text);
        m_macro = Macro{};
        m_macro.repeatCount = 1;
        // -1 means no LED run is open, so a "step" straight after "macro" is rejected.
        m_stepsOfLastLed = -1;
        m_valid = true;
        auto n = name(text, "macro");
        if (!n) {
            m_valid = false;
            return;
        }
        // Length is counted in UTF-16 units of the converted name, so a character outside the BMP
        // counts as two.
        if (n->size() > kMaxMacroNameLength) {
            error("macro name \"" + m_openName + "\" is longer than " +
                  std::to_string(kMaxMacroNameLength) + " UTF-16 units");
            m_valid = false;
            return;
        }
        setMacroName(m_macro, *n);
    }

    // m_open is cleared first, so even a rejected macro counts as closed.
    void finishMacro() {
        m_open = false;
        if (!m_valid) {
            return;
        }
        if (m_result.groups.empty()) {
            error("macro \"" + m_openName + "\" before the first group");
            return;
        }
        // The mode statement only stores 0-2, so a non-zero low pair of bits means mode 1 or 2.
        if ((m_macro.playMode & 3) != 0 && m_macro.repeatCount != 1) {
            error("playback modes 1 and 2 play once: \"repeat\" must be 1");
            return;
        }
        if (m_kind == DescriptionKind::ConstMacros) {
            if (m_macro.eventCount > kConstMacroVisibleEvents) {
                error("a built-in macro holds at most " + std::to_string(kConstMacroVisibleEvents) + " events");
                return;
            }
            if (m_macro.ledCount != 0) {
                error("a built-in macro cannot hold LED sequences");
                return;
            }
        }
        // In group descriptions the macro joins the most recently started group.
        auto& group = m_result.groups.back();
        const std::size_t limit = m_kind == DescriptionKind::ConstMacros    ? kMaxConstMacros
                                  : m_kind == DescriptionKind::RecoilMacros ? kMaxRecoilMacros
                                                                            : kMaxGroupMacros;
        if (group.macros.size() >= limit) {
            error("more than " + std::to_string(limit) + " macros");
            return;
        }
        // Duplicates are compared on the name field that setMacroName stored, only within this
        // group.
        for (const auto& other : group.macros) {
            if (other.name == m_macro.name) {
                error("macro \"" + m_openName + "\" appears twice");
                return;
            }
        }
        group.macros.push_back(m_macro);
    }

    // Reports its own error, so callers only need to mark the macro invalid.
    std::optional<std::uint16_t> delay(std::string_view word) {
        auto d = number<std::uint16_t>(word, 0, 65535);
        if (!d) {
            error("\"" + std::string(word) + "\" is no delay in milliseconds (0-65535)");
        }
        return d;
    }

    std::optional<std::uint8_t> key(std::string_view word) {
        auto k = keyUsageByName(word);
        if (!k) {
            error("unknown key \"" + std::string(word) + "\"");
        }
        return k;
    }

    // Every result other than Done or TooManyEvents is reported as a per-kind limit (moves, CPI or
    // LED); both failures invalidate the macro.
    void add(const MacroEvent& event) {
        switch (appendEvent(m_macro, event)) {
        case EventEditResult::Done:
            break;
        case EventEditResult::TooManyEvents:
            error("more than " + std::to_string(kMaxEvents) + " events");
            m_valid = false;
            break;
        default:
            error("too many events of this kind (moves: " + std::to_string(kMaxMoves) +
                  ", CPI and LED: " + std::to_string(kMaxSpecialEvents) + ")");
            m_valid = false;
            break;
        }
    }

    void keyEvent(std::uint8_t usage, std::uint8_t action, std::uint16_t ms) {
        add(MacroEvent{usage, action, 0, 0, ms});
    }

    // On a wrong argument count it reports the usage text and invalidates the macro; callers then
    // return at once.
    bool arity(const std::vector<std::string_view>& args, std::size_t n, std::string_view usage) {
        if (args.size() != n) {
            error("usage: " + std::string(usage));
            m_valid = false;
            return false;
        }
        return true;
    }

    // The flag left behind is the AND of the previous value and this statement's outcome, so once
    // any statement fails the macro stays invalid until the next "macro".
    void macroStatement(std::string_view keyword, const std::vector<std::string_view>& args) {
        const bool ok = m_valid;
        m_valid = true;
        macroStatementChecked(keyword, args);
        m_valid = ok && m_valid;
    }

    void macroStatementChecked(std::string_view keyword, const std::vector<std::string_view>& args) {
        // Every keyword except "step", unknown ones included, ends an LED step run; "led" reopens
        // it below.
        if (keyword != "step") {
            m_stepsOfLastLed = -1;
        }
        if (keyword == "mode") {
            if (!arity(args, 1, "mode <0|1|2>")) return;
            auto m = number<std::uint8_t>(args[0], 0, 2);
            if (!m) { error("mode is 0, 1 or 2"); m_valid = false; return; }
            m_macro.playMode = *m;
        } else if (keyword == "repeat") {
            if (!arity(args, 1, "repeat <1-65535>")) return;
            auto r = number<std::uint16_t>(args[0], 1, 65535);
            if (!r) { error("repeat count is 1-65535"); m_valid = false; return; }
            m_macro.repeatCount = *r;
        } else if (keyword == "options") {
            if (!arity(args, 2, "options <0-255> <0-255>")) return;
            auto a = number<std::uint8_t>(args[0], 0, 255);
            auto b = number<std::uint8_t>(args[1], 0, 255);
            if (!a || !b) { error("options are two numbers 0-255"); m_valid = false; return; }
            m_macro.optionA = *a;
            m_macro.optionB = *b;
        } else if (keyword == "down" || keyword == "up" || keyword == "tap") {
            if (!arity(args, 2, std::string(keyword) + " <key> <ms>")) return;
            auto k = key(args[0]);
            // Key and delay are both parsed before either is checked, so both problems are
            // reported on the same line.
            auto d = delay(args[1]);
            if (!k || !d) { m_valid = false; return; }
            // "tap A 50" adds press 0x04 then release 0x04, each with the 50 ms delay.
            if (keyword != "up") keyEvent(*k, kActionPress, *d);
            if (keyword != "down") keyEvent(*k, kActionRelease, *d);
        } else if (keyword == "shortcut") {
            if (!arity(args, 2, "shortcut <key>+<key>... <ms>")) return;
            std::vector<std::uint8_t> keys;
            std::string_view list = args[0];
            // Every name is resolved before any event is added, so a bad part such as the empty
            // name after "Ctrl+" adds nothing.
            while (true) {
                const auto plus = list.find('+');
                auto k = key(list.substr(0, plus));
                if (!k) { m_valid = false; return; }
                keys.push_back(*k);
                if (plus == std::string_view::npos) break;
                list = list.substr(plus + 1);
            }
            auto d = delay(args[1]);
            if (!d) { m_valid = false; return; }
            for (std::uint8_t k : keys) keyEvent(k, kActionPress, *d);
            // "Ctrl+Shift+Esc 20" adds presses E0, E1, 29 and then releases 29, E1, E0: six events
            // of 20 ms each.
            for (auto it = keys.rbegin(); it != keys.rend(); ++it) keyEvent(*it, kActionRelease, *d);
        } else if (keyword == "move") {
            if (!arity(args, 3, "move <dx> <dy> <ms>")) return;
            auto dx = number<int>(args[0], -65535, 65535);
            auto dy = number<int>(args[1], -65535, 65535);
            auto d = delay(args[2]);
            if (!dx || !dy) { error("move distances are -65535 .. 65535"); m_valid = false; return; }
            if (!d) { m_valid = false; return; }
            // Zero counts as positive. "move -5 10 30" gives action XNegYPos with values 5 and 10;
            // the range ±65535 keeps each abs() within uint16.
            const std::uint8_t action = *dx < 0 ? (*dy < 0 ? kActionMoveXNegYNeg : kActionMoveXNegYPos)
                                                : (*dy < 0 ? kActionMoveXPosYNeg : kActionMoveXPosYPos);
            add(MacroEvent{kKindMove, action, static_cast<std::uint16_t>(std::abs(*dx)),
                           static_cast<std::uint16_t>(std::abs(*dy)), *d});
        } else if (keyword == "pause") {
            if (!arity(args, 1, "pause <ms>")) return;
            auto d = delay(args[0]);
            if (!d) { m_valid = false; return; }
            add(MacroEvent{kKindPause, 0, 0, 0, *d});
        } else if (keyword == "cpi") {
            if (!arity(args, 2, "cpi <level>|restore <ms>")) return;
            auto d = delay(args[1]);
            if (!d) { m_valid = false; return; }
            // The delay is checked first; "restore" is matched case-sensitively, and any other
            // word must be a level from 1 to 15.
            if (args[0] == "restore") {
                add(MacroEvent{kKindCpi, kActionRestoreCpi, 0, 0, *d});
                return;
            }
            auto level = number<std::uint16_t>(args[0], 1, 15);
            if (!level) { error("CPI level is 1-15 or \"restore\""); m_valid = false; return; }
            add(MacroEvent{kKindCpi, kActionSetCpi, *level, 0, *d});
        } else if (keyword == "led") {
            if (!arity(args, 2, "led <0|1|2> <ms>")) return;
            auto channel = number<std::uint8_t>(args[0], 0, 2);
            auto d = delay(args[1]);
            if (!channel) { error("LED channel is 0, 1 or 2"); m_valid = false; return; }
            if (!d) { m_valid = false; return; }
            // Comparing eventCount shows whether add appended the event. Only then is the new
            // event's value1 read as the index into ledBlocks that the following steps fill.
            const std::uint16_t before = m_macro.eventCount;
            add(MacroEvent{kKindLed, static_cast<std::uint8_t>(kActionLed0 + *channel), 0, 0, *d});
            if (m_macro.eventCount != before) {
                m_lastLedBlock = m_macro.value1[before];
                m_stepsOfLastLed = 0;
            }
        } else if (keyword == "step") {
            if (m_stepsOfLastLed < 0) {
                error("\"step\" belongs right after \"led\" or another step");
                m_valid = false;
                return;
            }
            if (!arity(args, 3, "step <mode> <colour> <time>")) return;
            auto mode = number<std::uint8_t>(args[0], 0, 255);
            auto colour = number<std::uint8_t>(args[1], 0, 255);
            auto time = number<std::uint8_t>(args[2], 1, 255);
            if (!mode || !colour || !time) { error("step values are 0-255 (time 1-255)"); m_valid = false; return; }
            // Checked before writing, so at most kMaxLedSteps steps are stored.
            if (m_stepsOfLastLed >= kMaxLedSteps) {
                error("an LED sequence holds at most " + std::to_string(kMaxLedSteps) + " steps");
                m_valid = false;
                return;
            }
            LedStepBlock& block = m_macro.ledBlocks[m_lastLedBlock];
            // The first step clears the whole block, so bytes left from an earlier use cannot leak
            // into this sequence.
            if (m_stepsOfLastLed == 0) {
                block = LedStepBlock{};
            }
            // Byte 0 holds the step count and the steps sit at a 4-byte stride from byte 4, with
            // the fourth byte left zero. The third step (index 2) writes bytes 12..14, and byte 0
            // then becomes 3.
            const std::size_t at = 4 + 4 * static_cast<std::size_t>(m_stepsOfLastLed);
            block.bytes[at] = *mode;
            block.bytes[at + 1] = *colour;
            block.bytes[at + 2] = *time;
            ++m_stepsOfLastLed;
            block.bytes[0] = static_cast<std::uint8_t>(m_stepsOfLastLed);
        } else {
            error("unknown statement \"" + std::string(keyword) + "\"");
            m_valid = false;
        }
    }

    std::string_view m_source;
    DescriptionKind m_kind;
    std::vector<std::string>& m_errors;
    MacroDescription m_result;
    // Counted from 1 by run before each statement; used in every error prefix.
    int m_line = 0;
    bool m_open = false;
    bool m_valid = true;
    std::string m_openName;
    Macro m_macro;
    // -1 when no LED sequence can take steps; otherwise the number of steps written into
    // m_lastLedBlock so far.
    int m_stepsOfLastLed = -1;
    std::size_t m_lastLedBlock = 0;
};

}  // namespace

// Errors are appended to the caller's vector, which is never cleared, so the caller must check for
// new entries.
MacroDescription parseMacroDescription(std::string_view text, std::string_view sourceName,
                                       DescriptionKind kind, std::vector<std::string>& errors) {
    return Parser(sourceName, kind, errors).run(text);
}

}  // namespace gm::skindata
