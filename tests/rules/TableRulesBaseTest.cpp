#include "rules/TableRulesBase.h"
#include <gtest/gtest.h>
TEST(TableRulesBase, Builds) { CTableRulesBase rules(1, 0, 1, 4, 0, 0, 3); EXPECT_EQ(rules.GetNextChair(0), 3); }
