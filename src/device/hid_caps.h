#pragma once

#include <cstdint>

namespace gm {

// The capabilities of one top-level collection: what it is, and the byte lengths of its
// reports, each including the report ID byte.
struct HidCaps {
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::uint16_t inputReportByteLength = 0;
    std::uint16_t outputReportByteLength = 0;
    std::uint16_t featureReportByteLength = 0;

    friend bool operator==(const HidCaps&, const HidCaps&) = default;
};

}  // namespace gm
