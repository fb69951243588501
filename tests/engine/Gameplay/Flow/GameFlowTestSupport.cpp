#include "GameFlowTestSupport.h"

#include "GameObject/GameObjectManager.h"
#include "GameObject/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsSpace.h"

using namespace Orlavane;

namespace {

// Looking along +Y, +Z up.
const Matrix LookingNorth(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0, 0, 0, 1));

}

GameFlowTest::GameFlowTest() : m_dataHome("XDG_DATA_HOME", (m_dir / "data").string().c_str())
{
    WritePrototype("MainSpace",
        "    ObjectSpace = { },\n    TimeSpace = { },\n"
        "    GameplaySpace = { levelList = [ Level1, Level2, Level3, ], },\n"
        "    AnalyticsSpace = { },\n    ActionList = { },\n    InputSpace = { },");
    WritePrototype("UISpace",
        "    ObjectSpace = { },\n    TimeSpace = { },\n    GraphicsSpace = { },\n    ActionList = { },\n"
        "    InputSpace = { },");
    WritePrototype("HUDBrowser", "    Transform = { },");
    WritePrototype("MainMenu", "    Transform = { },");
    WritePrototype("GameViewport", "    Transform = { },");
    WritePrototype("Crate", "    Transform = { },");
    WritePrototype(
        "Player", "    Transform = { },\n    Camera = { },\n    PlayerController = { },\n    RigidBody = { },");
    WritePrototype("ProjectedPlayer", "    Transform = { },\n    ProjectedPlayer = { collisionOffset = 0.1, },");
    WritePrototype("Space2D", "    ObjectSpace = { },\n    TimeSpace = { },");
    WritePrototype("Player2D", "    Transform = { },\n    PixelController = { },\n    ActionList = { },");
    WritePrototype("DeathBorder", "    Transform = { },\n    ActionList = { },");
    // A level begins with the player's volume setting, read over these defaults.
    Write("DefaultSettings.trr", "resource = {\n  Settings = { },\n}\n");
    WriteLevel("Level1", "{ protoBase = Crate, name = crate1, },");
    WriteLevel("Level2", "{ protoBase = Crate, name = crate2, },", "layer = 1,");
    WriteLevel("Level3", "{ protoBase = Crate, name = crate3, },", "layer = 5,");
}

void GameFlowTest::WriteLevel(const std::string& name, const std::string& objects, const std::string& properties)
{
    Write(name + ".trr",
        "resource = {\n  Level = {\n    objects = [ " + objects + " ],\n    properties = { " + properties
            + " },\n  },\n}\n");
}

void GameFlowTest::StartFlow()
{
    StartGameplay();
    Create("MainMenu", Create("UISpace", nullptr, "UISpace"), "MainMenu");
    m_hud = Create("HUDBrowser", MainSpace(), "HUDBrowser");
    for (const char* name : {"UpdateIndicator", "SetIndicatorVisible", "DisplayMessage", "DisplayHub0Credits"})
        m_heard.Record(m_hud, name);
    for (const char* name : {"AudioEvent", "AudioParam", "LockMouse", "UnlockMouse"})
        m_heard.Record(m_engine.get(), name);
    for (const char* name : {"LevelLoaded", "To2D", "To3D", "ProjectionFail", "SetObjectColor"})
        m_heard.Record(MainSpace(), name);
}

void GameFlowTest::Step(double seconds)
{
    Frame(seconds);
    m_engine->GetObjectManager()->Update();
}

void GameFlowTest::Steps(int count, double seconds)
{
    for (int i = 0; i < count; ++i)
        Step(seconds);
}

std::vector<std::string> GameFlowTest::TakeHeard(const std::string& prefix)
{
    std::vector<std::string> taken;
    std::vector<std::string> kept;
    for (std::string& line : m_heard.lines)
        (line.rfind(prefix, 0) == 0 ? taken : kept).push_back(line);
    m_heard.lines = kept;
    return taken;
}

GameObject* GameFlowTest::PlacePlayers(const Vector& ndc)
{
    GameObject* player = Create("Player", MainSpace(), "Player");
    player->Get<Transform>()->Set(Vector(0, 0, 0, 1), LookingNorth, Vector(1, 1, 1, 0));
    Create("ProjectedPlayer", MainSpace(), "ProjectedPlayer");
    MoveAvatarTo(ndc);
    return player;
}

void GameFlowTest::MoveAvatarTo(const Vector& ndc)
{
    Camera* camera = Find("Player")->Get<Camera>();
    Vector screen((ndc.x + 1.0f) / 2.0f, (1.0f - ndc.y) / 2.0f, ndc.z, 0.0f);
    Find("ProjectedPlayer")->Get<Transform>()->SetPosition(camera->Unproject(screen));
}

float GameFlowTest::UIDim()
{
    return Find("UISpace")->Get<GraphicsSpace>()->m_dimLevel;
}
