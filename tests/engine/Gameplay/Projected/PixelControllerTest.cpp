#include "../GameplayTestSupport.h"
#include "../PhysicsImage.h"

#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Projected/PhysicsImageHost.h"
#include "Gameplay/Projected/PixelController.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Graphics/Debug/Debug.h"
#include "Input/Input.h"
#include "Platform/Input/InputKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

using Log = std::vector<std::string>;

constexpr float Step120 = 1.0f / 120.0f;
constexpr u32 KeyLeft = 37;
constexpr u32 KeyRight = 39;
constexpr u32 KeyUp = 38;

// The controller of the tests: a square 320 x 320 image (8 pixels a character, 0.05 device
// units), a body of radius 0.03 with feet 0.03 below its centre and a head 0.04 above it.
const char* const Members = "gravity = ( 0, -4, 0, 0 ), jumpVel = 1.6, radius = 0.03, feetRadius = 0.01, "
                            "feetOffset = 0.015, feetHeight = -0.03, headRadius = 0.02, headHeight = 0.04, "
                            "deathRadius = 0.01, maxStep = 0.06, jumpDecel = 4,";

// Where a body stands on the floor of the fixtures: its radius above the floor's top edge.
constexpr float FloorTop = -0.75f;
constexpr float Standing = FloorTop + 0.03f;
constexpr float Pixel = 2.0f / 320.0f;

// A pixel-trigger table of some slots that logs every firing.
class TriggerTable : public PhysicsImageHost {
public:
    explicit TriggerTable(const TestSupport::PhysicsImage& image, u32 slots) : m_image(image), m_slots(slots) {}
    PixelGrid GetPhysicsGrid() override { return m_image.Grid(); }
    u32 GetPixelTriggerCount() override { return m_slots; }
    void FirePixelTrigger(PhysicsID bit) override { fired.push_back(bit.m_bits); }
    bool RegisterPixelTrigger(GameObject*, const VariantFunction&) override { return false; }
    void UnregisterPixelTrigger(GameObject*) override {}

    std::vector<u16> fired;

private:
    const TestSupport::PhysicsImage& m_image;
    u32 m_slots;
};

class PixelControllerTest : public GameplayTest {
protected:
    PixelControllerTest()
    {
        WritePrototype("Space2D",
            "    ObjectSpace = { },\n    TimeSpace = { },\n"
            "    InputSpace = { downBindings = [ ( \"VK_LEFT\", \"Left\" ), ( \"VK_RIGHT\", \"Right\" ), "
            "( \"VK_UP\", \"Jump\" ) ], },");
        WritePlayer(Members);
        WritePrototype("ProjectedPlayer", "    Transform = { },\n    ProjectedPlayer = { },");
    }
    ~PixelControllerTest() override { PhysicsImageHost::Install(nullptr); }

    void WritePlayer(const std::string& members, bool actionList = true)
    {
        WritePrototype("Player2D",
            "    Transform = { },\n    PixelController = { " + members + " },\n"
                + (actionList ? "    ActionList = { }," : ""));
    }

    // The 2D mode on image, with "Player2D" standing at x on the floor (in the air at y when given).
    void Begin(const std::string& image, float x, float y = Standing, u32 block = 8)
    {
        m_image = TestSupport::LoadPhysicsImage(image, block);
        StartGameplay();
        m_avatar = Spawn("ProjectedPlayer", "ProjectedPlayer");
        m_space2D = Create("Space2D", MainSpace(), "");
        Flow().m_space2D = m_space2D;
        m_player = Create("Player2D", m_space2D, "Player2D");
        m_controller = m_player->Get<PixelController>();
        SendImage();
        Place(x, y);
        m_controller->m_respawnPoint = Position();
        m_heard.Record(m_avatar, "SetAnimationState");
        m_heard.Record(MainSpace(), "KillPlayer2D");
        m_heard.Record(m_engine.get(), "AudioEvent");
    }
    void SendImage()
    {
        int width = static_cast<int>(m_image.width);
        int height = static_cast<int>(m_image.height);
        GetMessager(m_engine.get())->Send(StringRange("PhysicsData"), m_image.pixels, width, height);
    }

