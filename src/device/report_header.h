#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace gm {

inline constexpr std::uint8_t FEATURE_REPORT_ID = 7;
inline constexpr std::uint8_t INPUT_REPORT_ID = 6;

inline constexpr std::uint8_t CMD_MEMORY = 0x18;
inline constexpr std::uint8_t CMD_CLOSING = 0x20;
inline constexpr std::uint8_t CMD_CONSUMER = 0x17;

inline constexpr std::uint8_t MEM_IDLE = 0x00;
inline constexpr std::uint8_t MEM_STAGE = 0x03;
inline constexpr std::uint8_t MEM_READ = 0x05;
inline constexpr std::uint8_t MEM_COMMIT = 0x09;
inline constexpr std::uint8_t MEM_APPLY = 0x10;

// The collections the two channels are opened on.
inline constexpr std::uint16_t kReadUsagePage = 0xFF00;
inline constexpr std::uint16_t kWriteUsagePage = 0xFF01;
inline constexpr std::uint16_t kVendorUsage = 1;

// Every buffer exchanged with the mouse is this long; feature and input report lengths
// never exceed it.
inline constexpr std::size_t kReportBufferSize = 256;
inline constexpr std::size_t kReportHeaderSize = 8;
// The shortest feature report that carries the whole header.
inline constexpr std::size_t kMinFeatureLength = kReportHeaderSize;

// The first eight bytes of every feature report sent to the mouse.
struct ReportHeader {
    std::uint8_t reportId = FEATURE_REPORT_ID;
    std::uint8_t command = 0;
    std::uint8_t subOperation = 0;
    std::uint8_t index = 0;
    std::uint8_t addressLow = 0;
    std::uint8_t addressHigh = 0;
    std::uint8_t data = 0;
    std::uint8_t lengthMinusOne = 0;

    static constexpr ReportHeader memory(std::uint8_t subOperation, std::uint8_t index,
                                         std::uint16_t address, std::uint8_t data,
                                         std::uint8_t lengthMinusOne) {
        return ReportHeader{FEATURE_REPORT_ID,
                            CMD_MEMORY,
                            subOperation,
                            index,
                            static_cast<std::uint8_t>(address & 0xFF),
                            static_cast<std::uint8_t>(address >> 8),
                            data,
                            lengthMinusOne};
    }

    constexpr std::array<std::uint8_t, kReportHeaderSize> bytes() const {
        return {reportId, command, subOperation, index, addressLow, addressHigh, data, lengthMinusOne};
    }
};
static_assert(sizeof(ReportHeader) == kReportHeaderSize);

}  // namespace gm
