/*
 * Tests how resolveAppFolders chooses the skin and data folders from a FolderInputs, and how
 * seedDataFolder fills a per-user data folder. The FolderInputs fields are, as the cases use them,
 * the app dir, the executable's folder, XDG_DATA_HOME and HOME. InstalledTree builds a fake
 * installed prefix holding the writable items, a picture and a factory group. That lets the tests
 * check what is copied and what stays behind. Each test builds its own temporary tree, so the
 * tests share no state.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/app_folders.h"
#include "platform/file_ops.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first so nested item paths can be written in one call; binary mode
// keeps the "\r\n" line ends byte for byte.
void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string readText(const fs::path& file) {
    std::string bytes;
    // A failed read yields a marker text instead of "", so an equality check against expected
    // content fails visibly.
    return readFileBytes(file, bytes) ? bytes : std::string("<unreadable>");
}

// An installed tree: <prefix>/bin and <prefix>/share/gmouse/skins with the writable items.
struct InstalledTree {
    test::TempDir dir;
    fs::path bin = dir / "prefix/bin";
    // Initialised after dir and bin because members start in declaration order; the constructor
    // writes every item under this path.
    fs::path skins = installedSkinFolderOf(dir / "prefix/bin");
    InstalledTree() {
        fs::create_directories(bin);
        writeText(skins / "config/config.ini", "[Init]\r\nCurConfig=2\r\n");
        writeText(skins / "config/configReset.ini", "factory");
        writeText(skins / "config/constMacro.dat", "const");
        writeText(skins / "config/PUBG.dat", "recoil");
        writeText(skins / "INI_EN/macro/macroGrp.ini", "index");
        writeText(skins / "INI_EN/macro/Main.dat", "group");
        writeText(skins / "INI_CN/macro/macroGrp.ini", "index-cn");
        writeText(skins / "INI_EN/macroReset/macroGrp.ini", "reset");
        writeText(skins / "main_normal.jpg", "picture");
    }
};

// Each case gives the inputs and the expected skin folder, data folder and per-user flag. A build
// tree, shown by a skins folder beside the binary, wins even when XDG_DATA_HOME is set. An
// installed tree with no HOME and no usable XDG falls back to the binary's own skins folder and is
// not per-user.
TEST(AppFolders, ResolutionOrder) {
    InstalledTree tree;
    const fs::path home = tree.dir / "home";
    const fs::path build = tree.dir / "build/bin";
    fs::create_directories(build / "skins");
    const fs::path nowhere = tree.dir / "nowhere/bin";
    fs::create_directories(nowhere);
    const fs::path appDir = tree.dir / "portable";

    const struct {
        const char* what;
        FolderInputs inputs;
        fs::path skin;
        fs::path data;
        bool perUser;
    } cases[] = {
        {"--app-dir wins", {appDir, tree.bin, "", home.string()}, appDir / "skins", appDir / "skins", false},
        {"build folder", {std::nullopt, build, "/xdg", home.string()}, build / "skins", build / "skins", false},
        {"installed, XDG_DATA_HOME", {std::nullopt, tree.bin, (tree.dir / "xdg").string(), home.string()},
         tree.skins, tree.dir / "xdg/gmouse", true},
        {"installed, HOME", {std::nullopt, tree.bin, "", home.string()}, tree.skins,
         home / ".local/share/gmouse", true},
        {"relative XDG_DATA_HOME ignored", {std::nullopt, tree.bin, "rel/xdg", home.string()}, tree.skins,
         home / ".local/share/gmouse", true},
        {"installed without a home", {std::nullopt, tree.bin, "", ""}, tree.bin / "skins", tree.bin / "skins",
         false},
        {"neither", {std::nullopt, nowhere, "", home.string()}, nowhere / "skins", nowhere / "skins", false},
    };
    for (const auto& c : cases) {
        const AppFolders f = resolveAppFolders(c.inputs);
        EXPECT_EQ(f.skinFolder, c.skin) << c.what;
        EXPECT_EQ(f.dataFolder, c.data) << c.what;
        EXPECT_EQ(f.perUser, c.perUser) << c.what;
        // Whatever the layout, the config folder is always the data folder's "config" subfolder.
        EXPECT_EQ(f.configFolder(), c.data / "config") << c.what;
    }
}

TEST(AppFolders, TheUsersCopyIsMadeOnceAndKeptAfterwards) {
    InstalledTree tree;
    const AppFolders f = resolveAppFolders({std::nullopt, tree.bin, "", (tree.dir / "home").string()});
    ASSERT_TRUE(f.perUser);
    std::string error;
    ASSERT_TRUE(seedDataFolder(f, error)) << error;
    for (const fs::path& item : writableItems()) {
        EXPECT_TRUE(fileExists(f.dataFolder / item)) << item;
    }
    // Copies keep their content, not just their names.
    EXPECT_EQ(readText(f.dataFolder / "INI_EN/macro/Main.dat"), "group");
    // Pictures, layouts and the factory groups stay in the installed folder only.
    EXPECT_FALSE(fileExists(f.dataFolder / "main_normal.jpg"));
    // The factory "macroReset" groups are left out of the copy.
    EXPECT_FALSE(fileExists(f.dataFolder / "INI_EN/macroReset"));

    // The user's changes survive later starts, even of items whose factory file changed;
    // an item the user removed comes back whole.
    writeText(f.dataFolder / "config/config.ini", "mine");
    // The factory file changes after the first seeding, to show that a second seeding does not
    // overwrite the user's edited copy.
    writeText(tree.skins / "config/config.ini", "new factory");
    // Removing a whole item folder checks that the next seeding restores it with its factory
    // content.
    fs::remove_all(f.dataFolder / "INI_CN/macro");
    ASSERT_TRUE(seedDataFolder(f, error)) << error;
    EXPECT_EQ(readText(f.dataFolder / "config/config.ini"), "mine");
    EXPECT_EQ(readText(f.dataFolder / "INI_CN/macro/macroGrp.ini"), "index-cn");
    // No temporary copies are left beside the items.
    for (const auto& entry : fs::recursive_directory_iterator(f.dataFolder)) {
        // Scans the whole data folder, subfolders included, for names containing ".seed-".
        EXPECT_EQ(entry.path().filename().string().find(".seed-"), std::string::npos) << entry.path();
    }
}

// A regular file where the data folder should go makes seeding fail, and the error names the
// folder.
TEST(AppFolders, ACopyThatCannotBeMadeIsAFailure) {
    InstalledTree tree;
    // A file where the data folder should be.
    writeText(tree.dir / "home/.local/share/gmouse", "in the way");
    const AppFolders f = resolveAppFolders({std::nullopt, tree.bin, "", (tree.dir / "home").string()});
    std::string error;
    EXPECT_FALSE(seedDataFolder(f, error));
    EXPECT_NE(error.find("gmouse"), std::string::npos) << error;

    // A portable layout copies nothing and always succeeds.
    EXPECT_TRUE(seedDataFolder(AppFolders(tree.dir / "portable"), error));
    EXPECT_FALSE(fileExists(tree.dir / "portable"));
}

}  // namespace
}  // namespace gm
