// The shipped levels' scenes, physics images and pages, and their runs to their exits.
#include "ShippedLevels.h"

#include "Gameplay/Gameplay.h"
#include "Gameplay/Level/Trigger3D.h"
#include "Physics/ColliderSphere.h"

using namespace Orlavane;

namespace {

bool Near(const std::vector<int>& pixel, const std::vector<int>& colour, int tolerance)
{
    if (pixel.size() < 3)
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(pixel[i] - colour[i]) > tolerance)
            return false;
    return true;
}

}

TEST_F(ShippedLevelsWithPages, EachLevelInstantiatesWithoutAReport)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    // The start reads every prototype the levels are made of: a fault in one is reported there,
    // with its place in the file.
    EXPECT_FALSE(m_errors.Contains(", line ")) << m_errors.Errors().front();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "Resources/Default/Levels"))
        names.push_back(entry.path().stem().string());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        m_errors.Clear();
        ASSERT_TRUE(Instantiate(name.c_str()));
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_TRUE(m_errors.Errors().empty()) << m_errors.Errors().front();
        // The next level replaces this one.
        GameObject* space = Name::FindObject(StringRange("MainSpace"));
        std::vector<GameObject*> objects;
        for (GameObject* object : space->Get<ObjectSpace>()->GetObjects())
            objects.push_back(object);
        for (GameObject* object : objects)
            m_loop->GetEngine()->GetObjectManager()->Destroy(object->GetHandle());
        Frame();
    }
    // The endless hub's fake pause menu holds back the window's next close, for the whole process.
    Window::SetCloseSuppressed(false);
}

TEST_F(ShippedLevels, TheirPhysicsImagesMarkSpikesAndTurningPlatforms)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    ASSERT_TRUE(Instantiate("Level3"));
    for (int i = 0; i < 3; ++i)
        Frame();
    // A spike (the middle of the third tooth) is deadly (2); the fan's hub is a platform (1) that turns (4); between them, wall.
    EXPECT_EQ(BitsAt(Vector(-6.5f, 11.4f, 0.2f, 1.0f)), 2);
    EXPECT_EQ(BitsAt(Vector(3.0f, 11.3f, 10.0f, 1.0f)), 5);
    EXPECT_EQ(BitsAt(Vector(-3.0f, 12.0f, 6.0f, 1.0f)), 0);
}

TEST_F(ShippedLevels, LevelOneShowsItsWallLedgesAndFloorAndTheirPhysicsBits)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    ASSERT_TRUE(Instantiate("Level1"));
    // A few frames: the camera takes the view's size, the physics image is read back.
    for (int i = 0; i < 3; ++i)
        Frame();
    // On the wall's face between the ledges, on a ledge's front, and on the floor before the wall.
    const Vector wall(-4.0f, 12.0f, 6.0f, 1.0f);
    const Vector ledge(-9.0f, 11.5f, 1.5f, 1.0f);
    const Vector exit(13.5f, 11.8f, 5.5f, 1.0f);
    const Vector floor(0.0f, 4.0f, 0.0f, 1.0f);
    // The brick and mortar of the wall are reds; the ledges white, the exit green, the floor black.
    const std::vector<int> onWall = ColourAt(wall);
    ASSERT_EQ(onWall.size(), 3u);
    EXPECT_GT(onWall[0], 60) << Text(onWall);
    EXPECT_GT(onWall[0], onWall[1] * 2) << Text(onWall);
    // The meshes' shading leaves a lit face somewhat under its texture's colour.
    EXPECT_TRUE(Near(ColourAt(ledge), {210, 210, 210}, 45)) << Text(ColourAt(ledge));
    EXPECT_TRUE(Near(ColourAt(exit), {48, 192, 64}, 40)) << Text(ColourAt(exit));
    EXPECT_TRUE(Near(ColourAt(floor), {0, 0, 0}, 20)) << Text(ColourAt(floor));
    // The physics image: 1 on a ledge, 0 on the wall.
    EXPECT_EQ(BitsAt(ledge), 1);
    EXPECT_EQ(BitsAt(wall), 0);
}