    Transform& Body() { return *m_player->Get<Transform>(); }
    Vector Position() { return Body().GetPosition(); }
    void Place(float x, float y)
    {
        Body().SetPosition(Vector(x, y, 0.0f, 1.0f));
        m_controller->m_lastSafePosition = Position();
    }
    void Steps(int count, float dt = Step120)
    {
        for (int i = 0; i < count; ++i)
            m_controller->Step(dt);
    }
    // Steps until the body rests on the ground with no speed (the step after a landing).
    void Settle()
    {
        for (int i = 0; i < 600 && !(m_controller->IsGrounded() && m_controller->m_velocity.y == 0.0f); ++i)
            Steps(1);
        ASSERT_TRUE(m_controller->IsGrounded());
        ASSERT_EQ(m_controller->m_velocity.y, 0.0f);
    }
    void Hold(u32 key) { GetInput()->SetKeyDown(key); }
    void Release(u32 key) { GetInput()->SetKeyUp(key); }
    void Jump() { GetMessager(m_space2D)->Send(StringRange("Jump")); }
    // The messages heard since the last call, without the per-step animation states.
    Log Events()
    {
        Log events;
        for (const std::string& line : m_heard.Take()) {
            if (line.rfind("SetAnimationState ", 0) != 0 || line == "SetAnimationState Death"
                || line == "SetAnimationState Stand")
                events.push_back(line);
        }
        return events;
    }

    TestSupport::PhysicsImage m_image;
    GameObject* m_avatar = nullptr;
    GameObject* m_space2D = nullptr;
    GameObject* m_player = nullptr;
    PixelController* m_controller = nullptr;
};

}

TEST_F(PixelControllerTest, AFrameIsCutIntoFixedStepsAndAShorterLastOne)
{
    Begin("floor.txt", 0.0f);
    Log steps;
    GetMessager(m_avatar)->Connect(String::FromLiteral("ForceUpdateAnimation"), m_avatar,
        VariantFunction::BindLambda([&steps](Object*, float dt) { steps.push_back(std::to_string(dt)); }));
    m_controller->Update(0.02f);
    EXPECT_EQ(steps, (Log{std::to_string(Step120), std::to_string(Step120), std::to_string(0.02f - 2 * Step120)}));

    // Without a fixed rate, or with a rate that is not positive, the frame is one step.
    for (auto [fixed, fps] : {std::pair{false, 120}, std::pair{true, 0}, std::pair{true, -5}}) {
        steps.clear();
        m_controller->m_fixedTimeStep = fixed;
        m_controller->m_fixedFPS = fps;
        m_controller->Update(0.02f);
        EXPECT_EQ(steps, (Log{std::to_string(0.02f)})) << fixed << " " << fps;
    }
    steps.clear();
    m_controller->Update(0.0f);
    EXPECT_TRUE(steps.empty());

    // A rate too high to step through in a frame stops cutting at the limit.
    steps.clear();
    m_controller->m_fixedTimeStep = true;
    m_controller->m_fixedFPS = 10000000;
    m_controller->Update(0.1f);
    EXPECT_EQ(steps.size(), PixelController::MaxStepsPerFrame);
}

TEST_F(PixelControllerTest, DestroyingTheControllerPausesTheAvatarsAnimation)
{
    Begin("floor.txt", 0.0f);
    m_heard.Record(m_avatar, "SetAnimationPaused");
    Destroy(m_player);
    EXPECT_EQ(m_heard.Take().back(), "SetAnimationPaused true");
}

TEST_F(PixelControllerTest, HoldingADirectionRampsTheSpeedUpToItsLimit)
{
    Begin("floor.txt", -0.8f);
    Settle();
    // A step without a direction restarts the ramp at 0 and then counts that step, so 59 held
    // steps make half a second.
    EXPECT_NEAR(m_controller->m_moveTimer, Step120, 1e-6f);
    Hold(KeyRight);
    Steps(59);
    EXPECT_NEAR(m_controller->m_moveTimer, 0.5f, 1e-5f);
    EXPECT_NEAR(m_controller->m_moveSpeed, 0.2f, 1e-5f);
    EXPECT_NEAR(m_controller->m_velocity.x, 0.2f, 1e-5f);
    Steps(60);
    EXPECT_NEAR(m_controller->m_velocity.x, 0.4f, 1e-4f);
    Steps(30);
    EXPECT_FLOAT_EQ(m_controller->m_velocity.x, 0.4f);
    float x = Position().x;
    Steps(12);
    EXPECT_NEAR(Position().x - x, 0.04f, 1e-4f);

    // Letting go resets the ramp; both directions cancel out.
    Release(KeyRight);
    Steps(1);
    EXPECT_EQ(m_controller->m_velocity.x, 0.0f);
    Hold(KeyLeft);
    Hold(KeyRight);
    Steps(2);
    EXPECT_EQ(m_controller->m_velocity.x, 0.0f);
    EXPECT_NEAR(m_controller->m_moveSpeed, 3 * 0.4f * Step120, 1e-6f);
}

