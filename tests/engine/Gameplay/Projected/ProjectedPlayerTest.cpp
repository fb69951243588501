#include "../GameplayTestSupport.h"
#include "../PhysicsImage.h"
#include "../../Math/MathTestSupport.h"

#include "GameObject/GameObject.h"
#include "GameObject/Transform.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/PlayerController.h"
#include "Gameplay/Projected/PhysicsImageHost.h"
#include "Gameplay/Projected/PixelController.h"
#include "Gameplay/Projected/Projected.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Gameplay/Projected/ProjectedSpace.h"
#include "Graphics/Camera.h"
#include "Math/Matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Orlavane;
using MathTest::VectorNear;

namespace {

// A square facing -Y, 100 units a side, around its object's position.
const char* const WallObj = "v -50 0 -50\nv 50 0 -50\nv 50 0 50\nv -50 0 50\nf 1 2 3 4\n";
const char* const CubeObj = "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
                            "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
                            "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 3 4 8 7\nf 4 1 5 8\nf 2 3 7 6\n";

// Half the view's width at one unit of depth: 60 degrees high at 16:9.
const float HalfWidth = std::tan(3.14159265f / 6.0f) * 16.0f / 9.0f;
// Where a ray through the middle of the view's right half meets the wall 10 units ahead.
const float HalfRight = 10.0f * HalfWidth * 0.5f;

class ProjectedPlayerTest : public GameplayTest {
protected:
    ProjectedPlayerTest()
    {
        TestSupport::WriteWholeFile(
            m_dir / "Resources/Extensions.ext", "Extensions = {\n  .trr = TrrResource,\n  .obj = Mesh,\n}\n");
        Write("wall.obj", WallObj);
        Write("cube.obj", CubeObj);
        WritePrototype("Player", "    Transform = { },\n    Camera = { },");
        WritePrototype("Avatar", "    Transform = { },\n    ProjectedPlayer = { },");
        WritePrototype("Wall", "    Transform = { },\n    Projected = { meshFile = \"wall.obj\", },");
        WritePrototype("Box", "    Transform = { },\n    Projected = { meshFile = \"cube.obj\", },");
        WritePrototype("ProjectedAvatar",
            "    Transform = { },\n    ProjectedPlayer = { },\n    Projected = { meshFile = \"wall.obj\", },");
        WritePrototype("BareSpace", "    ObjectSpace = { },\n    TimeSpace = { },");
    }
    ~ProjectedPlayerTest() override { PhysicsImageHost::Install(nullptr); }

    // "Player" at the origin looking along +Y with +Z up over a 1280 x 720 view, the avatar and
    // a backdrop wall whose face is at y 10.
    void BeginScene()
    {
        StartGameplay();
        m_heard.Record(MainSpace(), "ProjectedPlayerCreated");
        m_player = Spawn("Player", "Player");
        m_player->Get<Transform>()->SetRotation(
            Matrix(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0, 0, 0, 1)));
        m_player->Get<Camera>()->SetViewportSize(1280, 720);
        m_player->Get<Camera>()->BuildProjection();
        // A camera outside a drawn space says so; its view arithmetic works all the same.
        m_errors.Clear();
        m_avatarObject = Spawn("Avatar", "ProjectedPlayer");
        m_avatar = m_avatarObject->Get<ProjectedPlayer>();
        m_wall = Spawn("Wall", "Wall");
        At(m_wall, Vector(0, 10, 0, 1));
    }
    static void At(GameObject* object, const Vector& position) { object->Get<Transform>()->SetPosition(position); }
    Vector AvatarPosition() { return m_avatarObject->Get<Transform>()->GetPosition(); }
    bool Cast(const Vector& direction) { return m_avatar->CastOntoLevel(Vector(0, 0, 0, 1), direction); }
    void SendImage(const TestSupport::PhysicsImage& image)
    {
        int width = static_cast<int>(image.width);
        int height = static_cast<int>(image.height);
        GetMessager(m_engine.get())->Send(StringRange("PhysicsData"), image.pixels, width, height);
    }

