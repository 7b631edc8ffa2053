#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "macro/group_list.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "macro_fixtures.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

// The download worker loads macros straight from the group files while the window
// writes them: every load must see one whole version of the macro, never a torn one.
TEST(MacroThreads, LoadMacroWhileTheSameFileIsWritten) {
    test::TempDir dir;
    GroupList groups;
    groups.append(u"G");
    ASSERT_EQ(writeGroupIndex(groups, dir.path()), ini::Status::Ok);
    auto table = std::make_unique<MacroTable>();
    table->count = 2;
    table->records[0] = test::namedMacro(u"first");
    table->records[1] = test::namedMacro(u"second", 1);
    const auto file = dir / "G.dat";
    ASSERT_EQ(writeGroup(file, *table), ini::Status::Ok);

    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (std::uint16_t delay = 2; delay < 60; ++delay) {
            table->records[1] = test::namedMacro(u"second", delay);
            writeMacro(file, *table, 1);
        }
        done = true;
    });
    int loads = 0;
    while (!done || loads < 10) {
        const Macro m = loadMacro(dir.path(), 0, 1, 1);
        ASSERT_EQ(macroName(m), u"second");
        ASSERT_EQ(m.eventCount, 2);
        const std::uint16_t delay = m.delayAfter[0];
        ASSERT_EQ(m, test::namedMacro(u"second", delay));
        ++loads;
    }
    writer.join();
    EXPECT_EQ(loadMacro(dir.path(), 0, 1, 1).delayAfter[0], 59);
}

}  // namespace
}  // namespace gm
