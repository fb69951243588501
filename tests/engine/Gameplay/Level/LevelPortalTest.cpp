// Level portals in a hub: holding Interact with the avatar on the screen glides the player into it
// and starts the level, a locked screen only says so, coming back glides out and ends in 2D, and
// each hub loaded dresses the screen, light, trails and header by the progress.
#include "../Flow/GameFlowTestSupport.h"
#include "../../FileIO/FileTestSupport.h"
#include "../../Math/MathTestSupport.h"

#include "GameObject/Name.h"
#include "GameObject/NameRegistry.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Level/LevelPortal.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Gameplay/SaveFile.h"
#include "Graphics/PointLight.h"
#include "Graphics/RenderComponent.h"
#include "Graphics/Resources/Texture.h"
#include "Input/Input.h"
#include "Meta/Variants/Variant.h"
#include "UI/Browser.h"
#include "UI/BridgeValues.h"
#include "UI/PageTexture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using namespace Orlavane;
using MathTest::MatrixNear;
using MathTest::VectorNear;

namespace {

constexpr u32 KeyE = 'E';
constexpr double Tenth = 0.1;

// Right, up and backward rows of a player looking along +Y, and of one looking along +X.
const Matrix FacingY(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0, 0, 0, 1));
const Matrix FacingX(Vector(0, -1, 0, 0), Vector(0, 0, 1, 0), Vector(-1, 0, 0, 0), Vector(0, 0, 0, 1));

// The page texture of the titles object; it never reaches a device.
class TitlesTexture : public PageTexture {
public:
    void Upload(const u8*, u32, u32, bool) override {}
    Texture* GetTexture() override { return &m_texture; }
    static std::unique_ptr<PageTexture> Make() { return std::make_unique<TitlesTexture>(); }

private:
    Texture m_texture;
};

std::string Rows(const char* rows)
{
    return std::string("rotation = ") + rows;
}

const char* FacingYRows = "( ( 1, 0, 0, 0 ), ( 0, 0, 1, 0 ), ( 0, -1, 0, 0 ), ( 0, 0, 0, 1 ) )";
const char* FacingXRows = "( ( 0, -1, 0, 0 ), ( 0, 0, 1, 0 ), ( -1, 0, 0, 0 ), ( 0, 0, 0, 1 ) )";

class LevelPortalTest : public GameFlowTest {
protected:
    LevelPortalTest() : m_dataHome("XDG_DATA_HOME", (m_dir / "data").string().c_str())
    {
        WritePrototype("MainSpace",
            "    ObjectSpace = { },\n    TimeSpace = { },\n"
            "    GameplaySpace = { levelList = [ Level1, Level2, Level3, ], },\n"
            "    AnalyticsSpace = { },\n    ActionList = { },\n"
            "    InputSpace = { downBindings = [ ( \"E\", \"Interact\" ) ], },");
        WritePrototype("Player",
            "    Transform = { },\n    Camera = { offset = ( 0, 0, 0.8, 0 ), },\n    PlayerController = { },\n"
            "    RigidBody = { },");
        WritePrototype("Screen", "    Transform = { },\n    RenderComponent = { },\n    ActionList = { },");
        WritePrototype("ExitScreen",
            "    Transform = { },\n    RenderComponent = { diffuseFile = \"Portal1_PortalExit.png\", },\n"
            "    ActionList = { },");
        WritePrototype("Lamp", "    Transform = { },\n    PointLight = { radius = 3, },\n    RenderComponent = { },");
        WritePrototype("Trail", "    Transform = { },\n    RenderComponent = { },");
        WritePrototype("Titles", "    Transform = { },\n    ActionList = { },\n    Browser = { },");
        WritePrototype("Portal",
            "    Transform = { },\n    ActionList = { },\n"
            "    LevelPortal = { level = Level1, screenName = Screen1, lightName = Light1, headerName = Header1, "
            "lightTrailName = Trail1, },");
        WritePrototype("LockedPortal",
            "    Transform = { },\n    ActionList = { },\n    LevelRequirements = { levels = [ Level9 ], },\n"
            "    LevelPortal = { level = Level1, screenName = Screen1, lightName = Light1, lightTrailName = Trail1, },");
        WritePrototype(
            "EmptyPortal", "    Transform = { },\n    ActionList = { },\n    LevelPortal = { screenName = Screen1, },");
        WritePrototype("SealedPortal",
            "    Transform = { },\n    ActionList = { },\n"
            "    LevelPortal = { level = Level1, screenName = Screen1, permaLocked = true, },");
        WritePrototype(
            "BarePortal", "    Transform = { },\n    LevelPortal = { level = Level1, screenName = Screen1, },");
        WritePrototype("BlindPortal",
            "    Transform = { },\n    ActionList = { },\n    LevelPortal = { level = Level1, screenName = Nowhere, },");
        SetPageTextureMaker(&TitlesTexture::Make);
    }
    ~LevelPortalTest() override
    {
        if (Input* input = GetInput())
            input->SetKeyUp(KeyE);
        m_engine.reset();
        SetPageTextureMaker(nullptr);
    }

