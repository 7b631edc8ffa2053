/*
 * Flattens the settings model into labelled text values and lists the labels whose text differs
 * between two such lists, as set --dry-run prints them. snapshotSettings walks settingTable for
 * each profile (or once for settings that are not per profile) and for each key, reading every
 * value through the setting's own get. settingChanges then compares a later snapshot against an
 * earlier one.
 */
#include "cli/settings_changes.h"

#include <map>

#include "config/config_record.h"

namespace gm::cli {

std::string keyWord(SettingInfo::Key key, int k) {
    switch (key) {
    // Key indices count from 0 and become the words get takes: slot 0 gives "K1", and level or
    // colour 2 gives "3". Settings with no key get an empty word.
    case SettingInfo::Key::Slot: return "K" + std::to_string(k + 1);
    case SettingInfo::Key::Level:
    case SettingInfo::Key::Colour: return std::to_string(k + 1);
    case SettingInfo::Key::None: break;
    }
    return {};
}

int keyCount(const SettingsModel& model, SettingInfo::Key key) {
    switch (key) {
    // const_cast is needed because slotCount is called on a model passed as const.
    case SettingInfo::Key::Slot: return const_cast<SettingsModel&>(model).slotCount();
    case SettingInfo::Key::Level: return kDpiLevelCount;
    case SettingInfo::Key::Colour: return kUserColorCount;
    case SettingInfo::Key::None: break;
    }
    // Key::None gives one pass with an empty key word.
    return 1;
}

SettingsSnapshot snapshotSettings(const SettingsModel& model) {
    SettingsSnapshot snapshot;
    for (const SettingInfo& s : settingTable()) {
        const int profiles = s.perProfile ? kProfileCount : 1;
        for (int p = 0; p < profiles; ++p) {
            for (int k = 0; k < keyCount(model, s.key); ++k) {
                const std::string key = keyWord(s.key, k);
                SettingValue value;
                std::string error;
                // A value that get refuses is left out of the snapshot rather than stopping it.
                if (!s.get(model, p, key, value, error)) continue;
                // For example, profile index 0 and key word "K3" give the label "profile 1 NAME
                // K3", where NAME is the setting's name.
                std::string label = s.perProfile ? "profile " + std::to_string(p + 1) + " " : "";
                label += s.name + (key.empty() ? "" : " " + key);
                snapshot.emplace_back(label, value.text);
            }
        }
    }
    return snapshot;
}

std::vector<std::string> settingChanges(const SettingsSnapshot& before, const SettingsSnapshot& after) {
    std::map<std::string, std::string> old(before.begin(), before.end());
    std::vector<std::string> lines;
    // The after list is walked in its own order. A label only in after shows as "(none) -> value",
    // and labels missing from after are not reported.
    for (const auto& [label, value] : after) {
        const auto found = old.find(label);
        const std::string was = found == old.end() ? "(none)" : found->second;
        if (was != value) lines.push_back(label + ": " + was + " -> " + value);
    }
    // With no difference the list still holds one line, so the dry run always prints something.
    if (lines.empty()) lines.emplace_back("no setting changes");
    return lines;
}

}  // namespace gm::cli
