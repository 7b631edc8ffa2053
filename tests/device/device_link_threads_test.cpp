/*
 * Checks that DeviceLink keeps each multi-report memory transfer together when several threads use
 * it at once. It also checks that the input reader's blocking waits end on a wake or on discovery.
 * TransferChecker replays the emulated mouse's exchange log and parses it back into writes, reads,
 * lone status GETs and consumer reports, failing at the first report that does not belong to the
 * transfer in progress. InterruptCountingTransport wraps another transport and counts how often
 * each opened channel's blocking read is interrupted. Futures with a bounded wait turn a wake that
 * never comes into a failed expectation instead of a hung test.
 */
#include "device/device_link.h"

#include <atomic>
#include <chrono>
#include <future>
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
    // The checker takes its own copy of the log and walks it with m_pos.
    explicit TransferChecker(std::vector<FeatureExchange> log) : m_log(std::move(log)) {}

    struct Counts {
        int writes = 0;
        int reads = 0;
        int statusReads = 0;
        int consumerReports = 0;
    };

    // A lone GET counts as a status read, and byte 1 equal to CMD_CONSUMER marks a consumer
    // report. Anything else opens a transfer whose length is byte 7 of its first report plus one,
    // so byte 7 = 2 means three staging reports. The report after staging decides whether the
    // transfer is a write or a read. On the first mismatch the checker stops and returns the
    // counts gathered so far.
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
            // m_pos has not moved yet, so the loop below checks this first report again as index
            // 0, together with its address and length.
            expectStage(first, 0);
            const std::uint8_t address[2] = {first.bytes[4], first.bytes[5]};
            const std::size_t length = std::size_t{first.bytes[7]} + 1;
            for (std::size_t i = 0; i < length; ++i) {
                if (!expectSet(MEM_STAGE, static_cast<std::uint8_t>(i), address, length - 1)) return counts;
            }
            // The next report is only peeked here: a commit right after the staging reports marks
            // a write.
            const FeatureExchange& next = at(m_pos);
            if (next.bytes[2] == MEM_COMMIT) {
                if (!expectSet(MEM_COMMIT, 0, address, length - 1)) return counts;
                if (!expectSet(MEM_IDLE, 0, address, 0)) return counts;
                ++counts.writes;
                continue;
            }
            // A read idles at its address, then sends each read request directly followed by its
            // GET, then idles at address 0, as in the ReadBlock trace of the single-thread tests.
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
    // Past the end of the log this returns an all-0xFF sentinel. A truncated log then fails
    // expectSet instead of being read out of range, and being static keeps the returned reference
    // valid.
    const FeatureExchange& at(std::size_t i) {
        static const FeatureExchange none{FeatureExchange::Direction::Set, Bytes(8, 0xFF)};
        return i < m_log.size() ? m_log[i] : none;
    }
    // The check covers direction, command, sub-command, index, address and byte 7. m_pos advances
    // even on failure so the failure message points at the right report.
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
    // A staging report of a block at 0x0800 lands between the two staging reports of a 2-byte
    // block at 0x0400, and the checker has to flag it.
    const std::vector<FeatureExchange> mixed = {
        {D::Set, {7, 0x18, 0x03, 0, 0x00, 0x04, 1, 1}},
        {D::Set, {7, 0x18, 0x03, 0, 0x00, 0x08, 2, 0}},  // another thread's block
        {D::Set, {7, 0x18, 0x03, 1, 0x00, 0x04, 1, 1}},
        {D::Set, {7, 0x18, 0x09, 0, 0x00, 0x04, 0, 1}},
        {D::Set, {7, 0x18, 0x00, 0, 0x00, 0x04, 0, 0}},
    };
    // The checker's failure is expected here, and the message must contain "out of its transfer".
    EXPECT_NONFATAL_FAILURE(TransferChecker(mixed).check(), "out of its transfer");
}

// A generous bound for "at once": a wake that is missed shows as a wait that never ends.
constexpr auto kPrompt = std::chrono::seconds(5);

// Only waits, without calling get, so the caller can still take the value afterwards.
template <typename T>
bool finishes(std::future<T>& f, std::chrono::milliseconds within = kPrompt) {
    return f.wait_for(within) == std::future_status::ready;
}

