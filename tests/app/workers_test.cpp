#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "app/button_event_worker.h"
#include "app/input_report_worker.h"
#include "device/macro_image.h"
#include "session_fixture.h"

namespace gm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records what the workers hand over, in order.
class RecordingActions final : public WorkerActions {
public:
    void followDeviceProfile(std::int32_t profile) override { add("profile " + std::to_string(profile)); }
    void adjustRecoil(int direction) override { add("recoil " + std::to_string(direction)); }
    void takeOverDpiLevel(std::uint8_t code, std::uint8_t parameter) override {
        add("dpi " + std::to_string(code) + " " + std::to_string(parameter));
    }
    void handleButtonPress(std::uint8_t code) override { add("press " + std::to_string(code)); }

    std::vector<std::string> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    void add(std::string call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// The two workers' reactions, one pass at a time, without threads.
class WorkerPassTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(link.DiscoverDevice()); }

    void report(Bytes bytes) { input.handleReport(bytes); }
    std::vector<std::string> handOver() {
        dispatcher.runPending();
        return actions.calls();
    }

    EmulatedMouse mouse;
    RecordingPacer pacer;
    DeviceLink link{mouse, pacer};
    WorkerFlags flags;
    QueuedDispatcher dispatcher;
    RecordingActions actions;
    InputReportWorker input{link, flags, dispatcher, actions};
    ButtonEventWorker buttons{link, flags, dispatcher, actions};
};

TEST_F(WorkerPassTest, RecoilRequestsAndTheirRepeat) {
    report({6, 0});     // repeats the last change: weaker after start
    report({6, 1});
    report({6, 4});
    report({6, 2});
    report({6, 0x33});
    report({6, 0xF0});  // nothing
    EXPECT_EQ(handOver(), (std::vector<std::string>{"recoil 0", "recoil 1", "recoil 1", "recoil 0",
                                                   "recoil 0"}));
}

TEST_F(WorkerPassTest, ReportsWithAnotherIdAreIgnored) {
    report({5, 3});
    report({7, 1});
    report({0, 0xF1, 0});
    report({});
    buttons.runPass();
    EXPECT_TRUE(handOver().empty());
    EXPECT_FALSE(flags.pressToHandle.load());
    EXPECT_TRUE(mouse.exchanges().empty());
}

TEST_F(WorkerPassTest, ProfileSwitchReadsTheStatusAndHandsOverTheProfile) {
    mouse.setStatus6(0x02 | (2 << 2));
    report({6, 3});
    EXPECT_EQ(handOver(), std::vector<std::string>{"profile 2"});
    ASSERT_EQ(mouse.exchanges().size(), 1u);
    EXPECT_EQ(mouse.exchanges()[0].direction, FeatureExchange::Direction::Get);
}

TEST_F(WorkerPassTest, APressWhileOneIsPendingKeepsTheFirstButton) {
    report({6, 0xF3, 0x00});
    report({6, 0xF4, 0x01});
    EXPECT_TRUE(flags.pressToHandle.load());
    EXPECT_EQ(flags.pressedButtonCode.load(), 0xF3);
    buttons.runPass();
    EXPECT_FALSE(flags.pressToHandle.load());
    report({6, 0xF4, 0x80});  // a release: no press, but bit 7 names a DPI level (0)
    buttons.runPass();
    EXPECT_EQ(handOver(), (std::vector<std::string>{"press 243", "dpi 244 128"}));
}

TEST_F(WorkerPassTest, DpiReportsAreHandedOverWithTheLevelByte) {
    report({6, 0xF2, 0x85});
    EXPECT_TRUE(flags.dpiNotice.load());
    EXPECT_TRUE(flags.pressToHandle.load());  // 0x85 is also a press
    buttons.runPass();
    EXPECT_FALSE(flags.dpiNotice.load());
    EXPECT_EQ(handOver(), (std::vector<std::string>{"dpi 242 133", "press 242"}));

    report({6, 0xF2, 0x80});  // a release with bit 7: a DPI notice, no press
    report({6, 0xF5, 0x01});  // a press without bit 7 clears the notice
    buttons.runPass();
    EXPECT_EQ(actions.calls().size(), 2u);
    dispatcher.runPending();
    EXPECT_EQ(actions.calls().back(), "press 245");
}

