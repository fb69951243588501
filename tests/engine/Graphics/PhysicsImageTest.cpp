// The physics image: projected objects draw their physics bits into the 16-bit target, which is
// read back after every frame and sent as "PhysicsData"; the pixel-trigger registry hands out the
// ten trigger bits and fires their callbacks.
#include "GraphicsSystemTestSupport.h"

#include "Gameplay/Projected/PhysicsImageHost.h"
#include "Gameplay/Projected/Projected.h"
#include "Graphics/RenderComponent.h"

using namespace Orlavane;

namespace {

// What the trigger callbacks were called with, as the trigger component's plain function is.
std::vector<std::string> g_fired;

void FirstTrigger(GameObject* object)
{
    g_fired.push_back(std::string("first ") + (object ? object->GetNameText().CStr() : "null"));
}

void OtherTrigger(GameObject* object)
{
    g_fired.push_back(std::string("other ") + (object ? object->GetNameText().CStr() : "null"));
}

class PhysicsImageTest : public GraphicsSystemTest {
protected:
    PhysicsImageTest()
    {
        WriteSystems("Gameplay, Graphics");
        WriteSystem("Gameplay", "");
        WritePrototype("Plate",
            "    Transform = { },\n"
            "    RenderComponent = { fullscreenQuad = true, drawGroups = [ Projected, ], },\n"
            "    Projected = { id = 1, },");
        WritePrototype("Spinner",
            "    Transform = { },\n"
            "    RenderComponent = { fullscreenQuad = true, drawGroups = [ Projected, ], },\n"
            "    Projected = { id = 1, },\n    RotatingComponent = { speed = 0.5, },");
        WritePrototype("TopHalf",
            "    Transform = { position = ( 0, 0.5, 0.5, 1 ), scale = ( 2, 1, 1, 0 ), },\n"
            "    RenderComponent = { meshFile = \"Square.obj\", drawGroups = [ Projected, ], },\n"
            "    Projected = { id = 2, },");
        WritePrototype("Player2D", "    Transform = { },");
        UsePhysicsPass("FullscreenQuad.vs");
    }

    void UsePhysicsPass(const std::string& vertexShader)
    {
        WritePasses({"name = Physics, vshader = \"" + vertexShader
            + "\", pshader = \"PhysicsId.ps\", "
              "drawGroups = [ Projected, ], outputs = [ Physics, ], shouldClearColor = true, "
              "clearColor = ( 0, 0, 0, 0 ), shouldClearDepth = true, enableAlpha = false,"});
    }

    void Begin()
    {
        StartGraphics();
        AddCamera();
        m_engine->Listen(m_engine.get(), String::FromLiteral("PhysicsData"),
            VariantFunction::BindLambda([this](Object*, Array<PhysicsID>* pixels, int width, int height) {
                ++m_messages;
                m_pixels = pixels;
                m_width = width;
                m_height = height;
            }));
    }

    // The distinct values of the last image, in order of first appearance.
    std::vector<int> Values() const
    {
        std::vector<int> values;
        for (PhysicsID pixel : *m_pixels)
            if (std::find(values.begin(), values.end(), pixel.m_bits) == values.end())
                values.push_back(pixel.m_bits);
        return values;
    }

    // The rows of the last image that are not "TopHalf"'s: its bits 2 in the upper half, 0 below.
    int RowsNotSplitAtTheMiddle() const
    {
        int wrongRows = 0;
        for (int row = 0; row < m_height; ++row) {
            const u16 expected = row < m_height / 2 ? 2 : 0;
            for (int column = 0; column < m_width; ++column)
                if ((*m_pixels)[static_cast<std::size_t>(row) * m_width + column].m_bits != expected) {
                    ++wrongRows;
                    break;
                }
        }
        return wrongRows;
    }

    GameObject* Place(const char* prototype, const char* name) { return Create(prototype, Find("MainSpace"), name); }
    static u16 IdOf(GameObject* object) { return object->Get<Projected>()->m_id.m_bits; }
    // Joins the draw groups again, which takes the bits written since into the key.
    static void Rejoin(GameObject* object)
    {
        RenderComponent* render = object->Get<RenderComponent>();
        render->SetDrawGroups(render->GetDrawGroups());
    }

    int m_messages = 0;
    Array<PhysicsID>* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
};

}

