// The skin generator as the build runs it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_ops.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#ifdef GMOUSE_SKINGEN

namespace gm {
namespace {

namespace fs = std::filesystem;

// Both the style file and the reference layouts come from this source skins folder.
const fs::path kSources = fs::path(GMOUSE_SOURCE_DIR) / "skins";

// Every run uses the source style file; the test decides from the exit code and stderr.
test::ProcessResult runGenerator(const fs::path& layouts, const fs::path& out) {
    return test::runProcess(GMOUSE_SKINGEN, {"--layouts", layouts.string(), "--style",
                                             (kSources / "skin_style.ini").string(), "--out", out.string()});
}

// Rendering again gives the very bytes of the folder beside the executables: the output
// depends on nothing but the layouts and the style.
TEST(SkinGeneratorTest, RendersTheSameBytesEveryTime) {
    test::TempDir dir;
    const test::ProcessResult result = runGenerator(kSources, dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Counting compared files keeps an almost empty output from passing the loop with nothing
    // checked.
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), dir.path());
        std::string fresh;
        std::string built;
        ASSERT_TRUE(readFileBytes(entry.path(), fresh));
        // A file the generator made that is absent beside the executables fails here.
        ASSERT_TRUE(readFileBytes(fs::path(GMOUSE_BIN_DIR) / "skins" / relative, built)) << relative;
        EXPECT_TRUE(fresh == built) << relative << " differs from the built skin folder";
        ++compared;
    }
    EXPECT_GT(compared, 40);
}

// Only skin_main.ini of INI_CN is present, so the run must fail and name skin_advance.ini.
TEST(SkinGeneratorTest, FailsOnAMissingLayoutFile) {
    test::TempDir dir;
    fs::create_directories(dir / "layouts" / "INI_CN");
    fs::copy_file(kSources / "INI_CN" / "skin_main.ini", dir / "layouts" / "INI_CN" / "skin_main.ini");
    const test::ProcessResult result = runGenerator(dir / "layouts", dir / "out");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("skin_advance.ini"), std::string::npos) << result.err;
}

TEST(SkinGeneratorTest, FailsWithoutItsStyle) {
    test::TempDir dir;
    const test::ProcessResult result = test::runProcess(
        GMOUSE_SKINGEN, {"--layouts", kSources.string(), "--style", (dir / "none.ini").string(), "--out",
                         (dir / "out").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("style: no size of window.main"), std::string::npos) << result.err;
    // A failed run must leave no rendered image behind.
    EXPECT_FALSE(fs::exists(dir / "out" / "main_normal.jpg"));
}

}  // namespace
}  // namespace gm

#endif
