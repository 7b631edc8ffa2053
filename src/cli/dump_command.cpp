// gmousectl dump [--json]: reads back the mouse's configuration image (0x00-0x7F) and
// macro directory (0xA0-0x2CF) and prints them decoded.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "cli/json_writer.h"
#include "cli/session_setup.h"
#include "config/config_record.h"
#include "device/configuration_image.h"
#include "device/macro_directory.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

constexpr int kImageButtons = 12;  // slot bytes per profile in the image

// Where the slot byte of device button b (1-based) of profile p lies in the image.
std::uint16_t slotByteAddress(int profile, int button) {
    const int k = button - 1;
    switch (profile) {
    case 0: return static_cast<std::uint16_t>(k < 9 ? 0x08 + k : 0x3B + (k - 9));
    case 1: return static_cast<std::uint16_t>(0x44 + k);
    case 2: return static_cast<std::uint16_t>(0x50 + k);
    default: return static_cast<std::uint16_t>(0x60 + k);
    }
}

struct DecodedSlot {
    int button = 0;
    int function = 0;  // the mouse's function code (bits 0-4)
    bool lighting = false;
    int lightingType = 0;
};

struct DecodedEntry {
    int profile = 0;
    int button = 0;
    int entries = 0;
    std::uint32_t address = 0;
    std::uint16_t consumerUsage = 0;
    int options = 0;
    int playBits = 0;  // byte 1 bit 7, byte 6 bits 6-7, byte 7 bit 6, as stored
};

struct Decoded {
    int profile = 0;
    std::vector<std::vector<DecodedSlot>> slots;  // per profile
    int dpiLevel = 0;
    std::array<int, kDpiLevelCount> deviceCodes{};
    std::array<int, 4> enabled{};  // levels 1..4 only: the mouse holds no more flags
    std::array<ConfigRecord::Levels, kDpiLevelCount> rgb{};
    int fireTime = 0;
    int lightingByte = 0;
    int cycleBits = 0;
    bool userColours = false;
    int interval = 0;
    int symmetry = 0;
    int direction = 0;
    int statusNibble = 0;
    int brightness = 0;
    int mouseState = 0;
    std::vector<DecodedEntry> macros;
};

Decoded decode(const std::vector<std::uint8_t>& image, const std::vector<std::uint8_t>& directory) {
    Decoded d;
    d.profile = (image[0x01] >> 5) & 3;
    for (int p = 0; p < kProfileCount; ++p) {
        std::vector<DecodedSlot> slots;
        for (int b = 1; b <= kImageButtons; ++b) {
            const std::uint8_t v = image[slotByteAddress(p, b)];
            slots.push_back({b, v & 0x1F, (v & 0x20) != 0, v >> 6});
        }
        d.slots.push_back(slots);
    }
    const std::array<std::uint8_t, 3> packed = {image[0x15], image[0x16], image[0x17]};
    for (int k = 0; k < kDpiLevelCount; ++k) {
        const std::uint8_t pair = packed[static_cast<std::size_t>(k / 2)];
        const int low = k % 2 == 0 ? pair >> 4 : pair & 0x0F;
        d.deviceCodes[static_cast<std::size_t>(k)] = low | (((image[0x13] >> k) & 1) << 4);
        for (std::size_t c = 0; c < 3; ++c) {
            d.rgb[static_cast<std::size_t>(k)][c] = image[0x20 + static_cast<std::size_t>(k) * 3 + c];
        }
    }
    d.dpiLevel = image[0x18] & 7;
    for (int k = 0; k < 4; ++k) d.enabled[static_cast<std::size_t>(k)] = (image[0x19] >> k) & 1;
    d.fireTime = (image[0x1A] | (image[0x1B] << 8)) * 8;
    d.lightingByte = image[0x1C];
    d.cycleBits = image[0x1D] & 0x7F;
    d.userColours = (image[0x1D] & 0x80) != 0;
    d.interval = image[0x1E];
    d.symmetry = (image[0x3A] >> 6) & 1;
    d.direction = (image[0x3A] >> 4) & 3;
    d.statusNibble = image[0x3A] & 0x0F;
    d.brightness = (image[0x3F] >> 4) & 7;
    d.mouseState = image[0x76];
    for (int p = 0; p < kProfileCount; ++p) {
        for (int b = 1; b <= kDirectoryDeviceButtons; ++b) {
            const std::size_t at = static_cast<std::size_t>(MacroDirectory::entryIndex(p, b)) * kDirectoryEntrySize;
            const std::uint8_t* e = directory.data() + at;
            if (std::all_of(e, e + kDirectoryEntrySize, [](std::uint8_t v) { return v == 0; })) {
                continue;
            }
            DecodedEntry entry;
            entry.profile = p;
            entry.button = b;
            entry.entries = (e[1] & 0x7F) | ((e[7] & 0x3F) << 7);
            entry.address = static_cast<std::uint32_t>(e[5] | ((e[6] & 0x3F) << 8));
            entry.consumerUsage = static_cast<std::uint16_t>(e[3] | (e[4] << 8));
            entry.options = e[8];
            entry.playBits = (e[1] >> 7) | ((e[6] >> 6) << 1) | (((e[7] >> 6) & 1) << 3);
            d.macros.push_back(entry);
        }
    }
    return d;
}