    // A hub with the portal of the given prototype, its screen 8 units ahead of where it stands,
    // a light, two trails, a header and the players; the player looks along +X.
    void WriteHub(const std::string& name, const std::string& portal, const std::string& screen = "Screen")
    {
        WriteLevel(name,
            "{ protoBase = " + portal + ", name = Portal1, Transform = { position = ( 0, 2, 0, 1 ), "
                + Rows(FacingYRows)
                + ", }, },\n"
                  "{ protoBase = "
                + screen + ", name = Screen1, Transform = { position = ( 0, 10, 1.5, 1 ), scale = ( 3, 2, 1, 0 ), "
                + Rows(FacingYRows)
                + ", }, },\n"
                  "{ protoBase = Lamp, name = Light1, },\n{ protoBase = Lamp, name = OtherLight, },\n"
                  "{ protoBase = Trail, name = Trail1, },\n{ protoBase = Trail, name = Trail1, },\n"
                  "{ protoBase = Trail, name = Header1, },\n"
                  "{ protoBase = Player, name = Player, Transform = { position = ( 0, 2, 0, 1 ), "
                + Rows(FacingXRows) + ", }, },\n{ protoBase = ProjectedPlayer, name = ProjectedPlayer, },");
    }
    void Begin(const std::string& hub)
    {
        StartFlow();
        m_heard.Record(m_hud, "ShowTicket");
        m_heard.Record(m_hud, "UpdateTicketCount");
        Flow().StartLevel(String::FromRange(StringRange(hub.c_str())), false);
        Step(Tenth);
    }
    // The avatar stands on the screen's centre.
    void StandOnScreen()
    {
        ProjectedPlayer& avatar = *Find("ProjectedPlayer")->Get<ProjectedPlayer>();
        avatar.m_current.m_surface = Find("Screen1")->GetHandle();
        avatar.m_current.m_localPosition = Vector(0, 0, 0, 1);
        avatar.m_current.m_normal = Vector(0, -1, 0, 0);
        Find("ProjectedPlayer")->Get<Transform>()->SetPosition(Vector(0, 10, 1.5f, 1));
    }
    Transform& Body() { return *Find("Player")->Get<Transform>(); }
    float Radius(const char* light) { return Find(light)->Get<PointLight>()->m_radius; }
    RenderComponent& Render(const char* name) { return *Find(name)->Get<RenderComponent>(); }
    std::filesystem::path SaveFilePath() const { return m_dir / "data/Sennacor/Lanternfold/Save.trr"; }

    FileTestSupport::ScopedEnvironment m_dataHome;
};

}