TEST_F(ShippedLevels, TheHubShowsItsScreensOverTheWalkwayLitByItsLamps)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    ASSERT_TRUE(Instantiate("Hub0"));
    for (int i = 0; i < 3; ++i)
        Frame();
    // The wall under a lamp, and the wall between two lamps' reach: the lamp adds its warm light.
    const Vector lit(1.5f, 12.0f, 8.0f, 1.0f);
    const Vector unlit(-12.0f, 12.0f, 10.5f, 1.0f);
    const Vector screen(-8.0f, 11.8f, 3.6f, 1.0f);
    const Vector walkway(-4.0f, 11.5f, 1.0f, 1.0f);
    const std::vector<int> near = ColourAt(lit);
    const std::vector<int> far = ColourAt(unlit);
    ASSERT_EQ(near.size(), 3u);
    ASSERT_EQ(far.size(), 3u);
    EXPECT_GT(near[0] + near[1] + near[2], far[0] + far[1] + far[2] + 60) << Text(near) << "/ " << Text(far);
    // The walkway carries the avatar; the screens are backdrop it stands before, as the wall is.
    EXPECT_TRUE(Near(ColourAt(walkway), {210, 210, 210}, 45)) << Text(ColourAt(walkway));
    EXPECT_EQ(BitsAt(walkway), 1);
    EXPECT_EQ(BitsAt(screen), 0);
    EXPECT_EQ(BitsAt(unlit), 0);
}

// The first-person player comes to rest on the floor it sees, its eye (its position) as high above
// the floor's drawn top (the floor's cube mesh is a unit cube) as the radius of its sphere.
TEST_F(ShippedLevels, ThePlayerRestsItsEyeItsHeightAboveTheFloorItSees)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    for (const char* level : {"Hub0"}) {
        SCOPED_TRACE(level);
        Begin(level);
        for (int i = 0; i < 120; ++i)
            Frame();
        GameObject* player = Name::FindObject(StringRange("Player"));
        GameObject* floor = Name::FindObject(StringRange("Floor"));
        ASSERT_TRUE(player && floor && player->Has<ColliderSphere>()) << Report();
        const Transform* at = floor->Get<Transform>();
        const float drawnTop = at->GetPosition().z + 0.5f * at->GetScale().z;
        EXPECT_NEAR(
            player->Get<Transform>()->GetPosition().z - drawnTop, player->Get<ColliderSphere>()->m_radius, 0.05f);
    }
}

// On Level1's picture the avatar standing on the low ledge jumps as high at every frame rate: a
// frame shorter than the controller's fixed step once began the jump with a step too short to take
// its feet off the ground, and the landing ended it there.
TEST_F(ShippedLevels, OnLevelOneAJumpRisesAsHighAtEveryFrameRate)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    ASSERT_TRUE(Instantiate("Level1"));
    for (int i = 0; i < 3; ++i)
        Frame();
    const u32 jump = static_cast<u32>(KeyNameToCode(StringRange(" ")));
    for (const int rate : {60, 100, 150, 240, 500}) {
        SCOPED_TRACE(std::to_string(rate) + " frames a second");
        ASSERT_TRUE(ProjectAt(Vector(-12.0f, 12.0f, 2.6f, 1.0f))) << Report();
        for (int i = 0; i < 6; ++i)
            Frame();
        GameObject* avatar = Name::FindObject(StringRange("Player2D"));
        ASSERT_NE(avatar, nullptr);
        ASSERT_TRUE(avatar->Get<PixelController>()->IsGrounded());
        const float ground = avatar->Get<Transform>()->GetPosition().y;
        GetMessager(Flow()->m_space2D)->Send(StringRange("Jump"));
        Hold(jump, true);
        float top = ground;
        // Half a second, the jump held throughout: it peaks after 0.4 s.
        for (int frame = 0; frame < rate / 2; ++frame) {
            FrameOf(rate);
            top = std::max(top, avatar->Get<Transform>()->GetPosition().y);
        }
        Hold(jump, false);
        // A full jump rises 0.32; its first step's lift and the pixels make a little of it.
        EXPECT_NEAR(top - ground, 0.32f, 0.02f);
        Flow()->SwitchTo3D();
        for (int i = 0; i < 30; ++i)
            Frame();
    }
}

