/*
 * Tests deploySkinData, contentHash and generateSkinData. deploySkinData copies a staged data set
 * into the skins folder item by item, with a state folder deciding for each item whether to create
 * it, restore it, keep a run's changes, or replace it with a new factory version while keeping the
 * run's copy beside it as ".previous". contentHash fingerprints a file or folder. generateSkinData
 * builds the stage from sources. The DeployTest fixture stages every item of kDeployItems before
 * each test. deploy() clears notes and errors, so each call's results stand alone while the state
 * folder carries over between calls.
 */
#include "skindata/skin_data_deployer.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/file_ops.h"
#include "skindata/skin_data_generator.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace gm::skindata {
namespace {

std::string contents(const fs::path& path) {
    std::string bytes;
    // An unreadable file yields "<missing>" rather than failing, so a comparison shows the absence
    // in its message.
    return readFileBytes(path, bytes) ? bytes : std::string("<missing>");
}

void put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // A fatal assertion here ends only this helper; the calling test goes on.
    ASSERT_TRUE(writeFileAtomically(path, bytes)) << path;
}

// A staged data set with one file in each folder item.
class DeployTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const DeployItem& item : kDeployItems) {
            const fs::path p = stage() / item.path;
            // An item with no extension is taken as a folder and gets an index and one group file;
            // any other item is a single file. Each content names its item, so no two staged files
            // match.
            if (p.extension().empty()) {
                put(p / "macroGrp.ini", std::string("index of ") + item.path);
                put(p / "Game.dat", std::string("group of ") + item.path);
            } else {
                put(p, std::string("factory ") + item.path);
            }
        }
    }

    bool deploy() {
        m_notes.clear();
        m_errors.clear();
        return deploySkinData(stage(), skins(), m_dir / "state", m_notes, m_errors);
    }

    fs::path stage() const { return m_dir / "stage"; }
    fs::path skins() const { return m_dir / "skins"; }

    test::TempDir m_dir;
    std::vector<std::string> m_notes;
    std::vector<std::string> m_errors;
};

// On a first build, with no state yet, every item must arrive equal to its staged copy.
TEST_F(DeployTest, FirstBuildCreatesEveryItem) {
    ASSERT_TRUE(deploy());
    EXPECT_THAT(m_errors, ::testing::IsEmpty());
    for (const DeployItem& item : kDeployItems) {
        EXPECT_EQ(contentHash(skins() / item.path), contentHash(stage() / item.path)) << item.path;
    }
}

// With no new factory version, the run's config.ini and its own group survive. The reset file and
// reset folder come back exactly as staged, which drops the stale group, and nothing is backed up,
// so no notes.
TEST_F(DeployTest, RebuildKeepsWhatARunChangedAndRestoresFactoryFiles) {
    ASSERT_TRUE(deploy());
    put(skins() / "config/config.ini", "the run's settings");
    put(skins() / "INI_EN/macro/Mine.dat", "a group the user made");
    put(skins() / "config/configReset.ini", "damaged");
    put(skins() / "INI_EN/macroReset/Stale.dat", "left over");

    ASSERT_TRUE(deploy());
    EXPECT_EQ(contents(skins() / "config/config.ini"), "the run's settings");
    EXPECT_TRUE(fs::exists(skins() / "INI_EN/macro/Mine.dat"));
    EXPECT_EQ(contents(skins() / "config/configReset.ini"), "factory config/configReset.ini");
    EXPECT_FALSE(fs::exists(skins() / "INI_EN/macroReset/Stale.dat"));
    EXPECT_THAT(m_notes, ::testing::IsEmpty());
}

// Here both the stage and the run changed config.ini and INI_CN/macro. The run's copies move aside
// to ".previous" names, the folder whole, and the factory versions replace them, giving one note
// per item.
TEST_F(DeployTest, NewFactoryVersionReplacesTheRunsCopyAndKeepsItAside) {
    ASSERT_TRUE(deploy());
    put(skins() / "config/config.ini", "the run's settings");
    put(skins() / "INI_CN/macro/Mine.dat", "a group the user made");
    put(stage() / "config/config.ini", "new factory settings");
    put(stage() / "INI_CN/macro/Game.dat", "new factory group");

    ASSERT_TRUE(deploy());
    EXPECT_EQ(contents(skins() / "config/config.ini"), "new factory settings");
    EXPECT_EQ(contents(skins() / "config/config.ini.previous"), "the run's settings");
    EXPECT_EQ(contents(skins() / "INI_CN/macro/Game.dat"), "new factory group");
    EXPECT_FALSE(fs::exists(skins() / "INI_CN/macro/Mine.dat")) << "the folder is the factory set again";
    EXPECT_EQ(contents(skins() / "INI_CN/macro.previous/Mine.dat"), "a group the user made");
    EXPECT_EQ(m_notes.size(), 2u);

    // The next build finds the item seeded from this version and leaves it alone.
    put(skins() / "config/config.ini", "changed again");
    ASSERT_TRUE(deploy());
    EXPECT_EQ(contents(skins() / "config/config.ini"), "changed again");
}

