/*
 * Emulates the mouse behind the HidTransport and DeviceNoticeSource interfaces. enumerate lists
 * its collections, open hands out Channel objects, and each channel call goes to handleSet,
 * handleGet or handleRead. Those run under the one m_mutex and compare the channel's generation
 * with the mouse's. Feature reports edit a 64 KiB memory through a 256-byte stage. The inject
 * methods queue input reports, which readers drain after m_inputArrived wakes them. Plug changes
 * queue notices and signal an eventfd. unplug bumps the generation, so every channel opened before
 * it fails from then on, even after plugIn.
 */
#include "device/emulated_mouse.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>

#include <sys/eventfd.h>
#include <unistd.h>

#include "device/report_header.h"
#include "platform/file_ops.h"
#include "platform/text_catalog.h"

namespace gm {

namespace {

constexpr std::uint16_t kMouseUsagePage = 0x01;
constexpr std::uint16_t kMouseUsage = 0x02;

// Brings both lengths into range. A featureLength below kMinFeatureLength is raised to it.
// inputLength is at least 3, so the three-byte reports built by the inject methods fit whole.
EmulatedMouseOptions normalized(EmulatedMouseOptions options) {
    options.featureLength = std::clamp<std::size_t>(options.featureLength, kMinFeatureLength,
                                                    kReportBufferSize);
    options.inputLength = std::clamp<std::size_t>(options.inputLength, 3, kReportBufferSize);
    return options;
}

}  // namespace

// A handle that carries the generation it was opened in and its access. A Write channel only
// exchanges feature reports and a Read channel only reads input reports; the wrong kind of call
// fails at once. It holds a reference, so the mouse must outlive every channel.
class EmulatedMouse::Channel final : public HidChannel {
public:
    Channel(EmulatedMouse& mouse, unsigned generation, HidAccess access)
        : m_mouse(mouse), m_generation(generation), m_access(access) {}

