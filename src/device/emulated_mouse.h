#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "device/device_ids.h"
#include "device/device_notice_source.h"
#include "device/hid_transport.h"

namespace gm {

struct EmulatedMouseOptions {
    DeviceIds ids;
    std::string path = "emulated:gmouse";
    std::size_t featureLength = 8;  // 8..256
    std::size_t inputLength = 8;    // 3..256
    std::uint8_t status6 = 0x02;    // the larger macro memory, profile 0
    std::uint8_t status7 = 0x00;
    // false: the device lists only an ordinary mouse collection (usage page 1, usage 2).
    bool vendorCollections = true;
    // false: exchanges() stays empty (a long demonstration run need not keep them all).
    bool recordExchanges = true;
    // The mouse pulls itself out when this many feature reports have been exchanged:
    // report number unplugAfterReports + 1 and every later one fail (0: never).
    std::size_t unplugAfterReports = 0;
    // The mouse starts pulled out (no notice); plugIn() brings it.
    bool startUnplugged = false;
};

// One feature report as the emulated mouse saw it.
struct FeatureExchange {
    enum class Direction { Set, Get };
    Direction direction = Direction::Set;
    std::vector<std::uint8_t> bytes;

    friend bool operator==(const FeatureExchange&, const FeatureExchange&) = default;
};

// A model of the mouse's firmware behind the same transport interface as the real HID
// backend. Deterministic: nothing in it depends on the clock. Safe to use from several
// threads; every exchange is handled whole under its own lock.
//
// Feature reports received, by bytes 1 and 2: 18 03 stages byte 6 at stage[byte 3];
// 18 09 commits byte 7 + 1 staged bytes at the address (wrapping at 16 bits); 18 05
// remembers memory[address + byte 3] for the next status read; 18 00 does nothing;
// 18 10 applies (the active profile becomes bits 5-6 of memory[1]); 20 and 17 are
// recorded; anything else is recorded as unknown.
class EmulatedMouse final : public HidTransport, public DeviceNoticeSource {
public:
    static constexpr std::size_t kMemorySize = 65536;
    static constexpr std::size_t kStageSize = 256;

    // Lengths outside their ranges are brought into them.
    explicit EmulatedMouse(EmulatedMouseOptions options = {});
    ~EmulatedMouse() override;
    EmulatedMouse(const EmulatedMouse&) = delete;
    EmulatedMouse& operator=(const EmulatedMouse&) = delete;

    // HidTransport: the mouse's collections, after any leading members; nothing while
    // unplugged.
    std::vector<Member> enumerate(DeviceIds wanted) override;
    std::shared_ptr<HidChannel> open(const std::string& path, HidAccess access) override;

    // DeviceNoticeSource: an arrival or removal notice for the mouse's path per plug
    // change.
    int fileDescriptor() const override;
    std::vector<DeviceNotice> takeNotices() override;

    const EmulatedMouseOptions& options() const { return m_options; }

    // Members listed before the mouse's own collections (other devices, failed entries).
    void setLeadingMembers(std::vector<Member> members);
    int enumerationCount() const;

    // Memory and status.
    void preloadMemory(std::uint16_t address, std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> memory() const;
    std::uint8_t memoryAt(std::uint16_t address) const;
    std::array<std::uint8_t, kStageSize> stage() const;
    // A 65536-byte file; false with a reason when it cannot be read or has another size.
    bool loadMemoryFile(const std::filesystem::path& file, std::string& error);
    bool saveMemoryFile(const std::filesystem::path& file, std::string& error) const;
    std::uint8_t status6() const;
    std::uint8_t status7() const;
    void setStatus6(std::uint8_t value);
    void setStatus7(std::uint8_t value);
    int applyCount() const;

    // What the program sent besides memory transfers.
    int closingNoticeCount() const;
    std::vector<std::uint16_t> consumerUsages() const;
    std::vector<std::vector<std::uint8_t>> unknownReports() const;
    // Every feature report exchanged, in order (a failed exchange is not listed).
    std::vector<FeatureExchange> exchanges() const;
    void clearExchanges();
    // Called under the mouse's lock for each exchange as it is handled.
    void setExchangeObserver(std::function<void(const FeatureExchange&)> observer);

    // Input reports (padded with zeros to the input length). A blocked read returns the
    // oldest one; it waits on a condition variable, and an interruption of its channel
    // ends it at once.
    void injectInputReport(std::span<const std::uint8_t> bytes);
    // 06 (F0 + button) 00 for a press, 06 (F0 + button) 80 for a release.
    void injectButton(int deviceButton, bool pressed);
    // 06 (F0 + button) (80 + level): the DPI level now active on the mouse.
    void injectDpiLevel(int deviceButton, int level);
    // The mouse switched to profile 0..3: status byte 6 bits 2-3, then 06 03.
    void injectProfileSwitch(int profile);
    // 06 01 (stronger) or 06 02 (weaker).
    void injectRecoil(bool stronger);
    std::size_t pendingInputReports() const;

    // Unplugged, every exchange fails, blocked reads return -1 and a removal notice is
    // raised; plugging in again raises an arrival notice. Channels opened before an
    // unplug stay dead, as handles on a real device do.
    void unplug();
    void plugIn();
    // Pulls the mouse out when reports more feature reports have been exchanged from now
    // (0: never), as EmulatedMouseOptions::unplugAfterReports does from the start.
    void unplugAfter(std::size_t reports);
    bool isPlugged() const;

private:
    class Channel;
    friend class Channel;

    bool handleSet(unsigned generation, const std::uint8_t* data, std::size_t length);
    bool handleGet(unsigned generation, std::uint8_t* data, std::size_t length);
    // interrupted is the channel's own flag, guarded by m_mutex.
    int handleRead(unsigned generation, bool& interrupted, std::uint8_t* data, std::size_t length,
                   int timeoutMs);
    void interruptRead(bool& interrupted);
    void raiseNotice(DeviceNoticeKind kind);
    // Counts one exchange; unplugs (under the lock) when the planned removal is due.
    // False when the exchange must fail.
    bool countExchangeLocked();
    void unplugLocked();
    void record(FeatureExchange exchange);

    const EmulatedMouseOptions m_options;

    mutable std::mutex m_mutex;
    std::condition_variable m_inputArrived;
    std::vector<std::uint8_t> m_memory;
    std::array<std::uint8_t, kStageSize> m_stage{};
    std::uint8_t m_status6;
    std::uint8_t m_status7;
    std::uint8_t m_readValue = 0;
    int m_applyCount = 0;
    int m_closingNotices = 0;
    int m_enumerations = 0;
    std::vector<std::uint16_t> m_consumerUsages;
    std::vector<std::vector<std::uint8_t>> m_unknownReports;
    std::vector<FeatureExchange> m_exchanges;
    std::function<void(const FeatureExchange&)> m_observer;
    std::vector<Member> m_leadingMembers;
    std::deque<std::vector<std::uint8_t>> m_inputQueue;
    bool m_plugged = true;
    std::size_t m_exchangeCount = 0;
    std::size_t m_unplugAfter = 0;
    unsigned m_generation = 0;  // counts unplugs

    std::deque<DeviceNotice> m_notices;
    int m_noticeFd = -1;
};

}  // namespace gm
