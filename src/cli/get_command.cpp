// gmousectl get [--profile N] [--json] SETTING [KEY]: one setting of the configuration
// file, in the words set takes back (or typed, as JSON).
#include <iostream>
#include <string>

#include "cli/command_registry.h"
#include "cli/counting_stderr_sink.h"
#include "cli/json_writer.h"
#include "cli/session_setup.h"
#include "cli/settings_model.h"
#include "platform/message_sink.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

// Prints the setting as one JSON object: its name, the key and the profile only when they apply,
// the value's text, and a "value" whose JSON type follows the value's type.
void printJson(const SettingsModel& model, const SettingInfo& setting, int profile, const std::string& key,
               const SettingValue& v) {
    JsonWriter json;
    json.beginObject();
    json.value("setting", setting.name);
    if (!key.empty()) json.value("key", key);
    // profile is a zero-based index, so the JSON counts from 1 and index 0 is written as 1;
    // settings that are not per-profile carry no profile at all.
    if (setting.perProfile) json.value("profile", profile + 1);
    json.value("text", v.text);
    switch (v.type) {
    case SettingValue::Type::Number: json.value("value", v.number); break;
    case SettingValue::Type::Switch: json.value("value", v.on); break;
    // A colour gives its levels as an array, next to the text colourText makes of the same levels.
    case SettingValue::Type::Colour:
        json.beginObject("value");
        json.beginArray("levels");
        for (const std::int32_t l : v.levels) json.element(l);
        json.endArray();
        json.value("rgb", colourText(v.levels));
        json.endObject();
        break;
    case SettingValue::Type::Slot: {
        const SlotDescription d = describeSlot(model, v.assignment);
        json.beginObject("value");
        json.value("code", v.assignment.code);
        json.value("macro_flag", v.assignment.macroFlag);
        json.value("kind", d.kind);
        json.value("name", d.name);
        // Only a macro carries its group; a recoil macro carries a macro number but no group, and
        // any other kind carries neither.
        if (d.kind == "macro") {
            json.value("group", d.group);
            json.value("group_number", d.groupNumber);
        }
        if (d.kind == "macro" || d.kind == "recoil macro") json.value("macro_number", d.macroNumber);
        json.endObject();
        break;
    }
    }
    json.endObject();
    std::cout << json.text();
}

int get(CommandContext& ctx) {
    if (ctx.args.empty()) {
        return usageError("get", say("{} needs SETTING (see gmousectl set --help)", "get"));
    }
    const SettingInfo* setting = findSetting(ctx.args[0]);
    if (setting == nullptr) {
        return usageError("get", say("unknown setting {} (see gmousectl set --help)", ctx.args[0]));
    }
    // A keyless setting takes exactly its name and a keyed one its name plus one key, so a missing
    // key and a surplus word are both rejected.
    const std::size_t wanted = setting->key == SettingInfo::Key::None ? 1 : 2;
    if (ctx.args.size() != wanted) {
        // The key's name for the message is the first word of the setting's arguments text, or all
        // of it when that text has no space.
        const std::string keyName = setting->arguments.substr(0, setting->arguments.find(' '));
        return usageError("get", wanted == 1 ? say("{} takes no more arguments", "get " + setting->name)
                                             : say("{} needs {}", "get " + setting->name, keyName));
    }
    const std::string key = wanted == 2 ? ctx.args[1] : std::string();

    // While the sink is in scope every message raised reading the configuration is counted; one or
    // more stops the command with a failure instead of printing a value.
    CountingStderrSink sink;
    ScopedMessageSink scope(sink);
    const auto setup = SessionSetup::createWithoutMouse(ctx.options);
    SettingsModel model(setup->session());
    if (sink.count() > 0) {
        return kExitFailure;  // a file could not be read: no value is made up
    }
    // Without --profile the session's current profile is read; --profile takes whatever
    // findProfile resolves, and an unresolved word is a usage error.
    int profile = profileIndex(setup->session().currentProfile());
    if (const auto p = ctx.value("--profile")) {
        const auto found = model.findProfile(*p);
        if (!found) {
            return usageError("get", say("--profile needs a profile from 1 to 4 or a profile's name"));
        }
        profile = *found;
    }
    SettingValue value;
    std::string error;
    // get fills value, or returns false with the reason in error, which is then reported as a
    // usage error naming the setting.
    if (!setting->get(model, profile, key, value, error)) {
        return usageError("get", "get " + setting->name + ": " + error);
    }
    if (ctx.has("--json")) {
        printJson(model, *setting, profile, key, value);
    } else {
        std::cout << value.text << "\n";
    }
    return kExitOk;
}

const CommandRegistrar getCommand({"get", "SETTING [KEY]",
                                   "print one setting in the words set takes (KEY: the slot, level or colour)",
                                   get,
                                   {{"--profile", "N", "the profile (1..4 or its name) of a per-profile setting"},
                                    jsonOption()},
                                   nullptr, {"setting", "key"}});

}  // namespace

}  // namespace gm::cli