// The levels on their own pictures, with the shipped tuning, begun by the game flow as the program
// begins them: the avatar projected from the player's start onto the wall above the first platform
// runs right and jumps as a player would until the level plays the goal at its exit. Level1's
// ledges, Level2's steps, wall and gaps under its ceiling, Level3's spikes and fan (a death on the
// way respawns it and the run goes on from the checkpoint).
TEST_F(ShippedLevelsWithPages, OnLevelsOneToThreeTheAvatarRunsAndJumpsToTheExit)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    struct Run {
        const char* level;
        Vector start;
    };
    const Run runs[] = {
        {"Level1", Vector(-12.0f, 12.0f, 2.6f, 1.0f)},
        {"Level2", Vector(-14.0f, 12.0f, 1.6f, 1.0f)},
        {"Level3", Vector(-12.5f, 12.0f, 2.6f, 1.0f)},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.level);
        Begin(run.level);
        HearSounds();
        // Projected again by the run when the first frames' picture does not take it yet.
        ProjectAt(run.start);
        EXPECT_TRUE(RunRight([&] { return Heard("Play_goal"); }, 1500)) << AvatarPlace();
        // A level's exit leads back to the hub.
        EXPECT_TRUE(RunUntil([&] { return Flow()->m_currentLevel == StringRange("Hub0"); }, 600));
        EXPECT_TRUE(m_errors.Errors().empty()) << Report();
    }
}

// Level4: the switch touched in 2D opens the gate; from the player's start the gap behind it stays
// open (the avatar falls to its death), from the green mark the beam before the wall closes it and
// the avatar reaches the exit, which completes the level and returns to the hub.
TEST_F(ShippedLevelsWithPages, OnLevelFourTheSwitchOpensTheGateAndTheGapClosesFromTheMarkOnly)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    Begin("Level4");
    HearSounds();
    GameObject* gate = Name::FindObject(StringRange("Level4Gate"));
    ASSERT_NE(gate, nullptr);
    const float closed = gate->Get<Transform>()->GetPosition().z;
    ASSERT_TRUE(ProjectAt(Vector(-13.0f, 12.0f, 2.6f, 1.0f))) << Report();
    RenderComponent* lever = Name::FindObject(StringRange("Switch"))->Get<RenderComponent>();
    ASSERT_TRUE(RunRight([&] { return lever->GetDiffuseFile() == StringRange("RedWall_Diffuse.png"); }, 600))
        << AvatarPlace();
    EXPECT_EQ(Flow()->m_space2D, nullptr) << Report();
    RunUntil([&] { return gate->Get<Transform>()->GetPosition().z > closed + 6.9f; }, 600);
    EXPECT_NEAR(gate->Get<Transform>()->GetPosition().z, closed + 7.0f, 0.1f);

    // From the start the beam covers only part of the gap.
    ASSERT_TRUE(ProjectAt(Vector(0.0f, 12.0f, 2.6f, 1.0f))) << Report();
    EXPECT_TRUE(RunRight([&] { return Heard("Death") || Heard("Play_goal"); }, 900)) << AvatarPlace();
    EXPECT_TRUE(Heard("Death"));
    EXPECT_FALSE(Heard("Play_goal"));

    // From the mark it closes the gap.
    RunUntil([&] { return !Flow()->m_space2D; }, 300);
    Name::FindObject(StringRange("Player"))->Get<Transform>()->SetPosition(Vector(8.0f, -2.0f, 1.5f, 1.0f));
    for (int i = 0; i < 3; ++i)
        Frame();
    HearSounds();
    ASSERT_TRUE(ProjectAt(Vector(0.0f, 12.0f, 2.6f, 1.0f))) << Report();
    EXPECT_TRUE(RunRight([&] { return Heard("Play_goal"); }, 900)) << AvatarPlace();
    EXPECT_TRUE(RunUntil([&] { return Flow()->m_currentLevel == StringRange("Hub0"); }, 600));
    EXPECT_TRUE(Flow()->IsLevelCompleted(StringRange("Level4")));
    EXPECT_TRUE(m_errors.Errors().empty()) << Report();
}

