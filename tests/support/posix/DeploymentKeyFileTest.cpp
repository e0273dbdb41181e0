// The build's deployment key step, run the way two presets' configures run
// it: one key for the checkout, the same bytes beside every preset's
// programs, readable by its owner only.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A file that cannot be opened reads as an empty string, so comparing two files proves little
// unless one length is checked too.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes, mode_t mode)
{
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the mode is set. The chmod makes the mode exact whatever the umask is.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    chmod(path.c_str(), mode);
}

// Gives 0 for a missing file, which is how a test sees that nothing was copied.
unsigned Mode(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777u : 0u;
}

class DeploymentKeyFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array.
        char folder[] = "/tmp/vmbq-key-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_dir = folder;
        m_key = m_dir + "/build/vmbq.key";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The key step of one preset's configure; its exit status.
    int Configure(const std::string& preset)
    {
        // The -D definitions must stand before -P for the script to see them. The single quotes
        // keep paths with spaces in one piece.
        const std::string command = std::string("'") + VMBQ_CMAKE_COMMAND + "' -DVMBQ_KEY='" + m_key +
                                    "' -DVMBQ_KEY_TARGET='" + Target(preset) + "' -P '" + VMBQ_KEY_SCRIPT +
                                    "' >/dev/null 2>&1";
        return std::system(command.c_str());
    }
    std::string Target(const std::string& preset) const { return m_dir + "/build/" + preset + "/bin/vmbq.key"; }

    std::string m_dir;
    std::string m_key;
};

TEST_F(DeploymentKeyFileTest, EveryPresetGetsTheCheckoutsOneKey)
{
    ASSERT_EQ(0, Configure("win"));
    ASSERT_EQ(0, Configure("host"));
    ASSERT_EQ(0, Configure("win"));  // again: nothing new is made
    const std::string key = ReadAll(m_key);
    // The length check comes first, since two missing files would also compare equal.
    EXPECT_EQ(256u, key.size());
    EXPECT_NE(std::string(256, '\0'), key);
    for (const std::string& path : {m_key, Target("win"), Target("host")}) {
        EXPECT_EQ(key, ReadAll(path)) << path;
        EXPECT_EQ(0600u, Mode(path)) << path;
    }
}

TEST_F(DeploymentKeyFileTest, AKeyLeftInAPresetIsReplaced)
{
    ASSERT_EQ(0, Configure("host"));
    std::filesystem::create_directories(m_dir + "/build/win/bin");
    // The stale key has the right length but other bytes and a wider mode, so a check of existence
    // or size alone would keep it.
    WriteAll(Target("win"), std::string(256, 'x'), 0644);
    ASSERT_EQ(0, Configure("win"));
    EXPECT_EQ(ReadAll(m_key), ReadAll(Target("win")));
    EXPECT_EQ(0600u, Mode(Target("win")));
}

TEST_F(DeploymentKeyFileTest, AShortCheckoutKeyStopsTheConfigure)
{
    std::filesystem::create_directories(m_dir + "/build");
    // One byte short of the 256 a key has; the step must fail and also leave this file as it is.
    WriteAll(m_key, std::string(255, 'k'), 0600);
    EXPECT_NE(0, Configure("win"));
    EXPECT_EQ(0u, Mode(Target("win")));  // nothing copied
    EXPECT_EQ(std::string(255, 'k'), ReadAll(m_key));
}

}  // namespace