// Counts the interruptions of the channels it opens.
class InterruptCountingTransport final : public HidTransport {
public:
    explicit InterruptCountingTransport(HidTransport& inner) : m_inner(inner) {}
    std::vector<Member> enumerate(DeviceIds wanted) override { return m_inner.enumerate(wanted); }
    // A failed open is passed on as null and not recorded. Otherwise the channel is wrapped and
    // stored in the order of opening.
    std::shared_ptr<HidChannel> open(const std::string& path, HidAccess access) override {
        auto inner = m_inner.open(path, access);
        if (!inner) {
            return nullptr;
        }
        m_opened.push_back(std::make_shared<Counting>(std::move(inner)));
        return m_opened.back();
    }
    struct Counting final : HidChannel {
        explicit Counting(std::shared_ptr<HidChannel> c) : inner(std::move(c)) {}
        bool sendFeatureReport(const std::uint8_t* d, std::size_t n) override { return inner->sendFeatureReport(d, n); }
        bool getFeatureReport(std::uint8_t* d, std::size_t n) override { return inner->getFeatureReport(d, n); }
        int readInputReport(std::uint8_t* d, std::size_t n, int t) override { return inner->readInputReport(d, n, t); }
        // Counts first, then forwards, so the count is already raised when the inner wake reaches
        // the blocked reader.
        void interruptRead() override {
            ++interrupts;
            inner->interruptRead();
        }
        std::shared_ptr<HidChannel> inner;
        std::atomic<int> interrupts{0};
    };
    std::vector<std::shared_ptr<Counting>> m_opened;  // read and write channel per discovery

private:
    HidTransport& m_inner;
};

// Discovery that replaces the read channel wakes a read blocked on the old one, so that
// the reader moves to the new channel; the write channel is not the reader's business.
TEST(DeviceLinkThreads, RediscoveryWakesTheReadOnTheReplacedChannel) {
    EmulatedMouse mouse;
    InterruptCountingTransport transport(mouse);
    RecordingPacer pacer;
    DeviceLink link(transport, pacer);
    ASSERT_TRUE(link.DiscoverDevice());
    ASSERT_TRUE(link.DiscoverDevice());
    ASSERT_EQ(transport.m_opened.size(), 4u);
    EXPECT_EQ(transport.m_opened[0]->interrupts, 1) << "the first read channel";
    EXPECT_EQ(transport.m_opened[1]->interrupts, 0);
    EXPECT_EQ(transport.m_opened[2]->interrupts, 0) << "the new read channel";
}