// A full-screen quad writes its object's bits everywhere; a turning object adds the moving bit.
TEST_F(PhysicsImageTest, TheImageCarriesTheBitsOfTheProjectedObject)
{
    const struct {
        const char* prototype;
        int bits;
    } cases[] = {{"Plate", 1}, {"Spinner", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prototype);
        Begin();
        Place(c.prototype, "Shape");
        RunFrame();
        ASSERT_EQ(m_messages, 1);
        EXPECT_EQ(m_pixels, &m_graphics->GetPhysicsPixels());
        EXPECT_EQ(IVector2(m_width, m_height), IVector2(1280, 720));
        EXPECT_EQ(m_pixels->Size(), 1280u * 720u);
        EXPECT_EQ(Values(), (std::vector<int>{c.bits}));
        EXPECT_EQ(m_errors.Count(), 0u) << Reports();
        m_engine.reset();
        GraphicsContext::Shutdown();
        m_messages = 0;
    }
}

// A mesh over the top half of clip space fills exactly the top rows: row 0 is the top of the
// picture, and a width that is no multiple of 4 does not skew the rows.
TEST_F(PhysicsImageTest, RowZeroIsTheTopOfThePicture)
{
    UsePhysicsPass("Clip.vs");
    for (int width : {1280, 1279}) {
        SCOPED_TRACE(width);
        WriteTargets("    Physics = { format = \"R16\", depth = true, width = " + std::to_string(width) + ", },\n");
        Begin();
        Place("TopHalf", "Top");
        RunFrame();
        ASSERT_EQ(m_messages, 1);
        ASSERT_EQ(IVector2(m_width, m_height), IVector2(width, 720));
        EXPECT_EQ(RowsNotSplitAtTheMiddle(), 0);
        EXPECT_EQ(m_errors.Count(), 0u) << Reports();
        m_engine.reset();
        GraphicsContext::Shutdown();
        m_messages = 0;
    }
}

// "LevelLoaded" clears the copy until the next read-back; without the physics target nothing is
// sent and the copy keeps what it held.
TEST_F(PhysicsImageTest, ALoadedLevelClearsTheImageAndAMissingTargetSendsNothing)
{
    Begin();
    Place("Plate", "Shape");
    RunFrame();
    ASSERT_EQ(Values(), (std::vector<int>{1}));
    Find("MainSpace")->m_messager->Send(StringRange("LevelLoaded"));
    EXPECT_EQ(Values(), (std::vector<int>{0}));
    EXPECT_EQ(m_pixels->Size(), 1280u * 720u);
    RunFrame();
    EXPECT_EQ(Values(), (std::vector<int>{1}));

    m_graphics->m_physicsBufferName = String::FromLiteral("Nowhere");
    Find("MainSpace")->m_messager->Send(StringRange("LevelLoaded"));
    RunFrame();
    EXPECT_EQ(m_messages, 2);
    EXPECT_EQ(Values(), (std::vector<int>{0}));
}

// The target is read without passing through the staging copy, which must still hold the last
// image when it is read instead: here a physics target of another format, which cannot be copied,
// leaves the copy as the last frame made it, cleared pixels or not.
TEST_F(PhysicsImageTest, TheCopyKeptWhenATargetCannotBeCopiedIsTheLastImage)
{
    for (bool clearedBetween : {false, true}) {
        SCOPED_TRACE(clearedBetween ? "cleared between" : "not cleared");
        Begin();
        Place("Plate", "Shape");
        RunFrame();
        RunFrame();
        ASSERT_EQ(Values(), (std::vector<int>{1}));
        if (clearedBetween) {
            Find("MainSpace")->m_messager->Send(StringRange("LevelLoaded"));
            ASSERT_EQ(Values(), (std::vector<int>{0}));
        }
        m_graphics->m_physicsBufferName = String::FromLiteral("Scene");
        RunFrame();
        EXPECT_TRUE(m_errors.Contains("A copy needs two textures of one size and format")) << Reports();
        EXPECT_EQ(m_messages, 3);
        EXPECT_EQ(Values(), (std::vector<int>{1}));
        EXPECT_EQ(m_pixels->Size(), 1280u * 720u);

        // Back on the physics target, it is read again as drawn.
        m_graphics->m_physicsBufferName = String::FromLiteral("Physics");
        m_engine->GetObjectManager()->Destroy(Find("Shape")->GetHandle());
        RunFrame();
        RunFrame();
        EXPECT_EQ(Values(), (std::vector<int>{0}));
        m_errors.Clear();
        m_engine.reset();
        GraphicsContext::Shutdown();
        m_messages = 0;
    }
}

