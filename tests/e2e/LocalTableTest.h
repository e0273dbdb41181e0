#pragma once
// The fixture of every whole-table test: the programs, the scratch folder
// and the Wine environment come from ./run test.

#include "tests/e2e/LocalTable.h"

#include <gtest/gtest.h>

#include <string>

class CLocalTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string missing;
        if (!CLocalTable::HasEnvironment(&missing))
            FAIL() << missing << " is not set: the whole-table tests run from ./run test";
    }
};
