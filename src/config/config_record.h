#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "config/button_assignment.h"
#include "config/product_definition.h"
#include "config/slot_caption.h"
#include "config/ui_language.h"

namespace gm {

inline constexpr int kProfileCount = 4;
inline constexpr int kDpiLevelCount = 6;
inline constexpr int kLedModeCount = 10;
inline constexpr int kLedReactTypeCount = 4;
inline constexpr int kUserColorCount = 7;
inline constexpr int kDpiStepCount = 17;
inline constexpr std::int32_t kDefaultFireTime = 50;

// A colour as 0x00BBGGRR.
using Colour = std::uint32_t;

// The user's settings: four profiles of per-slot assignments and button-response
// lighting, and one shared block (always the values of the profile last loaded or
// edited). Plain data; whoever shares one record between threads serialises access.
struct ConfigRecord {
    template <typename T>
    using PerProfile = std::array<std::array<T, kSlotCount>, kProfileCount>;
    using Levels = std::array<std::int32_t, 3>;  // red, green, blue channel levels 0..15

    PerProfile<std::int32_t> buttonCode{};
    PerProfile<std::int32_t> buttonMacroFlag{};
    PerProfile<std::int32_t> ledReactEnable{};
    PerProfile<std::int32_t> ledReactType{};

    std::int32_t wheelStatus = 0;
    std::int32_t dpiLevel = 0;
    std::array<std::uint8_t, kDpiLevelCount> dpiStep{};
    std::array<std::uint8_t, kDpiLevelCount> dpiEnabled{};  // 0 or 1
    std::array<Levels, kDpiLevelCount> dpiRgb{};
    std::uint8_t ledType = 0;
    std::array<std::int32_t, kLedModeCount> ledTypeSwitch{};
    std::uint8_t ledCycleTime = 0;
    std::int32_t ledUserColorEnable = 0;
    std::int32_t ledFeatureSColor = 0;
    std::int32_t ledFeatureDirection = 0;
    std::int32_t ledFeatureSymmetry = 0;
    std::int32_t ledBrightness = 0;
    std::array<Levels, kUserColorCount> ledUserRgb{};
    std::array<Colour, kUserColorCount> ledUserColor{};  // derived from ledUserRgb
    std::uint8_t cycleColorMask = 0;
    std::array<std::int32_t, kUserColorCount> cycleColorEnabled{};  // derived from the mask
    std::uint8_t pointerSpeed = 0;
    std::uint8_t wheelSpeed = 0;
    std::uint8_t pollingRate = 0;
    std::uint8_t pollingInterval = 0;  // derived from pollingRate
    std::int32_t fireTime = kDefaultFireTime;

    // The assignment of a slot; a profile outside 0..3 means profile 0, a slot outside
    // 0..8 reads as {0, 0} and is never written.
    ButtonAssignment assignment(std::int32_t profile, int slot) const;
    void setAssignment(std::int32_t profile, int slot, ButtonAssignment value);

    // Setters that keep the derived fields in step.
    void setPollingRate(std::uint8_t rate);
    void setUserColorLevels(int colour, std::int32_t r, std::int32_t g, std::int32_t b);
    void updateUserColors();                    // ledUserColor from ledUserRgb
    void setCycleColorMask(std::uint8_t mask);  // cycleColorEnabled from the mask
    void rebuildCycleColorMask();               // the mask from cycleColorEnabled

    bool operator==(const ConfigRecord&) const = default;
};

// The per-profile tables hold profiles 0..3 only: any other profile number (a stored
// "CurConfig" is kept as read) works on profile 0.
int profileIndex(std::int32_t profile);

// DPI steps: index = dpiStep; the device code is what the download sends.
inline constexpr std::array<std::uint8_t, kDpiStepCount> DpiStepTable = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18};
// The device code of a step; steps above 16 read the last entry.
std::uint8_t dpiDeviceCode(std::uint8_t step);
// The CPI shown for a device code (unknown codes show 200).
std::int32_t cpiOfDeviceCode(std::int32_t deviceCode);
// The CPI shown for a step: derived from its device code.
std::int32_t dpiStepCpi(std::uint8_t step);

