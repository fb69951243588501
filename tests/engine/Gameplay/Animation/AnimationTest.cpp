#include "../GameplayTestSupport.h"

#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "Gameplay/Animation/Animation.h"
#include "Graphics/RenderComponent.h"
#include "Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Orlavane;

namespace {

const char* const Hero = "resource = {\n"
                         "  AnimationInfo = {\n"
                         "    states = [\n"
                         "      { name = Stand, state = [ ( 1, 0.25 ), ( 2, 0.25 ), ( 3, 0.25 ) ], },\n"
                         "      { name = Uneven, state = [ ( 1, 1.0 ), ( 2, 0.1 ), ( 3, 0.5 ) ], },\n"
                         "      { name = Once, state = [ ( 4, 0.25 ), ( 5, 0.25 ) ], looping = false, },\n"
                         "      { name = Walk, state = [ ( 12, 0.5 ) ], },\n"
                         "      { name = Empty, state = [ ], },\n"
                         "      { name = Stuck, state = [ ( 6, 0.5 ), ( 7, 0 ) ], },\n"
                         "    ],\n"
                         "  },\n"
                         "}\n";

class AnimationTest : public GameplayTest {
protected:
    AnimationTest()
    {
        // Texture files are only looked up by name here, so any resource kind stands for them.
        TestSupport::WriteWholeFile(
            m_dir / "Resources/Extensions.ext", "Extensions = {\n  .trr = TrrResource,\n  .png = TextResource,\n}\n");
        Write("Hero.trr", Hero);
        WritePrototype("Sprite",
            "    Transform = { },\n    RenderComponent = { },\n"
            "    Animation = { nameDiffuse = Hero, nameEmissive = HeroGlow, stateName = Stand, },");
        WritePrototype("Bare",
            "    Transform = { },\n"
            "    Animation = { nameDiffuse = Hero, nameEmissive = HeroGlow, stateName = Stand, },");
        WritePrototype("Lost",
            "    Transform = { },\n    RenderComponent = { },\n"
            "    Animation = { nameDiffuse = Nobody, stateName = Stand, },");
    }

    void Begin()
    {
        StartGameplay();
        m_sprite = Spawn("Sprite", "Sprite");
        m_animation = m_sprite->Get<Animation>();
    }
    void Expect(u32 frame, float time, const char* context = "")
    {
        EXPECT_EQ(m_animation->GetFrameIndex(), frame) << context;
        EXPECT_NEAR(m_animation->GetFrameTime(), time, 1e-5f) << context;
    }
    std::string Diffuse() { return m_sprite->Get<RenderComponent>()->GetDiffuseFile().CStr(); }
    std::string Emissive() { return m_sprite->Get<RenderComponent>()->GetEmissiveFile().CStr(); }
    void Send(const char* message, const String& value) { GetMessager(m_sprite)->Send(StringRange(message), value); }
    template <typename T>
    void Send(const char* message, T value)
    {
        GetMessager(m_sprite)->Send(StringRange(message), value);
    }

    GameObject* m_sprite = nullptr;
    Animation* m_animation = nullptr;
};

}

TEST_F(AnimationTest, FramesAdvanceByTheirDisplayTimes)
{
    Begin();
    Expect(0, 0.0f);
    EXPECT_EQ(Diffuse(), "Hero-Stand1.png");
    EXPECT_EQ(Emissive(), "HeroGlow-Stand1.png");
    m_animation->Update(0.625f);
    Expect(2, 0.125f, "first update");
    EXPECT_EQ(Diffuse(), "Hero-Stand3.png");
    // Equal to the frame's time stays on it.
    m_animation->Update(0.625f);
    Expect(1, 0.25f, "second update");

    // The short frame is passed over: 1.01 s leaves 0.91 s for the 0.1 s frame.
    m_animation->SetState(String::FromLiteral("Uneven"));
    m_animation->Update(1.01f);
    Expect(2, 0.41f, "uneven");

    // A state that does not loop stays on its last frame.
    m_animation->SetState(String::FromLiteral("Once"));
    for (int i = 0; i < 4; ++i)
        m_animation->Update(0.2f);
    Expect(1, 0.05f, "once");
    m_animation->Update(100.0f);
    EXPECT_EQ(m_animation->GetFrameIndex(), 1u);
    EXPECT_GT(m_animation->GetFrameTime(), 0.0f);
    EXPECT_LE(m_animation->GetFrameTime(), 0.25f);
    EXPECT_EQ(Diffuse(), "Hero-Once5.png");
}

TEST_F(AnimationTest, WholeCyclesGoAtOnceOnTheFrameSteppingReaches)
{
    Begin();
    m_animation->SetState(String::FromLiteral("Uneven"));
    // Stepping 0.2 s at a time and one step of the same length land on the same frame.
    Animation& stepped = *Spawn("Sprite")->Get<Animation>();
    stepped.SetState(String::FromLiteral("Uneven"));
    for (int i = 0; i < 1000; ++i)
        stepped.Update(0.2f);
    m_animation->Update(200.0f);
    EXPECT_EQ(m_animation->GetFrameIndex(), stepped.GetFrameIndex());
    EXPECT_NEAR(m_animation->GetFrameTime(), stepped.GetFrameTime(), 1e-2f);
    // Time beyond any count of frames ends at once.
    m_animation->Update(std::numeric_limits<float>::max());
    EXPECT_LT(m_animation->GetFrameIndex(), 3u);
    EXPECT_LE(m_animation->GetFrameTime(), 1.6f);
    EXPECT_EQ(m_errors.Count("not a positive number"), 0u) << Reports();
}