    bool sendFeatureReport(const std::uint8_t* data, std::size_t length) override {
        return m_access == HidAccess::Write && m_mouse.handleSet(m_generation, data, length);
    }
    bool getFeatureReport(std::uint8_t* data, std::size_t length) override {
        return m_access == HidAccess::Write && m_mouse.handleGet(m_generation, data, length);
    }
    int readInputReport(std::uint8_t* data, std::size_t length, int timeoutMs) override {
        if (m_access != HidAccess::Read) {
            return -1;
        }
        return m_mouse.handleRead(m_generation, m_interrupted, data, length, timeoutMs);
    }
    void interruptRead() override { m_mouse.interruptRead(m_interrupted); }

private:
    EmulatedMouse& m_mouse;
    const unsigned m_generation;
    const HidAccess m_access;
    bool m_interrupted = false;  // guarded by the mouse's lock
};

EmulatedMouse::EmulatedMouse(EmulatedMouseOptions options)
    : m_options(normalized(std::move(options))),
      m_memory(kMemorySize, 0),
      m_status6(m_options.status6),
      m_status7(m_options.status7),
      m_unplugAfter(m_options.unplugAfterReports) {
    m_plugged = !m_options.startUnplugged;
    // If eventfd fails the descriptor stays negative. Notices are still queued but nothing signals
    // them, and fileDescriptor returns the negative value.
    m_noticeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

EmulatedMouse::~EmulatedMouse() {
    if (m_noticeFd >= 0) {
        ::close(m_noticeFd);
    }
}

std::vector<HidTransport::Member> EmulatedMouse::enumerate(DeviceIds) {
    std::lock_guard lock(m_mutex);
    ++m_enumerations;
    // Leading members come first even while unplugged, so an unplugged mouse lists only them.
    std::vector<Member> members = m_leadingMembers;
    if (!m_plugged) {
        return members;
    }
    auto collection = [&](std::uint16_t usagePage, std::uint16_t usage, std::size_t input,
                          std::size_t feature) {
        HidInterfaceInfo info;
        info.path = m_options.path;
        info.vendorId = m_options.ids.vendorId;
        info.productId = m_options.ids.productId;
        info.caps.usagePage = usagePage;
        info.caps.usage = usage;
        info.caps.inputReportByteLength = static_cast<std::uint16_t>(input);
        info.caps.featureReportByteLength = static_cast<std::uint16_t>(feature);
        members.emplace_back(std::move(info));
    };
    if (m_options.vendorCollections) {
        // With vendor collections, the read collection has only input reports and the write
        // collection only feature reports, both on the same path. Otherwise a plain mouse
        // collection with 4-byte input and no feature reports is listed.
        collection(kReadUsagePage, kVendorUsage, m_options.inputLength, 0);
        collection(kWriteUsagePage, kVendorUsage, 0, m_options.featureLength);
    } else {
        collection(kMouseUsagePage, kMouseUsage, 4, 0);
    }
    return members;
}

std::shared_ptr<HidChannel> EmulatedMouse::open(const std::string& path, HidAccess access) {
    std::lock_guard lock(m_mutex);
    if (!m_plugged || path != m_options.path) {
        return nullptr;
    }
    // The channel captures the current generation; a later unplug makes it stale for good.
    return std::make_shared<Channel>(*this, m_generation, access);
}

int EmulatedMouse::fileDescriptor() const {
    return m_noticeFd;
}

std::vector<DeviceNotice> EmulatedMouse::takeNotices() {
    std::lock_guard lock(m_mutex);
    if (m_noticeFd >= 0) {
        // Reading the eventfd resets its counter, so the descriptor is no longer readable until
        // the next notice. With EFD_NONBLOCK, an empty counter just makes the read fail.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto n = ::read(m_noticeFd, &count, sizeof count);
    }
    std::vector<DeviceNotice> notices(m_notices.begin(), m_notices.end());
    m_notices.clear();
    return notices;
}

void EmulatedMouse::setLeadingMembers(std::vector<Member> members) {
    std::lock_guard lock(m_mutex);
    m_leadingMembers = std::move(members);
}

int EmulatedMouse::enumerationCount() const {
    std::lock_guard lock(m_mutex);
    return m_enumerations;
}

void EmulatedMouse::preloadMemory(std::uint16_t address, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    for (std::size_t k = 0; k < bytes.size() && k < kMemorySize; ++k) {
        // The write wraps at 16 bits and copies at most 65536 bytes: address 0xFFFF with two bytes
        // fills 0xFFFF and then 0x0000.
        m_memory[(address + k) & 0xFFFF] = bytes[k];
    }
}

std::vector<std::uint8_t> EmulatedMouse::memory() const {
    std::lock_guard lock(m_mutex);
    return m_memory;
}

std::uint8_t EmulatedMouse::memoryAt(std::uint16_t address) const {
    std::lock_guard lock(m_mutex);
    return m_memory[address];
}

std::array<std::uint8_t, EmulatedMouse::kStageSize> EmulatedMouse::stage() const {
    std::lock_guard lock(m_mutex);
    return m_stage;
}

bool EmulatedMouse::loadMemoryFile(const std::filesystem::path& file, std::string& error) {
    std::string bytes;
    if (!readFileBytes(file, bytes)) {
        error = say("{}: cannot be read", file);
        return false;
    }
    // Both checks run before the lock is taken, so a failed load leaves memory untouched.
    if (bytes.size() != kMemorySize) {
        error = say("{}: a memory image has 65536 bytes, this file has {}", file, bytes.size());
        return false;
    }
    std::lock_guard lock(m_mutex);
    std::transform(bytes.begin(), bytes.end(), m_memory.begin(),
                   [](char c) { return static_cast<std::uint8_t>(c); });
    return true;
}

bool EmulatedMouse::saveMemoryFile(const std::filesystem::path& file, std::string& error) const {
    std::string bytes;
    {
        // The copy is taken under the lock and the file is written after the lock is released, so
        // a slow write does not hold up channel calls.
        std::lock_guard lock(m_mutex);
        bytes.assign(m_memory.begin(), m_memory.end());
    }
    if (!writeFileAtomically(file, bytes)) {
        error = say("{}: cannot be written", file);
        return false;
    }
    return true;
}

std::uint8_t EmulatedMouse::status6() const {
    std::lock_guard lock(m_mutex);
    return m_status6;
}

std::uint8_t EmulatedMouse::status7() const {
    std::lock_guard lock(m_mutex);
    return m_status7;
}

void EmulatedMouse::setStatus6(std::uint8_t value) {
    std::lock_guard lock(m_mutex);
    m_status6 = value;
}

void EmulatedMouse::setStatus7(std::uint8_t value) {
    std::lock_guard lock(m_mutex);
    m_status7 = value;
}

int EmulatedMouse::applyCount() const {
    std::lock_guard lock(m_mutex);
    return m_applyCount;
}

int EmulatedMouse::closingNoticeCount() const {
    std::lock_guard lock(m_mutex);
    return m_closingNotices;
}

std::vector<std::uint16_t> EmulatedMouse::consumerUsages() const {
    std::lock_guard lock(m_mutex);
    return m_consumerUsages;
}

std::vector<std::vector<std::uint8_t>> EmulatedMouse::unknownReports() const {
    std::lock_guard lock(m_mutex);
    return m_unknownReports;
}

std::vector<FeatureExchange> EmulatedMouse::exchanges() const {
    std::lock_guard lock(m_mutex);
    return m_exchanges;
}

void EmulatedMouse::clearExchanges() {
    std::lock_guard lock(m_mutex);
    m_exchanges.clear();
}

void EmulatedMouse::setExchangeObserver(std::function<void(const FeatureExchange&)> observer) {
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

void EmulatedMouse::injectInputReport(std::span<const std::uint8_t> bytes) {
    // The report is padded or cut to inputLength. A report injected while unplugged is dropped,
    // and waiters are woken after the lock is released.
    std::vector<std::uint8_t> report(m_options.inputLength, 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), report.size()), report.begin());
    {
        std::lock_guard lock(m_mutex);
        if (!m_plugged) {
            return;
        }
        m_inputQueue.push_back(std::move(report));
    }
    m_inputArrived.notify_all();
}

void EmulatedMouse::injectButton(int deviceButton, bool pressed) {
    // Button 3 pressed gives INPUT_REPORT_ID, 0xF3, 0x00; released, the last byte is 0x80.
    const std::uint8_t report[] = {INPUT_REPORT_ID, static_cast<std::uint8_t>(0xF0 + deviceButton),
                                   static_cast<std::uint8_t>(pressed ? 0x00 : 0x80)};
    injectInputReport(report);
}

void EmulatedMouse::injectDpiLevel(int deviceButton, int level) {
    // The level is masked to seven bits, so both level 2 and level 130 give 0x82.
    const std::uint8_t report[] = {INPUT_REPORT_ID, static_cast<std::uint8_t>(0xF0 + deviceButton),
                                   static_cast<std::uint8_t>(0x80 + (level & 0x7F))};
    injectInputReport(report);
}

void EmulatedMouse::injectProfileSwitch(int profile) {
    {
        std::lock_guard lock(m_mutex);
        // Only bits 2-3 change: status6 0x02 with profile 2 becomes 0x0A, and profile 6 is taken
        // as 2. The status changes before the report is queued, so a reader that sees the report
        // then reads the new profile.
        m_status6 = static_cast<std::uint8_t>((m_status6 & ~0x0C) | ((profile & 3) << 2));
    }
    const std::uint8_t report[] = {INPUT_REPORT_ID, 0x03, 0x00};
    injectInputReport(report);
}

void EmulatedMouse::injectRecoil(bool stronger) {
    const std::uint8_t report[] = {INPUT_REPORT_ID, static_cast<std::uint8_t>(stronger ? 0x01 : 0x02), 0x00};
    injectInputReport(report);
}

std::size_t EmulatedMouse::pendingInputReports() const {
    std::lock_guard lock(m_mutex);
    return m_inputQueue.size();
}

void EmulatedMouse::unplug() {
    {
        std::lock_guard lock(m_mutex);
        unplugLocked();
    }
    m_inputArrived.notify_all();
}

void EmulatedMouse::unplugAfter(std::size_t reports) {
    std::lock_guard lock(m_mutex);
    m_unplugAfter = reports;
    // Counting restarts from now. plugIn resets neither field, so after a planned removal every
    // exchange on a fresh channel unplugs the mouse again until this is called.
    m_exchangeCount = 0;
}

// Called with the lock held. A second unplug does nothing, so each plug change raises at most one
// removal notice. Unread queued reports are dropped.
void EmulatedMouse::unplugLocked() {
    if (!m_plugged) {
        return;
    }
    m_plugged = false;
    ++m_generation;
    m_inputQueue.clear();
    raiseNotice(DeviceNoticeKind::Removal);
}

// With m_unplugAfter 2, the first two exchanges pass and raise the count to 2. The third unplugs
// the mouse, wakes blocked readers and fails.
bool EmulatedMouse::countExchangeLocked() {
    if (m_unplugAfter == 0) {
        return true;
    }
    if (m_exchangeCount >= m_unplugAfter) {
        unplugLocked();
        m_inputArrived.notify_all();
        return false;
    }
    ++m_exchangeCount;
    return true;
}

void EmulatedMouse::plugIn() {
    std::lock_guard lock(m_mutex);
    if (m_plugged) {
        return;
    }
    m_plugged = true;
    // The stage and the remembered read value restart from zero on each arrival. Memory, the
    // status bytes and the generation are kept, so old channels stay dead.
    m_stage.fill(0);
    m_readValue = 0;
    raiseNotice(DeviceNoticeKind::Arrival);
}

bool EmulatedMouse::isPlugged() const {
    std::lock_guard lock(m_mutex);
    return m_plugged;
}

bool EmulatedMouse::handleSet(unsigned generation, const std::uint8_t* data, std::size_t length) {
    std::lock_guard lock(m_mutex);
    // A stale channel, a wrong length or a report ID other than FEATURE_REPORT_ID fails without
    // being counted or recorded.
    if (!m_plugged || generation != m_generation || data == nullptr ||
        length != m_options.featureLength || data[0] != FEATURE_REPORT_ID) {
        return false;
    }
    // The exchange is counted before the command runs, so the exchange that triggers a planned
    // removal changes nothing.
    if (!countExchangeLocked()) {
        return false;
    }
    std::vector<std::uint8_t> bytes(data, data + length);
    const std::uint8_t command = bytes[1];
    const std::uint8_t sub = bytes[2];
    const auto address = static_cast<std::uint16_t>(bytes[4] | (bytes[5] << 8));
    if (command == CMD_MEMORY && sub == MEM_STAGE) {
        m_stage[bytes[3]] = bytes[6];
    } else if (command == CMD_MEMORY && sub == MEM_COMMIT) {
        // Commits bytes[7] + 1 staged bytes starting at stage[0]. With byte 7 = 3 and address
        // 0x1000, stage[0..3] goes to 0x1000..0x1003, wrapping past 0xFFFF.
        for (std::size_t k = 0; k <= bytes[7]; ++k) {
            m_memory[(address + k) & 0xFFFF] = m_stage[k];
        }
    } else if (command == CMD_MEMORY && sub == MEM_READ) {
        // The value is only handed back by the next get, in its byte 1.
        m_readValue = m_memory[(address + bytes[3]) & 0xFFFF];
    } else if (command == CMD_MEMORY && sub == MEM_IDLE) {
    } else if (command == CMD_MEMORY && sub == MEM_APPLY) {
        // memory[1] = 0x40 gives profile 2, so status6 bits 2-3 become 0x08.
        const int profile = (m_memory[0x01] >> 5) & 3;
        m_status6 = static_cast<std::uint8_t>((m_status6 & ~0x0C) | (profile << 2));
        ++m_applyCount;
    } else if (command == CMD_CLOSING) {
        ++m_closingNotices;
    } else if (command == CMD_CONSUMER) {
        // The usage is big-endian in bytes 2 and 3, unlike the little-endian address in bytes 4
        // and 5.
        m_consumerUsages.push_back(static_cast<std::uint16_t>((bytes[2] << 8) | bytes[3]));
    } else {
        m_unknownReports.push_back(bytes);
    }
    record({FeatureExchange::Direction::Set, std::move(bytes)});
    return true;
}

bool EmulatedMouse::handleGet(unsigned generation, std::uint8_t* data, std::size_t length) {
    std::lock_guard lock(m_mutex);
    if (!m_plugged || generation != m_generation || data == nullptr ||
        length != m_options.featureLength || data[0] != FEATURE_REPORT_ID) {
        return false;
    }
    if (!countExchangeLocked()) {
        return false;
    }
    std::fill_n(data, length, 0);
    data[0] = FEATURE_REPORT_ID;
    // Reply layout: byte 1 is the value remembered by the last read command, bytes 6 and 7 are the
    // status bytes, and everything else is zero.
    data[1] = m_readValue;
    data[6] = m_status6;
    data[7] = m_status7;
    record({FeatureExchange::Direction::Get, std::vector<std::uint8_t>(data, data + length)});
    return true;
}

void EmulatedMouse::interruptRead(bool& interrupted) {
    {
        std::lock_guard lock(m_mutex);
        // The flag is set even when no read is waiting, so the next read sees it and returns 0
        // instead of blocking.
        interrupted = true;
    }
    m_inputArrived.notify_all();
}

int EmulatedMouse::handleRead(unsigned generation, bool& interrupted, std::uint8_t* data,
                              std::size_t length, int timeoutMs) {
    std::unique_lock lock(m_mutex);
    auto ready = [&] {
        // Wakes on interruption, removal, a stale generation or a queued report; the predicate
        // also absorbs spurious wakeups.
        return interrupted || !m_plugged || generation != m_generation || !m_inputQueue.empty();
    };
    if (timeoutMs < 0) {
        m_inputArrived.wait(lock, ready);
    } else if (!m_inputArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return 0;
    }
    // Interruption takes precedence over a queued report and is consumed, so one interruption ends
    // exactly one read.
    if (interrupted) {
        interrupted = false;
        return 0;
    }
    // A null buffer fails without taking the report off the queue.
    if (!m_plugged || generation != m_generation || data == nullptr) {
        return -1;
    }
    std::vector<std::uint8_t> report = std::move(m_inputQueue.front());
    m_inputQueue.pop_front();
    // A shorter buffer receives the report's first length bytes, and the rest of that report is
    // discarded.
    const std::size_t n = std::min(length, report.size());
    std::copy_n(report.begin(), n, data);
    return static_cast<int>(n);
}

// Called with the lock held. Each notice adds 1 to the eventfd counter, which takeNotices drains.
void EmulatedMouse::raiseNotice(DeviceNoticeKind kind) {
    m_notices.push_back({kind, m_options.path});
    if (m_noticeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(m_noticeFd, &one, sizeof one);
    }
}

// The observer runs while the lock is held, so it must not call locking members of this mouse. It
// sees every exchange, even when recordExchanges is false.
void EmulatedMouse::record(FeatureExchange exchange) {
    if (m_observer) {
        m_observer(exchange);
    }
    if (m_options.recordExchanges) {
        m_exchanges.push_back(std::move(exchange));
    }
}

}  // namespace gm