// The input reader's two waits (in a read, or for a channel) end when it is woken,
// whichever it is in and even when the wake comes before the wait.
TEST(DeviceLinkThreads, WakingTheInputReaderEndsEitherWait) {
    // Each wait is tried with the wake arriving during it and, where wakeFirst is set, before it
    // starts. A wake given early must be kept until the wait begins.
    enum class Where { InARead, WithoutAChannel, AfterTheMouseWentAway };
    const struct {
        const char* name;
        Where where;
        bool wakeFirst;
    } cases[] = {
        {"blocked in a read", Where::InARead, false},
        {"woken before the read", Where::InARead, true},
        {"no channel yet", Where::WithoutAChannel, false},
        {"woken before the wait", Where::WithoutAChannel, true},
        {"channel gone", Where::AfterTheMouseWentAway, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedMouse mouse;
        RecordingPacer pacer;
        DeviceLink link(mouse, pacer);
        std::array<std::uint8_t, kReportBufferSize> buffer{};
        if (c.where != Where::WithoutAChannel) {
            ASSERT_TRUE(link.DiscoverDevice());
        }
        if (c.where == Where::AfterTheMouseWentAway) {
            mouse.unplug();
            ASSERT_EQ(link.ReadInputReport(buffer), -1);
        }
        if (c.wakeFirst) {
            link.wakeInputReader();
        }
        // A woken ReadInputReport returns 0 and the channel wait returns 0 here as well, so every
        // case expects 0. When the mouse has gone away, the dead channel does not count as
        // working, so the thread waits for a channel instead of reading.
        std::future<int> waited = std::async(std::launch::async, [&] {
            if (c.where == Where::InARead) {
                return link.ReadInputReport(buffer);
            }
            link.waitForReadChannel();
            return 0;
        });
        if (!c.wakeFirst) {
            link.wakeInputReader();
        }
        // A wake that is lost leaves the future unready after kPrompt, and the assertion fails.
        ASSERT_TRUE(finishes(waited));
        EXPECT_EQ(waited.get(), 0);
    }
}

// Without a working channel the reader sleeps until discovery opens one, also after
// the mouse went away.
TEST(DeviceLinkThreads, DiscoveryEndsTheWaitForAChannel) {
    EmulatedMouse mouse;
    RecordingPacer pacer;
    DeviceLink link(mouse, pacer);
    std::array<std::uint8_t, kReportBufferSize> buffer{};

    // The wait starts on another thread before any channel exists, and only the discovery below
    // can end it.
    auto wait = std::async(std::launch::async, [&] { link.waitForReadChannel(); });
    ASSERT_TRUE(link.DiscoverDevice());
    ASSERT_TRUE(finishes(wait));
    link.waitForReadChannel();  // a working channel: no wait at all

    mouse.injectButton(2, true);
    ASSERT_EQ(link.ReadInputReport(buffer), 8);
    EXPECT_EQ(buffer[1], 0xF2);

    // The -1 read marks the channel dead. A failed discovery must not end the new wait, and 30 ms
    // is a short check that it is still waiting.
    mouse.unplug();
    ASSERT_EQ(link.ReadInputReport(buffer), -1);
    wait = std::async(std::launch::async, [&] { link.waitForReadChannel(); });
    EXPECT_FALSE(link.DiscoverDevice()) << "nothing to find while unplugged";
    EXPECT_FALSE(finishes(wait, std::chrono::milliseconds(30))) << "the dead channel is not taken again";
    mouse.plugIn();
    ASSERT_TRUE(link.DiscoverDevice());
    ASSERT_TRUE(finishes(wait));
}

TEST(DeviceLinkThreads, TransfersOfSeveralThreadsNeverMix) {
    EmulatedMouse mouse;
    RecordingPacer pacer;  // yields at every pause, inviting the other threads in
    DeviceLink link(mouse, pacer);
    ASSERT_TRUE(link.DiscoverDevice());
    constexpr int kBlocks = 30;

    // Each writer writes 30 blocks of 8 bytes at base+8k with values pattern+k+i, at most
    // 0x80+29+7 = 0xA4, which fits a byte. The areas 0x0400..0x04EF and 0x0800..0x08EF overlap
    // neither each other nor 0x2000.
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
    // Each iteration reads the 3 preloaded bytes, reads the status and sends a consumer report. A
    // read interleaved with another thread's transfer would return other bytes and count as a
    // mismatch.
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
    // The loop ends on the first 0 or -1, and the unplug below ends the blocked read with -1.
    std::thread input([&] {
        std::array<std::uint8_t, kReportBufferSize> buffer{};
        while (link.ReadInputReport(buffer) > 0) {
            ++inputs;
        }
    });

    std::thread a(writer, 0x0400, 0x10);
    std::thread b(writer, 0x0800, 0x80);
    std::thread c(reader);
    // Twenty button events are injected, alternating press and release while the transfers run.
    for (int k = 0; k < 20; ++k) {
        mouse.injectButton(1 + k % 5, k % 2 == 0);
    }
    a.join();
    b.join();
    c.join();
    // Unplugging only after the mouse has handed out every pending input report lets the input
    // thread count all 20.
    while (mouse.pendingInputReports() > 0) {
        std::this_thread::yield();
    }
    mouse.unplug();
    input.join();

    // The whole log must parse as 60 writes, 30 reads, 30 status reads and 30 consumer reports,
    // with no report out of place.
    const TransferChecker::Counts counts = TransferChecker(mouse.exchanges()).check();
    EXPECT_EQ(counts.writes, 2 * kBlocks);
    EXPECT_EQ(counts.reads, kBlocks);
    EXPECT_EQ(counts.statusReads, kBlocks);
    EXPECT_EQ(counts.consumerReports, kBlocks);
    EXPECT_EQ(readMismatches, 0);
    EXPECT_EQ(inputs, 20);
    // The last byte of write block k is 0x10+k+7, so for k = 0 address 0x0407 holds 0x17. The
    // first byte of the block at 0x0800+8k is 0x80+k.
    for (int k = 0; k < kBlocks; ++k) {
        EXPECT_EQ(mouse.memoryAt(static_cast<std::uint16_t>(0x0400 + 8 * k + 7)), 0x10 + k + 7);
        EXPECT_EQ(mouse.memoryAt(static_cast<std::uint16_t>(0x0800 + 8 * k)), 0x80 + k);
    }
}

}  // namespace
}  // namespace gm
