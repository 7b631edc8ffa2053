#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "device/hid_caps.h"

namespace gm {

// The report lengths of one report ID within a collection, in bytes including the
// report ID byte when the ID is not 0 (the length a hidraw transfer has).
struct ReportLengths {
    std::uint8_t reportId = 0;
    std::uint32_t inputBytes = 0;
    std::uint32_t outputBytes = 0;
    std::uint32_t featureBytes = 0;
};

struct TopLevelCollection {
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::vector<ReportLengths> reports;  // in the order the IDs first appear
    // The capabilities as the platform gives them: each length is the largest report of
    // that type plus the report ID byte (also for ID 0), 0 when there is none.
    HidCaps caps;
};

// A HID report descriptor reduced to what the link needs: its top-level collections and
// their report lengths. Parsing never reads outside the bytes given; truncated or garbled
// input gives what was understood up to the damage.
struct ReportDescriptor {
    std::vector<TopLevelCollection> collections;
    bool complete = true;  // false when the bytes ended inside an item or a collection

    static ReportDescriptor parse(std::span<const std::uint8_t> bytes);
};

}  // namespace gm
