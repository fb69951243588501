#include "GameplayTestSupport.h"
#include "../Math/MathTestSupport.h"

#include "Engine/System.h"
#include "GameObject/GameObject.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Graphics/Camera.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/PlayerController.h"
#include "Gameplay/Settings.h"
#include "Graphics/Graphics.h"
#include "Input/Input.h"
#include "Input/InputSpace.h"
#include "Math/Matrix.h"
#include "Physics/CollisionPair.h"
#include "Physics/RigidBody.h"
#include "Platform/Window/Window.h"
#include "Platform/Window/WindowEvent.h"
#include "Platform/Window/WindowEventInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace Orlavane;
using MathTest::MatrixNear;
using MathTest::VectorNear;

namespace {

constexpr double Step = 1.0 / 60.0;
constexpr u32 KeyW = 'W';
constexpr u32 KeyA = 'A';
constexpr u32 KeyS = 'S';
constexpr u32 KeyD = 'D';
constexpr u32 KeyShift = 16;

const Matrix Upright(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0, 0, 0, 1));

class PlayerControllerTest : public GameplayTest {
protected:
    PlayerControllerTest()
    {
        WriteMainSpace("    InputSpace = { downBindings = [ ( \"W\", \"MoveForwards\" ), ( \"S\", \"MoveBackwards\" ), "
                       "( \"A\", \"MoveLeft\" ), ( \"D\", \"MoveRight\" ), ( \"Shift\", \"Run\" ) ], },\n");
        WritePrototype("Player",
            "    Transform = { },\n    Camera = { },\n    RigidBody = { },\n"
            "    PlayerController = { rotateSpeed = 3, movementSpeed = 4, movementAcc = 40, runMult = 2, },");
        WritePrototype("Goal", "    Transform = { position = ( 3, 4, 0, 1 ), },");
        *GetSettings() = Settings();
    }
    ~PlayerControllerTest() override
    {
        *GetSettings() = Settings();
        if (Input* input = GetInput())
            input->ReleasePad();
    }

    void Begin()
    {
        StartGameplay();
        m_player = Spawn("Player", "Player");
        m_heard.Record(m_engine.get(), "AudioEvent");
        m_heard.Record(m_engine.get(), "AudioParam");
        // Outside a drawn space the camera says so; its axes work all the same.
        m_errors.Clear();
    }
    void Mouse(float dx, float dy)
    {
        WindowEventInfo info;
        info.mouseDX = dx;
        info.mouseDY = dy;
        GetInput()->HandleWindowEvent(WindowEvent::mouseMove, info);
    }
    Vector Velocity() { return m_player->Get<RigidBody>()->GetVelocity(); }
    void SetVelocity(const Vector& v) { m_player->Get<RigidBody>()->SetVelocity(v); }
    Matrix Rotation() { return m_player->Get<Transform>()->GetRotation(); }
    Vector Forward() { return -Rotation()[2]; }
    // No physics runs here: the body keeps the velocity the controller gives it.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(Step);
    }
    // The horizontal speed after each of count frames.
    std::vector<float> Speeds(int count)
    {
        std::vector<float> speeds;
        for (int i = 0; i < count; ++i) {
            Frames(1);
            speeds.push_back(std::hypot(Velocity().x, Velocity().y));
        }
        return speeds;
    }

    GameObject* m_player = nullptr;
};

}

TEST_F(PlayerControllerTest, APlayerWithoutRotationLooksAlongY)
{
    Begin();
    EXPECT_TRUE(MatrixNear(
        Rotation(), Matrix(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0, 0, 0, 1))));
}