struct LanguagePair {
    std::u16string_view english;
    std::u16string_view chinese;
    std::u16string_view text(std::int32_t uiLanguage) const;
};

inline constexpr std::array<LanguagePair, kLedModeCount> LedModeNames = {{
    {u"DPI breath", u"DPI色呼吸"},
    {u"Cycle breath", u"循环呼吸"},
    {u"Constantly", u"常亮"},
    {u"Button response", u"按键响应"},
    {u"Mute", u"静音"},
    {u"Single Breath", u"单色呼吸"},
    {u"Constantly", u"常亮"},
    {u"Comet tail", u"单灯流水"},
    {u"Neon", u"霓虹"},
    {u"Ambilight", u"流光溢彩"},
}};

inline constexpr std::array<LanguagePair, kLedReactTypeCount> LedReactNames = {{
    {u"Cycle breath", u"循环呼吸"},
    {u"Flow water", u"行云流水"},
    {u"Comet tail", u"彗星拖尾"},
    {u"Single water", u"单灯流水"},
}};

// The lighting-mode names of one language, as the window holds them.
std::array<std::u16string_view, kLedModeCount> ledModeNamesFor(std::int32_t uiLanguage);
// Name lookups; a value outside the table gives the empty name.
std::u16string_view ledModeName(std::int32_t ledType, std::int32_t uiLanguage);
std::u16string_view ledReactName(std::int32_t ledReactType, std::int32_t uiLanguage);

// Each 4-bit channel level becomes (255 - 16 x level) mod 256; packed 0x00BBGGRR.
Colour ColorFromLevels(std::int32_t r, std::int32_t g, std::int32_t b);

// The report interval the download sends: rate 3 -> 0, 2 -> 1, 1 -> 3, else 7.
std::uint8_t pollingIntervalOf(std::uint8_t pollingRate);

// Milliseconds between redraws of the lighting page: 1200 - 200 x ledCycleTime, with
// stored values above 5 taken as 5 so that the interval stays at 200 or more.
std::int32_t lightingRedrawInterval(std::uint8_t ledCycleTime);

// Classification of button codes.
inline constexpr std::int32_t kPrimaryClickCode = 1;
inline constexpr std::int32_t kFirstConstMacroCode = 33;
inline constexpr std::int32_t kLastConstMacroCode = 49;
inline constexpr std::int32_t kFirstRecoilMacroCode = 50;
inline constexpr std::int32_t kLastRecoilMacroCode = 255;
inline constexpr std::int32_t kFirstGroupMacroCode = 256;
inline constexpr std::int32_t kFirstConsumerCode = 23;
inline constexpr std::int32_t kLastConsumerCode = 32;

bool isMacroReference(std::int32_t code);     // 33 and above
bool isConstantMacro(std::int32_t code);      // 33 .. 49
bool isRecoilMacro(std::int32_t code);        // 50 .. 255, whatever the macro flag
bool isGroupMacro(std::int32_t code);         // 256 and above
bool isConsumerFunction(std::int32_t code);   // 23 .. 32
bool isDpiFunction(std::int32_t code);        // 6, 11, 16, 17
bool isProfileSwitchFunction(std::int32_t code);  // 19 .. 22

// Entry of the constant-macro or recoil-macro table a code names.
int constMacroIndexOfCode(std::int32_t code);   // code - 33
int recoilMacroIndexOfCode(std::int32_t code);  // code - 50
// Group macros: code = 256 x (group index + 1) + macro index.
int groupIndexOfCode(std::int32_t code);  // code / 256 - 1
int macroIndexOfCode(std::int32_t code);  // code mod 256
std::int32_t groupMacroCode(int groupIndex, int macroIndex);

}  // namespace gm