// PUBG.dat changed only in the stage, so the run's untouched copy is replaced with no backup; the
// deleted macro folder is rebuilt from the stage.
TEST_F(DeployTest, UntouchedCopyIsReplacedWithoutBackupAndMissingOneRestored) {
    ASSERT_TRUE(deploy());
    put(stage() / "config/PUBG.dat", "new recoil macros");
    fs::remove_all(skins() / "INI_EN/macro");

    ASSERT_TRUE(deploy());
    EXPECT_EQ(contents(skins() / "config/PUBG.dat"), "new recoil macros");
    EXPECT_FALSE(fs::exists(skins() / "config/PUBG.dat.previous"));
    EXPECT_EQ(contentHash(skins() / "INI_EN/macro"), contentHash(stage() / "INI_EN/macro"));
}

TEST_F(DeployTest, MissingStagedItemIsAnError) {
    fs::remove(stage() / "config/constMacro.dat");
    EXPECT_FALSE(deploy());
    EXPECT_THAT(m_errors, ::testing::Contains(::testing::HasSubstr("constMacro.dat")));
}

// Trees with equal relative names and bytes under different roots hash alike. A changed byte or a
// renamed file changes the hash.
TEST(ContentHashTest, FollowsNamesAndBytesOfEveryFile) {
    test::TempDir dir;
    put(dir / "a/x.dat", "1");
    put(dir / "a/sub/y.dat", "2");
    const auto h = contentHash(dir / "a");
    put(dir / "b/x.dat", "1");
    put(dir / "b/sub/y.dat", "2");
    EXPECT_EQ(contentHash(dir / "b"), h);
    put(dir / "b/sub/y.dat", "3");
    EXPECT_NE(contentHash(dir / "b"), h);
    fs::rename(dir / "a/x.dat", dir / "a/z.dat");
    EXPECT_NE(contentHash(dir / "a"), h);
}

// Sorted (relative path, bytes) pairs let two trees compare regardless of directory iteration
// order.
std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) {
            files.emplace_back(fs::relative(e.path(), folder).generic_string(), contents(e.path()));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The build step's output depends on the sources alone.
TEST(GenerateTest, SameSourcesGiveTheSameFilesAndNothingStale) {
    // The second output starts with a stale file, so equal snapshots show generation leaves only
    // what the sources produce. The errors list spans both calls.
    test::TempDir dir;
    std::vector<std::string> errors;
    ASSERT_TRUE(generateSkinData(GMOUSE_SKINDATA_SOURCE_DIR, dir / "one", errors));
    put(dir / "two/INI_EN/macro/Stale.dat", "from an older build");
    ASSERT_TRUE(generateSkinData(GMOUSE_SKINDATA_SOURCE_DIR, dir / "two", errors));
    EXPECT_THAT(errors, ::testing::IsEmpty());
    const auto one = snapshot(dir / "one");
    EXPECT_EQ(one, snapshot(dir / "two"));
    EXPECT_GT(one.size(), 10u);
}

// The output is the parent of the sources. Generation must refuse and leave the source file in
// place.
TEST(GenerateTest, RefusesAStageThatHoldsTheSources) {
    test::TempDir dir;
    put(dir / "src/config/configReset.ini", "[Init]\n");
    std::vector<std::string> errors;
    fs::copy(GMOUSE_SKINDATA_SOURCE_DIR "/macros", dir / "src/macros");
    EXPECT_FALSE(generateSkinData(dir / "src", dir.path(), errors));
    EXPECT_TRUE(fs::exists(dir / "src/config/configReset.ini"));
    EXPECT_THAT(errors, ::testing::Contains(::testing::HasSubstr("must not hold the sources")));
}

// Two defects are planted at once, and both must be reported, so generation does not stop at the
// first.
TEST(GenerateTest, ReportsEveryBrokenSource) {
    test::TempDir dir;
    fs::copy(GMOUSE_SKINDATA_SOURCE_DIR, dir / "src", fs::copy_options::recursive);
    put(dir / "src/macros/PUBG.txt", "macro A\n tap Nope 1\nend\n");
    fs::remove(dir / "src/config/configReset.ini");
    std::vector<std::string> errors;
    EXPECT_FALSE(generateSkinData(dir / "src", dir / "stage", errors));
    EXPECT_THAT(errors, ::testing::Contains(::testing::HasSubstr("PUBG.txt:2: unknown key")));
    EXPECT_THAT(errors, ::testing::Contains(::testing::HasSubstr("configReset.ini: cannot be read")));
}

}  // namespace
}  // namespace gm::skindata
