/*
 * Drives the mouse's vendor HID collections: DiscoverDevice opens a read channel for input reports
 * and a write channel for feature-report exchanges, and the other calls run on those.
 * m_transferMutex is held across a whole exchange, pauses included, so sequences from different
 * threads never interleave; m_fieldsMutex guards channels, caps, path and flags. Channels and caps
 * are replaced only with both mutexes held, so exchange code reads them under m_transferMutex
 * alone and the input reader under m_fieldsMutex alone. Memory writes stage each byte, commit,
 * then go idle; memory reads clear the stage, fetch byte by byte, then go idle.
 */
#include "device/device_link.h"

#include <algorithm>
#include <utility>

namespace gm {

DeviceLink::DeviceLink(HidTransport& transport, Pacer& pacer, DeviceIds ids)
    : m_transport(transport), m_pacer(pacer), m_ids(ids) {}

bool DeviceLink::DiscoverDevice(const NoticeRegistration& registerNotices) {
    bool result = false;
    std::string matchedPath;
    {
        // Held through the whole scan, so no exchange runs on a channel while it is being
        // replaced.
        std::lock_guard transfer(m_transferMutex);
        const std::vector<HidTransport::Member> members = m_transport.enumerate(m_ids);
        bool refused = false;
        bool readAttempted = false;
        bool writeAttempted = false;
        for (int index = 0; index < kMaxMemberIndexes; ++index) {
            const auto i = static_cast<std::size_t>(index);
            // Only the first kMaxMemberIndexes members are looked at; empty entries are skipped.
            if (i >= members.size() || !members[i]) {
                continue;
            }
            const HidInterfaceInfo& info = *members[i];
            if (info.vendorId != m_ids.vendorId || info.productId != m_ids.productId) {
                continue;
            }
            // Any matching member counts as found, even if no channel opens; the path kept is that
            // of the last match.
            result = true;
            matchedPath = info.path;
            {
                std::lock_guard fields(m_fieldsMutex);
                m_devicePath = info.path;
            }
            if (info.caps.usagePage == kReadUsagePage && info.caps.usage == kVendorUsage) {
                std::shared_ptr<HidChannel> channel = m_transport.open(info.path, HidAccess::Read);
                // Refused only when an open failed and the transport reports refusal; one refusal
                // anywhere stays set for this scan.
                refused = refused || (!channel && m_transport.lastOpenRefused());
                std::shared_ptr<HidChannel> previous;
                {
                    std::lock_guard fields(m_fieldsMutex);
                    m_readCaps = info.caps;
                    previous = std::exchange(m_readChannel, std::move(channel));
                    // The generation moves on each replacement, even to no channel; a waiting
                    // reader resumes only once a channel is present and its generation differs
                    // from the one that failed.
                    ++m_readChannelGeneration;
                }
                // A reader blocked on the channel replaced moves to the new one at once.
                if (previous) {
                    previous->interruptRead();
                }
                // Wakes waitForReadChannel callers to test for the new channel.
                m_readChannelChanged.notify_all();
                readAttempted = true;
            }
            if (info.caps.usagePage == kWriteUsagePage && info.caps.usage == kVendorUsage) {
                std::shared_ptr<HidChannel> channel = m_transport.open(info.path, HidAccess::Write);
                refused = refused || (!channel && m_transport.lastOpenRefused());
                std::lock_guard fields(m_fieldsMutex);
                m_writeCaps = info.caps;
                m_writeChannel = std::move(channel);
                writeAttempted = true;
            }
            // Stops once both opens were tried, whether or not they succeeded.
            if (readAttempted && writeAttempted) {
                break;
            }
        }
        std::lock_guard fields(m_fieldsMutex);
        // Reset on each scan: a scan with no refused open clears an earlier refusal.
        m_accessRefused = refused;
    }
    // Outside the lock: the registration may well talk to the link.
    if (result && registerNotices) {
        registerNotices(matchedPath);
    }
    return result;
}

bool DeviceLink::accessRefused() const {
    std::lock_guard fields(m_fieldsMutex);
    return m_accessRefused;
}

StatusReport DeviceLink::ReadStatus() {
    std::lock_guard transfer(m_transferMutex);
    m_reportBuffer[0] = FEATURE_REPORT_ID;
    StatusReport status;
    status.received = receiveLocked();
    // Copied even when the receive fails, leaving the earlier buffer contents with byte 0 set to
    // the report ID.
    status.bytes = m_reportBuffer;
    return status;
}

bool DeviceLink::SendClosingNotice() {
    std::lock_guard transfer(m_transferMutex);
    m_reportBuffer[0] = FEATURE_REPORT_ID;
    m_reportBuffer[1] = CMD_CLOSING;
    m_reportBuffer[2] = 0;
    m_reportBuffer[3] = 0;
    if (!m_writeChannel) {
        return false;
    }
    // Bytes after 3 go out as the last exchange left them, up to the feature length.
    return m_writeChannel->sendFeatureReport(m_reportBuffer.data(), featureLengthLocked());
}

bool DeviceLink::SendConsumerReport(std::uint16_t usage) {
    std::lock_guard transfer(m_transferMutex);
    // Byte 0 is 7 after any exchange; set it here too, so that a press before the first
    // exchange does not go out with report ID 0.
    m_reportBuffer[0] = FEATURE_REPORT_ID;
    m_reportBuffer[1] = CMD_CONSUMER;
    m_reportBuffer[2] = static_cast<std::uint8_t>(usage >> 8);
    // The usage goes high byte first: 0x00E9 sends 0x00, then 0xE9.
    m_reportBuffer[3] = static_cast<std::uint8_t>(usage & 0xFF);
    if (!m_writeChannel) {
        return false;
    }
    return m_writeChannel->sendFeatureReport(m_reportBuffer.data(), featureLengthLocked());
}

bool DeviceLink::SendMemoryApply() {
    std::lock_guard transfer(m_transferMutex);
    if (!m_writeChannel) {
        return false;
    }
    bool ok = sendHeaderLocked(ReportHeader::memory(MEM_APPLY, 0, 0, 0, 0));
    m_pacer.pause(std::chrono::milliseconds(5));
    // The send comes before && ok so that idle goes out even after a failed apply; the result is
    // false if either failed.
    ok = sendHeaderLocked(ReportHeader::memory(MEM_IDLE, 0, 0, 0, 0)) && ok;
    return ok;
}

bool DeviceLink::WriteBlock(std::uint16_t address, std::span<const std::uint8_t> data) {
    // Length is checked before the lock: an empty or oversized block sends nothing.
    if (data.empty() || data.size() > kMaxBlockLength) {
        return false;
    }
    std::lock_guard transfer(m_transferMutex);
    if (!m_writeChannel) {
        return false;
    }
    // Each header names the last index, e.g. 7 for an eight-byte block, and each staged byte
    // carries its own index.
    const auto last = static_cast<std::uint8_t>(data.size() - 1);
    bool ok = true;
    for (std::size_t i = 0; i < data.size(); ++i) {
        ok = sendHeaderLocked(ReportHeader::memory(MEM_STAGE, static_cast<std::uint8_t>(i),
                                                   address, data[i], last)) && ok;
    }
    // The mouse needs the staged bytes in place before it commits them.
    m_pacer.pause(std::chrono::milliseconds(4));
    const bool committed = sendHeaderLocked(ReportHeader::memory(MEM_COMMIT, 0, address, 0, last));
    if (committed) {
        // Counts only commits that went out; nothing else is ordered by this count.
        m_commitsSent.fetch_add(1, std::memory_order_relaxed);
    }
    ok = committed && ok;
    m_pacer.pause(std::chrono::milliseconds(2));
    ok = sendHeaderLocked(ReportHeader::memory(MEM_IDLE, 0, address, 0, 0)) && ok;
    return ok;
}

bool DeviceLink::ReadBlock(std::uint16_t address, std::span<std::uint8_t> destination) {
    if (destination.empty() || destination.size() > kMaxBlockLength) {
        return false;
    }
    std::lock_guard transfer(m_transferMutex);
    if (!m_writeChannel) {
        return false;
    }
    const auto last = static_cast<std::uint8_t>(destination.size() - 1);
    // The stage at the address is zeroed first, then each byte is requested by index and taken
    // from byte 1 of the report fetched after a 2 ms pause.
    bool ok = clearStageLocked(address, destination.size());
    for (std::size_t i = 0; i < destination.size(); ++i) {
        ok = sendHeaderLocked(ReportHeader::memory(MEM_READ, static_cast<std::uint8_t>(i),
                                                   address, 0, last)) && ok;
        m_pacer.pause(std::chrono::milliseconds(2));
        ok = receiveLocked() && ok;
        destination[i] = m_reportBuffer[1];
    }
    m_pacer.pause(std::chrono::milliseconds(2));
    ok = sendHeaderLocked(ReportHeader::memory(MEM_IDLE, 0, 0, 0, 0)) && ok;
    return ok;
}

bool DeviceLink::ClearStage(std::uint16_t address, std::size_t count) {
    if (count == 0 || count > kMaxBlockLength) {
        return false;
    }
    std::lock_guard transfer(m_transferMutex);
    if (!m_writeChannel) {
        return false;
    }
    return clearStageLocked(address, count);
}

int DeviceLink::ReadInputReport(std::span<std::uint8_t> destination, int timeoutMs) {
    std::shared_ptr<HidChannel> channel;
    std::size_t length = 0;
    std::uint64_t generation = 0;
    {
        std::lock_guard fields(m_fieldsMutex);
        // A snapshot under the lock; the read itself runs unlocked, so a blocked read never holds
        // m_fieldsMutex and interruptRead can reach it.
        channel = m_readChannel;
        length = m_readCaps.inputReportByteLength;
        generation = m_readChannelGeneration;
    }
    if (!channel || destination.empty()) {
        return -1;
    }
    // A collection whose lengths could not be learnt reads whatever fits.
    if (length == 0 || length > destination.size()) {
        length = std::min(destination.size(), kReportBufferSize);
    }
    const int n = channel->readInputReport(destination.data(), length, timeoutMs);
    if (n < 0) {
        std::lock_guard fields(m_fieldsMutex);
        // Records which channel failed, so that waitForReadChannel blocks until discovery installs
        // another or the reader is woken.
        m_failedReadGeneration = generation;
    }
    return n;
}

void DeviceLink::waitForReadChannel() {
    std::unique_lock fields(m_fieldsMutex);
    // E.g. a failure on generation 3 sets m_failedReadGeneration to 3; the wait returns once
    // generation 4 brings a channel, or after wakeInputReader.
    m_readChannelChanged.wait(fields, [this] {
        return m_readerWake ||
               (m_readChannel != nullptr && m_readChannelGeneration != m_failedReadGeneration);
    });
    // The wake is consumed here, so the next wait blocks again.
    m_readerWake = false;
}

void DeviceLink::wakeInputReader() {
    std::shared_ptr<HidChannel> channel;
    {
        std::lock_guard fields(m_fieldsMutex);
        m_readerWake = true;
        channel = m_readChannel;
    }
    // Notifies a reader waiting for a channel and interrupts one blocked in a read, so it returns
    // either way.
    m_readChannelChanged.notify_all();
    if (channel) {
        channel->interruptRead();
    }
}

bool DeviceLink::hasReadChannel() const {
    std::lock_guard fields(m_fieldsMutex);
    return m_readChannel != nullptr;
}

bool DeviceLink::hasWriteChannel() const {
    std::lock_guard fields(m_fieldsMutex);
    return m_writeChannel != nullptr;
}

HidCaps DeviceLink::readCaps() const {
    std::lock_guard fields(m_fieldsMutex);
    return m_readCaps;
}

HidCaps DeviceLink::writeCaps() const {
    std::lock_guard fields(m_fieldsMutex);
    return m_writeCaps;
}

std::string DeviceLink::devicePath() const {
    std::lock_guard fields(m_fieldsMutex);
    return m_devicePath;
}

std::size_t DeviceLink::featureLength() const {
    std::lock_guard fields(m_fieldsMutex);
    return featureLengthLocked();
}

std::array<std::uint8_t, kReportBufferSize> DeviceLink::reportBuffer() const {
    // Taken under m_transferMutex, the lock every exchange holds while it changes the buffer.
    std::lock_guard transfer(m_transferMutex);
    return m_reportBuffer;
}

// Callers hold either mutex; both are held wherever m_writeCaps is written.
std::size_t DeviceLink::featureLengthLocked() const {
    // The header must fit and the buffer must hold the report, whatever the device says.
    return std::clamp<std::size_t>(m_writeCaps.featureReportByteLength, kMinFeatureLength,
                                   kReportBufferSize);
}

bool DeviceLink::sendHeaderLocked(const ReportHeader& header) {
    const auto bytes = header.bytes();
    std::copy(bytes.begin(), bytes.end(), m_reportBuffer.begin());
    if (!m_writeChannel) {
        return false;
    }
    return m_writeChannel->sendFeatureReport(m_reportBuffer.data(), featureLengthLocked());
}

bool DeviceLink::receiveLocked() {
    if (!m_writeChannel) {
        return false;
    }
    // Received into a copy: a failed exchange leaves the buffer as it was.
    std::array<std::uint8_t, kReportBufferSize> received = m_reportBuffer;
    const std::size_t length = featureLengthLocked();
    if (!m_writeChannel->getFeatureReport(received.data(), length)) {
        return false;
    }
    // Only the first length bytes change; the rest of the buffer keeps its earlier bytes.
    std::copy_n(received.begin(), length, m_reportBuffer.begin());
    return true;
}

bool DeviceLink::clearStageLocked(std::uint16_t address, std::size_t count) {
    // count is at least 1 here: both callers reject zero before calling.
    const auto last = static_cast<std::uint8_t>(count - 1);
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
        ok = sendHeaderLocked(ReportHeader::memory(MEM_STAGE, static_cast<std::uint8_t>(i),
                                                   address, 0, last)) && ok;
        m_pacer.pause(std::chrono::milliseconds(2));
    }
    m_pacer.pause(std::chrono::milliseconds(2));
    ok = sendHeaderLocked(ReportHeader::memory(MEM_IDLE, 0, address, 0, 0)) && ok;
    return ok;
}

}  // namespace gm