TEST_F(LevelPortalTest, InteractOnTheScreenGlidesIntoItFromThe2DModeSavesAndStartsTheLevel)
{
    WriteHub("Hub", "Portal");
    Begin("Hub");
    EXPECT_EQ(Flow().m_portalLevels.Size(), 1u);
    StandOnScreen();
    // Into 2D looking at the avatar, then turned away along +X as the glide's start.
    Body().SetRotation(FacingY);
    ASSERT_TRUE(Flow().SwitchTo2D());
    Body().SetRotation(FacingX);
    m_heard.Take();

    // The frame of entry starts the glide and runs its first tenth of a second.
    GetInput()->SetKeyDown(KeyE);
    Step(Tenth);
    EXPECT_EQ(Flow().m_space2D, nullptr);
    EXPECT_EQ(TakeHeard("AudioEvent To3D").size(), 1u);
    EXPECT_EQ(TakeHeard("AudioEvent PlayLevel1Music").size(), 1u);
    EXPECT_TRUE(Flow().m_inTransition);
    EXPECT_EQ(TakeHeard("ShowTicket"), std::vector<std::string>{"ShowTicket false"});
    GameplaySpace::SaveData saved;
    ASSERT_TRUE(SaveFile::Load(saved));
    EXPECT_EQ(saved.GetCurrentLevelData().m_portalName, StringRange("Portal1"));
    EXPECT_TRUE(saved.m_completedTutorial);
    // Where the player stood before the glide is the hub's entry.
    EXPECT_TRUE(VectorNear(saved.GetCurrentLevelData().m_transform.GetPosition(), Vector(0, 2, 0, 1)));

    // Halfway: half the way, half the turn, half the light; holding the key starts nothing more.
    Steps(9, Tenth);
    EXPECT_TRUE(VectorNear(Body().GetPosition(), Vector(0, 5.13397f, 0.35f, 1), 1e-4f));
    Vector forward = -Body().GetRotation()[2];
    EXPECT_NEAR(std::atan2(forward.y, forward.x), 0.7853982f, 1e-4f);
    EXPECT_NEAR(Radius("Light1"), 1.5f, 1e-4f);
    EXPECT_NEAR(Radius("OtherLight"), 1.5f, 1e-4f);
    EXPECT_TRUE(TakeHeard("ShowTicket").empty());
    GetInput()->SetKeyUp(KeyE);

    // The eye ends 2 / (2 tan 30 degrees) before the screen, looking at it, every light out.
    for (int frame = 0; frame < 12 && Flow().m_inTransition; ++frame)
        Step(Tenth);
    EXPECT_FALSE(Flow().m_inTransition);
    EXPECT_FALSE(Find("Portal1")->Get<LevelPortal>()->IsMoving());
    EXPECT_TRUE(VectorNear(Body().GetPosition(), Vector(0, 8.26795f, 0.7f, 1), 1e-4f));
    EXPECT_EQ(Body().GetRotation(), FacingY);
    EXPECT_EQ(Radius("Light1"), 0.0f);
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Level1"));
    const GameplaySpace::PrevLevelData& top = Flow().m_saveData.GetCurrentLevelData();
    EXPECT_EQ(top.m_levelName, StringRange("Level1"));
    EXPECT_EQ(top.m_portalName, StringRange("Portal1"));
    // The level's entry carries the avatar's size, which the level gives it back.
    EXPECT_EQ(top.m_scale, Find("ProjectedPlayer")->Get<Transform>()->GetScale());
    Step(Tenth);
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level1"));
    EXPECT_NE(Find("crate1"), nullptr);
    EXPECT_EQ(m_errors.Count("Portal"), 0u) << Reports();
}

TEST_F(LevelPortalTest, ALockedScreenSaysSoEachHeldFrameAndNeitherGlidesNorSaves)
{
    for (const char* portal : {"LockedPortal", "EmptyPortal", "SealedPortal"}) {
        SCOPED_TRACE(portal);
        WriteHub(std::string("Hub") + portal, portal);
        Begin(std::string("Hub") + portal);
        StandOnScreen();
        m_heard.Take();
        GetInput()->SetKeyDown(KeyE);
        Steps(3, Tenth);
        GetInput()->SetKeyUp(KeyE);
        EXPECT_EQ(
            TakeHeard("DisplayMessage"), std::vector<std::string>(3, "DisplayMessage This screen is locked. 3.5"));
        EXPECT_FALSE(Flow().m_inTransition);
        EXPECT_TRUE(VectorNear(Body().GetPosition(), Vector(0, 2, 0, 1)));
        EXPECT_TRUE(Find("Portal1")->Get<ActionList>()->GetActions().Empty());
        EXPECT_FALSE(std::filesystem::exists(SaveFilePath()));
        m_engine.reset();
        m_heard.Take();
    }
}

