/*
 * Parses a HID report descriptor just far enough to describe its top-level collections: each one's
 * usage page, usage, and per report id the input, output and feature lengths in bytes. parse walks
 * the short items, keeping global state with a bounded push/pop stack and the first usage since
 * the last main item, and sums bits per report id while inside a top-level collection. finish
 * turns those sums into lengths when the collection ends, or when the bytes run out.
 */
#include "platform/hid/report_descriptor.h"

#include <algorithm>
#include <limits>

namespace gm {

namespace {

constexpr std::uint8_t kLongItemPrefix = 0xFE;
// Pushes beyond 64 are ignored, and pops on an empty stack leave the state unchanged, so malformed
// input cannot grow memory without bound.
constexpr std::size_t kMaxPushDepth = 64;

enum ItemType : std::uint8_t { Main = 0, Global = 1, Local = 2 };

enum MainTag : std::uint8_t {
    Input = 0x8,
    Output = 0x9,
    Collection = 0xA,
    Feature = 0xB,
    EndCollection = 0xC,
};

enum GlobalTag : std::uint8_t {
    UsagePage = 0x0,
    ReportSize = 0x7,
    ReportId = 0x8,
    ReportCount = 0x9,
    Push = 0xA,
    Pop = 0xB,
};

constexpr std::uint8_t kUsageTag = 0x0;

struct GlobalState {
    std::uint16_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

// Bit totals of one report id inside the current top-level collection, one total per main item
// kind.
struct ReportBits {
    std::uint8_t reportId = 0;
    std::uint64_t input = 0;
    std::uint64_t output = 0;
    std::uint64_t feature = 0;
};

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    // Clamps at the maximum instead of wrapping, so huge sizes times counts stay ordered.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                             : a + b;
}

std::uint32_t bytesOf(std::uint64_t bits) {
    // Rounds up: 9 bits give 2 bytes, 56 bits give 7.
    const std::uint64_t bytes = bits / 8 + (bits % 8 != 0 ? 1 : 0);
    // Capped one below the maximum so that adding an id byte in finish cannot wrap.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max() - 1));
}

std::uint16_t capsLength(std::uint64_t largestBits) {
    if (largestBits == 0) {
        return 0;
    }
    // The caps length always adds one byte for the report id slot: 56 bits give 7 + 1 = 8, even
    // when the collection uses no ids.
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(std::uint64_t{bytesOf(largestBits)} + 1,
                                                              std::numeric_limits<std::uint16_t>::max()));
}

void finish(TopLevelCollection& collection, const std::vector<ReportBits>& reports) {
    std::uint64_t largestInput = 0;
    std::uint64_t largestOutput = 0;
    std::uint64_t largestFeature = 0;
    for (const ReportBits& r : reports) {
        // Per-report lengths add the id byte only for a nonzero id: 56 input bits give 7 bytes
        // with id 0 and 8 with id 2.
        const std::uint32_t idByte = r.reportId != 0 ? 1 : 0;
        auto length = [&](std::uint64_t bits) { return bits == 0 ? 0 : bytesOf(bits) + idByte; };
        collection.reports.push_back({r.reportId, length(r.input), length(r.output), length(r.feature)});
        largestInput = std::max(largestInput, r.input);
        largestOutput = std::max(largestOutput, r.output);
        largestFeature = std::max(largestFeature, r.feature);
    }
    collection.caps.usagePage = collection.usagePage;
    collection.caps.usage = collection.usage;
    collection.caps.inputReportByteLength = capsLength(largestInput);
    collection.caps.outputReportByteLength = capsLength(largestOutput);
    collection.caps.featureReportByteLength = capsLength(largestFeature);
}

}  // namespace

