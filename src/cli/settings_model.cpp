/*
 * Parses the words of each command-line setting, writes them into the session's ConfigRecord, and
 * turns each setting back into the text that get prints. settingTable has one row per setting,
 * pairing a setter with a getter. A setter checks its words, reports a refusal in error and a side
 * effect in notice, and works through SettingsModel to reach the record and the session's
 * profiles, macro groups and recoil macros. A getter reads one key (a slot, DPI level or colour)
 * into a SettingValue. SettingsModel loads function names in two languages from the skin layouts,
 * so names in either language are accepted.
 */
#include "cli/settings_model.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cli/cli_options.h"
#include "dialogs/button_menu.h"
#include "dialogs/led_mode_menu.h"
#include "platform/text.h"
#include "skin/main_layouts.h"
#include "skin/page_rules.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

// Lowers ASCII letters one byte at a time through unsigned char so std::tolower never sees a
// negative value; bytes of multi-byte UTF-8 letters are not changed, so name matching that uses it
// ignores case only for ASCII.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Accepts four spellings each way, case-insensitively: "ON", "Yes" and "1" give true; anything
// else gives nullopt, so the caller can word its own error.
std::optional<bool> parseSwitch(const std::string& word) {
    const std::string w = lower(word);
    if (w == "on" || w == "1" || w == "true" || w == "yes") return true;
    if (w == "off" || w == "0" || w == "false" || w == "no") return false;
    return std::nullopt;
}