TEST_F(LevelPortalTest, OffTheScreenOrWithoutTheKeyNothingHappens)
{
    WriteHub("Hub", "Portal");
    Begin("Hub");
    StandOnScreen();
    Steps(2, Tenth);
    EXPECT_FALSE(Flow().m_inTransition);
    // On another surface the key does nothing either.
    Find("ProjectedPlayer")->Get<ProjectedPlayer>()->m_current.m_surface = Find("Light1")->GetHandle();
    GetInput()->SetKeyDown(KeyE);
    Steps(2, Tenth);
    EXPECT_FALSE(Flow().m_inTransition);
    EXPECT_TRUE(VectorNear(Body().GetPosition(), Vector(0, 2, 0, 1)));
}

TEST_F(LevelPortalTest, ComingBackGlidesOutOfTheScreenToThePortalAndEndsIn2D)
{
    WriteHub("Hub", "Portal");
    StartFlow();
    m_heard.Record(m_hud, "UpdateTicketCount");
    GameplaySpace::PrevLevelData& top = Flow().m_saveData.GetCurrentLevelData();
    top.m_portalName = String::FromLiteral("Portal1");
    top.m_restoreEntry = false;
    top.m_newlyCompleted = true;
    // Begun outside a frame: the glide has not run a pass yet.
    Flow().BeginLevel(String::FromLiteral("Hub"));
    EXPECT_TRUE(Flow().m_inTransition);
    EXPECT_TRUE(VectorNear(Body().GetPosition(), Vector(0, 8.26795f, 0.7f, 1), 1e-4f));
    EXPECT_TRUE(MatrixNear(Body().GetRotation(), FacingY));
    EXPECT_EQ(Radius("Light1"), 0.0f);
    EXPECT_EQ(Render("Screen1").GetColor(), Vector(1, 1, 1, 1));
    StandOnScreen();

    Steps(10, Tenth);
    EXPECT_NEAR(Radius("Light1"), 1.5f, 1e-4f);
    EXPECT_TRUE(TakeHeard("UpdateTicketCount").empty());
    for (int frame = 0; frame < 12 && Flow().m_inTransition; ++frame)
        Step(Tenth);
    EXPECT_FALSE(Flow().m_inTransition);
    EXPECT_EQ(Radius("Light1"), 3.0f);
    EXPECT_EQ(Body().GetPosition(), Vector(0, 2, 0, 1));
    EXPECT_EQ(Body().GetRotation(), FacingY);
    EXPECT_NE(Flow().m_space2D, nullptr);
    // The ticket won in the level is counted now, once, and the way out is saved.
    EXPECT_FALSE(Flow().m_saveData.GetCurrentLevelData().m_newlyCompleted);
    EXPECT_EQ(TakeHeard("UpdateTicketCount").size(), 1u);
    GameplaySpace::SaveData saved;
    ASSERT_TRUE(SaveFile::Load(saved));
    EXPECT_TRUE(VectorNear(saved.GetCurrentLevelData().m_transform.GetPosition(), Vector(0, 2, 0, 1)));

    // The screen the player left has faded out by 3.5 s.
    float alpha = Render("Screen1").GetColor().w;
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f);
    Steps(15, Tenth);
    EXPECT_TRUE(VectorNear(Render("Screen1").GetColor(), Vector(1, 1, 1, 0)));
}