// Level4's gate is the level's own puzzle: it stands shut on every visit, before the level is
// completed and after, begun again, restarted, and begun from a save that holds the gate among its
// opened doors (as saves once kept it), and each time the switch's touch opens it.
TEST_F(ShippedLevelsWithPages, LevelFoursGateIsShutOnEveryVisitAndTheSwitchOpensIt)
{
    FileTestSupport::ScopedEnvironment dataHome("XDG_DATA_HOME", (m_dir / "data").string().c_str());
    if (!Start())
        GTEST_SKIP() << "no window";
    Gameplay* gameplay = Engine::Instance()->GetSystemManager()->GetSystem<Gameplay>();
    // Where the level's data puts the gate.
    constexpr float Closed = 4.0f;
    const auto gateHeight = [] {
        GameObject* gate = Name::FindObject(StringRange("Level4Gate"));
        return gate ? gate->Get<Transform>()->GetPosition().z : -100.0f;
    };
    const auto complete = [] {
        Flow()->m_completedLevelSet.Insert(String::FromLiteral("Level4"), true);
        Flow()->m_saveData.m_completedLevels.PushBack(String::FromLiteral("Level4"));
    };
    const auto begin = [this] { Begin("Level4"); };
    const auto restart = [this] {
        GetMessager(Flow()->GetOwner())->Send(StringRange("RestartLevel"));
        for (int i = 0; i < 12; ++i)
            Frame();
    };
    const auto fromOldSave = [this] {
        TestSupport::WriteWholeFile(m_dir / "data/Sennacor/Lanternfold/Save.trr",
            "resource = {\n  completedLevels = [ \"Level1\", \"Level2\", \"Level3\", \"Level4\", ],\n"
            "  completedTutorial = true,\n  prevLevelData = [ { levelName = \"Hub0\", }, ],\n"
            "  openedDoors = [ \"Level4Gate\", ],\n}\n");
        Flow()->m_openedDoorSet = HashMap<String, bool>();
        Flow()->m_completedLevelSet = HashMap<String, bool>();
        Flow()->m_saveData.Reset();
        ASSERT_TRUE(Flow()->LoadGame(Flow()->m_saveData));
        ASSERT_TRUE(Flow()->m_openedDoorSet.Find(StringRange("Level4Gate")));
        Begin("Level4");
    };
    const struct {
        const char* visit;
        std::function<void()> enter;
    } visits[] = {
        {"the first", begin},
        {"once completed",
            [&] {
                complete();
                begin();
            }},
        {"again", begin},
        {"restarted", restart},
        {"from a save holding the gate as opened", fromOldSave},
    };
    for (const auto& visit : visits) {
        SCOPED_TRACE(visit.visit);
        visit.enter();
        ASSERT_EQ(Flow()->m_currentLevel, StringRange("Level4"));
        for (int i = 0; i < 60; ++i)
            Frame();
        EXPECT_EQ(gateHeight(), Closed) << "the gate is not shut";
        GameObject* lever = Name::FindObject(StringRange("Switch"));
        ASSERT_NE(lever, nullptr);
        gameplay->CallTrigger(lever->Get<Trigger3D>()->m_trigger.Range(), lever);
        EXPECT_TRUE(RunUntil([&] { return gateHeight() > Closed + 6.9f; }, 120)) << gateHeight();
    }
    EXPECT_TRUE(m_errors.Errors().empty()) << Report();
}

// The hub's door on the walkway before the Finale's screen keeps the avatar from it until Level4
// is completed; then it rises as the hub next begins, is recorded as opened (once) in the save, and
// is gone on every visit after that, also when the save is read back into a fresh game.
TEST_F(ShippedLevelsWithPages, TheHubsDoorBeforeTheFinaleOpensOnceLevelFourIsCompletedAndStaysOpen)
{
    FileTestSupport::ScopedEnvironment dataHome("XDG_DATA_HOME", (m_dir / "data").string().c_str());
    if (!Start())
        GTEST_SKIP() << "no window";
    auto door = [] { return Name::FindObject(StringRange("FinaleDoor")); };
    // Level3 completed, not Level4: the door stays shut, solid on the walkway in 2D.
    Flow()->m_completedLevelSet.Insert(String::FromLiteral("Level3"), true);
    Begin("Hub0");
    ASSERT_NE(door(), nullptr);
    const float closed = door()->Get<Transform>()->GetPosition().z;
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_EQ(door()->Get<Transform>()->GetPosition().z, closed);
    EXPECT_EQ(BitsAt(Vector(12.0f, 11.5f, 2.0f, 1.0f)), 1);
    EXPECT_FALSE(Flow()->m_openedDoorSet.Find(StringRange("FinaleDoor")));

    Flow()->m_completedLevelSet.Insert(String::FromLiteral("Level4"), true);
    Flow()->m_saveData.m_completedLevels.PushBack(String::FromLiteral("Level4"));
    Begin("Hub0");
    ASSERT_NE(door(), nullptr);
    EXPECT_TRUE(Flow()->m_openedDoorSet.Find(StringRange("FinaleDoor")));
    ASSERT_EQ(Flow()->m_saveData.m_openedDoors.Size(), 1u);
    EXPECT_EQ(Flow()->m_saveData.m_openedDoors[0], StringRange("FinaleDoor"));
    EXPECT_TRUE(RunUntil([&] { return door()->Get<Transform>()->GetPosition().z > closed + 6.9f; }, 120));
    EXPECT_EQ(BitsAt(Vector(12.0f, 11.5f, 2.0f, 1.0f)), 0) << "the way along the walkway is open";

    // Leaving and coming back: the door is gone and recorded once.
    Begin("Level4");
    Begin("Hub0");
    EXPECT_EQ(door(), nullptr);
    EXPECT_EQ(Flow()->m_saveData.m_openedDoors.Size(), 1u);

    // The save read back into a new game's flow keeps it open.
    Flow()->SaveGame(Flow()->m_saveData);
    Flow()->m_openedDoorSet = HashMap<String, bool>();
    Flow()->m_saveData.Reset();
    ASSERT_TRUE(Flow()->LoadGame(Flow()->m_saveData));
    Begin("Hub0");
    EXPECT_EQ(door(), nullptr);
    EXPECT_TRUE(m_errors.Errors().empty()) << Report();
}

