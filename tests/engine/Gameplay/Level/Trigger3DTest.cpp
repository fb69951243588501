#include "../GameplayTestSupport.h"
#include "../PixelTriggerTable.h"

#include "GameObject/GameObject.h"
#include "GameObject/Transform.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/Trigger3D.h"
#include "Gameplay/Level/TriggerFunction.h"
#include "Gameplay/Projected/Projected.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

// Every run of the test's trigger functions: the function's name and the triggering object.
struct TriggerRun {
    std::string name;
    GameObjectHandle object;
    bool operator==(const TriggerRun&) const = default;
};

std::vector<TriggerRun>& Runs()
{
    static std::vector<TriggerRun> runs;
    return runs;
}

void A(GameObjectHandle object)
{
    Runs().push_back({"A", object});
}

void B(GameObjectHandle object)
{
    Runs().push_back({"B", object});
}

class Trigger3DTest : public GameplayTest {
protected:
    Trigger3DTest()
    {
        Runs().clear();
        WriteSystems("Gameplay, Input, Physics");
        WriteSystem("Physics", "");
        WriteMainSpace("    PhysicsSpace = { },\n");
        WritePrototype("Plate", "    Transform = { },\n    Projected = { },\n    Trigger3D = { },");
        WritePrototype(
            "Solid", "    Transform = { },\n    Projected = { id = 3, },\n    Trigger3D = { trigger = \"A()\", },");
        WritePrototype("Volume",
            "    Transform = { },\n    ColliderAABB = { resolves = false, },\n    Trigger3D = { trigger = \"A()\", },");
        WritePrototype("Walker", "    Transform = { },\n    RigidBody = { },\n    ColliderSphere = { radius = 0.5, },");
    }

    void Begin()
    {
        StartGameplay();
        GameplaySystem().AddTriggerFunction(String::FromLiteral("A"), TriggerRow<&A>());
        GameplaySystem().AddTriggerFunction(String::FromLiteral("B"), TriggerRow<&B>());
    }
    static Trigger3D& TriggerOf(GameObject* object) { return *object->Get<Trigger3D>(); }
    static u16 Bits(GameObject* object) { return object->Get<Projected>()->m_id.m_bits; }
    static void SetText(GameObject* object, const char* text)
    {
        TriggerOf(object).SetTrigger(String::FromCString(text));
    }

    TestSupport::PixelTriggerTable m_table;
};

}