TEST_F(WorkerPassTest, QueuedTransfersRunOnTheNextPass) {
    const Bytes data = {1, 2, 3};
    buttons.enqueue([&](DeviceLink& l) { l.WriteBlock(0x500, data); });
    EXPECT_EQ(mouse.memoryAt(0x500), 0);
    buttons.runPass();
    EXPECT_EQ(mouse.memoryAt(0x502), 3);
    EXPECT_EQ(buttons.pendingJobs(), 0u);
}

// The ButtonEventWorker sleeps until there is work: a queued transfer wakes it without
// any press, and so does a flag the InputReportWorker sets.
TEST_F(WorkerPassTest, TheButtonWorkerWakesForQueuedTransfersAndFlags) {
    buttons.start();
    std::promise<void> ran;
    buttons.enqueue([&](DeviceLink&) { ran.set_value(); });
    ASSERT_EQ(ran.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);

    report({6, 0xF3, 0x00});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (actions.calls().empty() && std::chrono::steady_clock::now() < deadline) {
        dispatcher.waitAndRun(5);
    }
    buttons.stop();
    EXPECT_EQ(handOver(), std::vector<std::string>{"press 243"});
}

// Stopping ends both workers at once wherever they sleep: with no channel yet, in their
// read, or after the mouse went away.
TEST_F(WorkerPassTest, StopEndsBothWorkersPromptly) {
    for (const char* where : {"no channel", "in the read", "mouse gone"}) {
        SCOPED_TRACE(where);
        EmulatedMouse otherMouse;
        DeviceLink otherLink(otherMouse, pacer);
        if (std::string_view(where) != "no channel") {
            ASSERT_TRUE(otherLink.DiscoverDevice());
        }
        WorkerFlags otherFlags;
        InputReportWorker reader(otherLink, otherFlags, dispatcher, actions);
        ButtonEventWorker handler(otherLink, otherFlags, dispatcher, actions);
        reader.start();
        handler.start();
        if (std::string_view(where) == "mouse gone") {
            otherMouse.unplug();
        }
        auto stopped = std::async(std::launch::async, [&] {
            reader.stop();
            handler.stop();
        });
        ASSERT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_FALSE(reader.running());
        EXPECT_FALSE(handler.running());
    }
}

// The workers on their threads against the session: every effect reaches the model on
// the thread that runs the dispatcher's work.
class WorkerSessionTest : public test::SessionFixture {
protected:
    void start(std::int32_t profile = 0) {
        bringUp();
        ASSERT_EQ(session->runStartup(), StartupResult::MousePresent);
        session->currentProfile() = profile;
        ASSERT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
        mouse->clearExchanges();
        redraws = 0;
    }
};

TEST_F(WorkerSessionTest, AProfileSwitchOnTheMouseIsFollowed) {
    start();
    mouse->injectProfileSwitch(2);
    ASSERT_TRUE(pumpUntil([&] { return session->currentProfile() == 2; }));
    EXPECT_EQ(configValue("Init", "CurConfig"), "2");
    EXPECT_GE(redraws, 1);
}

TEST_F(WorkerSessionTest, ADpiButtonTakesOverTheLevel) {
    start();
    // Profile 0: slot 5 (device button 6) holds DPI function 16; slot 0 the primary click.
    mouse->injectDpiLevel(1, 5);
    mouse->injectButton(1, false);
    ASSERT_TRUE(pumpUntil([&] { return mouse->pendingInputReports() == 0; }));
    session->stopWorkers();
    dispatcher.runPending();
    EXPECT_EQ(session->config().dpiLevel, 1);

    session->startWorkers();
    mouse->injectDpiLevel(6, 5);
    ASSERT_TRUE(pumpUntil([&] { return session->config().dpiLevel == 5; }));
    EXPECT_EQ(configValue("Config0", "DPI_LEVEL"), "5");
    EXPECT_GE(redraws, 1);
}