    GameObject* m_player = nullptr;
    GameObject* m_avatarObject = nullptr;
    ProjectedPlayer* m_avatar = nullptr;
    GameObject* m_wall = nullptr;
};

TEST_F(ProjectedPlayerTest, ScreenPointsLandOnTheBackdropWall)
{
    BeginScene();
    EXPECT_EQ(m_heard.Take(), std::vector<std::string>{"ProjectedPlayerCreated"});

    PlaceProjectedPlayerAtScreenPoint(Vector(0, 0, 0, 1));
    EXPECT_TRUE(VectorNear(AvatarPosition(), Vector(0, 10, 0, 1), 1e-3f));
    EXPECT_EQ(m_avatar->m_current.m_surface, m_wall->GetHandle());
    EXPECT_TRUE(VectorNear(m_avatar->m_current.m_normal, Vector(0, -1, 0, 0), 1e-5f));

    PlaceProjectedPlayerAtScreenPoint(Vector(0.5f, 0, 0, 1));
    EXPECT_TRUE(VectorNear(AvatarPosition(), Vector(HalfRight, 10, 0, 1), 1e-3f));
    EXPECT_TRUE(VectorNear(m_avatar->m_current.m_localPosition, Vector(HalfRight, 0, 0, 1), 1e-3f));
    // Seen through the camera, the avatar stands at the screen point it was placed at.
    const Vector seen = m_player->Get<Camera>()->Project(AvatarPosition());
    EXPECT_NEAR(seen.x, 0.5f, 1e-4f);
    EXPECT_NEAR(seen.y, 0.0f, 1e-4f);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(ProjectedPlayerTest, SolidAndDeadlyBoxesArePassedOthersAreStoodOn)
{
    BeginScene();
    GameObject* box = Spawn("Box");
    At(box, Vector(0, 5, 0, 1));
    const struct {
        u16 id;
        float landsAt;
    } cases[] = {{1, 10.0f}, {2, 10.0f}, {3, 10.0f}, {0, 4.5f}, {4, 4.5f}, {64, 4.5f}};
    for (const auto& c : cases) {
        box->Get<Projected>()->m_id = PhysicsID(c.id);
        At(m_avatarObject, Vector(0, 0, 0, 1));
        ASSERT_TRUE(Cast(Vector(0, 1, 0, 0))) << c.id;
        EXPECT_TRUE(VectorNear(AvatarPosition(), Vector(0, c.landsAt, 0, 1), 1e-4f)) << c.id;
    }
}

TEST_F(ProjectedPlayerTest, TheCastSkipsPlayerAvatarGoalAndDeathBorder)
{
    BeginScene();
    // A projected avatar, a goal and a death border in front of the wall are all passed, and so is
    // an avatar standing in for another under a different name.
    for (const char* name : {"Goal", "DeathBorder"})
        At(Spawn("Wall", name), Vector(0, 4, 0, 1));
    GameObject* other = Spawn("ProjectedAvatar", "Stand-in");
    At(other, Vector(0, 3, 0, 1));
    ASSERT_TRUE(other->Get<ProjectedPlayer>()->CastOntoLevel(Vector(0, 0, 0, 1), Vector(0, 1, 0, 0)));
    EXPECT_TRUE(VectorNear(other->Get<Transform>()->GetPosition(), Vector(0, 10, 0, 1), 1e-4f));
    ASSERT_TRUE(Cast(Vector(0, 1, 0, 0)));
    EXPECT_TRUE(VectorNear(AvatarPosition(), Vector(0, 10, 0, 1), 1e-4f));
    Destroy(other);

    // Directions that name no ray fail and leave the avatar where it was.
    At(m_avatarObject, Vector(1, 2, 3, 1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector& direction : {Vector(0, 0, 0, 0), Vector(nan, 1, 0, 0), Vector(0, inf, 0, 0)})
        EXPECT_FALSE(Cast(direction));
    // Nothing to hit.
    EXPECT_FALSE(Cast(Vector(0, -1, 0, 0)));
    EXPECT_TRUE(VectorNear(AvatarPosition(), Vector(1, 2, 3, 1), 0.0f));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();

    // Without "Player" nothing is cast.
    Destroy(m_player);
    EXPECT_FALSE(Cast(Vector(0, 1, 0, 0)));
}

TEST_F(ProjectedPlayerTest, TheAvatarFollowsItsSurfaceOutsideTransitions)
{
    BeginScene();
    PlaceProjectedPlayerAtScreenPoint(Vector(0.5f, 0, 0, 1));
    const Matrix quarter = Matrix::RotationAxis(Vector(0, 0, 1, 0), 3.14159265f / 2.0f);
    GameplaySpace& flow = *MainSpace()->Get<GameplaySpace>();

    flow.m_inTransition = true;
    m_wall->Get<Transform>()->SetRotation(quarter);
    Frame(1.0 / 60.0);
    EXPECT_TRUE(VectorNear(AvatarPosition(), Vector(5.132f, 10, 0, 1), 1e-3f));

    flow.m_inTransition = false;
    Frame(1.0 / 60.0);
    EXPECT_TRUE(VectorNear(AvatarPosition(), Vector(0, 15.132f, 0, 1), 1e-3f));

    // A destroyed surface leaves the avatar where it stood.
    Destroy(m_wall);
    Frame(1.0 / 60.0);
    EXPECT_TRUE(VectorNear(AvatarPosition(), Vector(0, 15.132f, 0, 1), 1e-3f));
}

TEST_F(ProjectedPlayerTest, ASurfaceWithoutInverseKeepsThePlacement)
{
    BeginScene();
    PlaceProjectedPlayerAtScreenPoint(Vector(0, 0, 0, 1));
    const ProjectedPlayer::Placement before = m_avatar->m_current;
    GameObject* flat = Spawn("Box");
    flat->Get<Transform>()->SetScale(Vector(1, 0, 1, 0));
    EXPECT_FALSE(m_avatar->PlaceOnSurface(flat, Vector(0, 3, 0, 1), Vector(0, -1, 0, 0)));
    EXPECT_EQ(m_errors.Count("cannot be inverted"), 1u) << Reports();
    EXPECT_EQ(m_avatar->m_current.m_surface, before.m_surface);
    EXPECT_TRUE(VectorNear(m_avatar->m_current.m_localPosition, before.m_localPosition, 0.0f));
    EXPECT_TRUE(VectorNear(AvatarPosition(), Vector(0, 10, 0, 1), 1e-4f));
}

TEST_F(ProjectedPlayerTest, LevelLoadedSnapsAndSavesTheCheckpoint)
{
    BeginScene();
    At(m_avatarObject, Vector(2, 20, 1, 1));
    GetMessager(MainSpace())->Send(StringRange("LevelLoaded"));
    EXPECT_TRUE(VectorNear(AvatarPosition(), Vector(1, 10, 0.5f, 1), 1e-4f));
    EXPECT_EQ(m_avatar->m_checkpoint.m_surface, m_wall->GetHandle());
    EXPECT_TRUE(VectorNear(m_avatar->m_checkpoint.m_localPosition, Vector(1, 0, 0.5f, 1), 1e-4f));

    // A failed snap keeps the checkpoint.
    At(m_avatarObject, Vector(0, -5, 0, 1));
    GetMessager(MainSpace())->Send(StringRange("LevelLoaded"));
    EXPECT_TRUE(VectorNear(m_avatar->m_checkpoint.m_localPosition, Vector(1, 0, 0.5f, 1), 1e-4f));
}

TEST_F(ProjectedPlayerTest, CirclesOverSolidDeadlyOrOffScreenBlock)
{
    BeginScene();
    PlaceProjectedPlayerAtScreenPoint(Vector(0, 0, 0, 1));
    const struct {
        const char* image;
        float offsetX;
        bool circles;
        bool blocked;
    } cases[] = {
        {"####\n####\n", 0.0f, true, true},
        {"xxxx\nxxxx\n", 0.0f, true, true},
        {"....\n....\n", 3.0f, true, true},
        {"0000\n0000\n", 0.0f, true, false},
        {"9999\n9999\n", 0.0f, true, false},
        {"....\n....\n", 0.0f, true, false},
        {"####\n####\n", 0.0f, false, false},
    };
    for (const auto& c : cases) {
        m_avatar->m_collisionCircles.Clear();
        if (c.circles)
            m_avatar->m_collisionCircles.PushBack(ProjectedPlayer::Circle{Vector(c.offsetX, 0, 0, 0), 0.1f});
        m_avatar->m_blocked = !c.blocked;
        SendImage(TestSupport::DrawPhysicsImage(c.image, 16));
        EXPECT_EQ(m_avatar->m_blocked, c.blocked) << c.image << " offset " << c.offsetX;
    }

    // The renderer's image wins over the message's.
    m_avatar->m_collisionCircles.PushBack(ProjectedPlayer::Circle{Vector(), 0.1f});
    class Host : public PhysicsImageHost {
    public:
        TestSupport::PhysicsImage image = TestSupport::DrawPhysicsImage("xxxx\nxxxx\n", 16);
        PixelGrid GetPhysicsGrid() override { return image.Grid(); }
        u32 GetPixelTriggerCount() override { return 0; }
        void FirePixelTrigger(PhysicsID) override {}
        bool RegisterPixelTrigger(GameObject*, const VariantFunction&) override { return false; }
        void UnregisterPixelTrigger(GameObject*) override {}
    } host;
    PhysicsImageHost::Install(&host);
    SendImage(TestSupport::DrawPhysicsImage("....\n....\n", 16));
    EXPECT_TRUE(m_avatar->m_blocked);
    PhysicsImageHost::Install(nullptr);

    // Without "Player" nothing blocks.
    Destroy(m_player);
    SendImage(TestSupport::DrawPhysicsImage("####\n####\n", 16));
    EXPECT_FALSE(m_avatar->m_blocked);
}

TEST_F(ProjectedPlayerTest, ProjectedObjectsListThemselvesInTheirSpace)
{
    BeginScene();
    ProjectedSpace& list = *MainSpace()->Get<ProjectedSpace>();
    GameObject* first = Spawn("Box");
    GameObject* second = Spawn("Box");
    GameObject* third = Spawn("Box");
    ASSERT_EQ(list.m_projected.Size(), 4u);
    Destroy(first);
    ASSERT_EQ(list.m_projected.Size(), 3u);
    EXPECT_EQ(list.m_projected[1], third->Get<Projected>());
    EXPECT_EQ(third->Get<Projected>()->m_listIndex, 1);
    EXPECT_EQ(second->Get<Projected>()->m_listIndex, 2);
    for (std::size_t i = 0; i < list.m_projected.Size(); ++i)
        EXPECT_EQ(list.m_projected[i]->m_listIndex, static_cast<i32>(i));

    // A space without the list: reported, in no list.
    GameObject* bare = Create("BareSpace", nullptr, "Bare");
    m_errors.Clear();
    GameObject* stray = Create("Box", bare, "");
    EXPECT_EQ(m_errors.Count("ProjectedSpace"), 1u) << Reports();
    EXPECT_EQ(stray->Get<Projected>()->m_listIndex, -1);
    Destroy(stray);
    EXPECT_EQ(list.m_projected.Size(), 3u);
}

}

TEST_F(ProjectedPlayerTest, ADeathIn2DRespawnsAtTheCheckpointIn3D)
{
    WritePrototype(
        "Walker", "    Transform = { },\n    Camera = { },\n    RigidBody = { },\n    PlayerController = { },");
    WritePrototype("Player2D", "    Transform = { },\n    PixelController = { },");
    WritePrototype("Space2D", "    ObjectSpace = { },\n    TimeSpace = { },");
    StartGameplay();
    GameObject* walker = Spawn("Walker", "Player");
    walker->Get<Camera>()->SetViewportSize(1280, 720);
    walker->Get<Camera>()->BuildProjection();
    m_avatarObject = Spawn("Avatar", "ProjectedPlayer");
    m_avatar = m_avatarObject->Get<ProjectedPlayer>();
    At(m_wall = Spawn("Wall", "Wall"), Vector(0, 10, 0, 1));
    PlaceProjectedPlayerAtScreenPoint(Vector(0, 0, 0, 1));
    m_avatar->SaveCheckpoint();
    PlaceProjectedPlayerAtScreenPoint(Vector(0.5f, 0, 0, 1));
    ASSERT_TRUE(VectorNear(AvatarPosition(), Vector(5.132f, 10, 0, 1), 1e-3f));

    // In 2D: the first-person controller off, "Player2D" in the 2D space.
    walker->Get<PlayerController>()->SetActiveFlag(false);
    GameplaySpace& flow = *MainSpace()->Get<GameplaySpace>();
    flow.m_space2D = Create("Space2D", MainSpace(), "");
    GameObject* avatar2D = Create("Player2D", flow.m_space2D, "Player2D");
    m_heard.Record(m_engine.get(), "AudioEvent");
    avatar2D->Get<PixelController>()->Respawn();
    EXPECT_TRUE(VectorNear(AvatarPosition(), Vector(0, 10, 0, 1), 1e-3f));
    EXPECT_EQ(flow.m_space2D, nullptr);
    EXPECT_TRUE(walker->Get<PlayerController>()->IsActive());
    const std::vector<std::string> heard = m_heard.Take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "AudioEvent To3D"), heard.end());
}

