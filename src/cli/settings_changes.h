#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/settings_model.h"

namespace gm::cli {

// Every setting of the model in get's words, one entry per setting and key: ("dpi 2",
// "1600"), ("profile 1 slot K3", "DPI up"), ("current-profile", "2").
using SettingsSnapshot = std::vector<std::pair<std::string, std::string>>;
SettingsSnapshot snapshotSettings(const SettingsModel& model);

// The lines "SETTING: BEFORE -> AFTER" of what differs; "no setting changes" when nothing.
std::vector<std::string> settingChanges(const SettingsSnapshot& before, const SettingsSnapshot& after);

// The word of a setting's key number k (0-based): "K3", "2".
std::string keyWord(SettingInfo::Key key, int k);
// How many keys a setting has for the model (slots, 6 levels, 7 colours; 1 for none).
int keyCount(const SettingsModel& model, SettingInfo::Key key);

}  // namespace gm::cli