TEST_F(LevelPortalTest, AGlideMissingAPartIsReportedAndEndsAtOnce)
{
    // Without an action list the glide in cannot run: the level is not started.
    WriteHub("HubBare", "BarePortal");
    Begin("HubBare");
    StandOnScreen();
    GetInput()->SetKeyDown(KeyE);
    Step(Tenth);
    GetInput()->SetKeyUp(KeyE);
    EXPECT_TRUE(m_errors.Contains("Portal Portal1 cannot glide without an ActionList")) << Reports();
    EXPECT_FALSE(Flow().m_inTransition);
    EXPECT_FALSE(Find("Portal1")->Get<LevelPortal>()->IsMoving());
    Steps(2, Tenth);
    EXPECT_EQ(Flow().m_currentLevel, StringRange("HubBare"));
    m_engine.reset();

    // Coming back through a portal without its screen ends at the portal at once, in 2D.
    WriteHub("HubBlind", "BlindPortal");
    StartFlow();
    Flow().m_saveData.GetCurrentLevelData().m_portalName = String::FromLiteral("Portal1");
    Flow().m_saveData.GetCurrentLevelData().m_restoreEntry = false;
    m_errors.Clear();
    Flow().StartLevel(String::FromLiteral("HubBlind"), false);
    Step(Tenth);
    EXPECT_TRUE(m_errors.Contains("Portal Portal1 cannot glide without its screen")) << Reports();
    EXPECT_TRUE(VectorNear(Body().GetPosition(), Vector(0, 2, 0, 1)));
    EXPECT_TRUE(MatrixNear(Body().GetRotation(), FacingY));
    EXPECT_FALSE(Flow().m_inTransition);
    EXPECT_NEAR(Radius("Light1"), 3.0f, 1e-5f);
}