// Slots are handed out lowest first and come back when freed; the bits reach the picture once the
// object joins its draw groups again.
TEST_F(PhysicsImageTest, TriggerBitsAreHandedOutAndReused)
{
    Begin();
    GameObject* first = Place("Plate", "First");
    VariantFunction nothing = VariantFunction::BindLambda([](Object*) {});
    EXPECT_EQ(m_graphics->RegisterPixelTrigger(first, nothing), first->Get<Projected>());
    EXPECT_EQ(IdOf(first), 64);
    RunFrame();
    EXPECT_EQ(Values(), (std::vector<int>{1}));
    Rejoin(first);
    RunFrame();
    EXPECT_EQ(Values(), (std::vector<int>{64}));

    GameObject* second = Place("Plate", "Second");
    m_graphics->RegisterPixelTrigger(second, nothing);
    EXPECT_EQ(IdOf(second), 128);
    m_graphics->UnregisterPixelTrigger(first);
    EXPECT_EQ(IdOf(first), 0);
    GameObject* third = Place("Plate", "Third");
    m_graphics->RegisterPixelTrigger(third, nothing);
    EXPECT_EQ(IdOf(third), 64);
    EXPECT_EQ(IdOf(second), 128);
    EXPECT_EQ(m_graphics->GetPixelTriggerCount(), 2u);

    // The 2D controller reads the registry and the image through its host.
    PhysicsImageHost* host = PhysicsImageHost::Get();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetPixelTriggerCount(), 2u);
    PixelGrid grid = host->GetPhysicsGrid();
    EXPECT_EQ(grid.m_pixels, &m_graphics->GetPhysicsPixels());
    EXPECT_EQ(IVector2(static_cast<int>(grid.m_width), static_cast<int>(grid.m_height)), IVector2(1280, 720));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// Ten triggers at most; a free slot, a mask without a trigger bit and an object without one call
// and free nothing.
TEST_F(PhysicsImageTest, TheRegistryRefusesAnEleventhTriggerAndFiresOnlyLiveSlots)
{
    Begin();
    Place("Player2D", "Player2D");
    std::vector<std::string>& calls = g_fired;
    calls.clear();
    std::vector<GameObject*> objects;
    for (int i = 0; i < 11; ++i)
        objects.push_back(Place("Plate", ("Plate" + std::to_string(i)).c_str()));
    for (int i = 0; i < 10; ++i)
        m_graphics->RegisterPixelTrigger(objects[i],
            i == 0 ? VariantFunction::FromFunction<&FirstTrigger>() : VariantFunction::FromFunction<&OtherTrigger>());
    EXPECT_EQ(IdOf(objects[9]), 32768);
    EXPECT_EQ(m_graphics->RegisterPixelTrigger(objects[10], VariantFunction::FromFunction<&OtherTrigger>()), nullptr);
    EXPECT_TRUE(m_errors.Contains("All 10 pixel triggers are taken")) << Reports();
    EXPECT_EQ(IdOf(objects[10]), 1);
    EXPECT_EQ(m_graphics->GetPixelTriggerCount(), 10u);

    m_graphics->FirePixelTrigger(PhysicsID(64));
    EXPECT_EQ(calls, (std::vector<std::string>{"first Player2D"}));
    // Only the highest bit counts.
    m_graphics->FirePixelTrigger(PhysicsID(64 | 128));
    EXPECT_EQ(calls.back(), "other Player2D");

    calls.clear();
    m_graphics->UnregisterPixelTrigger(objects[0]);
    m_graphics->FirePixelTrigger(PhysicsID(64));
    m_graphics->FirePixelTrigger(PhysicsID(5));
    // An object whose bits hold no trigger changes no slot.
    m_graphics->UnregisterPixelTrigger(objects[10]);
    EXPECT_EQ(IdOf(objects[10]), 1);
    m_graphics->FirePixelTrigger(PhysicsID(128));
    EXPECT_EQ(calls, (std::vector<std::string>{"other Player2D"}));
}

// After a resolution change the copy follows the physics target's new size: the image sent has
// the new size, and its rows are those of the new picture, not the old size's stride.
TEST_F(PhysicsImageTest, AfterAResizeTheImageIsReadAtTheNewSize)
{
    UsePhysicsPass("Clip.vs");
    Begin();
    Place("TopHalf", "Top");
    RunFrame();
    ASSERT_EQ(IVector2(m_width, m_height), IVector2(1280, 720));
    for (IVector2 window : {IVector2(960, 540), IVector2(1003, 1000), IVector2(1600, 900)}) {
        SCOPED_TRACE(testing::PrintToString(window));
        m_graphics->SetResolution(window.x, window.y);
        const IVector2 viewport = m_graphics->GetViewportSize();
        RunFrame();
        ASSERT_EQ(IVector2(m_width, m_height), viewport);
        ASSERT_EQ(m_pixels->Size(), static_cast<std::size_t>(viewport.x) * viewport.y);
        EXPECT_EQ(m_graphics->GetPhysicsImageSize(), viewport);
        EXPECT_EQ(RowsNotSplitAtTheMiddle(), 0);
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
