#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "skin/desktop_switch.h"
#include "skin/page_actions.h"
#include "skin/page_model.h"
#include "skin/page_view_state.h"
#include "skin/skin_layout.h"

// What the main window's drawn controls are for assistive technology and for the
// keyboard: one description per control of the page shown, in reading order (the title
// bar, the tabs, the page, the bottom bar), with the names in the interface language.
namespace gm {

// Which layout an entry number belongs to. ChildWindow entries are the macro page's
// real child windows (1-3 the macro, event and LED lists, 4 the repeat field): the
// window gives them their names and puts them in the keyboard order. Desktop entries are
// the performance page's part for the desktop's settings, which the window draws over
// the layout (0 the switch that leaves the desktop alone). Recoil entries are those of
// the recoil dialog's layout.
enum class AccessLayout { Main, Advanced, Macro, Lighting, ChildWindow, Desktop, Recoil };

inline constexpr std::int32_t kLeaveAloneSwitchEntry = 0;

struct AccessId {
    AccessLayout layout = AccessLayout::Main;
    std::int32_t entry = 0;
    friend bool operator==(const AccessId&, const AccessId&) = default;
    friend auto operator<=>(const AccessId&, const AccessId&) = default;
};

// Text is a caption that is read but never focused (a dialog's title or hint).
enum class AccessRole { PageTab, PushButton, RadioButton, CheckBox, Slider, ComboBox, List, TextField, Text };

// Arrow-key groups: the arrows move the focus among the members of one group; Tab stops
// once per group.
enum class AccessGroup { None, Tabs, Profiles, WheelModes, DpiLevels, DpiToggles, ReportRates, PlaybackModes,
                         Colours, Directions, ResponseKeys };

struct AccessSlider {
    std::int32_t value = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t step = 1;  // what one key step changes the value by
};

struct AccessControl {
    AccessId id;
    AccessRole role = AccessRole::PushButton;
    std::u16string name;
    SkinRect rect;
    AccessGroup group = AccessGroup::None;
    bool checkable = false;
    bool checked = false;   // toggles and options on, the current tab, profile, language, level
    bool disabled = false;  // greyed out, or refused by the page's rules
    bool opensPopup = false;
    // What the control's tooltip explains (why it is greyed, what it does), if anything.
    std::u16string description;
    // A slider's value and range; its value is also said in its name.
    std::optional<AccessSlider> slider;
};

// The controls of the page shown, in reading order. Entries whose rectangle is empty
// (absent from the skin) are left out. `desktop` says which of the performance page's
// desktop settings are greyed and how the switch stands.
std::vector<AccessControl> pageAccessControls(const PageViewState& state, const PageModel& model,
                                              const MacroPageStatus& macro, const DesktopPageState& desktop);

// A point inside the control's rectangle that the page's hit-testing gives to that very
// entry (not to another entry over it), so that a press there is a click on it.
std::optional<std::pair<std::int32_t, std::int32_t>> accessClickPoint(const AccessControl& control,
                                                                      const PageViewState& state,
                                                                      const PageModel& model);

// The name of a colour for the ear: a plain colour word and its value ("red, #FF0000").
std::u16string colourName(Colour colour, bool english);

}  // namespace gm