TEST_F(PixelControllerTest, AJumpLiftsOffRisesToItsPeakAndLandsGrounded)
{
    Begin("floor.txt", 0.0f);
    Settle();
    float start = Position().y;
    EXPECT_NEAR(start, Standing, Pixel);

    Jump();
    EXPECT_EQ(Events(), (Log{"AudioEvent Jump"}));
    EXPECT_TRUE(m_controller->IsJumping());
    EXPECT_FALSE(m_controller->IsGrounded());
    Steps(1);
    // The lift-off on top of the first step of the flight.
    EXPECT_NEAR(Position().y - start - (1.6f - 4.0f * Step120) * Step120, 0.005f, 1e-6f);

    Steps(46);
    float peak = Position().y;
    EXPECT_NEAR(peak - start, 0.3183f, 1e-4f);
    Steps(1);
    EXPECT_LE(Position().y, peak + 1e-6f);
    Steps(1);
    EXPECT_LT(Position().y, peak);

    for (int i = 0; i < 240 && !m_controller->IsGrounded(); ++i)
        Steps(1);
    Settle();
    EXPECT_NEAR(Position().y, Standing, Pixel);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(PixelControllerTest, AJumpIsAcceptedShortlyAfterLeavingALedge)
{
    struct Case {
        float sinceLedge;
        bool accepted;
    };
    for (Case c : {Case{0.04f, true}, Case{0.06f, false}}) {
        SCOPED_TRACE(c.sinceLedge);
        Begin("ledge.txt", -0.2f);
        Settle();
        // Over the void, still grounded from the ledge.
        Place(0.3f, Position().y);
        Steps(1, c.sinceLedge);
        Jump();
        EXPECT_EQ(m_controller->IsJumping(), c.accepted);
        EXPECT_EQ(m_controller->m_velocity.y > 1.0f, c.accepted);
        m_engine.reset();
    }
}

TEST_F(PixelControllerTest, AJumpWhilePausedIsIgnored)
{
    Begin("floor.txt", 0.0f);
    Settle();
    m_space2D->Get<TimeSpace>()->m_paused = true;
    Jump();
    EXPECT_FALSE(m_controller->IsJumping());
    EXPECT_TRUE(Events().empty());
}

TEST_F(PixelControllerTest, ALowStepLiftsTheAvatarAndAHighWallStopsIt)
{
    Begin("steps.txt", -0.2f);
    m_controller->m_moveAccelTime = 0.0f;
    Settle();
    Hold(KeyRight);
    // Onto the step at x = 0: one character (0.05) up.
    Steps(120);
    EXPECT_GT(Position().x, 0.1f);
    EXPECT_NEAR(Position().y, Standing + 0.05f, Pixel);
    // The wall at x = 0.5 is higher than the largest step: x stays short of it.
    Steps(240);
    EXPECT_LT(Position().x, 0.5f - 0.03f + Pixel);
    EXPECT_GT(Position().x, 0.4f);
    EXPECT_NEAR(Position().y, Standing + 0.05f, Pixel);
    EXPECT_FALSE(m_controller->IsDead());
}

TEST_F(PixelControllerTest, DeadlyPixelsNearTheBodyOrUnderTheHeadKill)
{
    struct Case {
        const char* where;
        float x;
    };
    for (Case c : {Case{"the deadly floor", 0.75f}, Case{"the deadly strip above the head", -0.375f}}) {
        SCOPED_TRACE(c.where);
        Begin("death.txt", c.x);
        Steps(30);
        EXPECT_TRUE(m_controller->IsDead());
        EXPECT_EQ(Events(), (Log{"SetAnimationState Death", "KillPlayer2D", "AudioEvent Death"}));
        m_engine.reset();
    }
}

TEST_F(PixelControllerTest, LeavingTheScreenKills)
{
    Begin("floor.txt", 0.0f);
    Settle();
    Place(1.02f, Position().y);
    Steps(1);
    EXPECT_TRUE(m_controller->IsDead());
    EXPECT_EQ(Events(), (Log{"SetAnimationState Death", "KillPlayer2D", "AudioEvent Death"}));
    // Dead, the avatar does not step, and a second death changes nothing.
    Vector position = Position();
    Steps(10);
    m_controller->Kill();
    EXPECT_EQ(Position(), position);
    EXPECT_TRUE(Events().empty());
}

TEST_F(PixelControllerTest, HalfASecondAfterDeathTheAvatarIsBackAtItsLastCheckpointNeverOnMovingGeometry)
{
    Begin("moving.txt", -0.5f);
    m_controller->m_moveAccelTime = 0.0f;
    Settle();
    Steps(10);
    Vector checkpoint = m_controller->m_respawnPoint;
    EXPECT_NEAR(checkpoint.x, -0.5f, 1e-6f);

    // Walking onto the moving floor: the checkpoint follows only while no moving pixel is near.
    Hold(KeyRight);
    Steps(200);
    Release(KeyRight);
    Steps(10);
    EXPECT_GT(Position().x, 0.05f);
    checkpoint = m_controller->m_respawnPoint;
    EXPECT_LT(checkpoint.x, 0.0f - 0.05f + Pixel);
    EXPECT_GT(checkpoint.x, -0.2f);

    m_controller->Kill();
    Events();
    for (int frame = 0; frame < 6; ++frame)
        Frame(0.1);
    EXPECT_FALSE(m_controller->IsDead());
    EXPECT_EQ(Events(), (Log{"SetAnimationState Stand"}));
    EXPECT_EQ(Position(), checkpoint);
}

TEST_F(PixelControllerTest, TheCheckpointOfALandingIsWhereTheAvatarStandsNotWhereItFellFrom)
{
    Begin("floor.txt", 0.0f, -0.5f);
    for (int i = 0; i < 240 && !m_controller->IsGrounded(); ++i)
        Steps(1);
    ASSERT_TRUE(m_controller->IsGrounded());
    EXPECT_EQ(m_controller->m_respawnPoint, Position());
    EXPECT_NEAR(Position().y, Standing, Pixel);
}

// The pit is 12 pixels wide; the body's 10 pass through it, its wide feet's 18 reach across it.
TEST_F(PixelControllerTest, AnAvatarFallingIntoAPitItsBodyFitsFallsThroughInsteadOfHangingOnItsSides)
{
    // Off the pit's middle by a pixel: the body touches the right side, the feet touch nothing.
    Begin("pit.txt", 159.3f / 160.0f - 1.0f, -0.6f, 4);
    Steps(240);
    EXPECT_TRUE(m_controller->IsDead()) << "hangs at " << Position().y;
}

TEST_F(PixelControllerTest, TheDeathWaitsForTheRespawnOnTheActionList)
{
    Begin("floor.txt", 0.0f);
    Settle();
    m_controller->Kill();
    ASSERT_EQ(m_player->Get<ActionList>()->GetActions().Size(), 1u);
    Frame(0.1);
    Frame(0.1);
    Frame(0.1);
    Frame(0.1);
    EXPECT_TRUE(m_controller->IsDead());
    Frame(0.1);
    Frame(0.1);
    EXPECT_FALSE(m_controller->IsDead());
    EXPECT_TRUE(m_player->Get<ActionList>()->GetActions().Empty());
}

TEST_F(PixelControllerTest, ADeathWithoutAnActionListIsReportedAndRespawnsAtOnce)
{
    WritePlayer(Members, false);
    Begin("floor.txt", 0.0f);
    Settle();
    Vector respawn = m_controller->m_respawnPoint;
    Place(0.5f, 0.5f);
    m_controller->Kill();
    EXPECT_TRUE(m_errors.Contains("no ActionList")) << Reports();
    EXPECT_FALSE(m_controller->IsDead());
    EXPECT_EQ(Position(), respawn);
    EXPECT_EQ(
        Events(), (Log{"SetAnimationState Death", "KillPlayer2D", "SetAnimationState Stand", "AudioEvent Death"}));
}

TEST_F(PixelControllerTest, InTheCreditsTheAvatarDoesNotWalkAndRuns)
{
    Begin("floor.txt", 0.0f);
    Flow().m_currentLevel = String::FromLiteral("Credits");
    Settle();
    Hold(KeyRight);
    float x = Position().x;
    Steps(30);
    EXPECT_EQ(Position().x, x);
    Log states = m_heard.Take();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), "SetAnimationState Run");

    // Elsewhere the grounded avatar at rest is idle, and facing follows the walk.
    Flow().m_currentLevel = String::FromLiteral("Level1");
    Release(KeyRight);
    Steps(1);
    EXPECT_EQ(m_heard.Take().back(), "SetAnimationState Idle");
    Hold(KeyLeft);
    m_controller->m_moveAccelTime = 0.0f;
    Steps(1);
    EXPECT_EQ(m_heard.Take().back(), "SetAnimationState Run");
    EXPECT_LT(m_avatar->Get<Transform>()->GetScale().x, 0.0f);
}