// The hub's screens open in turn: each portal after the first waits for the level before it, and
// shows its level's picture only once that level is completed; the others stay black.
TEST_F(ShippedLevelsWithPages, TheHubsPortalsOpenOneAfterAnotherAsTheLevelsAreCompleted)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    auto screens = [] {
        std::string shown;
        for (const char* screen : {"Screen1", "Screen2", "Screen3", "Screen4", "Screen5"})
            shown += std::string(
                         Name::FindObject(StringRange(screen))->Get<RenderComponent>()->GetDiffuseFile().Range().View())
                + " ";
        return shown;
    };
    Begin("Hub0");
    EXPECT_EQ(screens(), "Level1_Portal.png Black.png Black.png Black.png Black.png ");
    for (const char* level : {"Level1", "Level2"})
        Flow()->m_completedLevelSet.Insert(String::FromCString(level), true);
    Begin("Hub0");
    EXPECT_EQ(screens(), "Level1_Portal.png Level2_Portal.png Level3_Portal.png Black.png Black.png ");
    EXPECT_TRUE(m_errors.Errors().empty()) << Report();
}

// The finale begins in 2D on the rail's first point. The avatar run onto the Turn panel plays the
// first rotation once: its sound, the ride to the rail's second point, where the player ends on
// that point's transform, and back in 2D; from there the avatar runs on over the bridge, where the
// Lift's step takes the rail on to its third point and goes, and on to the goal, which takes the
// player out of the level.
TEST_F(ShippedLevelsWithPages, OnTheFinaleTheTurnPanelRidesTheRailOnceAndTheAvatarRunsOnToTheGoal)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    // The finale starts in 2D as it loads: the physics image it starts on is read from a frame
    // drawn before it, as the menu draws one in the game.
    for (int i = 0; i < 3; ++i)
        Frame();
    Begin("Finale");
    HearSounds();
    GameObject* player = Name::FindObject(StringRange("Player"));
    RailPlayer* rail = player->Get<RailPlayer>();
    ASSERT_EQ(rail->m_currentPoint, 0);
    EXPECT_TRUE(RunRight([&] { return Heard("FirstRotation"); }, 900)) << AvatarPlace();
    EXPECT_TRUE(RunUntil([&] { return !rail->m_moving && Flow()->m_space2D; }, 600));
    EXPECT_EQ(rail->m_currentPoint, 1);
    const Transform& second = player->Get<Rail>()->m_transforms[1];
    const Vector at = player->Get<Transform>()->GetPosition();
    EXPECT_NEAR(Length3(at - second.GetPosition()), 0.0f, 0.001f);
    EXPECT_EQ(std::count(m_sounds.begin(), m_sounds.end(), "FirstRotation"), 1);
    EXPECT_TRUE(RunRight([&] { return rail->m_moving; }, 900)) << AvatarPlace();
    EXPECT_TRUE(RunUntil([&] { return !rail->m_moving && Flow()->m_space2D; }, 600));
    EXPECT_EQ(rail->m_currentPoint, 2);
    EXPECT_EQ(Name::FindObject(StringRange("Lift")), nullptr);
    // The goal rides the player out: the rail stops, and the ride's end completes the level.
    EXPECT_TRUE(RunRight([&] { return !rail->m_active; }, 900)) << AvatarPlace();
    EXPECT_TRUE(RunUntil([&] { return Heard("Play_goal"); }, 300));
    EXPECT_EQ(std::count(m_sounds.begin(), m_sounds.end(), "FirstRotation"), 1);
    EXPECT_EQ(rail->m_currentPoint, 2);
    EXPECT_TRUE(m_errors.Errors().empty()) << Report();
}

