// Render components: which setters leave and rejoin their batches, textures given instead of
// files, the desktop picture as a shared diffuse texture, and the quads a component makes.
#include "GraphicsSystemTestSupport.h"

#include "Graphics/Resources/Mesh.h"
#include "Graphics/RenderComponent.h"
#include "Graphics/Resources/Texture.h"

using namespace Orlavane;

namespace {

class RenderComponentTest : public GraphicsSystemTest {
protected:
    RenderComponentTest()
    {
        WritePrototype("Box",
            "    Transform = { },\n"
            "    RenderComponent = { meshFile = \"Square.obj\", drawGroups = [ Default, ], },");
        WritePrototype("Loose", "    Transform = { },\n    RenderComponent = { meshFile = \"Square.obj\", },");
        WritePrototype("Quad",
            "    Transform = { },\n    RenderComponent = { fullscreenQuad = true, drawGroups = [ Default, ], },");
        WritePasses({"name = Scene, vshader = \"Constants.vs\", pshader = \"Constants.ps\", drawGroups = [ Default, ], "
                     "outputs = [ Scene, ], enableAlpha = false,"});
    }

    RenderComponent* Place(const char* prototype, const char* name)
    {
        return Create(prototype, Find("MainSpace"), name)->Get<RenderComponent>();
    }
    // The members of the one batch of "Default" that holds component, in order.
    std::vector<RenderComponent*> BatchOf(RenderComponent* component)
    {
        auto* groups = Find("MainSpace")->Get<GraphicsSpace>()->m_drawGroupTable.Find(String::FromLiteral("Default"));
        if (groups)
            for (auto& batch : groups->value)
                for (RenderComponent* member : batch.value.m_components)
                    if (member == component)
                        return std::vector<RenderComponent*>(
                            batch.value.m_components.begin(), batch.value.m_components.end());
        return {};
    }
};

}

// Setting a file name to the one it has changes nothing; the mesh and the draw groups always
// leave and rejoin, which moves the component to the end of its batch.
TEST_F(RenderComponentTest, SettersOfUnchangedValuesAndTheOnesThatAlwaysRejoin)
{
    StartGraphics();
    RenderComponent* a = Place("Box", "A");
    RenderComponent* b = Place("Box", "B");
    ASSERT_EQ(BatchOf(a), (std::vector<RenderComponent*>{a, b}));
    a->SetDiffuseFile(a->GetDiffuseFile());
    a->SetVisible(true);
    a->SetColor(a->GetColor());
    EXPECT_EQ(BatchOf(a), (std::vector<RenderComponent*>{a, b}));
    a->SetMeshFile(a->GetMeshFile());
    EXPECT_EQ(BatchOf(a), (std::vector<RenderComponent*>{b, a}));
    b->SetDrawGroups(b->GetDrawGroups());
    EXPECT_EQ(BatchOf(a), (std::vector<RenderComponent*>{a, b}));

    // A new colour moves the component to a batch of its own.
    a->SetColor(Vector(1, 0, 0, 1));
    EXPECT_EQ(BatchOf(a), (std::vector<RenderComponent*>{a}));
    EXPECT_EQ(BatchOf(b), (std::vector<RenderComponent*>{b}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// A texture given by message replaces the file; a file name set afterwards is loaded again. A
// mesh name nobody knows keeps the mesh.
TEST_F(RenderComponentTest, GivenTexturesAndUnknownNames)
{
    StartGraphics();
    RenderComponent* box = Place("Box", "Box");
    box->SetDiffuseFile(String::FromLiteral("Red.png"));
    Texture* red = box->GetDiffuseTexture();
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->IsCreated());

    Texture* green = ResourceManager::Instance()->GetResource<Texture>(StringRange("Green.png"));
    box->GetOwner()->m_messager->Send(StringRange("SetDiffuseTexture"), *green);
    EXPECT_EQ(box->GetDiffuseTexture(), green);
    EXPECT_TRUE(box->GetDiffuseFile().Empty());
    box->SetDiffuseFile(String::FromLiteral("Red.png"));
    EXPECT_EQ(box->GetDiffuseTexture(), red);
    box->GetOwner()->m_messager->Send(StringRange("SetEmissiveTexture"), *green);
    EXPECT_EQ(box->GetEmissiveTexture(), green);
    // Unknown texture names keep the texture silently.
    box->SetDiffuseFile(String::FromLiteral("Nowhere.png"));
    EXPECT_EQ(box->GetDiffuseTexture(), red);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();

    Mesh* mesh = box->GetMesh();
    box->SetMeshFile(String::FromLiteral("Nowhere.obj"));
    EXPECT_EQ(box->GetMesh(), mesh);
    EXPECT_TRUE(m_errors.Contains("Nowhere.obj")) << Reports();
}

// Components showing the screen share the desktop picture whatever their own diffuse file.
TEST_F(RenderComponentTest, ScreenTextureComponentsShareTheDesktopPicture)
{
    StartGraphics();
    RenderComponent* a = Place("Box", "A");
    RenderComponent* b = Place("Box", "B");
    a->SetDiffuseFile(String::FromLiteral("Red.png"));
    b->SetDiffuseFile(String::FromLiteral("Green.png"));
    EXPECT_EQ(BatchOf(a), (std::vector<RenderComponent*>{a}));
    a->SetScreenTexture(true);
    b->SetScreenTexture(true);
    EXPECT_EQ(BatchOf(a), (std::vector<RenderComponent*>{a, b}));
    EXPECT_EQ(InstanceKey::FromComponent(*a).m_diffuse, &m_graphics->GetDesktopImage());
}

// A component in no draw group is reported when it goes; a full-screen quad is drawn even when
// it is invisible, with the quad it made, which a copy never frees.
TEST_F(RenderComponentTest, OwnQuadsAndComponentsOutsideEveryGroup)
{
    // Quads drawn without instances take the full-screen quad's vertex shader.
    WritePasses({"name = Scene, vshader = \"FullscreenQuad.vs\", pshader = \"Color.ps\", drawGroups = [ Default, ], "
                 "outputs = [ Scene, ], enableAlpha = false,"});
    StartGraphics();
    AddCamera();
    Place("Loose", "Loose");
    m_engine->GetObjectManager()->Destroy(Find("Loose")->GetHandle());
    m_engine->GetObjectManager()->Update();
    EXPECT_EQ(m_errors.Count("RenderComponent not removed?"), 1u) << Reports();
    m_errors.Clear();

    RenderComponent* quad = Place("Quad", "Quad");
    Mesh* own = quad->GetMesh();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->IsUploaded());
    {
        RenderComponent copy(*quad);
        EXPECT_EQ(copy.GetMesh(), nullptr);
    }
    quad->SetVisible(false);
    RunFrame();
    EXPECT_EQ(quad->GetMesh(), own);
    EXPECT_TRUE(own->IsUploaded());
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