TEST_F(Trigger3DTest, TextsTakeAndFreePixelTriggerSlots)
{
    Begin();
    GameObject* first = Spawn("Plate");
    EXPECT_EQ(Bits(first), 0);
    SetText(first, "A()");
    EXPECT_EQ(Bits(first), 64);
    SetText(first, "B()");
    EXPECT_EQ(Bits(first), 64);
    EXPECT_EQ(m_table.unregistered, 0);
    SetText(first, "");
    EXPECT_EQ(Bits(first), 0);
    EXPECT_EQ(m_table.unregistered, 1);
    SetText(first, "");
    EXPECT_EQ(m_table.unregistered, 1);

    // A solid, deadly object with a text is a pure trigger.
    GameObject* solid = Spawn("Solid");
    EXPECT_EQ(Bits(solid), 64);
    // Slot 0 taken meanwhile: the first object's next text gets the next slot.
    SetText(first, "A()");
    EXPECT_EQ(Bits(first), 128);

    // Leaving the level frees the slot.
    Destroy(solid);
    EXPECT_EQ(m_table.unregistered, 2);
    GameObject* third = Spawn("Plate");
    SetText(third, "B()");
    EXPECT_EQ(Bits(third), 64);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(Trigger3DTest, ARefusedSlotKeepsTextAndBitsAndFreesNothing)
{
    TestSupport::PixelTriggerTable small(1);
    Begin();
    GameObject* holder = Spawn("Plate");
    SetText(holder, "A()");
    GameObject* refused = Spawn("Solid");
    EXPECT_EQ(Bits(refused), 3);
    EXPECT_EQ(std::string(TriggerOf(refused).m_trigger.CStr()), "A()");
    SetText(refused, "");
    EXPECT_EQ(small.unregistered, 0);
    EXPECT_EQ(Bits(holder), 64);
    // Without a Projected there is no 2D trigger at all.
    GameObject* volume = Spawn("Volume");
    EXPECT_EQ(std::string(TriggerOf(volume).m_trigger.CStr()), "A()");
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(Trigger3DTest, PixelTouchesRunTheTextFromPlayer2DOnly)
{
    WritePrototype("Player2D", "    Transform = { },\n    PixelController = { },");
    Begin();
    GameObject* plate = Spawn("Plate");
    SetText(plate, "A()");
    GameObject* avatar = Spawn("Player2D", "Player2D");
    GameObject* other = Spawn("Plate");

    m_table.Fire(PhysicsID(64), avatar);
    EXPECT_EQ(Runs(), (std::vector<TriggerRun>{{"A", plate->GetHandle()}}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();

    // Others and nothing are reported, and run all the same, each in a frame of its own.
    Runs().clear();
    Frame(0.01);
    m_table.Fire(PhysicsID(64), other);
    Frame(0.01);
    m_table.Fire(PhysicsID(64), nullptr);
    EXPECT_EQ(Runs().size(), 2u);
    EXPECT_EQ(m_errors.Count("Message was not sent from Player2D!"), 2u) << Reports();

    // A text written in place (a reloaded prototype) runs as written from its next touch.
    Runs().clear();
    Frame(0.01);
    TriggerOf(plate).m_trigger = String::FromLiteral("B()");
    m_table.Fire(PhysicsID(64), avatar);
    EXPECT_EQ(Runs(), (std::vector<TriggerRun>{{"B", plate->GetHandle()}}));

    // Switched off, nothing; the stored 2D flag changes nothing.
    Runs().clear();
    Frame(0.01);
    TriggerOf(plate).m_onCollide = false;
    TriggerOf(plate).m_onCollide2D = true;
    m_table.Fire(PhysicsID(64), avatar);
    EXPECT_TRUE(Runs().empty());
}

// A slow frame takes several sub-steps, each of which meets the player: the hint is sent, the goal
// sounded, once a frame all the same.
TEST_F(Trigger3DTest, CollisionsWithPlayerRunTheTextOnceAFrame)
{
    Begin();
    GameObject* volume = Spawn("Volume", "Hint");
    GameObject* walker = Spawn("Walker", "Player");
    GameObject* stranger = Spawn("Walker", "Stranger");
    stranger->Get<Transform>()->SetPosition(Vector(20, 0, 0, 1));
    m_heard.Record(volume, "OnCollide");
    m_heard.Record(m_engine.get(), "TriggerRan");

    for (int frame = 1; frame <= 2; ++frame) {
        walker->Get<Transform>()->SetPosition(Vector(0, 0, 0, 1));
        Frame(0.05);
        std::vector<std::string> heard = m_heard.Take();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "TriggerRan Hint A()"), 1) << frame;
        EXPECT_EQ(heard.size(), 4u) << "three sub-steps met the player in frame " << frame;
        EXPECT_EQ(Runs().size(), static_cast<std::size_t>(frame));
    }
    EXPECT_EQ(Runs(), (std::vector<TriggerRun>{{"A", volume->GetHandle()}, {"A", volume->GetHandle()}}));

    // Out of the volume: no more runs.
    Runs().clear();
    walker->Get<Transform>()->SetPosition(Vector(10, 0, 0, 1));
    Frame(0.02);
    EXPECT_TRUE(Runs().empty());

    // Another object in the volume runs nothing.
    stranger->Get<Transform>()->SetPosition(Vector(0, 0, 0, 1));
    Frame(0.02);
    EXPECT_TRUE(Runs().empty());

    // Switched off, nothing.
    walker->Get<Transform>()->SetPosition(Vector(0, 0, 0, 1));
    TriggerOf(volume).m_onCollide = false;
    Frame(0.02);
    EXPECT_TRUE(Runs().empty());
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(Trigger3DTest, OnLoadRunsOnceAfterTheClockMoves)
{
    WritePrototype("Starter",
        "    Transform = { },\n    ActionList = { },\n"
        "    Trigger3D = { trigger = \"B()\", onLoad = true, onCollide = false, },");
    WritePrototype("Listless", "    Transform = { },\n    Trigger3D = { trigger = \"B()\", onLoad = true, },");
    Begin();
    GameObject* starter = Spawn("Starter");
    for (int i = 0; i < 3; ++i)
        Frame(1.0 / 60.0);
    EXPECT_EQ(Runs(), (std::vector<TriggerRun>{{"B", starter->GetHandle()}}));

    Runs().clear();
    Spawn("Listless");
    EXPECT_EQ(m_errors.Count("has no ActionList"), 1u) << Reports();
    Frame(1.0 / 60.0);
    EXPECT_TRUE(Runs().empty());
}

// A slow frame takes several 2D steps, each of which touches the bit: the text runs once a frame.
TEST_F(Trigger3DTest, TheAvatarOverItsBitRunsTheTextOnceAFrame)
{
    WritePrototype("Space2D", "    ObjectSpace = { },\n    TimeSpace = { },\n    InputSpace = { },");
    WritePrototype("Player2D",
        "    Transform = { },\n    ActionList = { },\n"
        "    PixelController = { gravity = ( 0, -4, 0, 0 ), radius = 0.03, feetRadius = 0.01, feetOffset = 0.015, "
        "feetHeight = -0.03, headRadius = 0.02, headHeight = 0.04, deathRadius = 0.01, maxStep = 0.06, "
        "fixedTimeStep = true, fixedFPS = 120, },");
    // Slot 0's bit over the whole view: the falling body touches it in every step.
    m_table.image = TestSupport::DrawPhysicsImage("0000\n0000\n0000\n0000\n", 40);
    Begin();
    GameObject* plate = Spawn("Plate");
    SetText(plate, "A()");
    ASSERT_EQ(Bits(plate), 64);
    GameObject* space2D = Create("Space2D", MainSpace(), "");
    MainSpace()->Get<GameplaySpace>()->m_space2D = space2D;
    Create("Player2D", space2D, "Player2D");
    Frame(0.02);
    EXPECT_EQ(m_table.fired, 3) << "three steps touched the bit";
    EXPECT_EQ(Runs().size(), 1u);
    Frame(0.02);
    EXPECT_EQ(Runs().size(), 2u);
    EXPECT_EQ(m_errors.Count("Player2D"), 0u) << Reports();
}
