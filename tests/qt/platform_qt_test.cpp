/*
 * Checks the Qt platform parts: single-instance claiming over a local socket, turning a
 * '|'-separated file filter into Qt's form, running work on the UI thread from another thread, and
 * starting the logind watcher. Tests that need an application call qtApp first, and cross-thread
 * tests keep the main thread processing events with processUntil while the other thread waits on
 * it.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include <QDir>
#include <QLocalServer>

#include "app/qt/single_instance.h"
#include "platform/qt/qt_file_chooser.h"
#include "platform/qt/qt_ui_dispatcher.h"
#include "platform/qt/logind_watcher.h"
#include "qt/shell_test_support.h"

namespace gm::test {
namespace {

QString uniqueInstanceName() {
    // The process id plus a rising counter keep names distinct between tests and between
    // concurrent test runs.
    static int n = 0;
    return QStringLiteral("gmouse-test-%1-%2").arg(::getpid()).arg(++n);
}

TEST(SingleInstanceTest, ASecondStartAsksTheFirstToShowItsWindow) {
    qtApp();
    const QString name = uniqueInstanceName();
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    int shows = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&] { ++shows; });

    // The second start runs in another thread here, as it would in another process.
    std::atomic<int> second{-1};
    // The second claim needs the first instance's server to answer, which happens only while the
    // main thread processes events.
    std::thread other([&] {
        SingleInstance again(name);
        second = again.claim() ? 1 : 0;
    });
    EXPECT_TRUE(processUntil([&] { return second != -1 && shows == 1; }));
    other.join();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(shows, 1);
}

TEST(SingleInstanceTest, ASocketLeftByACrashDoesNotBlockANewStart) {
    qtApp();
    const QString name = uniqueInstanceName();
    SingleInstance probe(name);
    // A bound socket file that nobody listens on any more.
    const QString path = QDir(QDir::tempPath()).filePath(probe.serverName());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = path.toLocal8Bit();
    // sun_path must also hold the terminating zero, which address{} already provides.
    ASSERT_LT(static_cast<std::size_t>(native.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));

    EXPECT_TRUE(probe.claim());
    SingleInstance later(name);
    EXPECT_FALSE(later.claim());  // the new instance now answers
}

TEST(FileFilterTest, TranslatesThePlatformsFilterList) {
    struct Case {
        const char16_t* filter;
        const char* expected;
    };
    // Description and pattern pairs end with "||"; ';' between patterns becomes a space, and a
    // filter with no '|' gives an empty result.
    const Case cases[] = {
        {u"All Files(*.ini)|*.ini||", "All Files(*.ini)"},
        {u"Macro files|*.mac;*.txt|All files|*.*||", "Macro files (*.mac *.txt);;All files (*.*)"},
        {u"", ""},
        {u"Broken", ""},
        {u"|*.ini||", "(*.ini)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(translateFileFilter(c.filter).toStdString(), c.expected);
    }
}

TEST(QtUiDispatcherTest, WorkFromAnotherThreadRunsOnTheUiThread) {
    qtApp();
    QtUiDispatcher dispatcher;
    const auto uiThread = std::this_thread::get_id();
    std::thread::id postedOn;
    std::thread::id invokedOn;
    std::atomic<bool> invoked{false};
    std::thread worker([&] {
        dispatcher.post([&] { postedOn = std::this_thread::get_id(); });
        dispatcher.invoke([&] { invokedOn = std::this_thread::get_id(); });
        invoked = true;
    });
    // The worker's post and invoke run only while this thread pumps events.
    EXPECT_TRUE(processUntil([&] { return invoked.load(); }));
    worker.join();
    EXPECT_EQ(postedOn, uiThread);
    EXPECT_EQ(invokedOn, uiThread);
    // On the UI thread itself invoke() runs at once.
    bool ran = false;
    dispatcher.invoke([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(LogindWatcherTest, StartsQuietlyWithOrWithoutASystemBus) {
    qtApp();
    LogindWatcher watcher;
    // Either answer passes, so the test holds with or without a system bus.
    const bool listening = watcher.start();
    EXPECT_EQ(watcher.isListening(), listening);
}

}  // namespace
}  // namespace gm::test
