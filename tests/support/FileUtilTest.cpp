/*
 * Checks the folder and path helpers against the running test program's own folder, so no files
 * have to be prepared. Both tests start from GetExeDir().
 */
#include "support/FileUtil.h"

#include "support/StringUtil.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileUtil, ExeDirEndsWithASeparator)
{
    char dir[MAX_PATH];
    ASSERT_EQ(GetExeDir(dir), 1);
    const std::string text = dir;
    ASSERT_FALSE(text.empty());
    const char last = text.back();
    EXPECT_TRUE(last == '\\' || last == '/') << text;
}

TEST(FileUtil, PathExistsTellsFilesFromDirectories)
{
    char dir[MAX_PATH];
    ASSERT_EQ(GetExeDir(dir), 1);
    const std::string folder = dir;
    const std::string program = folder + "support_tests*"; // wildcard: the test program itself
    // Drops the trailing separator, so the directory itself is asked for. Each path is tried with
    // 0 for a file and 1 for a directory, and must match one kind at most.
    const std::string folderItself = folder.substr(0, folder.size() - 1);
    const std::string missing = folder + "no-such-file.txt";

    EXPECT_EQ(PathExists(program.c_str(), 0), 1);
    EXPECT_EQ(PathExists(program.c_str(), 1), 0);
    EXPECT_EQ(PathExists(folderItself.c_str(), 1), 1);
    EXPECT_EQ(PathExists(folderItself.c_str(), 0), 0);
    EXPECT_EQ(PathExists(missing.c_str(), 0), 0);
    EXPECT_EQ(PathExists(missing.c_str(), 1), 0);
}
