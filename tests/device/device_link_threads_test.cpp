#include "device/device_link.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "device/emulated_mouse.h"
#include "device/recording_pacer.h"

namespace gm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Walks the mouse's log transfer by transfer; any report out of its place fails.
class TransferChecker {
public:
    explicit TransferChecker(std::vector<FeatureExchange> log) : m_log(std::move(log)) {}

    struct Counts {
        int writes = 0;
        int reads = 0;
        int statusReads = 0;
        int consumerReports = 0;
    };

    Counts check() {
        Counts counts;
        while (m_pos < m_log.size()) {
            const FeatureExchange& first = m_log[m_pos];
            if (first.direction == FeatureExchange::Direction::Get) {
                ++m_pos;
                ++counts.statusReads;
                continue;
            }
            if (first.bytes[1] == CMD_CONSUMER) {
                ++m_pos;
                ++counts.consumerReports;
                continue;
            }
            expectStage(first, 0);
            const std::uint8_t address[2] = {first.bytes[4], first.bytes[5]};
            const std::size_t length = std::size_t{first.bytes[7]} + 1;
            for (std::size_t i = 0; i < length; ++i) {
                if (!expectSet(MEM_STAGE, static_cast<std::uint8_t>(i), address, length - 1)) return counts;
            }
            const FeatureExchange& next = at(m_pos);
            if (next.bytes[2] == MEM_COMMIT) {
                if (!expectSet(MEM_COMMIT, 0, address, length - 1)) return counts;
                if (!expectSet(MEM_IDLE, 0, address, 0)) return counts;
                ++counts.writes;
                continue;
            }
            if (!expectSet(MEM_IDLE, 0, address, 0)) return counts;
            for (std::size_t i = 0; i < length; ++i) {
                if (!expectSet(MEM_READ, static_cast<std::uint8_t>(i), address, length - 1)) return counts;
                if (at(m_pos).direction != FeatureExchange::Direction::Get) {
                    ADD_FAILURE() << "a read request without its status read at " << m_pos;
                    return counts;
                }
                ++m_pos;
            }
            const std::uint8_t zero[2] = {0, 0};
            if (!expectSet(MEM_IDLE, 0, zero, 0)) return counts;
            ++counts.reads;
        }
        return counts;
    }

private:
    void expectStage(const FeatureExchange& e, std::uint8_t index) {
        EXPECT_EQ(e.bytes[2], MEM_STAGE) << "a transfer starts with its first staging report, at " << m_pos;
        EXPECT_EQ(e.bytes[3], index);
    }
    const FeatureExchange& at(std::size_t i) {
        static const FeatureExchange none{FeatureExchange::Direction::Set, Bytes(8, 0xFF)};
        return i < m_log.size() ? m_log[i] : none;
    }
    bool expectSet(std::uint8_t sub, std::uint8_t index, const std::uint8_t address[2], std::size_t last) {
        const FeatureExchange& e = at(m_pos);
        const bool ok = e.direction == FeatureExchange::Direction::Set && e.bytes[1] == CMD_MEMORY &&
                        e.bytes[2] == sub && e.bytes[3] == index && e.bytes[4] == address[0] &&
                        e.bytes[5] == address[1] && e.bytes[7] == last;
        EXPECT_TRUE(ok) << "report " << m_pos << " is out of its transfer";
        ++m_pos;
        return ok;
    }

    std::vector<FeatureExchange> m_log;
    std::size_t m_pos = 0;
};

TEST(DeviceLinkThreads, TheCheckerSeesMixedTransfers) {
    using D = FeatureExchange::Direction;
    const std::vector<FeatureExchange> mixed = {
        {D::Set, {7, 0x18, 0x03, 0, 0x00, 0x04, 1, 1}},
        {D::Set, {7, 0x18, 0x03, 0, 0x00, 0x08, 2, 0}},  // another thread's block
        {D::Set, {7, 0x18, 0x03, 1, 0x00, 0x04, 1, 1}},
        {D::Set, {7, 0x18, 0x09, 0, 0x00, 0x04, 0, 1}},
        {D::Set, {7, 0x18, 0x00, 0, 0x00, 0x04, 0, 0}},
    };
    EXPECT_NONFATAL_FAILURE(TransferChecker(mixed).check(), "out of its transfer");
}

TEST(DeviceLinkThreads, TransfersOfSeveralThreadsNeverMix) {
    EmulatedMouse mouse;
    RecordingPacer pacer;  // yields at every pause, inviting the other threads in
    DeviceLink link(mouse, pacer);
    ASSERT_TRUE(link.DiscoverDevice());
    constexpr int kBlocks = 30;

    auto writer = [&](std::uint16_t base, std::uint8_t pattern) {
        for (int k = 0; k < kBlocks; ++k) {
            Bytes data(8);
            for (std::size_t i = 0; i < data.size(); ++i) {
                data[i] = static_cast<std::uint8_t>(pattern + k + i);
            }
            link.WriteBlock(static_cast<std::uint16_t>(base + 8 * k), data);
        }
    };
    std::atomic<int> readMismatches{0};
    auto reader = [&] {
        const std::uint8_t preset[3] = {0x11, 0x22, 0x33};
        mouse.preloadMemory(0x2000, preset);
        for (int k = 0; k < kBlocks; ++k) {
            std::uint8_t got[3] = {};
            link.ReadBlock(0x2000, got);
            if (got[0] != 0x11 || got[1] != 0x22 || got[2] != 0x33) {
                ++readMismatches;
            }
            link.ReadStatus();
            link.SendConsumerReport(0x00E9);
        }
    };
    // The input reader runs beside the transfers without their lock.
    std::atomic<int> inputs{0};
    std::thread input([&] {
        std::array<std::uint8_t, kReportBufferSize> buffer{};
        while (link.ReadInputReport(buffer) > 0) {
            ++inputs;
        }
    });

    std::thread a(writer, 0x0400, 0x10);
    std::thread b(writer, 0x0800, 0x80);
    std::thread c(reader);
    for (int k = 0; k < 20; ++k) {
        mouse.injectButton(1 + k % 5, k % 2 == 0);
    }
    a.join();
    b.join();
    c.join();
    while (mouse.pendingInputReports() > 0) {
        std::this_thread::yield();
    }
    mouse.unplug();
    input.join();

    const TransferChecker::Counts counts = TransferChecker(mouse.exchanges()).check();
    EXPECT_EQ(counts.writes, 2 * kBlocks);
    EXPECT_EQ(counts.reads, kBlocks);
    EXPECT_EQ(counts.statusReads, kBlocks);
    EXPECT_EQ(counts.consumerReports, kBlocks);
    EXPECT_EQ(readMismatches, 0);
    EXPECT_EQ(inputs, 20);
    for (int k = 0; k < kBlocks; ++k) {
        EXPECT_EQ(mouse.memoryAt(static_cast<std::uint16_t>(0x0400 + 8 * k + 7)), 0x10 + k + 7);
        EXPECT_EQ(mouse.memoryAt(static_cast<std::uint16_t>(0x0800 + 8 * k)), 0x80 + k);
    }
}

}  // namespace
}  // namespace gm
