#include "support/win/WaveResource.h"

#include <gtest/gtest.h>

TEST(WaveResource, MissingResourcePlaysNothing)
{
    EXPECT_FALSE(PlayResSoundEx(29000, SND_ASYNC));
    PlayResSound(29000);
}