// A whole number within first..last, or nothing.
std::optional<int> parseIn(const std::string& word, long long first, long long last) {
    // Checks the bounds as long long before narrowing, so an out-of-range word such as 4294967296
    // is refused rather than wrapped by the cast to int.
    const auto n = parseNumber(word);
    if (!n || *n < first || *n > last) {
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

// Only the exact count passes; extra words are refused rather than ignored, and the message is
// built from the caller's usage text such as "LEVEL CPI".
bool argumentCount(const std::vector<std::string>& values, std::size_t count, const char* what,
                   std::string& error) {
    if (values.size() != count) {
        error = say("needs {}", say(what));
        return false;
    }
    return true;
}

// Returns the 0-based slot index and fills error with the model's own slot count when the word is
// out of range.
std::optional<int> parseSlot(const SettingsModel& model, const std::string& word, std::string& error) {
    std::string w = lower(word);
    // A leading k or K is optional, so "K3", "k3" and "3" all name the third slot.
    if (!w.empty() && w[0] == 'k') {
        w.erase(0, 1);
    }
    const auto n = parseIn(w, 1, model.slotCount());
    if (!n) {
        error = say("SLOT must be K1 to K{}, not {}", model.slotCount(), word);
        return std::nullopt;
    }
    // Example: "K3" becomes "3", passes 1..slotCount and returns index 2.
    return *n - 1;
}

// Levels are written 1 to 6 and returned 0-based, so "6" gives 5, the last index of the dpi
// arrays.
std::optional<int> parseLevel(const std::string& word, std::string& error) {
    const auto n = parseIn(word, 1, kDpiLevelCount);
    if (!n) {
        error = say("LEVEL must be 1 to 6, not {}", word);
        return std::nullopt;
    }
    return *n - 1;
}

// R G B as three levels, or one '#rrggbb' set to the nearest levels (notice says so when
// they do not show that colour exactly).
bool parseChannels(const std::vector<std::string>& values, std::size_t from,
                   std::array<std::int32_t, 3>& levels, std::string& error, std::string& notice) {
    // Exactly one word after from selects the #rrggbb form; otherwise the three words at from,
    // from+1 and from+2 are read as levels. Callers check the count first, so those indexes exist.
    if (values.size() == from + 1) {
        const auto nearest = nearestColourLevels(values[from]);
        if (!nearest) {
            error = say("a colour is R G B (levels 0..15) or #rrggbb, not {}", values[from]);
            return false;
        }
        levels = nearest->levels;
        // An inexact match is still accepted; the notice names the levels actually stored and the
        // colour they show, so the user sees the rounding.
        if (!nearest->exact) {
            notice = say("{} is not one of the mouse's colours: set to the nearest, {} {} {} ({})", values[from],
                         levels[0], levels[1], levels[2], colourText(levels));
        }
        return true;
    }
    // Levels stay in 0..15 because nearestColourLevels clamps the same way, so both input forms
    // give the same range.
    for (std::size_t c = 0; c < 3; ++c) {
        const auto v = parseIn(values[from + c], 0, 15);
        if (!v) {
            error = say("each colour level (R G B) must be 0 to 15, not {}", values[from + c]);
            return false;
        }
        levels[c] = *v;
    }
    return true;
}

// Wraps parseSwitch so that every on|off setting gives the same error wording and still returns
// nullopt on failure.
std::optional<bool> switchArgument(const std::string& word, std::string& error) {
    const auto v = parseSwitch(word);
    if (!v) {
        error = say("the value must be on or off, not {}", word);
    }
    return v;
}

// --- the settings ---

// slot SLOT FUNCTION...: a function name, "code N [FLAG]", "macro GROUP MACRO",
// "recoil NAME", like the button menu's rows.
std::optional<ButtonAssignment> parseAssignment(const SettingsModel& model,
                                                const std::vector<std::string>& words,
                                                std::string& error) {
    // Turns the words after SLOT into a code and macro flag. Codes are checked against the session
    // so that a slot cannot name a group or recoil macro that does not exist.
    if (words.empty()) {
        error = say("needs {}", "SLOT FUNCTION");
        return std::nullopt;
    }
    const std::string head = lower(words[0]);
    // The raw form: "code 5" gives flag 0, "code 5 1" gives flag 1. A lone "code" with a wrong
    // number of words falls through to the function-name lookup below.
    if (head == "code" && (words.size() == 2 || words.size() == 3)) {
        const auto code = parseIn(words[1], 0, 0x7FFFFFFF);
        // A missing flag defaults to 0 so that the code and flag can be checked together in one
        // test.
        const auto flag = words.size() == 3 ? parseIn(words[2], 0, 1) : std::optional<int>(0);
        if (!code || !flag) {
            error = say("code needs a button code and an optional macro flag 0 or 1");
            return std::nullopt;
        }
        const ButtonAssignment a{*code, *flag};
        // Codes below the first recoil code are taken as they are, without a lookup; only the
        // macro ranges are checked for existence.
        if (*code < kFirstRecoilMacroCode) {
            return a;
        }
        // Recoil codes are checked against recoilCount, which is capped by the table size.
        // Anything else at or above kFirstRecoilMacroCode is read as a group macro code.
        if (isRecoilMacro(*code)) {
            if (recoilMacroIndexOfCode(*code) >= model.recoilCount()) {
                error = say("there is no recoil macro {}", *code - kFirstRecoilMacroCode + 1);
                return std::nullopt;
            }
            return a;
        }
        // session() is reached through a non-const model, hence the cast; the groups are only read
        // here.
        const GroupList& groups = const_cast<SettingsModel&>(model).session().groups();
        const int g = groupIndexOfCode(*code);
        const int m = macroIndexOfCode(*code);
        if (g >= groups.count || m >= groups.macroCounts[static_cast<std::size_t>(g)]) {
            error = say("code {} names no macro of the macro groups", words[1]);
            return std::nullopt;
        }
        return a;
    }
    // Group and macro may each be a name or a 1-based number, as resolved by findGroup and
    // findGroupMacro; the result is the packed group-macro code with flag 0.
    if (head == "macro" && words.size() == 3) {
        const auto g = model.findGroup(words[1]);
        if (!g) {
            error = say("there is no macro group {}", words[1]);
            return std::nullopt;
        }
        const auto m = model.findGroupMacro(*g, words[2]);
        if (!m) {
            error = say("macro group {} has no macro {}", words[1], words[2]);
            return std::nullopt;
        }
        return ButtonAssignment{groupMacroCode(*g, *m), 0};
    }
    // A recoil macro is stored with flag 1, the same flag that getSlot requires before it prints
    // the "recoil N" form.
    if (head == "recoil" && words.size() == 2) {
        const auto r = model.findRecoil(words[1]);
        if (!r) {
            error = say("there is no recoil macro {}", words[1]);
            return std::nullopt;
        }
        return ButtonAssignment{kFirstRecoilMacroCode + *r, 1};
    }
    // Any other words are joined with single spaces so that multi-word function names such as
    // those shown in the button menu can be typed without quotes.
    std::string name = words[0];
    for (std::size_t i = 1; i < words.size(); ++i) {
        name += " " + words[i];
    }
    // functionCode matches either language's name, ignoring ASCII case, and only among menu
    // function codes.
    if (const auto code = model.functionCode(name)) {
        return ButtonAssignment{*code, 0};
    }
    error = say("unknown function \"{}\" (see gmousectl set --help)", name);
    return std::nullopt;
}

// Sets one slot of the given profile. assignButton may change other slots too, so the record is
// compared with a copy taken before the change.
bool setSlot(SettingsModel& model, int profile, const std::vector<std::string>& values,
             std::string& error, std::string& notice) {
    if (values.size() < 2) {
        error = say("needs {}", "SLOT FUNCTION");
        return false;
    }
    const auto slot = parseSlot(model, values[0], error);
    if (!slot) return false;
    // Everything after the slot word is passed on, so "slot K2 macro 1 3" hands {"macro","1","3"}
    // to parseAssignment.
    const auto assignment = parseAssignment(model, {values.begin() + 1, values.end()}, error);
    if (!assignment) return false;
    ConfigRecord& record = model.record();
    // The copy exists only to detect which other slots assignButton rewrote.
    const ConfigRecord before = record;
    assignButton({&record, profile, *slot, model.slotCount()}, *assignment);
    // The notice tells the user that another slot was moved to the primary click; if several slots
    // changed, the notice names the last of them.
    for (int s = 0; s < model.slotCount(); ++s) {
        if (s != *slot && record.assignment(profile, s) != before.assignment(profile, s)) {
            notice = say("K{} is now {}: the first profile keeps a primary click", s + 1,
                         toUtf8(model.functionName(kPrimaryClickCode)));
        }
    }
    return true;
}

// Writes 1 or 0 into the per-profile, per-slot button-response lighting flag; profileIndex maps
// the profile argument to the row.
bool setButtonLighting(SettingsModel& model, int profile, const std::vector<std::string>& values,
                       std::string& error, std::string&) {
    if (!argumentCount(values, 2, "SLOT on|off", error)) return false;
    const auto slot = parseSlot(model, values[0], error);
    if (!slot) return false;
    const auto on = switchArgument(values[1], error);
    if (!on) return false;
    model.record().ledReactEnable[static_cast<std::size_t>(profileIndex(profile))]
                                 [static_cast<std::size_t>(*slot)] = *on ? 1 : 0;
    return true;
}

bool setWheelMode(SettingsModel& model, int, const std::vector<std::string>& values,
                  std::string& error, std::string&) {
    if (!argumentCount(values, 1, "0 or 1", error)) return false;
    const auto v = parseIn(values[0], 0, 1);
    if (!v) {
        error = say("the wheel mode must be 0 or 1, not {}", values[0]);
        return false;
    }
    model.record().wheelStatus = *v;
    return true;
}

// CPI must match one of the mouse's step values exactly; the stored value is the step's index, not
// the CPI.
bool setDpi(SettingsModel& model, int, const std::vector<std::string>& values, std::string& error,
            std::string&) {
    if (!argumentCount(values, 2, "LEVEL CPI", error)) return false;
    const auto level = parseLevel(values[0], error);
    if (!level) return false;
    const auto cpi = parseNumber(values[1]);
    // cpiValues lists the steps in step order, so a value's position in the vector is its step
    // number.
    const std::vector<int> steps = cpiValues();
    // A word that is not a number skips the search and goes straight to the error, which lists
    // every allowed CPI.
    const auto found = cpi ? std::find(steps.begin(), steps.end(), *cpi) : steps.end();
    if (found == steps.end()) {
        std::string list;
        for (const int c : steps) list += (list.empty() ? "" : ", ") + std::to_string(c);
        error = say("CPI must be one of {}, not {}", list, values[1]);
        return false;
    }
    // Example: if 1600 is the fifth value, the level stores step 4, and getDpi turns it back into
    // 1600 with dpiStepCpi.
    model.record().dpiStep[static_cast<std::size_t>(*level)] =
        static_cast<std::uint8_t>(found - steps.begin());
    return true;
}

// Turns one DPI level on or off. toggleDpiLevel may refuse to turn off the last level that is on,
// or may move the current level, so it runs on a copy.
bool setDpiEnabled(SettingsModel& model, int, const std::vector<std::string>& values,
                   std::string& error, std::string& notice) {
    if (!argumentCount(values, 2, "LEVEL on|off", error)) return false;
    const auto level = parseLevel(values[0], error);
    if (!level) return false;
    const auto on = switchArgument(values[1], error);
    if (!on) return false;
    ConfigRecord& record = model.record();
    const auto li = static_cast<std::size_t>(*level);
    // Asking for the state the level already has succeeds without calling the toggle, which would
    // flip it.
    if ((record.dpiEnabled[li] != 0) == *on) {
        return true;
    }
    // Working on a copy means a refused toggle leaves the model untouched.
    ConfigRecord trial = record;
    const std::int32_t levelBefore = trial.dpiLevel;
    toggleDpiLevel(trial, *level);
    // If the level did not reach the requested state, the toggle was refused; the error assumes
    // the only reason is that this level is the last one on.
    if ((trial.dpiEnabled[li] != 0) != *on) {
        error = say("DPI level {} is the only one on; one level always stays on", values[0]);
        return false;
    }
    // The current level is stored 0-based, so the notice adds 1 to match the LEVEL numbers the
    // user types.
    if (trial.dpiLevel != levelBefore) {
        notice = say("the current DPI level is now {}", trial.dpiLevel + 1);
    }
    record = trial;
    return true;
}

// selectDpiLevel refuses a level that is off, and the error gives the exact command that turns it
// on.
bool setDpiLevel(SettingsModel& model, int, const std::vector<std::string>& values,
                 std::string& error, std::string&) {
    if (!argumentCount(values, 1, "LEVEL", error)) return false;
    const auto level = parseLevel(values[0], error);
    if (!level) return false;
    if (!selectDpiLevel(model.record(), *level)) {
        error = say("DPI level {} is off; turn it on first (set dpi-enabled {} on)", values[0], values[0]);
        return false;
    }
    return true;
}

bool setDpiColour(SettingsModel& model, int, const std::vector<std::string>& values,
                  std::string& error, std::string& notice) {
    // Accepts either 2 words (LEVEL #rrggbb) or 4 words (LEVEL R G B); any other count gets the
    // 4-word usage message.
    if (values.size() != 2 && !argumentCount(values, 4, "LEVEL R G B or LEVEL #rrggbb", error)) return false;
    const auto level = parseLevel(values[0], error);
    if (!level) return false;
    std::array<std::int32_t, 3> levels{};
    if (!parseChannels(values, 1, levels, error, notice)) return false;
    model.record().dpiRgb[static_cast<std::size_t>(*level)] = levels;
    return true;
}

// The Hz value is matched against the four rate codes through reportRateHz, so the accepted list
// follows that function rather than a separate table.
bool setReportRate(SettingsModel& model, int, const std::vector<std::string>& values,
                   std::string& error, std::string&) {
    if (!argumentCount(values, 1, "RATE", error)) return false;
    const auto hz = parseNumber(values[0]);
    for (std::uint8_t rate = 0; rate < 4; ++rate) {
        if (hz && *hz == reportRateHz(rate)) {
            model.record().setPollingRate(rate);
            return true;
        }
    }
    error = say("the report rate must be 125, 250, 500 or 1000, not {}", values[0]);
    return false;
}

bool setFireTime(SettingsModel& model, int, const std::vector<std::string>& values,
                 std::string& error, std::string&) {
    if (!argumentCount(values, 1, "MILLISECONDS", error)) return false;
    const auto v = parseIn(values[0], 0, 300);
    if (!v) {
        error = say("the fire time must be 0 to 300 milliseconds, not {}", values[0]);
        return false;
    }
    model.record().fireTime = *v;
    return true;
}

// Shared by pointer and wheel speed: one word, 1 to 10, stored in the given byte field of the
// record.
bool setSpeed(std::uint8_t& field, const char* what, const std::vector<std::string>& values,
              std::string& error) {
    if (!argumentCount(values, 1, "1 to 10", error)) return false;
    const auto v = parseIn(values[0], 1, 10);
    if (!v) {
        error = say("the {} must be 1 to 10, not {}", say(what), values[0]);
        return false;
    }
    field = static_cast<std::uint8_t>(*v);
    return true;
}

bool setPointerSpeed(SettingsModel& model, int, const std::vector<std::string>& values,
                     std::string& error, std::string&) {
    return setSpeed(model.record().pointerSpeed, "pointer speed", values, error);
}

bool setWheelSpeed(SettingsModel& model, int, const std::vector<std::string>& values,
                   std::string& error, std::string&) {
    return setSpeed(model.record().wheelSpeed, "wheel speed", values, error);
}

// The mode may be a number 0..kLedModeMenuRows-1 or a mode name in either language, of one or more
// words.
bool setLightingMode(SettingsModel& model, int, const std::vector<std::string>& values,
                     std::string& error, std::string&) {
    if (values.empty()) {
        error = say("needs {}", "MODE");
        return false;
    }
    std::string name = values[0];
    for (std::size_t i = 1; i < values.size(); ++i) name += " " + values[i];
    int mode = -1;
    // A number is tried only for a single word, so a name made of several words is never mistaken
    // for a number.
    if (values.size() == 1) {
        mode = parseIn(values[0], 0, kLedModeMenuRows - 1).value_or(-1);
    }
    // The outer loop stops once a mode is found, so the first mode whose name matches, in either
    // language and ignoring ASCII case, is used.
    for (int m = 0; mode < 0 && m < kLedModeMenuRows; ++m) {
        for (std::int32_t language = 0; language < 2; ++language) {
            if (lower(toUtf8(ledModeName(m, language))) == lower(name)) mode = m;
        }
    }
    if (mode < 0) {
        error = say("the lighting mode must be 0 to {} or its name, not {}", kLedModeMenuRows - 1, name);
        return false;
    }
    // chooseLedMode receives the 0-based menu row plus one.
    chooseLedMode(model.record(), mode + 1);
    return true;
}

// The value is checked first, then whether the current lighting mode allows brightness, so a bad
// number is reported even in a mode without brightness.
bool setBrightness(SettingsModel& model, int, const std::vector<std::string>& values,
                   std::string& error, std::string&) {
    if (!argumentCount(values, 1, "0 to 6", error)) return false;
    const auto v = parseIn(values[0], 0, 6);
    if (!v) {
        error = say("the brightness must be 0 (brightest) to 6, not {}", values[0]);
        return false;
    }
    // The error quotes ledType, the number that get prints for lighting-mode.
    if (!brightnessAdjustable(model.record().ledType)) {
        error = say("the brightness cannot be changed in lighting mode {}", model.record().ledType);
        return false;
    }
    model.record().ledBrightness = *v;
    return true;
}

// Same order as brightness: range 0..5 first, then whether the current lighting mode has a speed.
bool setLightingSpeed(SettingsModel& model, int, const std::vector<std::string>& values,
                      std::string& error, std::string&) {
    if (!argumentCount(values, 1, "0 to 5", error)) return false;
    const auto v = parseIn(values[0], 0, 5);
    if (!v) {
        error = say("the lighting speed must be 0 to 5, not {}", values[0]);
        return false;
    }
    if (!speedAdjustable(model.record().ledType)) {
        error = say("the lighting speed cannot be changed in lighting mode {}", model.record().ledType);
        return false;
    }
    model.record().ledCycleTime = static_cast<std::uint8_t>(*v);
    return true;
}

// Adds a colour to, or removes it from, the cycle, using the same copy-then-check scheme as
// dpi-enabled, because toggleCycleColor may refuse to remove the last colour.
bool setCycleColour(SettingsModel& model, int, const std::vector<std::string>& values,
                    std::string& error, std::string&) {
    if (!argumentCount(values, 2, "COLOUR on|off", error)) return false;
    const auto colour = parseIn(values[0], 1, kUserColorCount);
    if (!colour) {
        error = say("COLOUR must be 1 to 7, not {}", values[0]);
        return false;
    }
    const auto on = switchArgument(values[1], error);
    if (!on) return false;
    ConfigRecord& record = model.record();
    const auto ci = static_cast<std::size_t>(*colour - 1);
    // No change is needed when the colour is already in the requested state, and calling the
    // toggle would flip it.
    if ((record.cycleColorEnabled[ci] != 0) == *on) {
        return true;
    }
    // A refused toggle leaves the model unchanged because only the copy is written.
    ConfigRecord trial = record;
    toggleCycleColor(trial, *colour - 1);
    if ((trial.cycleColorEnabled[ci] != 0) != *on) {
        error = say("colour {} is the only one in the cycle; one colour always stays", values[0]);
        return false;
    }
    record = trial;
    return true;
}

bool setUserColours(SettingsModel& model, int, const std::vector<std::string>& values,
                    std::string& error, std::string&) {
    if (!argumentCount(values, 1, "on|off", error)) return false;
    const auto on = switchArgument(values[0], error);
    if (!on) return false;
    model.record().ledUserColorEnable = *on ? 1 : 0;
    return true;
}

bool setUserColour(SettingsModel& model, int, const std::vector<std::string>& values,
                   std::string& error, std::string& notice) {
    // Like dpi-colour: 2 words for the #rrggbb form, 4 for R G B; COLOUR is 1..7 and stored
    // 0-based.
    if (values.size() != 2 && !argumentCount(values, 4, "COLOUR R G B or COLOUR #rrggbb", error)) return false;
    const auto colour = parseIn(values[0], 1, kUserColorCount);
    if (!colour) {
        error = say("COLOUR must be 1 to 7, not {}", values[0]);
        return false;
    }
    std::array<std::int32_t, 3> levels{};
    if (!parseChannels(values, 1, levels, error, notice)) return false;
    model.record().setUserColorLevels(*colour - 1, levels[0], levels[1], levels[2]);
    return true;
}

// Directions 0 to 2 are allowed in every lighting mode; 3 is refused unless ledType is 3.
bool setDirection(SettingsModel& model, int, const std::vector<std::string>& values,
                  std::string& error, std::string&) {
    if (!argumentCount(values, 1, "0 to 3", error)) return false;
    const auto v = parseIn(values[0], 0, 3);
    if (!v) {
        error = say("the direction must be 0 to 3, not {}", values[0]);
        return false;
    }
    if (*v == 3 && model.record().ledType != 3) {
        error = say("direction 3 exists in lighting mode 3 only");
        return false;
    }
    model.record().ledFeatureDirection = *v;
    return true;
}

bool setSymmetry(SettingsModel& model, int, const std::vector<std::string>& values,
                 std::string& error, std::string&) {
    if (!argumentCount(values, 1, "on|off", error)) return false;
    const auto on = switchArgument(values[0], error);
    if (!on) return false;
    model.record().ledFeatureSymmetry = *on ? 1 : 0;
    return true;
}

// The profile is chosen on the session, not in the record, so this setting ignores the profile
// argument.
bool setCurrentProfile(SettingsModel& model, int, const std::vector<std::string>& values,
                       std::string& error, std::string&) {
    if (!argumentCount(values, 1, "PROFILE", error)) return false;
    // findProfile tries the number 1..kProfileCount before names, so a profile named "2" cannot be
    // picked by its name.
    const auto v = model.findProfile(values[0]);
    if (!v) {
        error = say("the profile must be 1 to 4 or a profile's name, not {}", values[0]);
        return false;
    }
    SelectProfile(model.session().currentProfile(), *v, {});
    return true;
}


// --- the values, as get prints them ---

SettingValue numberValue(long long n) {
    // A plain number whose text is its decimal form; type keeps its default.
    SettingValue v;
    v.number = n;
    v.text = std::to_string(n);
    return v;
}

// The switch text is "on" or "off", the same words parseSwitch accepts, so get output can be given
// back to set.
SettingValue switchValue(bool on) {
    SettingValue v;
    v.type = SettingValue::Type::Switch;
    v.on = on;
    v.text = on ? "on" : "off";
    return v;
}

// Colour text is the three levels separated by spaces, the R G B form that set accepts.
SettingValue colourValue(const std::array<std::int32_t, 3>& levels) {
    SettingValue v;
    v.type = SettingValue::Type::Colour;
    v.levels = levels;
    v.text = std::to_string(levels[0]) + " " + std::to_string(levels[1]) + " " + std::to_string(levels[2]);
    return v;
}

// All getters share one signature so that settingTable can store them as one function type.
#define GM_GETTER(name) \
    bool name(const SettingsModel& model, int profile, const std::string& key, SettingValue& value, \
              std::string& error)

// Prints a slot in a form that parseAssignment reads back, choosing the most readable form that
// still gives the same code and flag.
GM_GETTER(getSlot) {
    (void)profile;
    const auto slot = parseSlot(model, key, error);
    if (!slot) return false;
    const ButtonAssignment a = const_cast<SettingsModel&>(model).record().assignment(profile, *slot);
    const SlotDescription d = describeSlot(model, a);
    value.type = SettingValue::Type::Slot;
    value.assignment = a;
    value.number = a.code;
    // A group macro that still exists prints as "macro G M" with 1-based numbers; a code whose
    // macro is gone has an empty name and falls to the raw code form.
    if (d.kind == "macro" && !d.name.empty()) {
        value.text = "macro " + std::to_string(d.groupNumber) + " " + std::to_string(d.macroNumber);
    } else if (d.kind == "recoil macro" && !d.name.empty() && a.macroFlag == 1) {
        value.text = "recoil " + std::to_string(d.macroNumber);
    } else if (a.macroFlag == 0 && !d.name.empty() && model.functionCode(d.name) == a.code) {
        value.text = d.name;
    } else {
        value.text = "code " + std::to_string(a.code) + " " + std::to_string(a.macroFlag);
    }
    return true;
}

// Reads the button-response flag for the given profile's row and the 0-based slot; any non-zero
// value counts as on.
GM_GETTER(getButtonLighting) {
    const auto slot = parseSlot(model, key, error);
    if (!slot) return false;
    value = switchValue(const_cast<SettingsModel&>(model).record().ledReactEnable
                            [static_cast<std::size_t>(profileIndex(profile))][static_cast<std::size_t>(*slot)] != 0);
    return true;
}

// record() is reached through a non-const model, so the getters cast once here and read the record
// only through this const reference.
const ConfigRecord& recordOf(const SettingsModel& model) { return const_cast<SettingsModel&>(model).record(); }

GM_GETTER(getDpi) {
    (void)profile;
    const auto level = parseLevel(key, error);
    if (!level) return false;
    // The record stores a step index; dpiStepCpi turns it into the CPI that set dpi takes.
    value = numberValue(dpiStepCpi(recordOf(model).dpiStep[static_cast<std::size_t>(*level)]));
    return true;
}

GM_GETTER(getDpiEnabled) {
    (void)profile;
    const auto level = parseLevel(key, error);
    if (!level) return false;
    value = switchValue(recordOf(model).dpiEnabled[static_cast<std::size_t>(*level)] != 0);
    return true;
}

GM_GETTER(getDpiColour) {
    (void)profile;
    const auto level = parseLevel(key, error);
    if (!level) return false;
    value = colourValue(recordOf(model).dpiRgb[static_cast<std::size_t>(*level)]);
    return true;
}

// Shared by the colour getters: reads 1..kUserColorCount and returns a 0-based index, or fills
// error.
std::optional<int> parseColourNumber(const std::string& word, std::string& error) {
    const auto colour = parseIn(word, 1, kUserColorCount);
    if (!colour) {
        error = say("COLOUR must be 1 to 7, not {}", word);
        return std::nullopt;
    }
    return *colour - 1;
}

GM_GETTER(getCycleColour) {
    (void)profile;
    const auto colour = parseColourNumber(key, error);
    if (!colour) return false;
    value = switchValue(recordOf(model).cycleColorEnabled[static_cast<std::size_t>(*colour)] != 0);
    return true;
}

GM_GETTER(getUserColour) {
    (void)profile;
    const auto colour = parseColourNumber(key, error);
    if (!colour) return false;
    value = colourValue(recordOf(model).ledUserRgb[static_cast<std::size_t>(*colour)]);
    return true;
}

// For settings without a key: the key, profile and error are unused, and r is marked used for
// expressions that read the session instead.
#define GM_PLAIN_GETTER(name, expression)                  \
    GM_GETTER(name) {                                      \
        (void)profile;                                     \
        (void)key;                                         \
        (void)error;                                       \
        const ConfigRecord& r = recordOf(model);           \
        (void)r;                                           \
        value = expression;                                \
        return true;                                       \
    }

// dpiLevel is printed plus one and the report rate as Hz, the same forms that the matching setters
// accept.
GM_PLAIN_GETTER(getWheelMode, numberValue(r.wheelStatus))
GM_PLAIN_GETTER(getDpiLevel, numberValue(r.dpiLevel + 1))
GM_PLAIN_GETTER(getReportRate, numberValue(reportRateHz(r.pollingRate)))
GM_PLAIN_GETTER(getFireTime, numberValue(r.fireTime))
GM_PLAIN_GETTER(getPointerSpeed, numberValue(r.pointerSpeed))
GM_PLAIN_GETTER(getWheelSpeed, numberValue(r.wheelSpeed))
GM_PLAIN_GETTER(getLightingMode, numberValue(r.ledType))
GM_PLAIN_GETTER(getBrightness, numberValue(r.ledBrightness))
GM_PLAIN_GETTER(getLightingSpeed, numberValue(r.ledCycleTime))
GM_PLAIN_GETTER(getUserColours, switchValue(r.ledUserColorEnable != 0))
GM_PLAIN_GETTER(getDirection, numberValue(r.ledFeatureDirection))
GM_PLAIN_GETTER(getSymmetry, switchValue(r.ledFeatureSymmetry != 0))
GM_PLAIN_GETTER(getCurrentProfile,
                numberValue(profileIndex(const_cast<SettingsModel&>(model).session().currentProfile()) + 1))

#undef GM_PLAIN_GETTER
#undef GM_GETTER

}  // namespace

// Reads "#rrggbb" into three 0..15 levels and marks whether all three channels were hit exactly.
std::optional<NearestLevels> nearestColourLevels(const std::string& text) {
    // Only exactly seven characters starting with '#' are accepted; "#fff" and "ffffff" give
    // nullopt.
    if (text.size() != 7 || text[0] != '#') {
        return std::nullopt;
    }
    NearestLevels nearest;
    nearest.exact = true;
    for (std::size_t c = 0; c < 3; ++c) {
        const std::string pair = text.substr(1 + 2 * c, 2);
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
            return std::nullopt;
        }
        const int channel = std::stoi(pair, nullptr, 16);
        // A level shows 255 - 16 x level: 0 is the brightest.
        const int level = std::clamp((255 - channel + 8) / 16, 0, 15);
        nearest.levels[c] = level;
        // Once one channel misses, exact stays false for the rest.
        nearest.exact = nearest.exact && 255 - 16 * level == channel;
    }
    return nearest;
}

