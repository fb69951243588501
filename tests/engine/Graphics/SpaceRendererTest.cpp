// A space drawn through its passes: the pass constants as the shaders receive them, render
// components batched by their keys into instanced draws, the batch textures after the pass inputs,
// the object colour rule, projected avatars placed over the view, and passes the renderer refuses.
#include "GraphicsSystemTestSupport.h"

#include "GameObject/Transform.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Graphics/Camera.h"
#include "Graphics/RenderComponent.h"

#include <cmath>

using namespace Orlavane;

namespace {

class SpaceRendererTest : public GraphicsSystemTest {
protected:
    SpaceRendererTest()
    {
        WritePrototype("Box",
            "    Transform = { },\n"
            "    RenderComponent = { meshFile = \"Square.obj\", drawGroups = [ Default, ], },");
        WritePrototype("Sheet",
            "    Transform = { },\n"
            "    RenderComponent = { fullscreenQuad = true, drawGroups = [ Default, ],"
            " diffuseFile = \"Red.png\", emissiveFile = \"Green.png\", },");
        WritePrototype("Avatar",
            "    Transform = { },\n    RenderComponent = { projected = true, drawGroups = [ Default, ], },\n"
            "    ProjectedPlayer = { spriteOffset = 0.1, },");
        WritePrototype(
            "Ghost", "    Transform = { },\n    RenderComponent = { projected = true, drawGroups = [ Default, ], },");
        UseConstantsPass();
    }

    void UseConstantsPass(const std::string& extra = "")
    {
        WritePasses({"name = Scene, vshader = \"Constants.vs\", pshader = \"Constants.ps\", drawGroups = [ Default, ], "
                     "outputs = [ Scene, ], enableAlpha = false, "
            + extra});
    }

    GameObject* Place(const char* prototype, const char* name) { return Create(prototype, Find("MainSpace"), name); }
    GraphicsSpace* Space() { return Find("MainSpace")->Get<GraphicsSpace>(); }
    // The batches of a draw group that hold components.
    std::vector<InstanceGroup*> Batches(const char* group)
    {
        std::vector<InstanceGroup*> batches;
        auto* groups = Space()->m_drawGroupTable.Find(String::FromCString(group));
        if (groups)
            for (auto& batch : groups->value)
                if (!batch.value.m_components.Empty())
                    batches.push_back(&batch.value);
        return batches;
    }
};

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance = 1e-6f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

}

// The sizes of the pass's first output, as a pixel shader writes them into a float target.
TEST_F(SpaceRendererTest, PassConstantsCarryTheSizeOfTheFirstOutput)
{
    WriteTargets("    Sizes = { format = \"R32G32B32A32f\", },\n");
    WritePasses(
        {"name = Sizes, vshader = \"FullscreenQuad.vs\", pshader = \"PassSizes.ps\", drawGroups = [ FullscreenQuad, ], "
         "outputs = [ Sizes, ], enableAlpha = false,"});
    StartGraphics();
    AddCamera();
    RunFrame();
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
    std::vector<unsigned char> bytes = ReadTarget("Sizes");
    ASSERT_EQ(bytes.size(), 1280u * 720u * 16u);
    auto at = [&](int x, int y) {
        std::vector<float> values(4);
        std::memcpy(values.data(), &bytes[(static_cast<std::size_t>(y) * 1280 + x) * 16], 16);
        return values;
    };
    ExpectNear(at(10, 10), {1.0f / 1279.0f, 1.0f / 719.0f, 0.0f, 0.0f});
    ExpectNear(at(1000, 700), {1280.0f, 720.0f, 0.0f, 0.0f});
}