TEST_F(PlayerControllerTest, KeysAccelerateClampAndStopAtOnce)
{
    Begin();
    GetInput()->SetKeyDown(KeyW);
    std::vector<float> walk = Speeds(8);
    EXPECT_NEAR(walk[0], 0.666667f, 1e-5f);
    EXPECT_NEAR(Velocity().x, 0.0f, 1e-6f);
    for (std::size_t i = 5; i < walk.size(); ++i)
        EXPECT_NEAR(walk[i], 4.0f, 1e-5f) << i;
    for (float speed : walk)
        EXPECT_LE(speed, 4.0f + 1e-5f);
    EXPECT_GT(Velocity().y, 0.0f);
    EXPECT_TRUE(Flow().m_tutorialState.m_moved);

    // Released: the horizontal speed goes at once, the vertical stays with the physics.
    GetInput()->SetKeyUp(KeyW);
    SetVelocity(Vector(1, 2, -3, 0));
    Frame(Step);
    EXPECT_TRUE(VectorNear(Velocity(), Vector(0, 0, -3, 0)));

    // Running from rest: 1.3333, 4, 8, 8.
    SetVelocity(Vector());
    GetInput()->SetKeyDown(KeyW);
    GetInput()->SetKeyDown(KeyShift);
    std::vector<float> run = Speeds(4);
    const float expected[] = {1.333333f, 4.0f, 8.0f, 8.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(run[static_cast<std::size_t>(i)], expected[i], 1e-4f) << i;
    GetInput()->SetKeyUp(KeyShift);

    // Turning against the motion starts again from rest; a pair held at once cancels.
    GetInput()->SetKeyUp(KeyW);
    GetInput()->SetKeyDown(KeyS);
    Frames(1);
    EXPECT_NEAR(Velocity().y, -0.666667f, 1e-5f);
    GetInput()->SetKeyDown(KeyW);
    Frames(1);
    EXPECT_NEAR(std::hypot(Velocity().x, Velocity().y), 0.0f, 1e-6f);
    GetInput()->SetKeyUp(KeyW);
    GetInput()->SetKeyUp(KeyS);

    // Left is along the negated right axis.
    GetInput()->SetKeyDown(KeyA);
    Frames(1);
    EXPECT_NEAR(Velocity().x, -0.666667f, 1e-5f);
    EXPECT_NEAR(Velocity().y, 0.0f, 1e-6f);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// The move keys are found once, and again for another space's bindings or bindings built again.
TEST_F(PlayerControllerTest, MoveKeysFollowTheBindingsTheyAreFoundIn)
{
    WritePrototype(
        "OtherKeys", "    InputSpace = { downBindings = [ ( \"S\", \"MoveForwards\" ), ( \"W\", \"Run\" ) ], },");
    Begin();
    InputSpace& main = *MainSpace()->Get<InputSpace>();
    InputSpace& other = *Spawn("OtherKeys")->Get<InputSpace>();
    GetInput()->SetKeyDown(KeyW);

    struct Case {
        InputSpace* space;
        bool forwards;
        bool backwards;
        bool run;
    };
    MoveBindings bindings;
    const Case cases[] = {{&main, true, false, false}, {&other, false, false, true}, {&main, true, false, false}};
    for (const Case& c : cases) {
        bindings.Refresh(*c.space);
        EXPECT_EQ(bindings.IsDown(MoveBindings::Forwards, GetInput()), c.forwards);
        EXPECT_EQ(bindings.IsDown(MoveBindings::Backwards, GetInput()), c.backwards);
        EXPECT_EQ(bindings.IsDown(MoveBindings::Run, GetInput()), c.run);
        EXPECT_FALSE(bindings.IsDown(MoveBindings::Forwards, nullptr));
    }

    // Built again, the same space's keys are found again (the old ones may have moved).
    bindings.Refresh(main);
    main.Uninitialize(MainSpace(), nullptr);
    main.Initialize(MainSpace(), nullptr);
    bindings.Refresh(main);
    EXPECT_TRUE(bindings.IsDown(MoveBindings::Forwards, GetInput()));
    GetInput()->SetKeyUp(KeyW);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(PlayerControllerTest, TheMouseTurnsAndRaisesTheView)
{
    Begin();
    Mouse(0.1f, 0.0f);
    Frames(1);
    EXPECT_TRUE(VectorNear(Forward(), Vector(0.29552f, 0.95534f, 0, 0), 1e-4f));
    EXPECT_TRUE(Flow().m_tutorialState.m_looked);

    // Up the screen raises the view by 0.3 radians; inverted, it lowers it.
    for (bool inverted : {false, true}) {
        m_player->Get<Transform>()->SetRotation(Matrix::s_identity);
        m_player->Get<Transform>()->SetRotation(
            Matrix(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0, 0, 0, 1)));
        GetSettings()->m_inverseMouse = inverted;
        Mouse(0.0f, -0.1f);
        Frames(1);
        EXPECT_NEAR(std::asin(Forward().z), inverted ? -0.3f : 0.3f, 1e-4f) << inverted;
        EXPECT_NEAR(Rotation()[0].z, 0.0f, 1e-6f);
    }
    GetSettings()->m_inverseMouse = false;

    // A pitch past straight up is dropped; the yaw of the frame stays.
    for (int i = 0; i < 10; ++i) {
        Mouse(0.0f, -0.1f);
        Frames(1);
    }
    const float pitched = std::asin(Forward().z);
    EXPECT_LT(pitched, 1.5708f);
    EXPECT_GT(Rotation()[1].z, -1e-6f);
    Mouse(0.05f, -0.5f);
    Frames(1);
    EXPECT_NEAR(std::asin(Forward().z), pitched, 1e-4f);
    EXPECT_NEAR(Rotation()[0].z, 0.0f, 1e-6f);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(PlayerControllerTest, TheStickLooksOnlyWithoutMouseMotion)
{
    Begin();
    GetInput()->HoldPad(Vector(), Vector(5, 0, 0, 0));
    const Vector before = Forward();
    Mouse(0.0001f, 0.0f);
    Frames(1);
    // The mouse wins: a ten-thousandth turn, not the stick's tenth.
    EXPECT_NEAR(Forward().x, std::sin(0.0003f), 1e-5f);
    Frames(1);
    EXPECT_NEAR(Forward().x, std::sin(0.0003f + 0.3f), 1e-4f);
    EXPECT_FALSE(VectorNear(before, Forward(), 1e-3f));

    // The left stick moves: forward along the view, left along the negated right axis.
    GetInput()->HoldPad(Vector(0, 1, 0, 0), Vector());
    m_player->Get<Transform>()->SetRotation(
        Matrix(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0, 0, 0, 1)));
    SetVelocity(Vector());
    Frames(1);
    EXPECT_NEAR(Velocity().y, 0.666667f, 1e-5f);
}

TEST_F(PlayerControllerTest, StillFramesTransitionsAndFocus)
{
    Begin();
    // A step of 0 turns nothing and adds nothing, but still stops, clamps and runs.
    const Matrix rotation = Rotation();
    Mouse(0.1f, 0.1f);
    GetInput()->SetKeyDown(KeyW);
    SetVelocity(Vector(0, 6, 0, 0));
    m_player->Get<PlayerController>()->Update(0.0f);
    EXPECT_TRUE(MatrixNear(Rotation(), rotation, 0.0f));
    EXPECT_NEAR(Velocity().y, 4.0f, 1e-5f);
    GetInput()->SetKeyDown(KeyShift);
    m_player->Get<PlayerController>()->Update(0.0f);
    EXPECT_NEAR(Velocity().y, 8.0f, 1e-5f);
    GetInput()->SetKeyUp(KeyW);
    m_player->Get<PlayerController>()->Update(0.0f);
    EXPECT_NEAR(Velocity().y, 0.0f, 1e-6f);

    // A level change stops the whole body and reads nothing.
    SetVelocity(Vector(1, 2, 3, 0));
    GetInput()->SetKeyDown(KeyW);
    Flow().m_inTransition = true;
    Frame(Step);
    EXPECT_TRUE(VectorNear(Velocity(), Vector(), 0.0f));
    Flow().m_inTransition = false;

    // Switched off, the body stops.
    SetVelocity(Vector(1, 2, 3, 0));
    m_player->Get<PlayerController>()->SetActiveFlag(false);
    EXPECT_TRUE(VectorNear(Velocity(), Vector(), 0.0f));
}

TEST_F(PlayerControllerTest, ALookStraightUpAddsNoNaN)
{
    Begin();
    m_player->Get<Transform>()->SetRotation(
        Matrix(Vector(1, 0, 0, 0), Vector(0, -1, 0, 0), Vector(0, 0, 1, 0), Vector(0, 0, 0, 1)));
    GetInput()->SetKeyDown(KeyW);
    m_player->Get<PlayerController>()->Update(0.0f);
    const Vector v = Velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_EQ(v.y, 0.0f);
}

TEST_F(PlayerControllerTest, GoalDistanceAndEndingCues)
{
    Begin();
    Spawn("Goal", "Goal3D");
    Frames(2);
    EXPECT_EQ(m_heard.Take(), (std::vector<std::string>{"AudioParam distanceToGoal 5", "AudioParam distanceToGoal 5"}));

    // In the ending level the cue follows the pushing: one as the player starts pushing a move and
    // one as the player stops, never one a frame, each of which started its sweep afresh; none for
    // standing as the level begins, over the begin's own sounds.
    Flow().m_currentLevel = String::FromLiteral("Ending1");
    Destroy(Find("Goal3D"));
    const struct {
        const char* what;
        bool pushing;
        int frames;
        std::vector<std::string> heard;
    } frames[] = {
        {"standing from the start", false, 3, {}},
        {"pushing", true, 5, {"AudioEvent To2D"}},
        {"letting go", false, 4, {"AudioEvent To3D"}},
        {"pushing again", true, 2, {"AudioEvent To2D"}},
    };
    for (const auto& row : frames) {
        if (row.pushing)
            GetInput()->SetKeyDown(KeyW);
        else
            GetInput()->SetKeyUp(KeyW);
        Frames(row.frames);
        EXPECT_EQ(m_heard.Take(), row.heard) << row.what;
    }

    // Out of the ending no cue is sent, nor when it is entered again without a push.
    GetInput()->SetKeyUp(KeyW);
    Flow().m_currentLevel = String();
    Frames(2);
    Flow().m_currentLevel = String::FromLiteral("Ending1");
    Frames(2);
    EXPECT_TRUE(m_heard.Take().empty());

    // A goal made after the last one went is the one measured.
    Flow().m_currentLevel = String();
    Spawn("Goal", "Goal3D")->Get<Transform>()->SetPosition(Vector(0, 2, 0, 1));
    Frames(1);
    EXPECT_EQ(m_heard.Take(), std::vector<std::string>{"AudioParam distanceToGoal 2"});
}

TEST_F(PlayerControllerTest, AMissingPartIsToldOnceAndTheControllerIdles)
{
    WritePrototype("Bodiless", "    Transform = { },\n    Camera = { },\n    PlayerController = { },");
    Begin();
    GameObject* bodiless = Spawn("Bodiless");
    const Matrix rotation = bodiless->Get<Transform>()->GetRotation();
    Mouse(0.1f, 0.0f);
    Frames(3);
    EXPECT_EQ(m_errors.Count("needs a RigidBody"), 1u) << Reports();
    EXPECT_TRUE(MatrixNear(bodiless->Get<Transform>()->GetRotation(), rotation, 0.0f));
}

// The controller keeps its parts from frame to frame: every way an object or a space goes must
// leave the next player working on its own parts (the sanitizer build checks no kept pointer is
// read after its object went).
TEST_F(PlayerControllerTest, KeptPartsFollowThePlayerAndSpaceTheyBelongTo)
{
    WritePrototype("Level",
        "    ObjectSpace = { },\n    TimeSpace = { },\n    GameplaySpace = { },\n"
        "    InputSpace = { downBindings = [ ( \"W\", \"MoveForwards\" ) ], },");
    Begin();
    GetInput()->SetKeyDown(KeyW);
    auto moves = [&](GameObject* player) {
        player->Get<RigidBody>()->SetVelocity(Vector());
        Frames(1);
        return player->Get<RigidBody>()->GetVelocity().y > 0.0f;
    };
    ASSERT_TRUE(moves(m_player));

    struct Case {
        const char* name;
        // Makes the player that the next frames drive, in place of player.
        std::function<GameObject*(GameObject* player)> replace;
    };
    const Case cases[] = {
        {"destroyed and spawned again",
            [&](GameObject* player) {
                Destroy(player);
                return Spawn("Player", "Player");
            }},
        {"refreshed from its prototype",
            [&](GameObject* player) {
                player->RefreshFromPrototype();
                return player;
            }},
        {"moved to a level's space",
            [&](GameObject* player) {
                Destroy(player);
                return Create("Player", Create("Level", MainSpace(), "Level"), "Player");
            }},
        {"its level unloaded and loaded again",
            [&](GameObject* player) {
                Destroy(player->GetSpace());
                return Create("Player", Create("Level", MainSpace(), "Level"), "Player");
            }},
        {"back in the main space",
            [&](GameObject* player) {
                Destroy(player->GetSpace());
                return Spawn("Player", "Player");
            }},
    };
    GameObject* player = m_player;
    for (const Case& c : cases) {
        player = c.replace(player);
        ASSERT_NE(player, nullptr) << c.name;
        Mouse(0.05f, 0.0f);
        EXPECT_TRUE(moves(player)) << c.name;
        EXPECT_FALSE(MatrixNear(player->Get<Transform>()->GetRotation(),
            Matrix(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0, 0, 0, 1))))
            << c.name << ": the mouse turned nothing";
    }
    EXPECT_EQ(m_errors.Count("needs a"), 0u) << Reports();
}

// The look works on the rotation and scale directly; it must give what the camera's own axes and
// rebuild give, scale and all (a negative up scale flips the straight-up test), bit for bit.
TEST_F(PlayerControllerTest, TheLookMatchesTheCameraAxesItReads)
{
    WritePrototype("Viewer", "    Transform = { },\n    Camera = { },");
    Begin();
    GameObject* viewer = Spawn("Viewer");
    const Matrix upright(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0, 0, 0, 1));
    // Facing straight up or down the rebuild finds no right axis and the turned frame is kept.
    const Matrix facingUp(Vector(1, 0, 0, 0), Vector(0, -1, 0, 0), Vector(0, 0, 1, 0), Vector(0, 0, 0, 1));
    const Matrix facingDown(Vector(0, 1, 0, 0), Vector(1, 0, 0, 0), Vector(0, 0, -1, 0), Vector(0, 0, 0, 1));
    // Nor is there one in a frame without a backward row; its pitched turn is kept whole.
    const Matrix flat(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(), Vector(0, 0, 0, 1));
    // A fourth row that is not (0, 0, 0, 1) is turned with the rest.
    const Matrix carried(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0.5f, -2, 3, 1));
    struct Case {
        Vector scale;
        float dx, dy;
        // The zero matrix: go on from where the case before left the view.
        Matrix start;
    };
    const Case cases[] = {
        {Vector(1, 1, 1, 0), 0.02f, 0.01f, Matrix()},
        {Vector(2, 0.5f, 3, 0), -0.03f, 0.2f, Matrix()},
        {Vector(1, -1, 1, 0), 0.01f, -0.3f, Matrix()},
        {Vector(-2, 1, 1, 0), 0.1f, 0.4f, Matrix()},
        {Vector(1, 1, 1, 0), 0.0f, 2.0f, Matrix()},
        // No sideways motion: a yaw of -0, whose sine is -0.
        {Vector(1, 1, 1, 0), 0.0f, 0.05f, upright},
        {Vector(1, 1, 1, 0), 0.0f, -0.05f, upright},
        {Vector(1, 1, 1, 0), 0.07f, 0.0f, upright},
        {Vector(1, 1, 1, 0), -2.5f, 1.0f, upright},
        {Vector(1, 1, 1, 0), 0.05f, 0.0f, facingUp},
        {Vector(1, 1, 1, 0), -0.04f, 0.0f, facingDown},
        {Vector(1, 1, 1, 0), 0.0f, 0.0f, facingUp},
        {Vector(1, 1, 1, 0), 0.03f, -0.02f, facingUp},
        {Vector(1, 2, 1, 0), 0.03f, 0.02f, carried},
        {Vector(1, 1, 1, 0), 0.03f, -0.02f, flat},
        {Vector(1, 1, 1, 0), 0.03f, 0.02f, flat},
    };
    for (const Case& c : cases) {
        Transform& transform = *m_player->Get<Transform>();
        transform.SetScale(c.scale);
        if (!(c.start == Matrix()))
            transform.SetRotation(c.start);
        Transform& reference = *viewer->Get<Transform>();
        reference.SetScale(c.scale);
        reference.SetRotation(transform.GetRotation());
        // The turn the camera would make: yaw about the world's up, pitch about its right axis,
        // the pitch dropped past straight up, then rebuilt around the world's up.
        Camera& camera = *viewer->Get<Camera>();
        const Vector right = camera.GetRight();
        const Matrix turned = reference.GetRotation() * Matrix::RotationAxis(Vector(0, 0, 1, 0), -3.0f * c.dx);
        reference.SetRotation(turned * Matrix::RotationAxis(right, -3.0f * c.dy));
        if (camera.GetUp().z < 0.0f)
            reference.SetRotation(turned);
        camera.OrthonormalizeWithUp(Vector(0, 0, 1, 0));

        Mouse(c.dx, c.dy);
        Frames(1);
        const Matrix looked = transform.GetRotation();
        const Matrix expected = reference.GetRotation();
        EXPECT_EQ(std::memcmp(&looked, &expected, sizeof(Matrix)), 0)
            << MatrixNear(looked, expected, 0.0f).message() << " at " << c.scale.x << " " << c.scale.y << " " << c.dx
            << " " << c.dy;
    }
}

