#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "device/device_ids.h"
#include "device/hid_caps.h"
#include "device/hid_channel.h"
#include "device/hid_transport.h"
#include "device/report_header.h"
#include "platform/pacer.h"

namespace gm {

// What a status read left in the report buffer, taken while the link was still held.
struct StatusReport {
    std::array<std::uint8_t, kReportBufferSize> bytes{};
    bool received = false;  // false: the exchange failed and bytes are the earlier contents

    std::uint8_t byte(std::size_t i) const { return i < bytes.size() ? bytes[i] : 0; }
};

// The mouse as the program talks to it: the two channels found by DiscoverDevice, the one
// shared feature-report buffer, and the memory transfers built on it.
//
// Every operation that sends or receives feature reports holds one lock for its whole
// report sequence, so the transfers of the window and of the two workers never mix on
// the wire. Input reads do not take that lock: the read channel belongs to the input
// reader alone.
class DeviceLink {
public:
    static constexpr int kMaxMemberIndexes = 100;
    static constexpr std::size_t kMaxBlockLength = 256;

    // Called with the device path when discovery matches, to register for its notices.
    using NoticeRegistration = std::function<void(const std::string& devicePath)>;

    DeviceLink(HidTransport& transport, Pacer& pacer, DeviceIds ids = {});
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Searches at most 100 members of one enumeration; opens the read channel on the
    // 0xFF00/1 collection and the write channel on the 0xFF01/1 collection of a device
    // with the identifiers. True as soon as a collection with the identifiers was seen,
    // even without the vendor collections. Fields of collections matched again are
    // overwritten; nothing is closed while another thread may still use it.
    bool DiscoverDevice(const NoticeRegistration& registerNotices = {});

    // Byte 0 := 7, then one feature report is received into the report buffer.
    StatusReport ReadStatus();
    // Bytes 0-3 := 07 20 00 00, the rest as the buffer holds it; sent when the write
    // channel is open. False when nothing went out.
    bool SendClosingNotice();
    // Bytes 0-3 := 07 17 hi lo, the rest as the buffer holds it (the consumer-control
    // usage of a button pressed on the mouse).
    bool SendConsumerReport(std::uint16_t usage);
    // 07 18 10 00 00 00 00 00, pause 5 ms, 07 18 00 00 00 00 00 00: the end of a download.
    bool SendMemoryApply();

    // Stores data (1..256 bytes) at a memory address: n staging reports, pause 4 ms,
    // commit, pause 2 ms, idle. False when the length is out of range (nothing is sent),
    // the write channel is not open or a report failed.
    bool WriteBlock(std::uint16_t address, std::span<const std::uint8_t> data);
    // Reads destination.size() (1..256) bytes from a memory address. A byte whose read
    // failed gets byte 1 of the buffer as it was.
    bool ReadBlock(std::uint16_t address, std::span<std::uint8_t> destination);
    // How many block commits went out so far (a block whose commit went out may be
    // stored in the mouse, whatever failed after it).
    std::uint64_t commitsSent() const { return m_commitsSent.load(std::memory_order_relaxed); }
    // Puts count (1..256) zero bytes into the mouse's stage buffer without storing them.
    bool ClearStage(std::uint16_t address, std::size_t count);

    // Reads one input report on the read channel (length from readCaps, at most the
    // destination). Returns the bytes read, 0 on timeout or when woken, -1 without a read
    // channel or on failure. Never takes the transfer lock.
    int ReadInputReport(std::span<std::uint8_t> destination, int timeoutMs = -1);
    // Blocks the input reader while it has nothing to read from: returns once a read
    // channel is open that no read has found failed (at once when there is one), or when
    // wakeInputReader() is called. Discovery that opens a channel ends the wait.
    void waitForReadChannel();
    // Wakes the input reader at once, whether it is blocked in a read or waiting for a
    // channel; a wake given while it is on its way to either ends that wait instead.
    void wakeInputReader();

    bool hasReadChannel() const;
    bool hasWriteChannel() const;
    HidCaps readCaps() const;
    HidCaps writeCaps() const;
    std::string devicePath() const;
    // After DiscoverDevice: a vendor collection of the mouse was found, but opening its
    // node was refused for want of permission (the path is devicePath()).
    bool accessRefused() const;
    DeviceIds ids() const { return m_ids; }
    // The feature report length every report is exchanged with: writeCaps' length,
    // kept within 8..256.
    std::size_t featureLength() const;
    // A copy of the shared buffer, for tests and diagnostics.
    std::array<std::uint8_t, kReportBufferSize> reportBuffer() const;

    Pacer& pacer() { return m_pacer; }

private:
    bool sendHeaderLocked(const ReportHeader& header);
    bool receiveLocked();
    bool clearStageLocked(std::uint16_t address, std::size_t count);
    std::size_t featureLengthLocked() const;

    HidTransport& m_transport;
    Pacer& m_pacer;
    const DeviceIds m_ids;

    std::atomic<std::uint64_t> m_commitsSent{0};
    // Held for every feature-report sequence and for discovery.
    mutable std::mutex m_transferMutex;
    // Guards the channel and capability fields, so that the input reader can take its
    // channel while a transfer is under way.
    mutable std::mutex m_fieldsMutex;
    // Signalled when discovery replaces the read channel or the reader is to wake.
    std::condition_variable m_readChannelChanged;
    std::uint64_t m_readChannelGeneration = 0;  // counts the read channels discovery set
    std::uint64_t m_failedReadGeneration = ~std::uint64_t{0};  // the one a read found failed
    bool m_readerWake = false;

    std::shared_ptr<HidChannel> m_readChannel;
    std::shared_ptr<HidChannel> m_writeChannel;
    HidCaps m_readCaps;
    HidCaps m_writeCaps;
    std::string m_devicePath;
    bool m_accessRefused = false;
    std::array<std::uint8_t, kReportBufferSize> m_reportBuffer{};
};

}  // namespace gm
