#include "support/win/WaveResource.h"

#include "tests/support/win/TestSound.h"
#include "tests/support/win/WaveResourceTest.h"

#include <gtest/gtest.h>

// The test device plays into a file: a resource that exists reaches it, a
// missing one adds nothing.
TEST(WaveResource, PlaysAResourceToTheDeviceAndNothingForAMissingOne)
{
    ASSERT_EQ(waveOutGetNumDevs(), 1u);
    const std::string soundFile = TestSoundFilePath();
    ASSERT_FALSE(soundFile.empty());
    DeleteFileA(soundFile.c_str());
    ASSERT_EQ(TestFileSize(soundFile), 0);

    EXPECT_FALSE(PlayResSoundEx(29000, SND_SYNC));
    EXPECT_EQ(TestFileSize(soundFile), 0);

    ASSERT_TRUE(PlayResSoundEx(IDR_TEST_WAVE, SND_SYNC));
    EXPECT_GE(TestFileSize(soundFile), 400);
}
