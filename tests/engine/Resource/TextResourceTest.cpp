#include "Resource/TextResource.h"

#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;

TEST_F(ResourceTest, TextResourceHoldsTheBytesAndNeverReloads)
{
    const std::string bytes("<p>menu</p>\0tail", 16);
    Write("Resources/Default/Page.htm", bytes);
    TextResource fromFile;
    fromFile.SetName(Text("./Resources/Default/Page.htm"));
    fromFile.Load(fromFile.GetName());
    TextResource fromMemory;
    fromMemory.LoadFromMemory(Text("./Page.htm"), StringRange(bytes));
    for (const TextResource* resource : {&fromFile, &fromMemory}) {
        EXPECT_FALSE(resource->IsTrr());
        ASSERT_EQ(resource->GetSize(), 16);
        EXPECT_EQ(std::string(resource->GetText(), 16), bytes);
        EXPECT_EQ(resource->GetText()[16], '\0');
    }

    Write("Resources/Default/Page.htm", "changed");
    fromFile.Reload();
    EXPECT_EQ(std::string(fromFile.Range().View()), bytes);

    fromFile.Unload();
    EXPECT_EQ(fromFile.GetText(), nullptr);
    EXPECT_EQ(fromFile.GetSize(), 0);

    // Zero bytes are an empty text, not a missing one.
    TextResource empty;
    empty.LoadFromMemory(Text("./Empty.txt"), StringRange());
    ASSERT_NE(empty.GetText(), nullptr);
    EXPECT_EQ(empty.GetText()[0], '\0');
    EXPECT_EQ(m_errors.Count(), 0u);

    TextResource missing;
    missing.Load(Text("./Resources/Default/Missing.htm"));
    EXPECT_EQ(missing.GetText(), nullptr);
    EXPECT_TRUE(m_errors.Contains("Couldn't read the text file ./Resources/Default/Missing.htm!"));
}
