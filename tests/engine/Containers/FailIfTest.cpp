#include "Containers/FailIf.h"

#include "ErrorCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int HalfOfEven(int value, int& reached)
{
    LF_FAIL_IF(value % 2 != 0, -1, "%d is odd", value);
    reached = __LINE__;
    return value / 2;
}

void CountPositive(int value, int& count)
{
    LF_FAIL_IF(value <= 0, void(), "%d is not positive", value);
    ++count;
}

TEST(FailIf, ReportsWithThisFileAndLineAndReturnsTheGivenValueOnlyWhenTheConditionHolds)
{
    TestSupport::ErrorCapture errors;
    int reached = 0;
    EXPECT_EQ(HalfOfEven(8, reached), 4);
    EXPECT_EQ(errors.Count(), 0u);
    const int afterCheck = reached;

    reached = 0;
    EXPECT_EQ(HalfOfEven(7, reached), -1);
    EXPECT_EQ(reached, 0) << "the function returned at the check";
    ASSERT_EQ(errors.Count(), 1u);
    // The check sits on the line before the one the function records when it goes on.
    EXPECT_EQ(errors.Errors()[0], "\nFailIfTest(" + std::to_string(afterCheck - 1) + "): 7 is odd\n");

    int count = 0;
    CountPositive(3, count);
    CountPositive(-2, count);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_TRUE(errors.Contains("-2 is not positive"));
}

}