TEST_F(AnimationTest, NamesFollowBaseStateAndFrameId)
{
    Begin();
    Send("SetAnimationState", String::FromLiteral("Walk"));
    EXPECT_EQ(Diffuse(), "Hero-Walk12.png");
    EXPECT_EQ(Emissive(), "HeroGlow-Walk12.png");
    // Neither file is loaded: each is told once, and set all the same.
    EXPECT_EQ(m_errors.Count("Missing diffuse file: Hero-Walk12.png"), 1u) << Reports();
    EXPECT_EQ(m_errors.Count("Missing emissive file: HeroGlow-Walk12.png"), 1u) << Reports();
    m_animation->Update(0.1f);
    EXPECT_EQ(m_errors.Count("Missing diffuse file: Hero-Walk12.png"), 1u) << Reports();

    // A loaded file is not reported.
    m_errors.Clear();
    Write("Hero-Stand1.png", "");
    Write("HeroGlow-Stand1.png", "");
    ResourceManager& resources = *m_engine->GetResourceManager();
    ASSERT_TRUE(resources.LoadFile(resources.GetRoot(), String::FromLiteral("Hero-Stand1.png")));
    ASSERT_TRUE(resources.LoadFile(resources.GetRoot(), String::FromLiteral("HeroGlow-Stand1.png")));
    m_animation->SetState(String::FromLiteral("Stand"));
    EXPECT_EQ(m_errors.Count("Missing"), 0u) << Reports();

    // Base names changed in place (a reloaded prototype) name the same frame anew.
    m_animation->m_nameDiffuse = String::FromLiteral("Villain");
    m_animation->m_nameEmissive = String::FromLiteral("VillainGlow");
    m_animation->Update(0.0f);
    EXPECT_EQ(Diffuse(), "Villain-Stand1.png");
    EXPECT_EQ(Emissive(), "VillainGlow-Stand1.png");
}

TEST_F(AnimationTest, MessagesSwitchPushAndPause)
{
    Begin();
    m_animation->Update(0.3f);
    Expect(1, 0.05f);
    // The state shown already: nothing restarts.
    Send("SetAnimationState", StringRange("Stand"));
    Expect(1, 0.05f, "same state");

    // Paused by message: the frame stays but names are still set; a forced push goes on, an integer
    // as its seconds.
    Send("SetAnimationPaused", true);
    m_sprite->Get<RenderComponent>()->SetDiffuseFile(String::FromLiteral("elsewhere.png"));
    m_animation->Update(1.0f);
    Expect(1, 0.05f, "paused");
    EXPECT_EQ(Diffuse(), "Hero-Stand2.png");
    Send("ForceUpdateAnimation", 1);
    Expect(2, 0.55f - 0.5f, "forced");
    Send("ForceUpdateAnimation", std::numeric_limits<double>::quiet_NaN());
    Send("ForceUpdateAnimation", std::numeric_limits<float>::infinity());
    Expect(2, 0.05f, "not finite");
    Send("SetAnimationPaused", false);

    // A paused space keeps the frame; playing through the pause takes the clock's real step.
    MainSpace()->Get<TimeSpace>()->m_paused = true;
    Frame(0.25);
    Frame(0.25);
    Expect(2, 0.05f, "space paused");
    m_animation->m_playWhileSpaceIsPaused = true;
    Frame(0.25);
    // The real step is clamped as every step is.
    Expect(2, 0.15f, "played through");
}

TEST_F(AnimationTest, FaultsAreToldOnceAndNamesKept)
{
    Begin();
    // Frames without a positive time stop the advance, once told per state.
    m_animation->SetState(String::FromLiteral("Stuck"));
    m_animation->Update(0.6f);
    m_animation->Update(0.6f);
    EXPECT_EQ(m_errors.Count("not a positive number"), 1u) << Reports();
    Expect(0, 1.2f);
    EXPECT_EQ(Diffuse(), "Hero-Stuck6.png");

    // No frames: told, the state's name kept and the textures left as they were.
    m_errors.Clear();
    m_animation->SetState(String::FromLiteral("Empty"));
    m_animation->Update(0.1f);
    EXPECT_EQ(m_errors.Count("Animation state 'Empty' has no frames"), 1u) << Reports();
    EXPECT_EQ(std::string(m_animation->m_stateName.CStr()), "Empty");
    EXPECT_EQ(Diffuse(), "Hero-Stuck6.png");

    // No render component: told once.
    m_errors.Clear();
    GameObject* bare = Spawn("Bare");
    bare->Get<Animation>()->Update(0.3f);
    bare->Get<Animation>()->Update(0.3f);
    EXPECT_EQ(m_errors.Count("has Animation but no RenderComponent."), 1u) << Reports();

    // No description: told, the names kept, nothing set.
    m_errors.Clear();
    GameObject* lost = Spawn("Lost");
    lost->Get<Animation>()->Update(0.3f);
    StringRange walk("Walk");
    GetMessager(lost)->Send(StringRange("SetAnimationState"), walk);
    EXPECT_TRUE(m_errors.Contains("Nobody.trr")) << Reports();
    EXPECT_EQ(std::string(lost->Get<Animation>()->m_stateName.CStr()), "Walk");
    EXPECT_TRUE(lost->Get<RenderComponent>()->GetDiffuseFile().Empty());
}