TEST_F(WorkerSessionTest, ConsumerKeysAreReportedBackToTheMouse) {
    start(2);
    // Profile 2: slot 3 (button 4) is built-in macro 33, slot 2 (button 3) volume up.
    mouse->injectButton(4, true);
    mouse->injectButton(4, false);
    // A press read while the last one waits is dropped: the next press comes once the
    // ButtonEventWorker has taken this one, as a hand on the mouse would be.
    ASSERT_TRUE(pumpUntil([&] {
        return mouse->pendingInputReports() == 0 && !session->workerFlags().pressToHandle.load();
    }));
    mouse->injectButton(3, true);
    ASSERT_TRUE(pumpUntil([&] { return !mouse->consumerUsages().empty(); }));
    session->stopWorkers();
    dispatcher.runPending();
    EXPECT_EQ(mouse->consumerUsages(), std::vector<std::uint16_t>{0x00E9});
    for (const auto& e : mouse->exchanges()) {
        if (e.bytes[1] == 0x17) {
            EXPECT_EQ(Bytes(e.bytes.begin(), e.bytes.begin() + 4), (Bytes{7, 0x17, 0x00, 0xE9}));
        }
    }
}

// Unplugged, the workers sleep; once the mouse is back and found again, a press on it is
// handled as before.
TEST_F(WorkerSessionTest, APressAfterTheMouseCameBackIsHandled) {
    start(2);
    mouse->unplug();
    mouse->plugIn();
    session->discoverDevice();
    ASSERT_TRUE(session->devicePresent());
    mouse->injectButton(3, true);
    ASSERT_TRUE(pumpUntil([&] { return !mouse->consumerUsages().empty(); }));
    EXPECT_EQ(mouse->consumerUsages(), std::vector<std::uint16_t>{0x00E9});
}

TEST_F(WorkerSessionTest, AProfileButtonOnTheMouseFollowsTheNewProfile) {
    start(0);
    // Profile 0 slot 8 (button 9) is profile switch 19; the mouse is now on profile 3,
    // whose slot 8 is code 22.
    mouse->setStatus6(0x02 | (3 << 2));
    mouse->injectButton(9, true);
    ASSERT_TRUE(pumpUntil([&] { return session->currentProfile() == 3; }));
    EXPECT_EQ(configValue("Init", "CurConfig"), "3");
}

TEST_F(WorkerSessionTest, RecoilAdjustmentRewritesTheMacroInTheMouseAndItsFile) {
    // Slot 0 of profile 0 on group macro 257 ("Spray", moves of strength 30).
    bringUp();
    ASSERT_EQ(session->runStartup(), StartupResult::MousePresent);
    session->config().buttonCode[0][0] = 257;
    ASSERT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
    const std::uint32_t address = session->adjustableMacroAddress();
    const std::size_t size = session->adjustableMacroSize();
    ASSERT_GT(size, 0u);

    mouse->clearExchanges();
    mouse->injectRecoil(true);  // at 30 already: stays 30
    ASSERT_TRUE(pumpUntil([&] { return !mouse->exchanges().empty(); }));
    session->stopWorkers();
    dispatcher.runPending();
    Macro stored;
    ASSERT_TRUE(readMacroAt(groupFile(), 1, 1, stored));
    EXPECT_EQ(stored.value2[1], 30);
    EXPECT_EQ(stored.value2[2], 30);
    Macro expected = groupMacros[1];
    const auto image = encodeRecoilAdjustment(expected, 1, 1, size);
    const auto all = mouse->memory();
    EXPECT_EQ(Bytes(all.begin() + address, all.begin() + address + static_cast<long>(size)), image);

    // Weaker, three times: 27, in the file and in the open group's table.
    for (int i = 0; i < 3; ++i) {
        session->AdjustRecoilMacro(0);
    }
    ASSERT_TRUE(readMacroAt(groupFile(), 1, 1, stored));
    EXPECT_EQ(stored.value2[1], 27);
    EXPECT_EQ(session->macroTable().records[1].value2[1], 27);
    EXPECT_EQ(readMacroCount(groupFile(), 20), 2);
    EXPECT_EQ(mouse->memoryAt(static_cast<std::uint16_t>(address + 2 + 2 + 2 + 2)), 27);
}