// The hub begun by the game flow: its portals find the titles object, whose page, once loaded and
// asked, sends every portal's level its title's rectangle.
TEST_F(ShippedLevelsWithPages, TheHubsTitlesPageAnswersEveryPortalWithoutAReport)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    GameplaySpace* flow = GetMainGameplaySpace();
    ASSERT_NE(flow, nullptr);
    m_errors.Clear();
    flow->StartLevel(String::FromLiteral("Hub0"), false);
    Frame();
    GameObject* titles = Name::FindObject(StringRange("ArcadeCabinetTitles"));
    ASSERT_NE(titles, nullptr);
    std::vector<std::string> levels;
    bool loaded = false;
    Name::FindObject(StringRange("MainSpace"))
        ->Listen(
            titles, String::FromLiteral("Loaded"), VariantFunction::BindLambda([&loaded](Object*) { loaded = true; }));
    Name::FindObject(StringRange("MainSpace"))
        ->Listen(titles, String::FromLiteral("LevelTitleRect"),
            VariantFunction::BindLambda([&levels](Object*, RefVariant* level, RefVariant*) {
                if (level)
                    levels.emplace_back(level->ToStringRange().View());
            }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (levels.size() < 5 && std::chrono::steady_clock::now() < deadline)
        Frame();
    std::sort(levels.begin(), levels.end());
    // The titles object may have gone with a level begun meanwhile.
    GameObject* still = Name::FindObject(StringRange("ArcadeCabinetTitles"));
    const Browser* page = still && still->Has<Browser>() ? still->Get<Browser>() : nullptr;
    std::string said;
    for (const std::string& line : m_errors.Lines())
        said += "\n" + line;
    EXPECT_EQ(levels, (std::vector<std::string>{"Finale", "Level1", "Level2", "Level3", "Level4"}))
        << "level " << flow->m_currentLevel.CStr() << ", page open " << (page && page->HasPage()) << ", contexts "
        << (page ? page->GetContextCount() : -1) << ", loaded " << loaded << said;
    for (const std::string& line : m_errors.Lines())
        EXPECT_EQ(line.find("No title object"), std::string::npos) << line;
    EXPECT_TRUE(m_errors.Errors().empty()) << m_errors.Errors().front();
}

// Each portal's header shows its level's title: once the titles page has loaded and sent its
// rows, every header draws the page's own picture through its row, so the title's letters (the
// page's amber on its dark ground) show on the header, and each header its own title.
TEST_F(ShippedLevelsWithPages, TheHubsPortalHeadersShowTheirLevelsTitles)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    Begin("Hub0");
    const Browser* titles = Name::FindObject(StringRange("ArcadeCabinetTitles"))->Get<Browser>();
    const char* const headers[] = {"Header1", "Header2", "Header3", "Header4", "Header5"};
    auto render = [](const char* header) { return Name::FindObject(StringRange(header))->Get<RenderComponent>(); };
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const char* header : headers)
                if (!titles->GetPageTexture() || render(header)->GetDiffuseTexture() != titles->GetPageTexture())
                    return false;
            return true;
        },
        3000))
        << Report();
    // The pages drawn over the view (the menu, the HUD) are put out of the picture, and so is the
    // dark the start leaves for the menu that this test does not show.
    GameObject* ui = Name::FindObject(StringRange("UISpace"));
    for (GameObject* page : ui->Get<ObjectSpace>()->GetObjects())
        if (page->Has<RenderComponent>())
            page->Get<RenderComponent>()->SetVisible(false);
    ui->Get<GraphicsSpace>()->m_dimLevel = 0.0f;
    // Amber pixels along the header's middle, across its face.
    auto letters = [&](const Picture& picture, const char* header) {
        const Transform* place = Name::FindObject(StringRange(header))->Get<Transform>();
        const Vector centre = place->GetPosition();
        const float halfWidth = place->GetScale().x / 2.0f;
        int count = 0;
        for (int step = -40; step <= 40; ++step) {
            const Vector point(
                centre.x + halfWidth * static_cast<float>(step) / 41.0f, centre.y - 0.06f, centre.z, 1.0f);
            const auto [x, y] = PixelOf(point, picture.width, picture.height);
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
                return -1;
            const unsigned char* p = &picture.bytes[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            if (p[0] > 100 && p[0] > p[1] + 30 && p[1] > p[2] + 30)
                ++count;
        }
        return count;
    };
    // The page's texture is the headers' before the page has written its titles into it: a
    // loaded machine draws them some frames later.
    Picture picture;
    RunUntil(
        [&] {
            picture = BackBuffer();
            for (const char* header : headers)
                if (letters(picture, header) <= 3)
                    return false;
            return true;
        },
        1000);
    ASSERT_GT(picture.width, 0);
    std::vector<std::string> rows;
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        rows.push_back(std::to_string(render(header)->GetTexOffset().y));
        EXPECT_GT(letters(picture, header), 3);
    }
    // Every header cuts a row of its own out of the page.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(std::unique(rows.begin(), rows.end()), rows.end());
    EXPECT_TRUE(m_errors.Errors().empty()) << Report();
}