TEST_F(LevelPortalTest, EachHubLoadedDressesTheScreenLightAndTrailsByTheProgress)
{
    struct Case {
        const char* portal;
        bool completed;
        const char* screen;
        const char* trailFile;
        float trailPower;
        bool lightOn;
        const char* screenFile;
        bool unlocked;
    };
    const Case cases[] = {
        {"Portal", true, "Screen", "Green.png", 0.4f, true, "Level1_Portal.png", true},
        {"Portal", false, "Screen", "White.png", 0.1f, true, "Level1_Portal.png", true},
        {"LockedPortal", false, "Screen", "White.png", 0.1f, false, "Black.png", false},
        {"LockedPortal", true, "Screen", "White.png", 0.1f, false, "Black.png", false},
        {"Portal", false, "ExitScreen", "White.png", 0.1f, true, "Portal1_PortalExit.png", true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        std::string hub = "Hub" + std::to_string(index++);
        WriteHub(hub, c.portal, c.screen);
        StartFlow();
        if (c.completed)
            Flow().m_completedLevelSet.Insert(String::FromLiteral("Level1"), true);
        Flow().StartLevel(String::FromRange(StringRange(hub.c_str())), false);
        Step(Tenth);
        const NameRegistry::Entry* trails = Name::FindEntry(StringRange("Trail1"));
        ASSERT_NE(trails, nullptr);
        ASSERT_EQ(trails->value.Size(), 2u);
        for (GameObject* trail : trails->value) {
            EXPECT_EQ(trail->Get<RenderComponent>()->GetEmissiveFile(), StringRange(c.trailFile));
            EXPECT_FLOAT_EQ(trail->Get<RenderComponent>()->m_emissivePower, c.trailPower);
        }
        EXPECT_EQ(Find("Light1")->Get<PointLight>()->m_enabled, c.lightOn);
        EXPECT_EQ(Render("Light1").m_emissivePower, c.lightOn ? 1.0f : 0.0f);
        EXPECT_EQ(Render("Screen1").GetDiffuseFile(), StringRange(c.screenFile));
        EXPECT_EQ(Flow().m_unlockedLevels.Size(), c.unlocked ? 1u : 0u);
        EXPECT_EQ(Flow().m_portalLevels.Size(), 1u);
        m_engine.reset();
    }
}

TEST_F(LevelPortalTest, ALevelJustCompletedLightsItsTrailAfterAWait)
{
    WriteHub("Hub", "Portal");
    StartFlow();
    Flow().m_completedLevelSet.Insert(String::FromLiteral("Level1"), true);
    GameplaySpace::PrevLevelData& top = Flow().m_saveData.GetCurrentLevelData();
    top.m_levelName = String::FromLiteral("Level1");
    top.m_newlyCompleted = true;
    Flow().BeginLevel(String::FromLiteral("Hub"));
    ActionList& list = *Find("Portal1")->Get<ActionList>();
    std::vector<float> powers;
    for (int pass = 1; pass <= 12; ++pass) {
        list.Update(0.25f);
        powers.push_back(Find("Trail1")->Get<RenderComponent>()->m_emissivePower);
    }
    EXPECT_EQ(Find("Trail1")->Get<RenderComponent>()->GetEmissiveFile(), StringRange("Green.png"));
    for (int pass = 1; pass <= 10; ++pass)
        EXPECT_FLOAT_EQ(powers[pass - 1], 0.1f) << pass;
    EXPECT_FLOAT_EQ(powers[10], 0.2f);
    EXPECT_FLOAT_EQ(powers[11], 0.4f);
}

TEST_F(LevelPortalTest, TheTitlesPageCutsThisLevelsTitleOntoTheHeader)
{
    // The titles object comes first so that the portals find it when the hub is loaded.
    WriteLevel("Hub",
        "{ protoBase = Titles, name = ArcadeCabinetTitles, },\n{ protoBase = Portal, name = Portal1, },\n"
        "{ protoBase = Trail, name = Header1, },\n"
        "{ protoBase = Portal, name = Portal2, LevelPortal = { level = Level2, headerName = Header2, }, },\n"
        "{ protoBase = Trail, name = Header2, },");
    StartFlow();
    Flow().StartLevel(String::FromLiteral("Hub"), false);
    Step(Tenth);
    GameObject* titles = Find("ArcadeCabinetTitles");
    ASSERT_NE(titles, nullptr);
    Texture* page = titles->Get<Browser>()->GetPageTexture();
    ASSERT_NE(page, nullptr);

    Array<Variant> rect;
    for (double value : {0.1, 0.2, 0.3, 0.4})
        rect.PushBack(Variant::Of(value));
    String level = String::FromLiteral("Level1");
    GetMessager(titles)->Send(StringRange("LevelTitleRect"), level, rect);
    EXPECT_TRUE(VectorNear(Render("Header1").GetTexOffset(), Vector(0.1f, 0.3f, 0.2f, 0.4f)));
    EXPECT_EQ(Render("Header1").GetDiffuseTexture(), page);
    EXPECT_EQ(Render("Header1").GetEmissiveTexture(), page);
    // The other portal's header keeps its own.
    EXPECT_TRUE(VectorNear(Render("Header2").GetTexOffset(), Vector(0, 0, 1, 1)));

    // Too few entries, or one that is no number: reported, the title stays.
    struct Case {
        std::vector<Variant> values;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {{Variant::Of(0.5), Variant::Of(0.5)},
            {"Extraction index 3 out of bounds.", "Extraction index 2 out of bounds."}},
        {{}, {"Extraction index 0 out of bounds."}},
        {{Variant::Of(0.5), Variant::Of(String::FromLiteral("wide")), Variant::Of(0.5), Variant::Of(0.5)},
            {"LevelTitleRect entry 1 is not a number."}},
        {{Variant::Of(0.5), Variant::Of(0.5), Variant::Of(0.5), Variant::Of(std::numeric_limits<double>::infinity())},
            {"LevelTitleRect entry 3 is not a number."}},
    };
    for (const Case& c : cases) {
        Array<Variant> values;
        for (const Variant& value : c.values)
            values.PushBack(value);
        m_errors.Clear();
        GetMessager(titles)->Send(StringRange("LevelTitleRect"), level, values);
        for (const std::string& report : c.reports)
            EXPECT_TRUE(m_errors.Contains(report)) << report << Reports();
        EXPECT_TRUE(VectorNear(Render("Header1").GetTexOffset(), Vector(0.1f, 0.3f, 0.2f, 0.4f)));
    }
}