TEST_F(WorkerSessionTest, AMacroAssignedSinceTheDownloadIsNotWrittenOverAnother) {
    groupMacros.push_back(test::recoilMovesMacro(u"Burst", 5));
    bringUp();
    session->setWorkersEnabled(false);
    ASSERT_EQ(session->runStartup(), StartupResult::MousePresent);
    session->config().buttonCode[0][0] = 257;
    ASSERT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
    EXPECT_EQ(session->adjustableMacroCode(), 257);
    session->config().buttonCode[0][0] = 258;  // not downloaded
    mouse->clearExchanges();
    session->AdjustRecoilMacro(1);
    EXPECT_TRUE(mouse->exchanges().empty());
    Macro stored;
    ASSERT_TRUE(readMacroAt(groupFile(), 2, 1, stored));
    EXPECT_EQ(stored.value2[1], 6);  // the file still follows the request
}

TEST_F(WorkerSessionTest, RecoilAdjustmentAtZeroStaysAtZero) {
    groupMacros[1] = test::recoilMovesMacro(u"Spray", 0);
    bringUp();
    session->setWorkersEnabled(false);
    ASSERT_EQ(session->runStartup(), StartupResult::MousePresent);
    session->config().buttonCode[0][0] = 257;
    // Before any download the size is 0: only the file changes.
    session->AdjustRecoilMacro(0);
    EXPECT_TRUE(mouse->exchanges().size() == 1);  // the start-up status read
    Macro stored;
    ASSERT_TRUE(readMacroAt(groupFile(), 1, 1, stored));
    EXPECT_EQ(stored.value2[1], 0);
    session->AdjustRecoilMacro(1);
    ASSERT_TRUE(readMacroAt(groupFile(), 1, 1, stored));
    EXPECT_EQ(stored.value2[1], 1);
    // Codes below 256 are not adjusted.
    session->config().buttonCode[0][0] = 50;
    session->AdjustRecoilMacro(1);
    ASSERT_TRUE(readMacroAt(groupFile(), 1, 1, stored));
    EXPECT_EQ(stored.value2[1], 1);
}

TEST_F(WorkerSessionTest, WorkersAndDownloadsRunSideBySide) {
    start(0);
    session->config().buttonCode[0][0] = 257;
    std::atomic<bool> done{false};
    std::thread mouseSide([&] {
        for (int i = 0; i < 40 && !done; ++i) {
            mouse->injectRecoil(i % 2 == 0);
            mouse->injectButton(3, true);
            mouse->injectDpiLevel(6, i % 6);
            mouse->injectProfileSwitch(i % 2 == 0 ? 0 : 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int i = 0; i < 3; ++i) {
        session->currentProfile() = 0;
        session->config().buttonCode[0][0] = 257;
        EXPECT_EQ(session->DownloadConfiguration(), DownloadResult::Done);
        dispatcher.runPending();
    }
    mouseSide.join();
    ASSERT_TRUE(pumpUntil([&] { return mouse->pendingInputReports() == 0; }));
    session->stopWorkers();
    dispatcher.runPending();
    EXPECT_TRUE(mouse->unknownReports().empty());
}

}  // namespace
}  // namespace gm
