// gmousectl show [--json]: the whole configuration as the program reads it at start-up.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/command_registry.h"
#include "cli/counting_stderr_sink.h"
#include "cli/json_writer.h"
#include "cli/session_setup.h"
#include "cli/settings_model.h"
#include "config/ui_language.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

// Turns the three channel levels into the colour they show and prints it as #rrggbb: the lowest
// byte of the packed Colour goes first, then the next two. Each byte is masked to two hex digits,
// so the eight-character buffer holds '#', six digits and the terminator.
std::string hexColour(const ConfigRecord::Levels& levels) {
    const Colour c = ColorFromLevels(levels[0], levels[1], levels[2]);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

// The levels as three space-separated numbers, e.g. {15, 0, 0} gives "15 0 0", the form a colour's
// value text takes in the settings table.
std::string levelsText(const ConfigRecord::Levels& levels) {
    return std::to_string(levels[0]) + " " + std::to_string(levels[1]) + " " + std::to_string(levels[2]);
}

// One slot for the text listing. Group macros show group and macro name in quotes, recoil macros
// their name, and the other kinds their name or "(unnamed)" when describeSlot found none. The
// stored code and macro flag are appended in every case, e.g. a function named X stored as code 5,
// flag 0 gives "X  [code 5 0]".
std::string slotText(const SlotDescription& d, ButtonAssignment a) {
    std::string text;
    if (d.kind == "none") {
        text = "(nothing)";
    } else if (d.kind == "macro") {
        text = "macro \"" + d.group + "\" \"" + d.name + "\"";
    } else if (d.kind == "recoil macro") {
        text = "recoil \"" + d.name + "\"";
    } else {
        text = d.name.empty() ? "(unnamed)" : d.name;
    }
    return text + "  [code " + std::to_string(a.code) + " " + std::to_string(a.macroFlag) + "]";
}

// Writes a three-element JSON array under key, in channel order.
void writeLevels(JsonWriter& json, const char* key, const ConfigRecord::Levels& levels) {
    json.beginArray(key);
    for (const std::int32_t v : levels) json.element(v);
    json.endArray();
}

// Emits the configuration as one JSON object in a fixed order: product, language, current profile,
// profiles with their slots, DPI levels, scalar settings, lighting. Every begin call is paired
// with an end call, since each profile, slot, level and colour is its own nested object. Numbers
// the user types (profile, slot, level, colour) are written 1-based.
void showJson(SettingsModel& model) {
    Session& session = model.session();
    const ConfigRecord& r = model.record();
    JsonWriter json;
    json.beginObject();
    json.beginObject("product");
    json.value("name", toUtf8(productName(session.product(), session.uiLanguage())));
    json.value("buttons", model.slotCount());
    json.endObject();
    // Language 1 is reported as "en" and every other value as "zh".
    json.value("language", session.uiLanguage() == 1 ? "en" : "zh");
    // profileIndex is 0-based; the +1 matches each profile's "number" below, so current_profile 2
    // names the entry with number 2.
    json.value("current_profile", profileIndex(session.currentProfile()) + 1);
    json.beginArray("profiles");
    for (int p = 0; p < kProfileCount; ++p) {
        const auto pi = static_cast<std::size_t>(p);
        json.beginObject();
        json.value("number", p + 1);
        json.value("name", toUtf8(session.profileNames()[pi]));
        json.value("current", p == profileIndex(session.currentProfile()));
        json.beginArray("slots");
        // Only the product's slotCount slots are walked.
        for (int s = 0; s < model.slotCount(); ++s) {
            const auto si = static_cast<std::size_t>(s);
            const ButtonAssignment a = r.assignment(p, s);
            const SlotDescription d = describeSlot(model, a);
            json.beginObject();
            json.value("slot", "K" + std::to_string(s + 1));
            json.value("code", a.code);
            json.value("macro_flag", a.macroFlag);
            json.value("kind", d.kind);
            json.value("name", d.name);
            // Group and macro numbers are written only for group macros, and the macro number also
            // for recoil macros; other kinds carry just kind and name.
            if (d.kind == "macro") {
                json.value("group", d.group);
                json.value("group_number", d.groupNumber);
                json.value("macro_number", d.macroNumber);
            } else if (d.kind == "recoil macro") {
                json.value("macro_number", d.macroNumber);
            }
            // Button lighting is stored per profile and slot; any non-zero value counts as on.
            json.value("button_lighting", r.ledReactEnable[pi][si] != 0);
            json.value("button_lighting_type", r.ledReactType[pi][si]);
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.beginObject("dpi");
    // dpiLevel is stored 0-based, so a stored 0 is shown as level 1.
    json.value("current_level", r.dpiLevel + 1);
    json.beginArray("levels");
    for (int l = 0; l < kDpiLevelCount; ++l) {
        const auto li = static_cast<std::size_t>(l);
        json.beginObject();
        json.value("level", l + 1);
        // The record keeps a step index per level, and dpiStepCpi turns it into the CPI the user
        // sees.
        json.value("cpi", dpiStepCpi(r.dpiStep[li]));
        json.value("enabled", r.dpiEnabled[li] != 0);
        writeLevels(json, "colour", r.dpiRgb[li]);
        json.value("rgb", hexColour(r.dpiRgb[li]));
        json.endObject();
    }
    json.endArray();
    json.endObject();
    // The stored rate index is shown in Hz, e.g. index 0 as 125.
    json.value("report_rate", reportRateHz(r.pollingRate));
    json.value("fire_time", r.fireTime);
    // static_cast<int> makes these fields print as numbers even where their type is
    // character-sized.
    json.value("pointer_speed", static_cast<int>(r.pointerSpeed));
    json.value("wheel_speed", static_cast<int>(r.wheelSpeed));
    json.value("wheel_mode", r.wheelStatus);
    json.beginObject("lighting");
    json.value("mode", static_cast<int>(r.ledType));
    json.value("mode_name", toUtf8(ledModeName(r.ledType, session.uiLanguage())));
    json.value("brightness", r.ledBrightness);
    json.value("speed", static_cast<int>(r.ledCycleTime));
    json.value("direction", r.ledFeatureDirection);
    json.value("symmetry", r.ledFeatureSymmetry != 0);
    json.value("user_colours", r.ledUserColorEnable != 0);
    json.beginArray("colours");
    for (int c = 0; c < kUserColorCount; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        json.beginObject();
        json.value("colour", c + 1);
        writeLevels(json, "levels", r.ledUserRgb[ci]);
        json.value("rgb", hexColour(r.ledUserRgb[ci]));
        json.value("in_cycle", r.cycleColorEnabled[ci] != 0);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.endObject();
    std::cout << json.text();
}

// The same data as showJson in "key: value" lines, each profile's slots indented under it. The
// button-lighting type and the numeric group and macro numbers are left out; a slot's group and
// macro appear only inside its text.
void showText(SettingsModel& model) {
    Session& session = model.session();
    const ConfigRecord& r = model.record();
    // Computed once so the count line and the "(current)" marker use the same profile.
    const int current = profileIndex(session.currentProfile());
    std::cout << "product: " << toUtf8(productName(session.product(), session.uiLanguage())) << " ("
              << model.slotCount() << " buttons)\n"
              << "current-profile: " << current + 1 << "\n";
    for (int p = 0; p < kProfileCount; ++p) {
        const auto pi = static_cast<std::size_t>(p);
        std::cout << "profile " << p + 1 << " \"" << toUtf8(session.profileNames()[pi]) << "\""
                  << (p == current ? " (current)" : "") << "\n";
        for (int s = 0; s < model.slotCount(); ++s) {
            const ButtonAssignment a = r.assignment(p, s);
            std::cout << "  slot K" << s + 1 << ": " << slotText(describeSlot(model, a), a)
                      << "; button-lighting " << (r.ledReactEnable[pi][static_cast<std::size_t>(s)] ? "on" : "off")
                      << "\n";
        }
    }
    std::cout << "dpi-level: " << r.dpiLevel + 1 << "\n";
    for (int l = 0; l < kDpiLevelCount; ++l) {
        const auto li = static_cast<std::size_t>(l);
        std::cout << "dpi " << l + 1 << ": " << dpiStepCpi(r.dpiStep[li]) << " cpi, "
                  << (r.dpiEnabled[li] ? "on" : "off") << ", colour " << levelsText(r.dpiRgb[li]) << " ("
                  << hexColour(r.dpiRgb[li]) << ")\n";
    }
    std::cout << "report-rate: " << reportRateHz(r.pollingRate) << "\n"
              << "fire-time: " << r.fireTime << "\n"
              << "pointer-speed: " << static_cast<int>(r.pointerSpeed) << "\n"
              << "wheel-speed: " << static_cast<int>(r.wheelSpeed) << "\n"
              << "wheel-mode: " << r.wheelStatus << "\n"
              << "lighting-mode: " << static_cast<int>(r.ledType) << " ("
              << toUtf8(ledModeName(r.ledType, session.uiLanguage())) << ")\n"
              << "brightness: " << r.ledBrightness << "\n"
              << "lighting-speed: " << static_cast<int>(r.ledCycleTime) << "\n"
              << "direction: " << r.ledFeatureDirection << "\n"
              << "symmetry: " << (r.ledFeatureSymmetry ? "on" : "off") << "\n"
              << "user-colours: " << (r.ledUserColorEnable ? "on" : "off") << "\n";
    for (int c = 0; c < kUserColorCount; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        std::cout << "user-colour " << c + 1 << ": " << levelsText(r.ledUserRgb[ci]) << " ("
                  << hexColour(r.ledUserRgb[ci]) << ")" << (r.cycleColorEnabled[ci] ? ", in the cycle" : "")
                  << "\n";
    }
}

// Rejects positional arguments, then loads the session and its model while a counting sink catches
// messages. It prints only if no message was raised.
int show(CommandContext& ctx) {
    const bool json = ctx.has("--json");
    if (!ctx.args.empty()) {
        return usageError("show", say("unexpected argument {}", ctx.args[0]));
    }
    // The sink is installed before the session and the model are built, so any message raised
    // while they read their files is counted here.
    CountingStderrSink sink;
    ScopedMessageSink scope(sink);
    const auto setup = SessionSetup::createWithoutMouse(ctx.options);
    SettingsModel model(setup->session());
    if (sink.count() > 0) {
        return kExitFailure;  // a file could not be read: nothing is shown as if it were empty
    }
    json ? showJson(model) : showText(model);
    return kExitOk;
}

// A namespace-scope registrar registers "show" during static initialisation, with its description,
// handler and the --json option.
const CommandRegistrar showCommand({"show", "",
                                    "print every setting of the configuration file", show,
                                    {jsonOption()}});

}  // namespace

}  // namespace gm::cli
