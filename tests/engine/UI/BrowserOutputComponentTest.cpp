// The browser-output log mirrored into a page's object as "BrowserOutput".
#include "../Engine/EngineTestSupport.h"

#include "Meta/Variants/VariantFunction.h"
#include "Shared/BrowserOutput.h"
#include "UI/BrowserOutputComponent.h"

#include <gtest/gtest.h>

using namespace Orlavane;

TEST_F(EngineRuntimeTest, TheBrowserOutputIsSentWholeOnlyWhenItChanged)
{
    WriteSystems("Gameplay");
    Write("Gameplay.trr", "resource = {\n  Gameplay = { },\n}\n");
    WritePrototype("Output", "    BrowserOutputComponent = { },");
    Start();
    GameObject* object = Create("Output", nullptr, "Output");
    ASSERT_TRUE(object);
    std::vector<std::string> sent;
    object->Listen(object, String::FromLiteral("BrowserOutput"),
        VariantFunction::BindLambda([&](Object*, StringRange text) { sent.emplace_back(text.View()); }));
    auto* component = object->Get<BrowserOutputComponent>();
    BrowserOutputLines.Clear();
    component->m_seenLines = BrowserOutputCounter;

    for (int i = 0; i < 3; ++i)
        component->Update(0.016f);
    EXPECT_TRUE(sent.empty());

    PrintBrowserOutput("first");
    PrintBrowserOutput("<b>%d</b>", 2);
    component->Update(0.016f);
    component->Update(0.016f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "<br />first<br /><b>2</b>");

    for (int i = 0; i < 70; ++i)
        PrintBrowserOutput("line %d", i);
    component->Update(0.016f);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].rfind("<br />line 6<br />line 7", 0), 0u);
    EXPECT_EQ(sent[1].substr(sent[1].size() - 13), "<br />line 69");
    PrintBrowserOutput("more");
    component->Update(0.016f);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].rfind("<br />line 7<br />", 0), 0u);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
    BrowserOutputLines.Clear();
}
