/*
 * Turns a macro's stored event fields and an LED step block's bytes into list rows, each a text
 * plus an icon style. eventRow chooses a row by the event's kind and then by its action. Kinds
 * other than move, CPI, LED and pause are treated as key codes and named through the key-name
 * lookup. ledDetailRows writes normalised values back into the block it reads, so the caller's
 * block changes along with the rows.
 */
#include "editor/event_display.h"

#include <algorithm>

#include "config/ui_language.h"
#include "editor/macro_key_name.h"
#include "macro/macro_event.h"
#include "platform/text.h"

namespace gm {

namespace {

// Both signs come from the action code and both magnitudes are unsigned: for example,
// moveText(u"-", u"+", 5, 12) gives "[X-]:5,[Y+]:12".
std::u16string moveText(std::u16string_view xSign, std::u16string_view ySign, std::uint16_t x,
                        std::uint16_t y) {
    std::u16string text = u"[X";
    text += xSign;
    text += u"]:";
    text += formatInt(x);
    text += u",[Y";
    text += ySign;
    text += u"]:";
    text += formatInt(y);
    return text;
}

std::u16string ledText(std::u16string_view label, std::uint16_t block) {
    std::u16string text(label);
    text += u"LED-";
    text += formatInt(block);
    text += u" Data";
    return text;
}

}  // namespace

std::u16string pauseRowText(std::uint16_t delay) {
    return u"    " + formatInt(delay) + u"ms";
}

// Level codes not listed, including 0 and 4, fall to the default 800 row. Pairs such as 7 and 8
// show the same value.
std::u16string cpiRowText(std::uint16_t level) {
    switch (level) {
    case 1: return u"[DPI]:200 ";
    case 2: return u"[DPI]:400 ";
    case 3: return u"[DPI]:600 ";
    case 5: return u"[DPI]:1000 ";
    case 6: return u"[DPI]:1200 ";
    case 7:
    case 8: return u"[DPI]:1600 ";
    case 9:
    case 10: return u"[DPI]:2000 ";
    case 11:
    case 12: return u"[DPI]:2400 ";
    case 13: return u"[DPI]:3200 ";
    case 14: return u"[DPI]:4000 ";
    case 15: return u"[DPI]:4800 ";
    default: return u"[DPI]:800 ";
    }
}

// An index at or past kMaxEvents yields an empty row with kNoStyle, and nothing is read from the
// per-event arrays.
ListRow eventRow(const Macro& macro, std::size_t index, std::int32_t uiLanguage) {
    if (index >= kMaxEvents) {
        return {};
    }
    const std::uint8_t kind = macro.kind[index];
    const std::uint8_t action = macro.action[index];
    const std::uint16_t v1 = macro.value1[index];
    const std::uint16_t v2 = macro.value2[index];
    switch (kind) {
    case kKindMove:
        switch (action) {
        case kActionMoveXNegYNeg: return {moveText(u"-", u"-", v1, v2), kStyleMove};
        case kActionMoveXNegYPos: return {moveText(u"-", u"+", v1, v2), kStyleMove};
        case kActionMoveXPosYNeg: return {moveText(u"+", u"-", v1, v2), kStyleMove};
        case kActionMoveXPosYPos: return {moveText(u"+", u"+", v1, v2), kStyleMove};
        default: return {u"[X]:eeror,[Y]:eeror", kStyleMove};
        }
    case kKindCpi:
        switch (action) {
        case kActionSetCpi: return {cpiRowText(v1), kStyleCpi};
        case kActionRestoreCpi:
            return {isEnglish(uiLanguage) ? u"[DPI]:Back to the value before" : u"[DPI]:返回执行前的值",
                    kStyleCpi};
        default: return {isEnglish(uiLanguage) ? u"[DPI]:State Error" : u"[DPI]:状态Error", kStyleCpi};
        }
    case kKindLed:
        switch (action) {
        case kActionLed0: return {ledText(u"[LED0]:", v1), kStyleLed};
        case kActionLed1: return {ledText(u"[LED1]:", v1), kStyleLed};
        case kActionLed2: return {ledText(u"[LED2]:", v1), kStyleLed};
        default: return {u"[LED0/1/2]:error", kStyleLed};
        }
    case kKindPause:
        return {u"[Delay]", kStylePause};
    default:
        break;
    }
    // For any other kind the action only chooses the icon: press, release, or the pause style for
    // every other action code.
    std::u16string name = MacroKeyName(kind, uiLanguage);
    switch (action) {
    case kActionPress: return {std::move(name), kStylePress};
    case kActionRelease: return {std::move(name), kStyleRelease};
    default: return {std::move(name), kStylePause};
    }
}

bool isNamedLedStepMode(std::uint8_t mode) {
    return mode == 1 || mode == 2 || mode == 3 || mode == 6 || mode == 9;
}

std::u16string ledStepModeName(std::uint8_t mode, std::int32_t uiLanguage) {
    const bool english = isEnglish(uiLanguage);
    switch (mode) {
    case 1: return english ? u"Single Breath" : u"单色呼吸";
    case 2: return english ? u"Constantly" : u"常亮";
    case 3: return english ? u"Comet tail" : u"单灯流水";
    case 6: return english ? u"Neon" : u"霓虹";
    case 9: return english ? u"Cycle breath" : u"循环呼吸";
    default: return english ? u"Ambilight" : u"流光溢彩";
    }
}

std::vector<ListRow> ledDetailRows(LedStepBlock& block, std::int32_t uiLanguage,
                                   std::uint8_t& mode) {
    auto& bytes = block.bytes;
    const int steps = bytes[0];
    // The mode byte is rewritten in place, so any unnamed code becomes 7. The stored block and the
    // returned mode then both match the "Ambilight" name that is shown.
    if (!isNamedLedStepMode(bytes[4])) {
        bytes[4] = 7;
    }
    mode = bytes[4];
    if (bytes[5] == 0) {
        bytes[5] = 1;
    }
    std::u16string colour;
    // Modes 6 and 7 show "Define" instead of a colour number. For other modes, stored colour codes
    // 3, 5 and 7 are shown as 2, 3 and 4, so a stored 5 reads "Colour3".
    if (mode == 6 || mode == 7) {
        colour = u"Define";
    } else {
        int number = bytes[5];
        if (number == 7) number = 4;
        else if (number == 5) number = 3;
        else if (number == 3) number = 2;
        colour = u"Colour" + formatInt(number);
    }

    std::vector<ListRow> rows;
    rows.push_back({u"[LEN    ]: " + formatInt(steps), kNoStyle});
    // Rows follow the block's bytes; the last byte of the last step has no row. A
    // block never reaches past its 68 bytes.
    const int lastByte = std::min(4 * steps + 2, static_cast<int>(kLedBlockSize) - 1);
    // Byte g is field g % 4 of step (g - 4) / 4. With 2 steps, lastByte is 10: bytes 4 to 10 give
    // mode, colour, time, a copy of the time row, then the second step's mode, colour and time
    // rows with no values.
    for (int g = 4; g <= lastByte; ++g) {
        const bool firstStep = g < 8;
        switch (g % 4) {
        case 0:
            rows.push_back({u"[Mode ]: " + (firstStep ? ledStepModeName(mode, uiLanguage) : u""),
                            kNoStyle});
            break;
        case 1:
            rows.push_back({u"[Colour]: " + (firstStep ? colour : u""), kNoStyle});
            break;
        case 2:
            rows.push_back({u"[Time   ]: " + (firstStep ? formatInt(bytes[6]) : u"") + u"*122 ms",
                            kNoStyle});
            break;
        default:
            // A step's fourth byte gets no label of its own; its row repeats the text of the time
            // row just before it.
            rows.push_back({rows.back().text, kNoStyle});
            break;
        }
    }
    return rows;
}

}  // namespace gm