// A pass into the back buffer takes the swap chain's size, and "scale_y" squeezes it to the
// camera's viewport: 720 of the 1024-row window.
TEST_F(SpaceRendererTest, BackBufferPassesTakeTheSwapChainsSizeAndTheViewportsShare)
{
    WritePasses({"name = Direct, vshader = \"Constants.vs\", pshader = \"Constants.ps\", drawGroups = [ Default, ], "
                 "outputs = [ BackBuffer, ], enableAlpha = false,"});
    StartGraphics();
    AddCamera();
    Place("Box", "Box");
    RunFrame();
    EXPECT_EQ(Constant<float>("Constants.vs", "buffer_dim"), (std::vector<float>{1280.0f, 1024.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Constant<float>("Constants.vs", "scale_y"), (std::vector<float>{720.0f / 1024.0f}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// Components of one key share a batch and one instanced draw; the invisible one gets no instance.
TEST_F(SpaceRendererTest, EqualKeysShareABatchAndOnlyVisibleComponentsAreInstances)
{
    StartGraphics();
    AddCamera();
    GameObject* boxes[] = {Place("Box", "A"), Place("Box", "B"), Place("Box", "C")};
    boxes[1]->Get<RenderComponent>()->SetVisible(false);
    RunFrame();
    std::vector<InstanceGroup*> batches = Batches("Default");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]->m_components.Size(), 3u);
    EXPECT_EQ(batches[0]->m_instances.Size(), 2u);
    EXPECT_EQ(batches[0]->m_instanceBuffer->GetBuffer()->size, 96);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// What splits components into batches: the emissive power only counts with an emissive texture.
TEST_F(SpaceRendererTest, OnlyKeyedValuesSplitBatches)
{
    const struct {
        const char* change;
        std::size_t batches;
    } cases[] = {{"emissive power", 1}, {"texture offset", 2}, {"colour", 2}, {"NaN alpha on both", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        StartGraphics();
        AddCamera();
        RenderComponent* first = Place("Box", "First")->Get<RenderComponent>();
        RenderComponent* second = Place("Box", "Second")->Get<RenderComponent>();
        const std::string change = c.change;
        if (change == "emissive power") {
            second->SetEmissivePower(7.0f);
        } else if (change == "texture offset") {
            second->SetTexOffset(Vector(0.5f, 0.0f, 0.5f, 1.0f));
        } else if (change == "colour") {
            second->SetColor(Vector(0.0f, 1.0f, 0.0f, 1.0f));
        } else {
            for (RenderComponent* render : {first, second}) {
                render->m_alpha = std::nanf("");
                render->SetDrawGroups(render->GetDrawGroups());
            }
        }
        RunFrame();
        EXPECT_EQ(Batches("Default").size(), c.batches);
        // Whatever the key became, the component is found when it leaves.
        EXPECT_TRUE(Space()->RemoveRenderComponent(second));
        EXPECT_FALSE(Space()->RemoveRenderComponent(second));
        Space()->AddRenderComponent(second);
        m_engine.reset();
        GraphicsContext::Shutdown();
    }
}

// With two pass inputs, a batch's diffuse texture goes to slot 2 and its emissive texture to 3.
TEST_F(SpaceRendererTest, BatchTexturesFollowThePassInputs)
{
    WriteTargets("    Out = { format = \"R8G8B8A8\", },\n    A = { format = \"R8G8B8A8\", },\n"
                 "    B = { format = \"R8G8B8A8\", },\n");
    WritePasses(
        {"name = Slots, vshader = \"FullscreenQuad.vs\", pshader = \"SlotColors.ps\", drawGroups = [ Default, ], "
         "outputs = [ Out, ], inputs = [ A, B, ], enableAlpha = false,"});
    StartGraphics();
    AddCamera();
    Place("Sheet", "Sheet");
    RunFrame();
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
    std::vector<unsigned char> out = ReadTarget("Out");
    EXPECT_EQ(Pixel(out, 1280, 100, 360), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(out, 1280, 1100, 360), (std::vector<int>{0, 255, 0, 255}));
}

// The space's object colour stands for every batch unless its alpha is 0; each batch sends its own
// key values.
TEST_F(SpaceRendererTest, BatchConstantsAndTheObjectColourRule)
{
    StartGraphics();
    AddCamera();
    RenderComponent* box = Place("Box", "Box")->Get<RenderComponent>();
    box->SetColor(Vector(0.0f, 1.0f, 0.0f, 1.0f));
    box->SetTexOffset(Vector(0.5f, 0.25f, 0.5f, 0.5f));
    box->m_alpha = 0.25f;
    GameObject* mainSpace = Find("MainSpace");
    const struct {
        Vector spaceColor;
        std::vector<float> sent;
    } cases[] = {{Vector(1.0f, 0.0f, 0.0f, 0.0f), {0.0f, 1.0f, 0.0f, 1.0f}},
        {Vector(1.0f, 0.0f, 0.0f, 1.0f), {1.0f, 0.0f, 0.0f, 1.0f}}};
    for (const auto& c : cases) {
        Vector color = c.spaceColor;
        mainSpace->m_messager->Send(StringRange("SetObjectColor"), color);
        RunFrame();
        EXPECT_EQ(Constant<float>("Constants.ps", "color"), c.sent);
    }
    EXPECT_EQ(Constant<float>("Constants.ps", "tex_offset"), (std::vector<float>{0.5f, 0.25f, 0.5f, 0.5f}));
    // Written straight into the member, alpha is not in the key the component joined with.
    EXPECT_EQ(Constant<float>("Constants.ps", "alpha"), (std::vector<float>{1.0f}));
    EXPECT_EQ(Constant<float>("Constants.ps", "emissive_power"), (std::vector<float>{0.0f}));
    EXPECT_EQ(Constant<float>("Constants.vs", "scale"), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Constant<float>("Constants.ps", "near_plane"), (std::vector<float>{0.5f}));
    EXPECT_EQ(Constant<float>("Constants.ps", "far_plane"), (std::vector<float>{1000.0f}));
    // The scene target is not the back buffer.
    EXPECT_EQ(Constant<float>("Constants.vs", "scale_y"), (std::vector<float>{1.0f}));
    float level = 0.75f;
    mainSpace->m_messager->Send(StringRange("SetSelfIllumination"), level);
    RunFrame();
    EXPECT_EQ(Constant<float>("Constants.ps", "self_illumination"), (std::vector<float>{0.75f}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// A tiled texture's scale is its object's scale times the tile scale, as they were when the
// component joined its batch; a later change of the object's scale waits for the next join.
TEST_F(SpaceRendererTest, ATiledTextureScalesWithItsObjectAsItWasWhenItJoined)
{
    StartGraphics();
    AddCamera();
    GameObject* box = Place("Box", "Box");
    RenderComponent* render = box->Get<RenderComponent>();
    box->Get<Transform>()->SetScale(Vector(2.0f, 3.0f, 4.0f, 0.0f));
    RunFrame();
    EXPECT_EQ(Constant<float>("Constants.vs", "scale"), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    render->m_tileTexture = true;
    render->m_tileScale = Vector(0.5f, 2.0f, 1.0f, 1.0f);
    render->SetDrawGroups(render->GetDrawGroups());
    RunFrame();
    EXPECT_EQ(Constant<float>("Constants.vs", "scale"), (std::vector<float>{1.0f, 6.0f, 4.0f, 0.0f}));
    box->Get<Transform>()->SetScale(Vector(8.0f, 8.0f, 8.0f, 0.0f));
    RunFrame();
    EXPECT_EQ(Constant<float>("Constants.vs", "scale"), (std::vector<float>{1.0f, 6.0f, 4.0f, 0.0f}));
    render->SetDrawGroups(render->GetDrawGroups());
    RunFrame();
    EXPECT_EQ(Constant<float>("Constants.vs", "scale"), (std::vector<float>{4.0f, 16.0f, 8.0f, 0.0f}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// A pass's geometry shader gets the camera's place, its viewing direction (the negated third row
// of its world matrix) and the view matrices; a later pass without one draws with the stage empty.
TEST_F(SpaceRendererTest, TheGeometryStageGetsTheCameraAndTheViewMatrices)
{
    const std::string scene = "vshader = \"Constants.vs\", pshader = \"Constants.ps\", drawGroups = [ Default, ], "
                              "outputs = [ Scene, ], enableAlpha = false, ";
    WritePasses({"name = Edges, gshader = \"Camera.gs\", " + scene, "name = Plain, " + scene});
    StartGraphics();
    GameObject* eye = AddCamera();
    // At (1, 2, 3), looking along +Y.
    eye->Get<Transform>()->Set(Vector(1, 2, 3, 1),
        Matrix(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0, 0, 0, 1)), Vector::s_oneXYZ);
    Place("Box", "Box");
    RunFrame();
    EXPECT_EQ(Constant<float>("Camera.gs", "cam_pos"), (std::vector<float>{1.0f, 2.0f, 3.0f, 1.0f}));
    EXPECT_EQ(Constant<float>("Camera.gs", "cam_forward"), (std::vector<float>{0.0f, 1.0f, 0.0f, 0.0f}));
    Camera* camera = eye->Get<Camera>();
    const Matrix view = camera->GetViewMatrix();
    const Matrix viewProjection = view * camera->GetProjection();
    auto floats = [](const Matrix& m) {
        std::vector<float> values(16);
        std::memcpy(values.data(), &m, sizeof(Matrix));
        return values;
    };
    EXPECT_EQ(Constant<float>("Camera.gs", "viewMatrix"), floats(view));
    EXPECT_EQ(Constant<float>("Camera.gs", "viewProjMatrix"), floats(viewProjection));
    EXPECT_FALSE(GraphicsContext::GetBoundShader(ShaderStage::Geometry).Valid());
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// The rows of a batch are built once per update of the space's clock, however many passes draw it
// in that update; the next update builds them again.
TEST_F(SpaceRendererTest, ABatchIsBuiltOncePerUpdateOfTheSpacesClock)
{
    StartGraphics();
    AddCamera();
    Transform* box = Place("Box", "Box")->Get<Transform>();
    RunFrame();
    std::vector<InstanceGroup*> batches = Batches("Default");
    ASSERT_EQ(batches.size(), 1u);
    InstanceGroup& batch = *batches[0];
    ASSERT_EQ(batch.m_instances.Size(), 1u);
    box->SetPosition(Vector(7.0f, 0.0f, 0.0f, 1.0f));
    Space()->BuildInstanceBuffer(batch, Matrix::s_identity);
    EXPECT_EQ(batch.m_instances[0].world0.w, 0.0f);
    RunFrame();
    EXPECT_EQ(batch.m_instances[0].world0.w, 7.0f);
}

// The avatar is drawn at its projected point raised by its sprite offset, squeezed by the view's
// height over its width; without ProjectedPlayer there is no offset, and a point at the eye's
// plane (clip w 0) gives no instance.
TEST_F(SpaceRendererTest, AProjectedAvatarIsPlacedOverTheView)
{
    StartGraphics();
    GameObject* eye = AddCamera();
    Camera* camera = eye->Get<Camera>();
    // Looking along +Y from the origin.
    eye->Get<Transform>()->SetRotation(
        Matrix(Vector(1, 0, 0, 0), Vector(0, 0, 1, 0), Vector(0, -1, 0, 0), Vector(0, 0, 0, 1)));
    const Matrix viewProjection = camera->GetViewMatrix() * camera->GetProjection();
    const struct {
        const char* prototype;
        Vector position;
        bool built;
        float up;
    } cases[] = {{"Avatar", Vector(0, 5, 0, 1), true, 0.1f}, {"Ghost", Vector(0, 5, 0, 1), true, 0.0f},
        {"Avatar", Vector(3, 0, 0, 1), false, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prototype);
        GameObject* object = Place(c.prototype, c.prototype);
        Transform* transform = object->Get<Transform>();
        transform->SetPosition(c.position);
        transform->SetScale(Vector(2, 3, 1, 0));
        InstanceVertex instance{};
        EXPECT_EQ(Space()->BuildInstance(*object->Get<RenderComponent>(), viewProjection, instance), c.built);
        if (c.built) {
            EXPECT_NEAR(instance.world0.x, 2.0f * 720.0f / 1280.0f, 1e-6f);
            EXPECT_NEAR(instance.world0.w, 0.0f, 1e-6f);
            EXPECT_NEAR(instance.world1.y, 3.0f, 1e-6f);
            EXPECT_NEAR(instance.world1.w, c.up, 1e-6f);
            EXPECT_GT(instance.world2.w, 0.0f);
            EXPECT_LT(instance.world2.w, 1.0f);
        }
        // The placement comes back; the rotation stays the identity.
        EXPECT_EQ(transform->GetPosition(), c.position);
        EXPECT_EQ(transform->GetScale(), Vector(2, 3, 1, 0));
        EXPECT_EQ(transform->GetRotation(), Matrix::s_identity);
        m_engine->GetObjectManager()->Destroy(object->GetHandle());
        m_engine->GetObjectManager()->Update();
    }
}

// An avatar with children is told, at each build, that the three placements it is given belong to
// the setters; it is still drawn.
TEST_F(SpaceRendererTest, AProjectedAvatarWithChildrenIsToldAndStillDrawn)
{
    WritePrototype("Parent",
        "    Transform = { },\n    RenderComponent = { projected = true, drawGroups = [ Default, ], },\n"
        "    Children = { },");
    StartGraphics();
    AddCamera();
    Place("Parent", "Parent")->Get<Transform>()->SetPosition(Vector(0.0f, 0.0f, -5.0f, 1.0f));
    RunFrame();
    for (const char* what : {"ModifyPosition", "ModifyRotation", "ModifyScale"})
        EXPECT_EQ(
            m_errors.Count(std::string("Cannot use ") + what + " on objects with children. Switch to Get/Set."), 1u)
            << Reports();
    std::vector<InstanceGroup*> batches = Batches("Default");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]->m_instances.Size(), 1u);
}

// Passes the renderer cannot draw as written are reported; the frame goes on and the passes that
// can be drawn are.
TEST_F(SpaceRendererTest, PassesWithoutTargetsOrWithTooManyAreReported)
{
    const struct {
        const char* pass;
        const char* report;
    } cases[] = {
        {"outputs = [ ],", "Extraction index 0 out of bounds."},
        {"outputs = [ Nowhere, ],",
            "The pass 'Odd' writes 'Nowhere', which is no render target; the pass is left out."},
        {"outputs = [ Scene, Nowhere, ],", "The pass 'Odd' writes 'Nowhere', which is no render target."},
        {"outputs = [ Scene, Physics, Scene, Physics, ],", "Extraction index 3 out of bounds."},
        {"outputs = [ Scene, ], inputs = [ Physics, Physics, Physics, Physics, Physics, ],",
            "Extraction index 4 is out of bounds."},
        {"outputs = [ Scene, ], inputs = [ Nowhere-Depth, ],",
            "The pass 'Odd' reads 'Nowhere-Depth', which is no render target."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pass);
        WritePasses({"name = Odd, vshader = \"Constants.vs\", pshader = \"Constants.ps\", drawGroups = [ Default, ], "
                + std::string(c.pass),
            "name = Fade, vshader = \"FullscreenQuad.vs\", pshader = \"Color.ps\", drawGroups = [ FadeScreen, ], "
            "outputs = [ BackBuffer, ], zTestEnabled = false,"});
        StartGraphics();
        AddCamera();
        Place("Box", "Box");
        Space()->m_fadeColor = Vector(0.0f, 0.0f, 1.0f, 1.0f);
        RunFrame();
        EXPECT_TRUE(m_errors.Contains(c.report)) << Reports();
        std::vector<unsigned char> frame = ReadBackBuffer();
        EXPECT_EQ(Pixel(frame, WindowWidth, 640, 512), (std::vector<int>{0, 0, 255, 255}));
        m_engine.reset();
        GraphicsContext::Shutdown();
        m_errors.Clear();
    }
}

// A pass with an empty draw-group list, or naming an object that does not exist yet, does nothing;
// a space without a camera is not drawn and its shader time stands still.
TEST_F(SpaceRendererTest, PassesAndSpacesThatAreLeftOut)
{
    WritePasses(
        {"name = Skipped, vshader = \"FullscreenQuad.vs\", pshader = \"Color.ps\", drawGroups = [ FadeScreen, ], "
         "outputs = [ BackBuffer, ], ifObjectExists = Nobody,",
            "name = Empty, vshader = \"FullscreenQuad.vs\", pshader = \"Color.ps\", drawGroups = [ ], "
            "outputs = [ BackBuffer, ], shouldClearColor = true, clearColor = ( 1, 1, 1, 1 ),"});
    StartGraphics();
    Space()->m_fadeColor = Vector(1.0f, 0.0f, 0.0f, 1.0f);
    RunFrame();
    RunFrame();
    EXPECT_EQ(Space()->m_shaderTime, 0.0f);
    AddCamera();
    RunFrame();
    EXPECT_NEAR(Space()->m_shaderTime, 1.0f / 60.0f, 1e-6f);
    std::vector<unsigned char> frame = ReadBackBuffer();
    EXPECT_EQ(Pixel(frame, WindowWidth, 640, 512), (std::vector<int>{0, 0, 0, 255}));
    // Once the object the pass waits for exists, the pass is drawn.
    Place("Box", "Nobody");
    RunFrame();
    EXPECT_EQ(Pixel(ReadBackBuffer(), WindowWidth, 640, 512), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