// The avatar's sprite is as large as its scale says, as any object is: the figure drawn over
// Level1's wall (the pixels that change when it is shown) lies inside the box of the scale's
// size around the sprite's place and fills most of its height, and its feet come down to where the
// 2D controller's feet are.
TEST_F(ShippedLevels, TheAvatarsSpriteIsDrawnAtTheSizeOfItsScale)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    GameObject* avatar = AvatarOnLevelOne();
    ASSERT_NE(avatar, nullptr);
    RenderComponent* sprite = avatar->Get<RenderComponent>();
    sprite->SetVisible(false);
    Frame();
    const Picture without = BackBuffer();
    sprite->SetVisible(true);
    Frame();
    const Picture with = BackBuffer();
    ASSERT_GT(with.width, 0);
    ASSERT_EQ(with.bytes.size(), without.bytes.size());
    // The box of the scale's size, in pixels.
    const SpriteBox box = SpriteOf(avatar);
    const float boxLeft = (box.centre.x - box.halfWidth + 1.0f) / 2.0f * with.width;
    const float boxRight = (box.centre.x + box.halfWidth + 1.0f) / 2.0f * with.width;
    const float boxTop = (1.0f - (box.centre.y + box.halfHeight)) / 2.0f * with.height;
    const float boxBottom = (1.0f - (box.centre.y - box.halfHeight)) / 2.0f * with.height;
    int left = with.width, right = -1, top = with.height, bottom = -1;
    // Searched in twice the box's size either side, for clear changes only: the lamps flicker.
    const int searchLeft = std::max(0, static_cast<int>(2.0f * boxLeft - boxRight));
    const int searchRight = std::min(with.width - 1, static_cast<int>(2.0f * boxRight - boxLeft));
    const int searchTop = std::max(0, static_cast<int>(2.0f * boxTop - boxBottom));
    const int searchBottom = std::min(with.height - 1, static_cast<int>(2.0f * boxBottom - boxTop));
    for (int y = searchTop; y <= searchBottom; ++y)
        for (int x = searchLeft; x <= searchRight; ++x) {
            const std::size_t pixel = (static_cast<std::size_t>(y) * with.width + x) * 4;
            int change = 0;
            for (int c = 0; c < 3; ++c)
                change += std::abs(with.bytes[pixel + c] - without.bytes[pixel + c]);
            if (change < 48)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "the sprite changed nothing";
    const std::string where = "figure " + std::to_string(left) + ".." + std::to_string(right) + " x "
        + std::to_string(top) + ".." + std::to_string(bottom) + ", box " + std::to_string(boxLeft) + ".."
        + std::to_string(boxRight) + " x " + std::to_string(boxTop) + ".." + std::to_string(boxBottom);
    EXPECT_GE(left, boxLeft - 1.0f) << where;
    EXPECT_LE(right, boxRight + 1.0f) << where;
    EXPECT_GE(top, boxTop - 1.0f) << where;
    EXPECT_LE(bottom, boxBottom + 1.0f) << where;
    EXPECT_GT(bottom - top, 0.8f * (boxBottom - boxTop)) << where;
    // The figure stands on the 2D controller's feet, within their circle.
    const PixelController* controller =
        GameObjectPrototype::Find(StringRange("Player2D"))->GetComponent<PixelController>();
    const float figureFoot = 1.0f - 2.0f * static_cast<float>(bottom + 1) / static_cast<float>(with.height);
    const float standing = box.centre.y - avatar->Get<ProjectedPlayer>()->m_spriteOffset;
    EXPECT_NEAR(figureFoot, standing + controller->m_feetHeight, 2.0f * controller->m_feetRadius) << where;
}

