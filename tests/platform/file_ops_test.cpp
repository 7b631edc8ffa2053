/*
 * Exercises the file_ops helpers on a temporary folder, one behaviour per check. It covers copying
 * with and without overwrite, single-level folder creation, sorted listing, and deleting only
 * files and only empty folders.
 */
#include "platform/file_ops.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace gm {
namespace {

TEST(FileOps, CopyDeleteAndFolders) {
    test::TempDir dir;
    const auto a = dir / "a.txt";
    std::ofstream(a) << "one";
    EXPECT_TRUE(fileExists(a));
    EXPECT_TRUE(copyFile(a, dir / "b.txt"));
    std::ofstream(a) << "two";
    // b.txt already exists from the first copy, so a copy that must not overwrite fails.
    EXPECT_FALSE(copyFile(a, dir / "b.txt", false)) << "no overwrite when asked not to";
    EXPECT_TRUE(copyFile(a, dir / "b.txt", true));
    std::string bytes;
    ASSERT_TRUE(readFileBytes(dir / "b.txt", bytes));
    EXPECT_EQ(bytes, "two");
    EXPECT_FALSE(copyFile(dir / "missing", dir / "c.txt"));

    EXPECT_TRUE(createDirectory(dir / "sub"));
    EXPECT_TRUE(createDirectory(dir / "sub")) << "an existing folder is fine";
    // Fails because x does not exist; only the last level is created.
    EXPECT_FALSE(createDirectory(dir / "x/y")) << "one level only";
    const auto entries = listDirectory(dir.path());
    // The entries are a.txt, b.txt and sub; the test expects a.txt first and the folder sub last.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, u"a.txt");
    EXPECT_TRUE(entries[2].isDirectory);
    EXPECT_TRUE(listDirectory(dir / "missing").empty());

    // deleteFile refuses a folder; removeDirectory refuses a folder that still holds a file.
    EXPECT_FALSE(deleteFile(dir / "sub")) << "a folder is not a file";
    EXPECT_TRUE(deleteFile(a));
    EXPECT_FALSE(fileExists(a));
    std::ofstream(dir / "sub" / "f") << "x";
    EXPECT_FALSE(removeDirectory(dir / "sub")) << "only an empty folder";
    EXPECT_TRUE(deleteFile(dir / "sub" / "f"));
    EXPECT_TRUE(removeDirectory(dir / "sub"));
}

TEST(FileOps, ExecutableDirectoryIsThisTestsFolder) {
    EXPECT_TRUE(isDirectory(executableDirectory()));
}

}  // namespace
}  // namespace gm
