/*
 * Checks two cross-thread facilities. Work that QueuedDispatcher takes from a worker thread runs
 * on the thread that calls waitAndRun. ScopedMessageSink sends showMessage calls from any thread
 * to a recording sink and restores the previous sink when the scope ends.
 */
#include "platform/message_sink.h"
#include "platform/ui_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace gm {
namespace {

TEST(QueuedDispatcher, RunsPostedWorkOnTheOwnerThread) {
    QueuedDispatcher dispatcher;
    const auto owner = std::this_thread::get_id();
    std::atomic<int> ran{0};
    std::thread worker([&] {
        dispatcher.post([&] {
            EXPECT_EQ(std::this_thread::get_id(), owner);
            ++ran;
        });
        // invoke blocks the worker, so ran must already be 2 on the next line.
        dispatcher.invoke([&] { ++ran; });  // returns only once the owner ran it
        EXPECT_EQ(ran.load(), 2);
    });
    // The owner pumps the queue in 50 ms waits until both tasks ran.
    while (ran.load() < 2) {
        dispatcher.waitAndRun(50);
    }
    worker.join();
    EXPECT_EQ(dispatcher.pendingCount(), 0u);
}

TEST(MessageSink, ScopedRecordingSinkCollectsAndRestores) {
    RecordingMessageSink sink;
    {
        ScopedMessageSink scope(sink);
        showMessage(u"Error!");
        // A message shown on another thread still reaches the scoped sink.
        std::thread([] { showMessage(u"找不到配置文件"); }).join();
    }
    EXPECT_EQ(sink.messages(), (std::vector<std::u16string>{u"Error!", u"找不到配置文件"}));
    EXPECT_NE(&messageSink(), &sink);
}

}  // namespace
}  // namespace gm
