/*
 * Encodes a Macro into the byte image the mouse plays. The image is a 16-bit repeat count, then
 * two-byte entries per event, with extra pause entries where a delay does not fit one delay byte.
 * LED step blocks follow the entry area. The size helpers compute the same layout as encode, so
 * its buffer is sized up front, and BoundedWriter drops anything past it. encodeRecoilAdjustment
 * re-encodes a macro with each move's vertical distance nudged, into a buffer of a size the caller
 * gives.
 */
#include "device/macro_image.h"

#include <algorithm>

#include "macro/macro_event.h"

namespace gm {

namespace {

// Writes into a fixed buffer; bytes past its end are dropped.
class BoundedWriter {
public:
    explicit BoundedWriter(std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

    void put(std::uint8_t b) {
        if (m_pos < m_bytes.size()) {
            m_bytes[m_pos] = b;
        }
        // The position advances even when the byte is dropped, so position() still tells how many
        // bytes the output needed.
        ++m_pos;
    }
    void put16(std::uint16_t v) {
        put(static_cast<std::uint8_t>(v & 0xFF));
        put(static_cast<std::uint8_t>(v >> 8));
    }
    // Writes at an absolute offset without moving the position. This lets encode fill LED blocks
    // beyond the entries while it goes on writing entries.
    void putAt(std::size_t pos, std::uint8_t b) {
        if (pos < m_bytes.size()) {
            m_bytes[pos] = b;
        }
    }
    std::size_t position() const { return m_pos; }
    void seek(std::size_t pos) { m_pos = pos; }

private:
    std::vector<std::uint8_t>& m_bytes;
    std::size_t m_pos = 0;
};

std::size_t eventsInUse(const Macro& macro) {
    return std::min<std::size_t>(macro.eventCount, kMaxEvents);
}

bool isPressReleaseAction(std::uint8_t action) {
    return action == kActionPress || action == kActionRelease;
}

// The press / release rule: action 1 sets the delay byte's top bit, action 2 does not,
// any other action writes nothing.
void putPressRelease(BoundedWriter& w, std::uint8_t d, std::uint8_t kind, std::uint8_t action) {
    if (action == kActionPress) {
        w.put(static_cast<std::uint8_t>(d + 0x80));
        w.put(kind);
    } else if (action == kActionRelease) {
        w.put(d);
        w.put(kind);
    }
}

// Horizontal and vertical distance of a move: the action gives the signs.
void putMoveDistances(BoundedWriter& w, std::uint8_t action, std::uint16_t x, std::uint16_t y) {
    // Negation is 16-bit two's complement: x = 5 gives 0xFFFB. An action that is none of the four
    // moves writes no distances.
    const auto neg = [](std::uint16_t v) { return static_cast<std::uint16_t>(0u - v); };
    switch (action) {
    case kActionMoveXNegYNeg: w.put16(neg(x)); w.put16(neg(y)); break;
    case kActionMoveXNegYPos: w.put16(neg(x)); w.put16(y); break;
    case kActionMoveXPosYNeg: w.put16(x); w.put16(neg(y)); break;
    case kActionMoveXPosYPos: w.put16(x); w.put16(y); break;
    default: break;
    }
}

void putCpi(BoundedWriter& w, std::uint8_t d, std::uint8_t action, std::uint16_t level) {
    // Always four bytes: the delay byte (top bit set for set, plain for restore, 0 otherwise),
    // then kKindCpi, the level's low byte and 0.
    if (action == kActionSetCpi) {
        w.put(static_cast<std::uint8_t>(d + 0x80));
    } else if (action == kActionRestoreCpi) {
        w.put(d);
    } else {
        w.put(0);
    }
    w.put(kKindCpi);
    w.put(static_cast<std::uint8_t>(level & 0xFF));
    w.put(0);
}

std::size_t blockSpace(const LedStepBlock& block) {
    return roundUp8(4u * block.bytes[0] + 4u);
}

}  // namespace

EventDelay splitDelay(std::uint16_t delayAfter, int delayUnitMs) {
    const int unit = std::max(delayUnitMs, 1);
    EventDelay delay;
    // Delays above kMaxMacroDelayMs are clamped, and a unit below 1 counts as 1.
    delay.units = static_cast<std::uint16_t>(std::min(delayAfter, kMaxMacroDelayMs) / unit);
    const int d0 = delay.units;
    if (d0 <= kMaxDelayByte) {
        // A zero delay still becomes delay byte 1.
        delay.delayByte = static_cast<std::uint8_t>(std::max(d0, 1));
        return delay;
    }
    // With M = kMaxDelayByte, d0 = 2M + 5 gives delay byte 5 plus two pauses of M. d0 = 2M gives
    // delay byte M, one pause of M and a zero pause.
    delay.delayByte = static_cast<std::uint8_t>((d0 - 1) % kMaxDelayByte + 1);
    delay.fullPauses = (d0 + kMaxDelayByte - 1) / kMaxDelayByte - 1;
    delay.zeroPause = d0 % kMaxDelayByte == 0;
    return delay;
}

int extraPauseEntries(const Macro& macro, int delayUnitMs) {
    int x = 0;
    for (std::size_t i = 0; i < eventsInUse(macro); ++i) {
        x += splitDelay(macro.delayAfter[i], delayUnitMs).extraEntries();
    }
    return x;
}

int macroEntryCount(const Macro& macro, int delayUnitMs) {
    // An empty macro counts as three entries.
    const int n = macro.eventCount == 0 ? 3 : macro.eventCount;
    return n + extraPauseEntries(macro, delayUnitMs);
}

namespace {

std::size_t entrySpace(const Macro& macro, int eventNumber, int delayUnitMs) {
    // After the two-byte repeat count, each entry unit takes two bytes. Each move adds two units
    // for its distances, and each other counter adds one unit per item; the sum goes through
    // roundUp8.
    const std::size_t units = static_cast<std::size_t>(eventNumber) +
                              static_cast<std::size_t>(extraPauseEntries(macro, delayUnitMs)) +
                              2u * macro.moveCount + macro.countF7 + macro.cpiCount +
                              macro.countFA + macro.ledCount + macro.countFB;
    return roundUp8(2 + 2 * units);
}

}  // namespace

std::size_t ledBlocksOffset(const Macro& macro, int delayUnitMs) {
    // LED blocks start right after the entry area of the macro's own events.
    return entrySpace(macro, macro.eventCount, delayUnitMs);
}

std::size_t macroSize(const Macro& macro, int delayUnitMs) {
    const int n = macro.eventCount == 0 ? 3 : macro.eventCount;
    // The total is the entry area plus every LED and auxiliary block, with each block count capped
    // at kMaxBlocks.
    std::size_t size = entrySpace(macro, n, delayUnitMs);
    const std::size_t leds = std::min<std::size_t>(macro.ledCount, kMaxBlocks);
    for (std::size_t k = 0; k < leds; ++k) {
        size += blockSpace(macro.ledBlocks[k]);
    }
    const std::size_t aux = std::min<std::size_t>(macro.countFB, kMaxBlocks);
    for (std::size_t k = 0; k < aux; ++k) {
        size += blockSpace(macro.auxBlocks[k]);
    }
    return size;
}

std::size_t allocatedMacroSize(const Macro& macro, int delayUnitMs) {
    return std::min(macroSize(macro, delayUnitMs), kMaxAllocatedMacroSize);
}

bool expandShortRepeatingMacro(Macro& macro) {
    const std::size_t n = eventsInUse(macro);
    if (macro.playMode != 2 || n == 0) {
        return false;
    }
    // total starts at 1. Two events with delays 4 and 5 give a total of 10 and 40 / 10 = 4 copies,
    // up to eight events if kMaxEvents allows. A total above 20 gives fewer than two copies, and
    // nothing changes.
    unsigned long total = 1;
    for (std::size_t i = 0; i < n; ++i) {
        total += macro.delayAfter[i];
    }
    const unsigned long copies = 40 / total;
    if (copies < 2) {
        return false;
    }
    std::size_t count = n;
    for (unsigned long c = 1; c < copies && count < kMaxEvents; ++c) {
        for (std::size_t i = 0; i < n && count < kMaxEvents; ++i, ++count) {
            macro.action[count] = macro.action[i];
            // Copies keep each kind up to kKindMove, but any kind above it becomes a pause. Each
            // copied move raises moveCount.
            macro.kind[count] = macro.kind[i] > kKindMove ? kKindPause : macro.kind[i];
            macro.value1[count] = macro.value1[i];
            macro.value2[count] = macro.value2[i];
            macro.delayAfter[count] = macro.delayAfter[i];
            if (macro.kind[count] == kKindMove) {
                ++macro.moveCount;
            }
        }
    }
    macro.eventCount = static_cast<std::uint16_t>(count);
    return count > n;
}

std::uint16_t imageRepeatCount(const Macro& macro, bool asModeZero) {
    const int mode = macro.playMode & 3;
    // Modes 1 and 2 store a repeat count of 1 unless asModeZero is set.
    if (!asModeZero && (mode == 1 || mode == 2)) {
        return 1;
    }
    return macro.repeatCount;
}

MacroImage MacroImage::encode(const Macro& macro, int delayUnitMs, std::uint32_t address,
                              bool asModeZero) {
    MacroImage image;
    image.bytes.assign(macroSize(macro, delayUnitMs), 0);
    BoundedWriter w(image.bytes);
    w.put16(imageRepeatCount(macro, asModeZero));

    std::size_t ledOffset = ledBlocksOffset(macro, delayUnitMs);
    for (std::size_t i = 0; i < eventsInUse(macro); ++i) {
        const EventDelay delay = splitDelay(macro.delayAfter[i], delayUnitMs);
        const std::uint8_t d = delay.delayByte;
        const std::uint8_t kind = macro.kind[i];
        const std::uint8_t action = macro.action[i];
        switch (kind) {
        case kKindPause:
            w.put(d);
            w.put(kKindPause);
            break;
        case kKindMove:
            w.put(d);
            w.put(kKindMove);
            putMoveDistances(w, action, macro.value1[i], macro.value2[i]);
            break;
        case kKindCpi:
            putCpi(w, d, action, macro.value1[i]);
            break;
        case kKindLed: {
            if (macro.ledCount == 0) {
                // An LED event without LED blocks is reported and writes no entry, though its
                // padding pauses still follow.
                image.messages.emplace_back(kMacroEncodingError);
                break;
            }
            std::uint8_t channel = 0;
            if (action >= kActionLed0 && action <= kActionLed2) {
                channel = static_cast<std::uint8_t>(action - kActionLed0);
            } else {
                image.messages.emplace_back(kMacroEncodingError);
            }
            const std::uint32_t blockAddress = address + static_cast<std::uint32_t>(ledOffset);
            w.put(d);
            w.put(kKindLed);
            w.put(static_cast<std::uint8_t>(blockAddress & 0xFF));
            // Byte 3 packs the channel into its top two bits, with block address bits 8-13 below.
            w.put(static_cast<std::uint8_t>(channel * 64 + ((blockAddress >> 8) & 0x3F)));
            if (macro.value1[i] < kMaxBlocks) {
                // The mouse counts the steps from 0.
                const LedStepBlock& block = macro.ledBlocks[macro.value1[i]];
                const std::size_t steps = block.bytes[0];
                const std::size_t length = 4 * steps + 4;
                // The block's first byte holds steps - 1, and the other 4 * steps + 3 bytes
                // follow, zero past kLedBlockSize. A block index of kMaxBlocks or more writes the
                // entry without a block.
                w.putAt(ledOffset, static_cast<std::uint8_t>(steps - 1));
                for (std::size_t k = 1; k < length; ++k) {
                    w.putAt(ledOffset + k, k < kLedBlockSize ? block.bytes[k] : 0);
                }
                ledOffset += roundUp8(length);
                // Passing kLedAddressLimit stops encoding and returns the partial image with
                // stopped set.
                if (address + ledOffset > kLedAddressLimit) {
                    image.messages.emplace_back(kMacroEncodingError);
                    image.stopped = true;
                    return image;
                }
            }
            break;
        }
        default:
            putPressRelease(w, d, kind, action);
            break;
        }
        // Each event is followed by the padding pauses from splitDelay, as (kMaxDelayByte, 0)
        // entries and then a (0, 0) entry.
        for (int k = 0; k < delay.fullPauses; ++k) {
            w.put(kMaxDelayByte);
            w.put(0);
        }
        if (delay.zeroPause) {
            w.put(0);
            w.put(0);
        }
    }
    return image;
}

std::vector<std::uint8_t> encodeRecoilAdjustment(Macro& macro, int direction, int delayUnitMs,
                                                 std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0);
    BoundedWriter w(bytes);
    w.put16(imageRepeatCount(macro, false));
    // Unlike encode, the delay is not split but clamped to 1..kMaxDelayByte units.
    const int unit = std::max(delayUnitMs, 1);
    for (std::size_t i = 0; i < eventsInUse(macro); ++i) {
        const int units = macro.delayAfter[i] / unit;
        const auto d = static_cast<std::uint8_t>(std::clamp(units, 1, int{kMaxDelayByte}));
        const std::uint8_t kind = macro.kind[i];
        const std::uint8_t action = macro.action[i];
        if (kind == kKindMove) {
            // The macro itself is changed: direction 1 raises y by one up to 30, direction 0
            // lowers it down to 0, and any other direction leaves it alone.
            std::uint16_t& y = macro.value2[i];
            if (direction == 1 && y < 30) {
                ++y;
            } else if (direction == 0 && y > 0) {
                --y;
            }
            w.put(d);
            w.put(kKindMove);
            putMoveDistances(w, action, macro.value1[i], y);
        } else if (kind == kKindCpi) {
            putCpi(w, d, action, macro.value1[i]);
        } else if (isPressReleaseAction(action)) {
            putPressRelease(w, d, kind, action);
        } else if (kind == kKindPause) {
            w.put(d);
            w.put(kKindPause);
        }
    }
    return bytes;
}

}  // namespace gm