// The avatar's sprite over Level1's wall: the transparent margin of its frame leaves the wall
// showing through, as it shows just beside the sprite, while its body covers the wall.
TEST_F(ShippedLevels, TheAvatarsSpriteLetsTheWallShowAroundItsFigure)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    GameObject* avatar = AvatarOnLevelOne();
    ASSERT_NE(avatar, nullptr);
    const Camera* camera = Name::FindObject(StringRange("Player"))->Get<Camera>();
    // Device points: inside the sprite's top left corner (transparent in every frame), just left of
    // the sprite, and the middle of its body.
    const SpriteBox box = SpriteOf(avatar);
    const Vector& centre = box.centre;
    const float halfWidth = box.halfWidth;
    const float halfHeight = box.halfHeight;
    auto colourAtDevice = [&](float x, float y) {
        const Matrix inverse = Matrix::Inverse(camera->GetViewMatrix() * camera->GetProjection());
        Vector far = Vector(x, y, 0.5f, 1.0f) * inverse;
        return ColourAt(far / far.w);
    };
    const std::vector<int> margin = colourAtDevice(centre.x - 0.8f * halfWidth, centre.y + 0.85f * halfHeight);
    const std::vector<int> beside = colourAtDevice(centre.x - 1.6f * halfWidth, centre.y + 0.85f * halfHeight);
    const std::vector<int> body = colourAtDevice(centre.x, centre.y);
    ASSERT_EQ(margin.size(), 3u);
    ASSERT_EQ(beside.size(), 3u);
    EXPECT_TRUE(Near(margin, beside, 24)) << Text(margin) << "/ " << Text(beside);
    EXPECT_FALSE(Near(body, beside, 24)) << Text(body) << "/ " << Text(beside);
}

// The fake end fills the view with the desktop picture in the screen's proportions and takes the
// screen's aspect; the level after it has the game's own proportions back.
TEST_F(ShippedLevels, TheFakeEndShowsTheDesktopAndTheNextLevelHasTheGamesAspectBack)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    // The menu's pages have no browser here.
    m_errors.Clear();
    Graphics* graphics = GraphicsSystem();
    Array<u8> picture;
    for (int i = 0; i < 64 * 48 * 4; ++i)
        picture.PushBack(static_cast<u8>(i));
    graphics->SetDesktopImage(picture, IVector2(64, 48));
    Begin("FakeGameEndLevel");
    // Within the second and a half that holds the player there.
    for (int i = 0; i < 40; ++i)
        Frame();
    const Transform* desktop = Name::FindObject(StringRange("Desktop"))->Get<Transform>();
    EXPECT_NEAR(desktop->GetScale().x, desktop->GetScale().y * 64.0f / 48.0f, 1e-4f);
    // The player faces it from where its height fills a view of 60 degrees (falling meanwhile).
    GameObject* player = Name::FindObject(StringRange("Player"));
    Vector away = player->Get<Camera>()->GetPosition() - desktop->GetPosition();
    away.z = 0.0f;
    EXPECT_NEAR(Length3(away), desktop->GetScale().y / (2.0f * std::tan(0.5235988f)), 0.01f);
    EXPECT_NEAR(Dot3(player->Get<Camera>()->GetBackward(), desktop->GetRotation()[2]), 1.0f, 1e-4f);
    EXPECT_EQ(graphics->GetCurrentAspect(), IVector2(64, 48));

    // The screen-sized window stays so; the picture in it is letter-boxed to the game's aspect.
    Begin("Level1");
    EXPECT_EQ(graphics->GetCurrentAspect(), graphics->m_aspectRatio);
    EXPECT_TRUE(m_errors.Errors().empty()) << Report();
}