// Where a level's start leaves the avatar (a portal's point on the player's view, a restart, the
// level's data), it lands on the level's first image drawn once the player has settled: where its
// circles touch nothing solid or deadly with solid ground under it and under both sides of its
// circle (4 pixels out), or at the nearest such place
// above or beside, or else where the level's data put it. The avatar's point is the middle of the
// view, column 8 and row 4 of these images; each character is 8 pixels square.
TEST_F(ProjectedPlayerTest, AtALevelsStartTheAvatarLandsWhereItCanBeProjectedOverGround)
{
    BeginScene();
    // One circle a little above the avatar's point.
    m_avatar->m_collisionCircles.PushBack(ProjectedPlayer::Circle{Vector(0, 0.1f, 0, 0), 0.05f});
    const Vector levelStart(3, 10, 2, 1);
    m_avatar->m_levelStart = levelStart;
    const struct {
        const char* name;
        const char* image;
        // Where the avatar ends on the view, or at the level's start.
        bool stays, atStart;
        float x, y;
    } cases[] = {
        {"inside a ledge: on its top",
            "................\n................\n................\n................\n"
            "....########....\n....########....\n................\n................\n................\n",
            false, false, 0.008f, 0.125f},
        {"over a pit: beside, on the ledge at its side",
            "................\n................\n................\n................\n"
            "................\n...........#####\n...........#####\n...........#####\n...........#####\n",
            false, false, 0.445f, 0.0f},
        {"over spikes: beside, on the ground past them",
            "................\n................\n................\n................\n"
            "................\n................\n....xxxxxxxx####\n################\n################\n",
            false, false, 0.570f, 0.0f},
        {"on an exit (a pixel trigger): beside it",
            "................\n................\n................\n................\n"
            "......0000......\n......0000......\n################\n################\n################\n",
            false, false, 0.320f, 0.0f},
        {"over ground: where it is",
            "................\n................\n................\n................\n"
            "................\n................\n################\n################\n################\n",
            true, false, 0.0f, 0.0f},
        {"nowhere free: at the level's start",
            "################\n################\n################\n################\n"
            "################\n################\n################\n################\n################\n",
            false, true, 0.0f, 0.0f},
    };
    Camera& camera = *m_player->Get<Camera>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceProjectedPlayerAtScreenPoint(Vector(0, 0, 0, 1));
        GetMessager(MainSpace())->Send(StringRange("LevelLoaded"));
        const TestSupport::PhysicsImage image = TestSupport::DrawPhysicsImage(c.image, 8);
        SendImage(image);
        SendImage(image);
        const Vector seen = camera.Project(AvatarPosition());
        if (c.atStart) {
            EXPECT_TRUE(VectorNear(AvatarPosition(), levelStart, 1e-4f));
        } else if (c.stays) {
            EXPECT_NEAR(seen.x, 0.0f, 1e-4f);
            EXPECT_NEAR(seen.y, 0.0f, 1e-4f);
        } else {
            EXPECT_NEAR(seen.x, c.x, 0.01f);
            EXPECT_NEAR(seen.y, c.y, 0.03f);
            EXPECT_FALSE(m_avatar->m_blocked);
        }
        // Its checkpoint is where it landed; it lands once.
        EXPECT_TRUE(VectorNear(m_avatar->m_checkpoint.m_localPosition, m_avatar->m_current.m_localPosition, 1e-5f));
        const Vector landed = AvatarPosition();
        SendImage(TestSupport::DrawPhysicsImage(cases[5].image, 8));
        EXPECT_TRUE(VectorNear(AvatarPosition(), landed, 0.0f));
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// The avatar waits for the player to settle before it lands (or for a few images), and during a
// level change (the way back out of a portal's screen) it stays where it was put. In 2D the 2D
// avatar lands with it and respawns there.
TEST_F(ProjectedPlayerTest, TheAvatarLandsOnceThePlayerHasSettledOutsideTransitionsAndIn2DWithTheAvatarOf2D)
{
    WritePrototype("Player2D", "    Transform = { },\n    PixelController = { },");
    WritePrototype("Space2D", "    ObjectSpace = { },\n    TimeSpace = { },");
    BeginScene();
    m_avatar->m_collisionCircles.PushBack(ProjectedPlayer::Circle{Vector(0, 0.1f, 0, 0), 0.05f});
    const TestSupport::PhysicsImage inLedge = TestSupport::DrawPhysicsImage(
        "................\n................\n................\n................\n"
        "....########....\n....########....\n................\n................\n................\n",
        8);
    Camera& camera = *m_player->Get<Camera>();
    auto begin = [&] {
        PlaceProjectedPlayerAtScreenPoint(Vector(0, 0, 0, 1));
        GetMessager(MainSpace())->Send(StringRange("LevelLoaded"));
    };

    // The player still moving: no landing until two images are drawn from the same eye.
    begin();
    SendImage(inLedge);
    At(m_player, Vector(0, 0, 0.01f, 1));
    SendImage(inLedge);
    EXPECT_NEAR(camera.Project(AvatarPosition()).y, 0.0f, 0.01f);
    SendImage(inLedge);
    EXPECT_NEAR(camera.Project(AvatarPosition()).y, 0.125f, 0.03f);
    At(m_player, Vector(0, 0, 0, 1));

    // In a level change it stays.
    GameplaySpace& flow = *MainSpace()->Get<GameplaySpace>();
    begin();
    flow.m_inTransition = true;
    for (int i = 0; i < 3; ++i)
        SendImage(inLedge);
    EXPECT_NEAR(camera.Project(AvatarPosition()).y, 0.0f, 1e-4f);
    flow.m_inTransition = false;
    SendImage(inLedge);
    EXPECT_NEAR(camera.Project(AvatarPosition()).y, 0.0f, 1e-4f);

    // In 2D the 2D avatar stands where this one lands, its last safe place and respawn point too.
    flow.m_space2D = Create("Space2D", MainSpace(), "");
    PixelController& controller = *Create("Player2D", flow.m_space2D, "Player2D")->Get<PixelController>();
    begin();
    SendImage(inLedge);
    SendImage(inLedge);
    const Vector seen = camera.Project(AvatarPosition());
    EXPECT_NEAR(seen.y, 0.125f, 0.03f);
    const Vector placed = controller.GetOwner()->Get<Transform>()->GetPosition();
    EXPECT_NEAR(placed.x, seen.x, 1e-4f);
    EXPECT_NEAR(placed.y, seen.y, 1e-4f);
    EXPECT_TRUE(VectorNear(controller.m_respawnPoint, placed, 0.0f));
    EXPECT_TRUE(VectorNear(controller.m_lastSafePosition, placed, 0.0f));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// The 2D mode hangs a deadly frame before the eye that the level's image, drawn in 3D, lacks: ground
// that lies only under that frame is no place to land, and the avatar goes to the level's start;
// ground reaching farther in takes it clear of the frame. 640 x 360 pixels, 20 a character; the
// avatar's point is the middle, over a pit.
TEST_F(ProjectedPlayerTest, GroundUnderThe2DModesFrameIsNoPlaceToLand)
{
    BeginScene();
    m_avatar->m_collisionCircles.PushBack(ProjectedPlayer::Circle{Vector(0, 0.1f, 0, 0), 0.05f});
    const Vector levelStart(3, 10, 2, 1);
    m_avatar->m_levelStart = levelStart;
    Camera& camera = *m_player->Get<Camera>();
    const Vector inner = DeathBorderInnerEdge(camera);
    EXPECT_NEAR(inner.x, 0.924f, 0.002f);
    EXPECT_NEAR(inner.y, 0.924f, 0.002f);
    const struct {
        const char* name;
        int groundCharacters;
        bool atStart;
    } cases[] = {{"ground only under the frame: the level's start", 2, true},
        {"ground reaching in: on its end, clear of the frame", 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (int row = 0; row < 18; ++row) {
            const std::string ground = std::string(static_cast<std::size_t>(c.groundCharacters), '#');
            text += (row < 12 ? std::string(32, '.') : ground + std::string(32 - ground.size(), '.')) + "\n";
        }
        const TestSupport::PhysicsImage image = TestSupport::DrawPhysicsImage(text, 20);
        PlaceProjectedPlayerAtScreenPoint(Vector(0, 0, 0, 1));
        GetMessager(MainSpace())->Send(StringRange("LevelLoaded"));
        SendImage(image);
        SendImage(image);
        if (c.atStart) {
            EXPECT_TRUE(VectorNear(AvatarPosition(), levelStart, 1e-4f));
        } else {
            const Vector seen = camera.Project(AvatarPosition());
            EXPECT_NEAR(seen.x, -0.805f, 0.01f);
            EXPECT_NEAR(seen.y, 0.0f, 0.01f) << "at its own height, over the ground";
        }
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// The 2D avatar's body is wider than the circles that say where the avatar can be projected, and
// lower: a landing beside a step's face just far enough for the circles left the 2D body in the
// face and in the ground at once, with no way up or out, and its first step crushed it. The shipped
// shapes over a 1280 x 720 image, 40 pixels a character; the avatar's point, the middle, is in the
// floor and in the step's left face. It lands on the floor beside the step and stands there in 2D,
// alive, its feet on the floor.
TEST_F(ProjectedPlayerTest, BesideAStepsFaceTheAvatarLandsWhereThe2DAvatarStands)
{
    WritePrototype("Player2D",
        "    Transform = { },\n    ActionList = { },\n    PixelController = { gravity = ( 0, -4, 0, 0 ), "
        "jumpVel = 1.6, maxStep = 0.06, radius = 0.03, feetRadius = 0.01, feetOffset = 0.015, feetHeight = -0.03, "
        "headRadius = 0.02, headHeight = 0.04, deathRadius = 0.012, },");
    WritePrototype("Space2D", "    ObjectSpace = { },\n    TimeSpace = { },");
    BeginScene();
    m_avatar->m_collisionOffset = 0.015f;
    m_avatar->m_collisionCircles.PushBack(ProjectedPlayer::Circle{Vector(0, 0.015f, 0, 0), 0.028f});
    m_avatar->m_collisionCircles.PushBack(ProjectedPlayer::Circle{Vector(0, 0.05f, 0, 0), 0.02f});
    const std::string air(32, '.');
    const std::string step = std::string(16, '.') + std::string(16, '#');
    const std::string floor(32, '#');
    std::string text;
    for (int row = 0; row < 18; ++row)
        text += (row < 4 ? air : row < 8 ? step : floor) + "\n";
    const TestSupport::PhysicsImage image = TestSupport::DrawPhysicsImage(text, 40);
    PlaceProjectedPlayerAtScreenPoint(Vector(0, 0, 0, 1));
    GetMessager(MainSpace())->Send(StringRange("LevelLoaded"));
    SendImage(image);
    SendImage(image);
    const Vector seen = m_player->Get<Camera>()->Project(AvatarPosition());
    EXPECT_LT(seen.x, 0.0f) << "beside the step";
    EXPECT_GT(seen.x, -0.1f) << "the nearest place";
    EXPECT_NEAR(seen.y, 0.1f, 0.05f) << "over the floor";
    EXPECT_FALSE(m_avatar->m_blocked);

    // Projected as the game projects it: "Player2D" at the avatar's point.
    GameplaySpace& flow = *MainSpace()->Get<GameplaySpace>();
    flow.m_space2D = Create("Space2D", MainSpace(), "");
    GameObject* avatar2D = Create("Player2D", flow.m_space2D, "Player2D");
    avatar2D->Get<Transform>()->SetPosition(Vector(seen.x, seen.y, 0, 1));
    PixelController& controller = *avatar2D->Get<PixelController>();
    controller.m_lastSafePosition = Vector(seen.x, seen.y, 0, 1) - GetProjectedPlayerCollisionOffset();
    SendImage(image);
    for (int i = 0; i < 120; ++i)
        controller.Step(1.0f / 120.0f);
    EXPECT_FALSE(controller.IsDead());
    EXPECT_TRUE(controller.IsGrounded());
    const Vector body = avatar2D->Get<Transform>()->GetPosition() - GetProjectedPlayerCollisionOffset();
    EXPECT_LT(body.x + 0.03f, 0.0f) << "clear of the step's face";
    EXPECT_NEAR(body.y, 1.0f - 2.0f * 8.0f / 18.0f + 0.03f, 0.01f) << "resting on the floor";
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(ProjectedPlayerTest, RestoringALevelsEntryPutsTheAvatarBackOnTheSurfaceSeenThroughItsSavedPlace)
{
    BeginScene();
    GameplaySpace& flow = Flow();
    GameplaySpace::PrevLevelData& top = flow.m_saveData.GetCurrentLevelData();
    top.m_transform = *m_player->Get<Transform>();
    // Half way from the eye to the wall, on the line through (2, 10, 1); the fresh top entry restores.
    top.m_avatarPos = Vector(1, 5, 0.5f, 1);
    top.m_portalName = String::FromLiteral("Portal1");
    ASSERT_TRUE(top.m_restoreEntry);
    At(m_avatarObject, Vector(-3, 10, 4, 1));
    flow.PlaceAtPortal();
    EXPECT_TRUE(VectorNear(AvatarPosition(), Vector(2, 10, 1, 1), 1e-3f));
    EXPECT_EQ(m_avatar->m_current.m_surface, m_wall->GetHandle());
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
