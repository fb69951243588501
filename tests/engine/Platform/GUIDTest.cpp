#include "Platform/GUID.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Orlavane;

TEST(GUID, TextIsLowerCaseEightFourFourFourTwelveAndMatchesTheBytes)
{
    GUID guid;
    std::string text(guid.GetString().CStr());
    ASSERT_EQ(text.size(), 36u);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(text[i], '-') << text;
        else
            EXPECT_TRUE((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f')) << text;
    }
    char fromBytes[3];
    std::snprintf(fromBytes, sizeof fromBytes, "%02x", guid.GetBytes()[0]);
    EXPECT_EQ(text.substr(0, 2), fromBytes);
    // Time-based: version 1.
    EXPECT_EQ(text[14], '1');
}

TEST(GUID, ManyInARowAreAllDifferent)
{
    std::set<std::string> seen;
    for (int i = 0; i < 10000; ++i)
        seen.insert(GUID().GetString().CStr());
    EXPECT_EQ(seen.size(), 10000u);
}
