#include "../../Meta/MetaTestSupport.h"

#include "Gameplay/Animation/AnimationInfo.h"
#include "Resource/TrrResource.h"
#include "Serialization/JSONOutput.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;

namespace {

class AnimationInfoTest : public MetaTest {
protected:
    // The description a ".trr" text holds, or null when it holds none.
    const AnimationInfo* Read(const std::string& text)
    {
        m_resource = std::make_unique<TrrResource>();
        m_resource->LoadFromMemory(String::FromLiteral("./Sprite.trr"), StringRange(m_text = text));
        const RefVariant& object = m_resource->GetObject();
        return object.GetType() == GetMetaData<AnimationInfo>() ? static_cast<const AnimationInfo*>(object.GetData())
                                                                : nullptr;
    }

    std::string m_text;
    std::unique_ptr<TrrResource> m_resource;
};

const char* const Sprite = "resource = {\n"
                           "  AnimationInfo = {\n"
                           "    states = [\n"
                           "      { name = Walk, state = [ ( 3, 0.1 ), ( 4, 0.25 ) ], looping = false, },\n"
                           "      { name = Idle, state = [ ( 7, 1 ) ], },\n"
                           "      { name = Walk, state = [ ( 9, 0.5 ) ], looping = true, },\n"
                           "      { name = Empty, state = [ ], },\n"
                           "    ],\n"
                           "  },\n"
                           "}\n";

}

TEST_F(AnimationInfoTest, StatesReadFromTheirFileAndAreFoundByExactName)
{
    const AnimationInfo* info = Read(Sprite);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->m_states.Size(), 4u);
    EXPECT_EQ(m_errors.Count(), 0u);

    const AnimationInfo::NameAndState& walk = info->FindState(StringRange("Walk"));
    // Of two entries of one name, the first, with its own looping flag.
    ASSERT_EQ(walk.m_state.Size(), 2u);
    EXPECT_EQ(walk.m_state[0].m_id, 3u);
    EXPECT_FLOAT_EQ(walk.m_state[1].m_frameTime, 0.25f);
    EXPECT_FALSE(walk.m_looping);
    // An entry without a looping member loops.
    const AnimationInfo::NameAndState& idle = info->FindState(StringRange("Idle"));
    EXPECT_TRUE(idle.m_looping);
    EXPECT_EQ(idle.m_state[0].m_id, 7u);
    // A state without frames is found like any other.
    EXPECT_TRUE(info->FindState(StringRange("Empty")).m_state.Empty());
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(AnimationInfoTest, AMissingNameIsReportedAndGivesAnEmptyLoopingState)
{
    const AnimationInfo* info = Read(Sprite);
    ASSERT_NE(info, nullptr);
    AnimationInfo none;
    struct Case {
        const AnimationInfo* info;
        const char* name;
    };
    for (Case c : {Case{info, "walk"}, Case{info, "Walk "}, Case{info, ""}, Case{&none, "Walk"}}) {
        SCOPED_TRACE(c.name);
        m_errors.Clear();
        const AnimationInfo::NameAndState& found = c.info->FindState(StringRange(c.name));
        EXPECT_TRUE(found.m_state.Empty());
        EXPECT_TRUE(found.m_looping);
        EXPECT_EQ(m_errors.Count(), 1u);
        EXPECT_TRUE(m_errors.Contains("'" + std::string(c.name) + "' is not a valid animation state"));
    }
}

TEST_F(AnimationInfoTest, ADescriptionWritesBackAsItWasRead)
{
    const AnimationInfo* info = Read(Sprite);
    ASSERT_NE(info, nullptr);
    JSONOutput output;
    GetMetaData<AnimationInfo>()->Serialize(output, const_cast<AnimationInfo*>(info), StringRange("AnimationInfo"));
    const AnimationInfo* again = Read("resource = {\n" + std::string(output.Text().View()) + "}\n");
    ASSERT_NE(again, nullptr) << output.Text().View();
    ASSERT_EQ(again->m_states.Size(), 4u);
    EXPECT_EQ(again->m_states[2].m_state[0].m_id, 9u);
    EXPECT_FALSE(again->m_states[0].m_looping);
    EXPECT_EQ(m_errors.Count(), 0u);
}