ReportDescriptor ReportDescriptor::parse(std::span<const std::uint8_t> bytes) {
    ReportDescriptor result;
    GlobalState global;
    std::vector<GlobalState> stack;
    bool haveUsage = false;
    std::uint32_t firstUsage = 0;
    bool firstUsageExtended = false;
    std::size_t depth = 0;
    bool inTopLevel = false;
    std::vector<ReportBits> reports;

    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::uint8_t prefix = bytes[pos];
        if (prefix == kLongItemPrefix) {
            // bDataSize, bLongItemTag, then the data; long items carry nothing we use.
            if (bytes.size() - pos < 3 || bytes.size() - pos - 3 < bytes[pos + 1]) {
                result.complete = false;
                break;
            }
            pos += 3 + std::size_t{bytes[pos + 1]};
            continue;
        }
        // The low two bits give the data size, with 3 meaning 4 bytes: size codes 0, 1, 2, 3 give
        // 0, 1, 2, 4.
        const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        // pos is below the size here, so the subtraction cannot wrap.
        if (bytes.size() - pos - 1 < size) {
            result.complete = false;
            break;
        }
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < size; ++k) {
            // Item data is little-endian: bytes 0x34 0x12 give 0x1234.
            value |= std::uint32_t{bytes[pos + 1 + k]} << (8 * k);
        }
        pos += 1 + size;
        const auto type = static_cast<std::uint8_t>((prefix >> 2) & 3);
        const auto tag = static_cast<std::uint8_t>(prefix >> 4);

        if (type == Main) {
            if (tag == Input || tag == Output || tag == Feature) {
                if (inTopLevel) {
                    // Size times count, computed in 64 bits, is added to the total of the current
                    // report id and kind; items outside a top-level collection are skipped.
                    const std::uint64_t bits = std::uint64_t{global.reportSize} * global.reportCount;
                    auto it = std::find_if(reports.begin(), reports.end(),
                                           [&](const ReportBits& r) { return r.reportId == global.reportId; });
                    if (it == reports.end()) {
                        reports.push_back({global.reportId, 0, 0, 0});
                        it = reports.end() - 1;
                    }
                    std::uint64_t& total = tag == Input ? it->input : tag == Output ? it->output : it->feature;
                    total = saturatingAdd(total, bits);
                }
            } else if (tag == Collection) {
                if (depth == 0) {
                    TopLevelCollection collection;
                    // A 4-byte usage carries its own page in the upper 16 bits and overrides the
                    // global usage page; a collection with no usage gets usage 0.
                    collection.usagePage = firstUsageExtended ? static_cast<std::uint16_t>(firstUsage >> 16)
                                                              : global.usagePage;
                    collection.usage = haveUsage ? static_cast<std::uint16_t>(firstUsage & 0xFFFF) : 0;
                    result.collections.push_back(std::move(collection));
                    // Reports are counted per top-level collection, so a report id reused in the
                    // next collection starts again from zero.
                    reports.clear();
                    inTopLevel = true;
                }
                ++depth;
            } else if (tag == EndCollection) {
                if (depth > 0) {
                    --depth;
                    // Only the end of a top-level collection finishes it; nested ends just lower
                    // the depth, and unmatched ends are ignored.
                    if (depth == 0 && inTopLevel) {
                        finish(result.collections.back(), reports);
                        inTopLevel = false;
                    }
                }
            }
            // Local usages apply only up to the next main item, so each main item clears them.
            haveUsage = false;
            firstUsage = 0;
            firstUsageExtended = false;
        } else if (type == Global) {
            switch (tag) {
            case UsagePage:
                global.usagePage = static_cast<std::uint16_t>(value & 0xFFFF);
                break;
            case ReportSize:
                global.reportSize = value;
                break;
            case ReportId:
                // Only the low byte is kept: a report id is one byte in HID.
                global.reportId = static_cast<std::uint8_t>(value & 0xFF);
                break;
            case ReportCount:
                global.reportCount = value;
                break;
            case Push:
                if (stack.size() < kMaxPushDepth) {
                    stack.push_back(global);
                }
                break;
            case Pop:
                if (!stack.empty()) {
                    global = stack.back();
                    stack.pop_back();
                }
                break;
            default:
                break;
            }
        } else if (type == Local) {
            // Only the first usage before a main item is kept; later ones do not change the
            // collection's usage.
            if (tag == kUsageTag && !haveUsage) {
                haveUsage = true;
                firstUsage = value;
                firstUsageExtended = size == 4;
            }
        }
    }
    if (inTopLevel) {
        // The bytes ended inside a collection: keep what it declared so far.
        finish(result.collections.back(), reports);
        result.complete = false;
    }
    return result;
}

}  // namespace gm
