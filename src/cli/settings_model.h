#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/session.h"
#include "config/button_assignment.h"

namespace gm::cli {

inline constexpr int kFunctionCount = 48;  // codes 0..47 carry a function name

// The session's model as gmousectl's show and set see it: the record, the current
// profile, the product, the macro tables and groups, and the function names of both
// languages from the skin folder's layout files.
class SettingsModel {
public:
    explicit SettingsModel(Session& session);

    Session& session() { return m_session; }
    ConfigRecord& record() { return m_session.config(); }
    int slotCount() const { return m_session.product().slotCount(); }
    std::int32_t language() const { return m_session.uiLanguage(); }

    // The name of a function code in the interface language (empty when it has none).
    std::u16string functionName(std::int32_t code) const;
    // The code of a function name in either language (ASCII case ignored), for the codes
    // the button menu offers directly.
    std::optional<std::int32_t> functionCode(const std::string& name) const;

    // A group by its exact name or its number (1-based); a macro of a group likewise.
    std::optional<int> findGroup(const std::string& word) const;
    // A profile (0-based) by its number (1..4) or its name.
    std::optional<int> findProfile(const std::string& word) const;
    std::optional<int> findGroupMacro(int group, const std::string& word) const;
    std::optional<int> findRecoil(const std::string& word) const;
    int recoilCount() const;

private:
    Session& m_session;
    std::array<std::array<std::u16string, kFunctionCount>, 2> m_names;  // Chinese, English
};

// How show describes a slot's assignment.
struct SlotDescription {
    std::string kind;  // "none", "function", "built-in macro", "recoil macro", "macro"
    std::string name;  // the function's or macro's name
    std::string group; // for "macro": the group's name
    int groupNumber = 0;  // 1-based, for "macro"
    int macroNumber = 0;  // 1-based, for "macro" and "recoil macro"
};
SlotDescription describeSlot(const SettingsModel& model, ButtonAssignment assignment);

// The codes the button menu assigns directly (flag 0): basic functions, DPI and
// profile functions, the fire and click keys, multimedia keys, built-in macros.
bool isMenuFunctionCode(std::int32_t code);

// A setting's value as `gmousectl get` prints it.
struct SettingValue {
    enum class Type { Number, Switch, Colour, Slot };
    Type type = Type::Number;
    std::string text;  // the words set takes back: "1600", "on", "15 0 0", "Right click"
    long long number = 0;
    bool on = false;
    std::array<std::int32_t, 3> levels{};  // Colour
    ButtonAssignment assignment{};         // Slot
};

// One setting of `gmousectl set`.
struct SettingInfo {
    std::string name;
    std::string arguments;  // e.g. "LEVEL CPI"
    std::string range;      // what each argument may be
    bool perProfile = false;
    // Changes the model; false with the reason in error (nothing changed then). notice
    // receives what else changed as a consequence, for the user.
    bool (*apply)(SettingsModel& model, int profile, const std::vector<std::string>& values,
                  std::string& error, std::string& notice) = nullptr;
    // What the setting's leading argument picks (nothing, a slot, a DPI level, a user
    // colour): get takes it, and the rest of `arguments` is the value.
    enum class Key { None, Slot, Level, Colour };
    Key key = Key::None;
    // The value for the key's word (ignored for Key::None); false with the reason.
    bool (*get)(const SettingsModel& model, int profile, const std::string& key, SettingValue& value,
                std::string& error) = nullptr;
};

const std::vector<SettingInfo>& settingTable();
const SettingInfo* findSetting(const std::string& name);

// The nearest channel levels (0 brightest .. 15) of a colour "#rrggbb", and whether they
// show it exactly; nothing when the text is not such a colour.
struct NearestLevels {
    std::array<std::int32_t, 3> levels{};
    bool exact = false;
};
std::optional<NearestLevels> nearestColourLevels(const std::string& text);
// "#rrggbb" of channel levels, the colour they show.
std::string colourText(const std::array<std::int32_t, 3>& levels);

// The report rate in Hz of a stored rate index (0..3 -> 125..1000), and back.
int reportRateHz(std::uint8_t pollingRate);
// The CPI values the DPI levels can take, in step order.
std::vector<int> cpiValues();

}  // namespace gm::cli