// Shows the hex colour that a set of levels produces, for the rounding notice.
std::string colourText(const std::array<std::int32_t, 3>& levels) {
    const Colour c = ColorFromLevels(levels[0], levels[1], levels[2]);
    char text[8];
    // The low byte is printed first as rr, so the Colour value holds red in bits 0-7, green in
    // 8-15 and blue in 16-23.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

// Loads the function names of both languages from the skin folder once, so later lookups do not
// read the layouts again.
SettingsModel::SettingsModel(Session& session) : m_session(session) {
    for (std::int32_t language = 0; language < 2; ++language) {
        const MainLayouts layouts = LoadMainLayouts(session.folders().skinFolder, language, {});
        for (int code = 0; code < kFunctionCount; ++code) {
            m_names[static_cast<std::size_t>(language)][static_cast<std::size_t>(code)] =
                layouts.functionName(code);
        }
    }
}

// Codes outside 0..kFunctionCount-1 give an empty name; any language other than 1 uses the table
// of language 0.
std::u16string SettingsModel::functionName(std::int32_t code) const {
    if (code < 0 || code >= kFunctionCount) {
        return {};
    }
    return m_names[language() == 1 ? 1 : 0][static_cast<std::size_t>(code)];
}

// Searches language 0 first, then language 1, and returns the first match. Code 0 is skipped and
// only menu function codes with a non-empty name can match.
std::optional<std::int32_t> SettingsModel::functionCode(const std::string& name) const {
    const std::string wanted = lower(name);
    for (const auto& names : m_names) {
        for (std::int32_t code = 1; code < kFunctionCount; ++code) {
            const std::u16string& n = names[static_cast<std::size_t>(code)];
            if (isMenuFunctionCode(code) && !n.empty() && lower(toUtf8(n)) == wanted) {
                return code;
            }
        }
    }
    return std::nullopt;
}

// Returns a 0-based profile index from "1".."4" or from a profile's exact, case-sensitive name;
// empty names never match.
std::optional<int> SettingsModel::findProfile(const std::string& word) const {
    if (const auto n = parseIn(word, 1, kProfileCount)) {
        return *n - 1;
    }
    const auto& names = m_session.profileNames();
    for (int p = 0; p < kProfileCount; ++p) {
        if (!names[static_cast<std::size_t>(p)].empty() && names[static_cast<std::size_t>(p)] == fromUtf8(word)) {
            return p;
        }
    }
    return std::nullopt;
}

// Unlike findProfile, a group's name is tried before its number, so a group named "3" wins over
// the third group.
std::optional<int> SettingsModel::findGroup(const std::string& word) const {
    const GroupList& groups = m_session.groups();
    const int byName = groups.indexOf(fromUtf8(word));
    if (byName >= 0) {
        return byName;
    }
    if (const auto n = parseIn(word, 1, groups.count)) {
        return *n - 1;
    }
    return std::nullopt;
}

// Looks only at the group's first macroCounts entries, by exact name first and then by 1-based
// number. The caller passes a group index from findGroup.
std::optional<int> SettingsModel::findGroupMacro(int group, const std::string& word) const {
    const GroupList& groups = m_session.groups();
    const auto gi = static_cast<std::size_t>(group);
    const int count = groups.macroCounts[gi];
    for (int m = 0; m < count; ++m) {
        if (groups.macroNames[gi][static_cast<std::size_t>(m)] == fromUtf8(word)) {
            return m;
        }
    }
    if (const auto n = parseIn(word, 1, count)) {
        return *n - 1;
    }
    return std::nullopt;
}

// Caps the session's count at the number of records the table holds, so the indexes used by the
// lookups below stay inside the table.
int SettingsModel::recoilCount() const {
    return std::min<int>(m_session.recoilMacros().count, kRecoilMacroRecords);
}

// Name first, then 1-based number, both limited to recoilCount.
std::optional<int> SettingsModel::findRecoil(const std::string& word) const {
    const RecoilMacroTable& table = m_session.recoilMacros();
    for (int r = 0; r < recoilCount(); ++r) {
        if (table.names[static_cast<std::size_t>(r)] == fromUtf8(word)) {
            return r;
        }
    }
    if (const auto n = parseIn(word, 1, recoilCount())) {
        return *n - 1;
    }
    return std::nullopt;
}

// Only the codes listed here can be chosen by function name in a slot.
bool isMenuFunctionCode(std::int32_t code) {
    return (code >= 1 && code <= 6) || code == 12 || code == 13 || code == 14 || code == 16 ||
           code == 17 || code == 18 || (code >= 19 && code <= 21) || (code >= 23 && code <= 40);
}

// Classifies a code as none, group macro, recoil macro, built-in macro or function, in that order
// of tests, and fills 1-based numbers and names.
SlotDescription describeSlot(const SettingsModel& model, ButtonAssignment a) {
    SettingsModel& m = const_cast<SettingsModel&>(model);
    SlotDescription d;
    if (a.code == 0) {
        d.kind = "none";
    } else if (isGroupMacro(a.code)) {
        d.kind = "macro";
        const GroupList& groups = m.session().groups();
        const int g = groupIndexOfCode(a.code);
        const int macro = macroIndexOfCode(a.code);
        d.groupNumber = g + 1;
        d.macroNumber = macro + 1;
        // A code pointing past the current groups or macros keeps its numbers but no name; getSlot
        // relies on the empty name to fall back to the raw form.
        if (g < groups.count) {
            d.group = toUtf8(groups.names[static_cast<std::size_t>(g)]);
            if (macro < groups.macroCounts[static_cast<std::size_t>(g)]) {
                d.name = toUtf8(groups.macroNames[static_cast<std::size_t>(g)][static_cast<std::size_t>(macro)]);
            }
        }
    } else if (isRecoilMacro(a.code)) {
        d.kind = "recoil macro";
        const int r = recoilMacroIndexOfCode(a.code);
        d.macroNumber = r + 1;
        // Recoil codes beyond recoilCount likewise keep their number but get no name.
        if (r < model.recoilCount()) {
            d.name = toUtf8(m.session().recoilMacros().names[static_cast<std::size_t>(r)]);
        }
    } else if (isConstantMacro(a.code)) {
        d.kind = "built-in macro";
        d.name = toUtf8(model.functionName(a.code));
    } else {
        d.kind = "function";
        d.name = toUtf8(model.functionName(a.code));
    }
    return d;
}

// Example: an interval of 0 gives 1000 Hz, and an interval of 7 gives 1000/8 = 125 Hz.
int reportRateHz(std::uint8_t pollingRate) {
    return 1000 / (pollingIntervalOf(pollingRate) + 1);
}

// Builds the CPI of every step in step order; setDpi relies on this order to turn a position into
// a step.
std::vector<int> cpiValues() {
    std::vector<int> values;
    for (std::uint8_t step = 0; step < kDpiStepCount; ++step) {
        values.push_back(dpiStepCpi(step));
    }
    return values;
}

// Built once on first use and kept for the program's life, so the pointers that findSetting
// returns stay valid. The flag after the setter is true only for slot and button-lighting, the two
// setters that use the profile argument; the Key tells which keys a setting has.
const std::vector<SettingInfo>& settingTable() {
    static const std::vector<SettingInfo> table = {
        {"slot", "SLOT FUNCTION...",
         "SLOT K1..K9 (the product's buttons); FUNCTION a function name as the button menu "
         "shows it, \"macro GROUP MACRO\", \"recoil NAME\" or \"code N [FLAG]\"",
         true, setSlot, SettingInfo::Key::Slot, getSlot},
        {"button-lighting", "SLOT on|off", "the button-response lighting of a slot", true, setButtonLighting, SettingInfo::Key::Slot, getButtonLighting},
        {"wheel-mode", "0|1", "the wheel option of the main page", false, setWheelMode, SettingInfo::Key::None, getWheelMode},
        {"dpi", "LEVEL CPI", "LEVEL 1..6; CPI 200..7200 in the mouse's 17 steps", false, setDpi, SettingInfo::Key::Level, getDpi},
        {"dpi-enabled", "LEVEL on|off", "LEVEL 1..6; one level always stays on", false, setDpiEnabled, SettingInfo::Key::Level, getDpiEnabled},
        {"dpi-level", "LEVEL", "the current DPI level, 1..6, one that is on", false, setDpiLevel, SettingInfo::Key::None, getDpiLevel},
        {"dpi-colour", "LEVEL R G B", "LEVEL 1..6; each colour level 0 (brightest)..15, or #rrggbb "
                                      "(the nearest levels)", false, setDpiColour, SettingInfo::Key::Level, getDpiColour},
        {"report-rate", "RATE", "125, 250, 500 or 1000 (Hz)", false, setReportRate, SettingInfo::Key::None, getReportRate},
        {"fire-time", "MS", "the fire key's repeat time, 0..300 milliseconds", false, setFireTime, SettingInfo::Key::None, getFireTime},
        {"pointer-speed", "N", "1..10", false, setPointerSpeed, SettingInfo::Key::None, getPointerSpeed},
        {"wheel-speed", "N", "1..10", false, setWheelSpeed, SettingInfo::Key::None, getWheelSpeed},
        {"lighting-mode", "MODE", "0..4 or its name (DPI breath, Cycle breath, Constantly, "
                                  "Button response, Mute)", false, setLightingMode, SettingInfo::Key::None, getLightingMode},
        {"brightness", "N", "0 (brightest)..6, in the modes that have it", false, setBrightness, SettingInfo::Key::None, getBrightness},
        {"lighting-speed", "N", "0..5, in the modes that have it", false, setLightingSpeed, SettingInfo::Key::None, getLightingSpeed},
        {"cycle-colour", "COLOUR on|off", "COLOUR 1..7; one colour always stays in the cycle", false,
         setCycleColour, SettingInfo::Key::Colour, getCycleColour},
        {"user-colours", "on|off", "use the seven user colours", false, setUserColours, SettingInfo::Key::None, getUserColours},
        {"user-colour", "COLOUR R G B", "COLOUR 1..7; each colour level 0 (brightest)..15, or "
                                        "#rrggbb (the nearest levels)", false, setUserColour, SettingInfo::Key::Colour, getUserColour},
        {"direction", "N", "the flowing effects' direction 0..2 (3 in lighting mode 3)", false, setDirection, SettingInfo::Key::None, getDirection},
        {"symmetry", "on|off", "the flowing effects' symmetry", false, setSymmetry, SettingInfo::Key::None, getSymmetry},
        {"current-profile", "PROFILE", "1..4 or the profile's name", false, setCurrentProfile, SettingInfo::Key::None, getCurrentProfile},
    };
    return table;
}

// Matches the exact, case-sensitive name and returns nullptr for an unknown one.
const SettingInfo* findSetting(const std::string& name) {
    for (const SettingInfo& s : settingTable()) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace gm::cli