namespace {

Vector CrossOf(const Vector& a, const Vector& b)
{
    return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0);
}

// A first-person view as a heading, turned clockwise from +Y seen from above, and a pitch above
// the horizon: its rotation, right, up and backward rows, without roll.
Matrix ViewOf(float heading, float pitch)
{
    const Vector forward(std::cos(pitch) * std::sin(heading), std::cos(pitch) * std::cos(heading), std::sin(pitch), 0);
    const Vector right(std::cos(heading), -std::sin(heading), 0, 0);
    const Vector back = -forward;
    return Matrix(right, CrossOf(back, right), back, Vector(0, 0, 0, 1));
}

// v turned by angle radians about the unit axis, right-handed (Rodrigues' formula).
Vector Turned(const Vector& v, const Vector& axis, float angle)
{
    return v * std::cos(angle) + CrossOf(axis, v) * std::sin(angle) + axis * (Dot3(axis, v) * (1.0f - std::cos(angle)));
}

}

// The look against a plain model of a first-person view: the mouse's motion in window widths to
// the right turns the view about the world's up by three radians a width, clockwise from above;
// its motion up the window (down when inverted) raises it about its right axis as it was before
// the turn, three radians a height; a raise that would tip the view's up below the horizon is
// dropped for the frame while its turn stays; then the view stands upright again, looking where it
// looked. A positive scale turns the same.
TEST_F(PlayerControllerTest, TheLookTurnsAsAModelViewTurns)
{
    Begin();
    const float quarter = 1.5707963f;
    const struct {
        float heading, pitch, dx, dy;
        bool inverted;
        Vector scale;
    } cases[] = {
        {0.0f, 0.0f, 0.1f, 0.0f, false, Vector(1, 1, 1, 0)},
        {0.0f, 0.0f, -0.1f, 0.0f, false, Vector(1, 1, 1, 0)},
        {0.0f, 0.0f, 0.0f, -0.1f, false, Vector(1, 1, 1, 0)},
        {0.0f, 0.0f, 0.0f, -0.1f, true, Vector(1, 1, 1, 0)},
        {0.5f, 0.2f, -0.05f, 0.04f, false, Vector(1, 1, 1, 0)},
        {2.0f, -0.4f, 0.5f, -0.2f, false, Vector(1, 1, 1, 0)},
        {-1.0f, 0.3f, 0.02f, 0.05f, false, Vector(2, 0.5f, 3, 0)},
        {0.0f, 1.4f, 0.02f, -0.1f, false, Vector(1, 1, 1, 0)},
        {1.0f, -1.4f, 0.0f, 0.1f, false, Vector(1, 1, 1, 0)},
        {1.0f, quarter - 0.35f, 0.0f, -0.1f, false, Vector(1, 1, 1, 0)},
    };
    const Vector worldUp(0, 0, 1, 0);
    for (const auto& c : cases) {
        const Matrix start = ViewOf(c.heading, c.pitch);
        const float yaw = -3.0f * c.dx;
        const float pitch = (c.inverted ? 3.0f : -3.0f) * c.dy;
        Vector forward = Turned(-start[2], worldUp, yaw);
        const Vector up = Turned(Turned(start[1], worldUp, yaw), start[0], pitch);
        if (up.z >= 0.0f)
            forward = Turned(forward, start[0], pitch);
        Vector right = CrossOf(forward, worldUp);
        right = right * (1.0f / Length3(right));

        Transform& transform = *m_player->Get<Transform>();
        transform.SetScale(c.scale);
        transform.SetRotation(start);
        GetSettings()->m_inverseMouse = c.inverted;
        Mouse(c.dx, c.dy);
        Frames(1);
        EXPECT_TRUE(VectorNear(Forward(), forward, 1e-4f))
            << c.heading << " " << c.pitch << " by " << c.dx << " " << c.dy;
        EXPECT_TRUE(VectorNear(Rotation()[0], right, 1e-4f)) << "rolled at " << c.heading << " " << c.pitch;
    }
    GetSettings()->m_inverseMouse = false;
    // A known turn of the upright view: a tenth of a width right, a tenth of a height up, the raise
    // about +X.
    m_player->Get<Transform>()->SetScale(Vector(1, 1, 1, 0));
    m_player->Get<Transform>()->SetRotation(Upright);
    Mouse(0.1f, -0.1f);
    Frames(1);
    EXPECT_TRUE(VectorNear(Forward(), Vector(0.2955202f, 0.9553365f * 0.9553365f, 0.9553365f * 0.2955202f, 0), 1e-4f));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// The game's own player, as its data tune it, walks at a person's pace for rooms about 30 units
// across (4 units a second, running 8), on W alone or D alone, and the same at every frame rate;
// let go, it stops in the next frame. A slower start (acceleration 5, held at rest at 500 frames a
// second by a fixed stop threshold) walks the same at every rate too.
TEST_F(PlayerControllerTest, TheShippedPlayerWalksTheSameAtEveryFrameRate)
{
    TestSupport::WriteWholeFile(m_dir / "Resources/Default/Player.trr",
        TestSupport::ReadWholeFile(std::filesystem::path(LF_SOURCE_DIR) / "Resources/Default/Objects/Player.trr"));
    Begin();
    PlayerController& controller = *m_player->Get<PlayerController>();
    const float shipped = controller.m_movementAcc;
    const struct {
        const char* name;
        std::vector<u32> keys;
        float acceleration;
        Vector along;
        // Units walked in 2.5 s.
        float least, most;
    } walks[] = {
        {"W", {KeyW}, shipped, Vector(0, 1, 0, 0), 9.7f, 10.0f},
        {"D", {KeyD}, shipped, Vector(1, 0, 0, 0), 9.7f, 10.0f},
        {"W and Shift", {KeyW, KeyShift}, shipped, Vector(0, 1, 0, 0), 19.5f, 20.0f},
        {"W, slow start", {KeyW}, 5.0f, Vector(0, 1, 0, 0), 8.2f, 8.6f},
    };
    for (int rate : {20, 60, 144, 500}) {
        for (const auto& walk : walks) {
            SCOPED_TRACE(std::string(walk.name) + " at " + std::to_string(rate) + " frames a second");
            m_player->Get<Transform>()->SetRotation(Upright);
            SetVelocity(Vector());
            controller.m_movementAcc = walk.acceleration;
            for (u32 key : walk.keys)
                GetInput()->SetKeyDown(key);
            // No physics runs here: the body moves by the velocity the controller gives it.
            const float dt = 1.0f / static_cast<float>(rate);
            Vector travelled;
            for (int frame = 0; frame < rate * 5 / 2; ++frame) {
                controller.Update(dt);
                travelled += Velocity() * dt;
            }
            const float forth = Dot3(travelled, walk.along);
            EXPECT_GE(forth, walk.least);
            EXPECT_LE(forth, walk.most);
            EXPECT_NEAR(Length3(travelled - walk.along * forth), 0.0f, 1e-3f);
            for (u32 key : walk.keys)
                GetInput()->SetKeyUp(key);
            controller.Update(dt);
            EXPECT_EQ(std::hypot(Velocity().x, Velocity().y), 0.0f);
        }
    }
}

// Without the window's focus nothing is read or changed: the body slides on with its velocity, the
// keys and the mouse do nothing; with the focus back the player looks and walks again.
TEST_F(PlayerControllerTest, WithoutTheWindowsFocusTheBodySlidesOnAndNothingIsRead)
{
    WriteSystems("Gameplay, Input, Graphics");
    WriteSystem("Graphics", "");
    Window window(IVector2(64, 64), IVector2(0, 0), StringRange("Focus"));
    Start();
    // The renderer holds the game's window but draws nothing: only game play and input start.
    Graphics& graphics = *Systems().GetSystem<Graphics>();
    graphics.SetWindow(&window, window.NativeHandle());
    for (System* system : Systems().GetSystems())
        if (system != &graphics)
            system->Initialize();
    for (TimeSpace* clock : m_engine->GetTimeSpaces())
        clock->Update(m_counter, Frequency);
    m_player = Spawn("Player", "Player");
    m_errors.Clear();

    window.HandleMessage(WindowMessage::SetFocus, 0, 0);
    GetInput()->SetKeyDown(KeyW);
    Frames(1);
    EXPECT_NEAR(Velocity().y, 0.666667f, 1e-5f);

    window.HandleMessage(WindowMessage::KillFocus, 0, 0);
    ASSERT_FALSE(window.HasFocus());
    SetVelocity(Vector(1, 2, -3, 0));
    const Matrix rotation = Rotation();
    for (int frame = 0; frame < 3; ++frame) {
        Mouse(0.1f, 0.05f);
        Frames(1);
    }
    EXPECT_TRUE(VectorNear(Velocity(), Vector(1, 2, -3, 0), 0.0f));
    EXPECT_TRUE(MatrixNear(Rotation(), rotation, 0.0f));
    GetInput()->SetKeyUp(KeyW);
    Frames(1);
    EXPECT_TRUE(VectorNear(Velocity(), Vector(1, 2, -3, 0), 0.0f));

    window.HandleMessage(WindowMessage::SetFocus, 0, 0);
    Mouse(0.1f, 0.0f);
    Frames(1);
    EXPECT_TRUE(VectorNear(Velocity(), Vector(0, 0, -3, 0), 0.0f));
    EXPECT_FALSE(MatrixNear(Rotation(), rotation, 1e-3f));
    graphics.SetWindow(nullptr, nullptr);
}

// The 3D player does not jump: a "Jump" standing on a floor (a contact 1.5 below its position),
// in the air, on a contact without its pair or while paused leaves its velocity as it was.
TEST_F(PlayerControllerTest, AJumpLeavesTheBodyAsItWas)
{
    Begin();
    m_player->Get<Transform>()->SetPosition(Vector(0, 0, 1.5f, 1));
    RigidBody& body = *m_player->Get<RigidBody>();
    CollisionPair floor;
    floor.m_point = Vector(0, 0, 0, 1);
    CollisionPair wall;
    wall.m_point = Vector(1, 0, 1, 1);
    const struct {
        const char* name;
        std::vector<CollisionPair*> contacts;
        bool paused;
    } cases[] = {
        {"on a floor", {&floor}, false},
        {"against a wall, then on a floor", {&wall, &floor}, false},
        {"in the air", {}, false},
        {"on a contact without its pair", {nullptr}, false},
        {"paused on a floor", {&floor}, true},
    };
    for (const auto& c : cases) {
        body.ClearContacts();
        for (CollisionPair* pair : c.contacts)
            body.AddContact(nullptr, pair);
        MainSpace()->Get<TimeSpace>()->m_paused = c.paused;
        SetVelocity(Vector(1, 2, -3, 0));
        GetMessager(MainSpace())->Send(StringRange("Jump"));
        EXPECT_TRUE(VectorNear(Velocity(), Vector(1, 2, -3, 0), 0.0f)) << c.name;
    }
    body.ClearContacts();
    MainSpace()->Get<TimeSpace>()->m_paused = false;
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