TEST_F(PixelControllerTest, APixelTriggerUnderTheBodyFiresInEveryStep)
{
    m_image = TestSupport::LoadPhysicsImage("trigger.txt", 8);
    TriggerTable table(m_image, 2);
    PhysicsImageHost::Install(&table);
    Begin("trigger.txt", -0.8f);
    Settle();
    table.fired.clear();
    // The controller took its image from the host; the trigger patch is at x from -0.1 to 0.1.
    Place(0.0f, Position().y);
    Steps(3);
    EXPECT_EQ(table.fired, (std::vector<u16>{64, 64, 64}));
    Place(0.5f, Position().y);
    Steps(3);
    EXPECT_EQ(table.fired.size(), 3u);
}

TEST_F(PixelControllerTest, WithoutATriggerTableNothingFires)
{
    Begin("trigger.txt", 0.0f);
    Steps(30);
    EXPECT_FALSE(m_controller->IsDead());
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(PixelControllerTest, ABodyCentredOnASolidCornerIsPushedStraightUp)
{
    Begin("floor.txt", 0.0f, 0.0f);
    m_controller->m_gravity = Vector();
    // A lone solid pixel whose top-left corner is the body centre.
    PixelGrid grid = m_image.Grid();
    m_image.pixels[160 * 320 + 160] = PhysicsID(PhysicsID::Solid);
    ASSERT_EQ(grid.PixelToNDC(160, 160), Vector(0, 0, 0, 1));
    m_controller->m_lastSafePosition = Vector(0.5f, 0.5f, 0.0f, 1.0f);
    Steps(1);
    Vector p = Position();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_GT(p.y, 0.03f - Pixel);
    EXPECT_LT(p.y, 0.06f);
}

TEST_F(PixelControllerTest, MembersReadFromDataAndUnsetOnesAreZero)
{
    WritePlayer("jumpVel = 2, fixedTimeStep = false, fixedFPS = 60,");
    Begin("floor.txt", 0.0f);
    PixelController& c = *m_controller;
    EXPECT_EQ(c.m_jumpVel, 2.0f);
    EXPECT_FALSE(c.m_fixedTimeStep);
    EXPECT_EQ(c.m_fixedFPS, 60);
    EXPECT_EQ(c.m_radius, 0.03f);
    EXPECT_EQ(c.m_termVel, 100.0f);
    for (float unset : {c.m_feetHeight, c.m_headRadius, c.m_deathRadius, c.m_jumpDecel, c.m_slope})
        EXPECT_EQ(unset, 0.0f);
    EXPECT_TRUE(std::isinf(c.m_airTimer));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(PixelControllerTest, WhileDebugDrawingIsShownEverySampleIsACircleInItsColour)
{
    Begin("floor.txt", 0.0f);
    Settle();
    Debug::FreeQueue();
    Debug::s_hidden = false;
    // A landing step: the body meets the floor, so the step's arrow and the nearest point come too.
    Place(0.0f, Standing - 2 * Pixel);
    Steps(1);
    Debug::s_hidden = true;
    std::vector<u32> circles;
    u32 arrows = 0;
    for (const Debug::AttribData* primitive : Debug::QueuedPrimitives()) {
        EXPECT_TRUE(primitive->m_screenSpace);
        if (dynamic_cast<const Debug::CircleType*>(primitive))
            circles.push_back(primitive->m_color.ToARGB());
        arrows += primitive->m_arrowHead;
    }
    auto count = [&](u32 colour) { return std::count(circles.begin(), circles.end(), colour); };
    EXPECT_GE(count(0xFF00FF00u), 1);
    EXPECT_GE(count(0xFFFF00FFu), 4);
    EXPECT_GE(count(0xFFFFFF00u), 1);
    EXPECT_EQ(count(0xFFFF0000u), 1);
    EXPECT_EQ(arrows, 1u);
    Debug::FreeQueue();

    // Hidden, nothing is queued.
    Steps(5);
    EXPECT_TRUE(Debug::QueuedPrimitives().Empty());
}

// Letting go of "Jump" cuts the rise short only once the jump is older than m_jumpMinTime (12
// steps of 1/120 s are not, 13 are): m_jumpDecel then takes speed off the rise on top of gravity,
// never more than the rise has.
TEST_F(PixelControllerTest, LettingGoOfJumpSlowsTheRiseOnlyAfterTheMinimumTime)
{
    const struct {
        const char* name;
        bool held;
        float minTime;
        float decel;
        float speedAfter13;
    } cases[] = {
        {"held", true, 0.105f, 4.0f, 1.6f - 13 * 4.0f * Step120},
        {"let go", false, 0.105f, 4.0f, 1.6f - 13 * 4.0f * Step120 - 4.0f * Step120},
        {"let go within the minimum", false, 1.0f, 4.0f, 1.6f - 13 * 4.0f * Step120},
        {"let go with a deceleration past the rise", false, 0.105f, 1000.0f, -4.0f * Step120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Begin("floor.txt", 0.0f);
        m_controller->m_jumpMinTime = c.minTime;
        m_controller->m_jumpDecel = c.decel;
        Settle();
        if (c.held)
            Hold(KeyUp);
        Jump();
        Steps(12);
        EXPECT_NEAR(m_controller->m_velocity.y, 1.6f - 12 * 4.0f * Step120, 1e-4f);
        Steps(1);
        EXPECT_NEAR(m_controller->m_velocity.y, c.speedAfter13, 1e-4f);
        EXPECT_TRUE(m_controller->IsJumping());
        Release(KeyUp);
        m_engine.reset();
    }
}

// A rise that meets the ceiling stops there: the jump ends, the upward speed goes, the head is
// pushed clear of the ceiling, and the avatar falls back to the floor alive.
TEST_F(PixelControllerTest, AHeadBumpEndsTheJumpUnderTheCeiling)
{
    Begin("ceiling.txt", 0.0f);
    Settle();
    Jump();
    int steps = 0;
    while (m_controller->IsJumping() && steps < 60) {
        Steps(1);
        ++steps;
    }
    ASSERT_FALSE(m_controller->IsJumping());
    EXPECT_EQ(m_controller->m_velocity.y, 0.0f);
    // The head's top (0.04 + 0.02 above the centre) is below the ceiling's lower edge.
    EXPECT_LT(Position().y + 0.06f, -0.55f + Pixel);
    EXPECT_GT(Position().y, Standing + 0.05f);
    Settle();
    EXPECT_NEAR(Position().y, Standing, Pixel);
    EXPECT_FALSE(m_controller->IsDead());
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// A body or head left in solid pixels after every way out was tried is crushed: the avatar dies
// where it stood, not at the last safe place the step fell back to.
TEST_F(PixelControllerTest, ABodyOrHeadStuckInSolidPixelsIsCrushedWhereItStood)
{
    const struct {
        const char* where;
        const char* image;
        float y;
    } cases[] = {
        {"the body deep in the floor", "floor.txt", -0.9f}, {"the head in the ceiling", "ceiling.txt", -0.585f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Begin(c.image, 0.0f, c.y);
        m_controller->m_lastSafePosition = Vector(0.5f, c.y, 0.0f, 1.0f);
        Vector before = Position();
        Steps(1);
        EXPECT_TRUE(m_controller->IsDead());
        EXPECT_EQ(Position(), before);
        EXPECT_EQ(Events(), (Log{"SetAnimationState Death", "KillPlayer2D", "AudioEvent Death"}));
        m_engine.reset();
    }
}