// The space a macro takes: from its address to the next macro's, for the last one the
// span of its event entries (2 bytes of repeat count and 2 per entry, in 8-byte units).
std::map<std::uint32_t, std::uint32_t> macroSizes(const Decoded& d) {
    std::set<std::uint32_t> addresses;
    std::map<std::uint32_t, int> entries;
    for (const DecodedEntry& e : d.macros) {
        if (e.entries > 0) {
            addresses.insert(e.address);
            entries[e.address] = std::max(entries[e.address], e.entries);
        }
    }
    std::map<std::uint32_t, std::uint32_t> sizes;
    for (auto it = addresses.begin(); it != addresses.end(); ++it) {
        const auto next = std::next(it);
        const std::uint32_t span = static_cast<std::uint32_t>((2 + 2 * entries[*it] + 7) / 8 * 8);
        sizes[*it] = next != addresses.end() ? *next - *it : span;
    }
    return sizes;
}

std::string hex(std::uint32_t v, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", digits, v);
    return text;
}

// The lighting mode byte is (A x 2 + B) x 8 + T; B marks the button-response mode (3).
int lightingMode(int byte) { return (byte & 0x08) != 0 ? 3 : byte >> 4; }

void printJson(const Decoded& d) {
    const auto sizes = macroSizes(d);
    JsonWriter json;
    json.beginObject();
    json.value("current_profile", d.profile + 1);
    json.beginArray("profiles");
    for (int p = 0; p < kProfileCount; ++p) {
        json.beginObject();
        json.value("number", p + 1);
        json.beginArray("buttons");
        for (const DecodedSlot& s : d.slots[static_cast<std::size_t>(p)]) {
            json.beginObject();
            json.value("button", s.button);
            json.value("function", s.function);
            json.value("button_lighting", s.lighting);
            json.value("button_lighting_type", s.lightingType);
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.beginObject("dpi");
    json.value("current_level", d.dpiLevel + 1);
    json.beginArray("levels");
    for (int k = 0; k < kDpiLevelCount; ++k) {
        const auto ki = static_cast<std::size_t>(k);
        json.beginObject();
        json.value("level", k + 1);
        json.value("device_code", d.deviceCodes[ki]);
        json.value("cpi", cpiOfDeviceCode(d.deviceCodes[ki]));
        if (k < 4) {
            json.value("enabled", d.enabled[ki] != 0);
        }
        json.beginArray("colour");
        for (const std::int32_t v : d.rgb[ki]) json.element(v);
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.value("report_interval", d.interval);
    json.value("report_rate", 1000 / (d.interval + 1));
    json.value("fire_time", d.fireTime);
    json.beginObject("lighting");
    json.value("mode_byte", d.lightingByte);
    json.value("mode", lightingMode(d.lightingByte));
    json.value("speed", d.lightingByte & 7);
    json.value("brightness", d.brightness);
    json.value("direction", d.direction);
    json.value("symmetry", d.symmetry != 0);
    json.value("user_colours", d.userColours);
    json.value("cycle_bits", d.cycleBits);
    json.endObject();
    json.value("status_nibble", d.statusNibble);
    json.value("mouse_state", d.mouseState);
    json.beginArray("macros");
    for (const DecodedEntry& e : d.macros) {
        json.beginObject();
        json.value("profile", e.profile + 1);
        json.value("button", e.button);
        json.value("address", static_cast<long long>(e.address));
        json.value("entries", e.entries);
        const auto size = sizes.find(e.address);
        json.value("size", static_cast<long long>(size != sizes.end() ? size->second : 0));
        json.value("consumer_usage", static_cast<int>(e.consumerUsage));
        json.value("options", e.options);
        json.value("play_bits", e.playBits);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    std::cout << json.text();
}

void printText(const Decoded& d) {
    const auto sizes = macroSizes(d);
    std::cout << "current profile: " << d.profile + 1 << "\n";
    for (int p = 0; p < kProfileCount; ++p) {
        std::cout << "profile " << p + 1 << ":";
        for (const DecodedSlot& s : d.slots[static_cast<std::size_t>(p)]) {
            std::cout << " " << s.button << "=" << s.function << (s.lighting ? "*" : "");
        }
        std::cout << "\n";
    }
    std::cout << "dpi level: " << d.dpiLevel + 1 << "\n";
    for (int k = 0; k < kDpiLevelCount; ++k) {
        const auto ki = static_cast<std::size_t>(k);
        std::cout << "dpi " << k + 1 << ": " << cpiOfDeviceCode(d.deviceCodes[ki]) << " cpi (code "
                  << d.deviceCodes[ki] << ")"
                  << (k < 4 ? (d.enabled[ki] ? ", on" : ", off") : "") << ", colour " << d.rgb[ki][0] << " "
                  << d.rgb[ki][1] << " " << d.rgb[ki][2] << "\n";
    }
    std::cout << "report rate: " << 1000 / (d.interval + 1) << " (interval " << d.interval << ")\n"
              << "fire time: " << d.fireTime << "\n"
              << "lighting: mode " << lightingMode(d.lightingByte) << ", speed " << (d.lightingByte & 7)
              << ", brightness " << d.brightness << ", direction " << d.direction << ", symmetry "
              << (d.symmetry ? "on" : "off") << ", user colours " << (d.userColours ? "on" : "off")
              << ", cycle bits " << hex(static_cast<std::uint32_t>(d.cycleBits), 2) << "\n"
              << "mouse state: " << hex(static_cast<std::uint32_t>(d.mouseState), 2) << "\n"
              << "macros:" << (d.macros.empty() ? " none" : "") << "\n";
    for (const DecodedEntry& e : d.macros) {
        const auto size = sizes.find(e.address);
        std::cout << "  profile " << e.profile + 1 << " button " << e.button << ": ";
        if (e.entries > 0) {
            std::cout << "address " << hex(e.address, 4) << ", " << e.entries << " entries, "
                      << (size != sizes.end() ? size->second : 0) << " bytes";
        } else {
            std::cout << "no macro";
        }
        if (e.consumerUsage != 0) {
            std::cout << ", consumer usage " << hex(e.consumerUsage, 3);
        }
        std::cout << "\n";
    }
}

bool readRange(DeviceLink& link, std::uint16_t address, std::vector<std::uint8_t>& bytes) {
    for (std::size_t done = 0; done < bytes.size(); done += DeviceLink::kMaxBlockLength) {
        const std::size_t n = std::min(DeviceLink::kMaxBlockLength, bytes.size() - done);
        if (!link.ReadBlock(static_cast<std::uint16_t>(address + done), std::span(bytes).subspan(done, n))) {
            return false;
        }
    }
    return true;
}

int dump(CommandContext& ctx) {
    const bool json = ctx.has("--json");
    if (!ctx.args.empty()) {
        return usageError("dump", say("unexpected argument {}", ctx.args[0]));
    }
    int exitCode = kExitOk;
    const auto setup = SessionSetup::create(ctx.options, exitCode);
    if (!setup) {
        return exitCode;
    }
    DeviceLink& link = setup->device().link();
    std::vector<std::uint8_t> image(kConfigurationImageSize);
    std::vector<std::uint8_t> directory(kMacroDirectorySize);
    if (!readRange(link, 0, image) || !readRange(link, kMacroDirectoryAddress, directory)) {
        std::cerr << "gmousectl: "
                  << (link.hasWriteChannel() ? say("the read failed")
                                             : say("{}: the mouse has no feature-report collection",
                                                   say("the read failed")))
                  << "\n";
        return setup->finish(kExitFailure);
    }
    const Decoded decoded = decode(image, directory);
    json ? printJson(decoded) : printText(decoded);
    return setup->finish(kExitOk);
}

const CommandRegistrar dumpCommand({"dump", "",
                                    "read the mouse's configuration and macro directory, decoded", dump,
                                    {jsonOption()}});

}  // namespace

}  // namespace gm::cli
