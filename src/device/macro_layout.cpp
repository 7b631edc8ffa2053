/*
 * Lays out the macro half of a download in two passes over the device buttons of the programmed
 * profiles. Pass 1 keeps each button whose function takes part and sizes its macro. It hands out
 * addresses upward from kMacroMemoryStart, so buttons sharing a code share one region, writes the
 * directory entry and remembers each button as a Placement. Pass 2 walks the placements in the
 * same order, encodes each macro at its address and cuts the image into eight-byte blocks. An
 * image that reports a stop, or a block at or past the memory end, ends the layout early with
 * stopped set.
 */
#include "device/macro_layout.h"

#include <algorithm>
#include <map>

#include "config/config_record.h"
#include "device/macro_image.h"

namespace gm {

std::uint16_t macroMemoryEndOf(std::uint8_t statusByte6) {
    // Bit 1 picks the larger end: 0x02 gives 0xFF8, 0x00 gives 0x7F8.
    return (statusByte6 & 0x02) != 0 ? kLargeMacroMemoryEnd : kSmallMacroMemoryEnd;
}

bool takesPartInMacroLayout(std::uint8_t code) {
    return code == 13 || code == 14 || code == 15 || code == 30 || code == 31;
}

namespace {

// A device button of a programmed profile that takes part, with what pass 1 found.
struct Placement {
    int profile = 0;
    int deviceButton = 0;  // 1-based
    std::int32_t code = 0;
    std::uint32_t address = 0;
    std::optional<Macro> macro;  // as sized and encoded
    bool builtIn = false;        // plays as mode 0
};

}  // namespace

MacroLayout MacroLayout::build(const MacroLayoutInputs& in, DownloadMacroSource& macros) {
    MacroLayout layout;
    const DownloadTables& t = *in.tables;

    // Pass 1: allocation and directory.
    std::vector<Placement> placements;
    std::map<std::int32_t, std::uint32_t> addressOfCode;
    // Only a code not seen before advances this, by its allocated size of at most 0x2000.
    std::uint32_t allocation = kMacroMemoryStart;
    for (const int p : kProgrammedProfiles) {
        const auto pi = static_cast<std::size_t>(p);
        for (int button = 1; button <= kDeviceButtons; ++button) {
            const auto bi = static_cast<std::size_t>(button - 1);
            if (!takesPartInMacroLayout(t.deviceButtonCode[pi][bi])) {
                continue;
            }
            Placement place;
            place.profile = p;
            place.deviceButton = button;
            place.code = t.buttonCodeOfDeviceButton[pi][bi];
            std::size_t size = 0;
            int entries = 0;
            // Lower codes have no macro, so size and entry count stay 0 and they get an address
            // without moving the allocation.
            if (place.code >= kFirstConstMacroCode) {
                Macro macro = macros.macroFor(place.code);
                place.builtIn = isConstantMacro(place.code);
                // Built-in macros are sized as they are; the others may grow first, so that sizing
                // and encoding see the same events.
                if (!place.builtIn) {
                    expandShortRepeatingMacro(macro);
                }
                size = allocatedMacroSize(macro, in.delayUnitMs);
                entries = macroEntryCount(macro, in.delayUnitMs);
                place.macro = std::move(macro);
            }
            // Only recoil codes record a size here; the address and code of this button are set in
            // pass 2, for any macro code.
            if (p == in.currentProfile && button == 1 && place.code >= kFirstRecoilMacroCode) {
                layout.adjustableMacroSize = size;
            }
            // A repeated code reuses the first address; for example, one code on buttons 2 and 5
            // takes a single region.
            if (const auto it = addressOfCode.find(place.code); it != addressOfCode.end()) {
                place.address = it->second;
            } else {
                place.address = allocation;
                addressOfCode.emplace(place.code, allocation);
                allocation += static_cast<std::uint32_t>(size);
            }
            layout.directory.setEntry(
                p, button,
                MacroDirectoryEntry::make(in.pollingInterval, button, place.code, place.address,
                                          entries, place.macro ? &*place.macro : nullptr));
            placements.push_back(std::move(place));
        }
    }

    // Pass 2: the images, block by block.
    for (std::size_t k = 0; k < placements.size(); ++k) {
        const Placement& place = placements[k];
        if (place.code < kFirstConstMacroCode) {
            continue;
        }
        if (place.profile == in.currentProfile && place.deviceButton == 1) {
            layout.adjustableMacroAddress = place.address;
            layout.adjustableMacroCode = place.code;
        }
        // Only recoil codes skip a repeat; other shared codes are encoded again at the same
        // address.
        if (place.code >= kFirstRecoilMacroCode) {
            const bool written = std::any_of(
                placements.begin(), placements.begin() + static_cast<std::ptrdiff_t>(k),
                [&](const Placement& earlier) {
                    return earlier.code == place.code && earlier.address == place.address;
                });
            if (written) {
                continue;
            }
        }
        MacroImage image =
            MacroImage::encode(*place.macro, in.delayUnitMs, place.address, place.builtIn);
        layout.messages.insert(layout.messages.end(), image.messages.begin(), image.messages.end());
        // Blocks pushed so far stay in the layout, along with this image's messages.
        if (image.stopped) {
            layout.stopped = true;
            return layout;
        }
        for (std::size_t offset = 0; offset < image.bytes.size(); offset += 8) {
            const std::uint32_t address = place.address + static_cast<std::uint32_t>(offset);
            // The check is made per block, so an image at 0xFF0 with 24 bytes stops after one
            // block when the end is 0xFF8.
            if (address >= in.macroMemoryEnd) {
                layout.messages.emplace_back(kMacroMemoryFullMessage);
                layout.stopped = true;
                return layout;
            }
            MacroDataBlock block;
            block.address = static_cast<std::uint16_t>(address);
            // A short last block keeps the zeros from its initializer.
            const std::size_t n = std::min<std::size_t>(8, image.bytes.size() - offset);
            std::copy_n(image.bytes.begin() + static_cast<std::ptrdiff_t>(offset), n,
                        block.bytes.begin());
            layout.blocks.push_back(block);
        }
    }
    return layout;
}

}  // namespace gm
