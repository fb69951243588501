#include "Shared/BrowserOutput.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;

TEST(BrowserOutput, KeepsTheLastSixtyFourLines)
{
    BrowserOutputLines.Clear();
    std::uint32_t before = BrowserOutputCounter;
    for (int i = 1; i <= 65; ++i)
        PrintBrowserOutput("line %d", i);
    ASSERT_EQ(BrowserOutputLines.Size(), 64u);
    EXPECT_STREQ(BrowserOutputLines[0].CStr(), "line 2");
    EXPECT_STREQ(BrowserOutputLines[63].CStr(), "line 65");
    EXPECT_EQ(BrowserOutputCounter - before, 65u);

    // A line too long for the buffer is cut, not left unterminated.
    std::string longText(3000, 'x');
    PrintBrowserOutput("%s", longText.c_str());
    EXPECT_EQ(BrowserOutputLines.Back().Size(), 1023);
    BrowserOutputLines.Clear();
}
