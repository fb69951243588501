#include "../Meta/MetaTestSupport.h"
#include "TestSupport.h"

#include "Graphics/Frame/GraphicsPass.h"
#include "Graphics/Frame/GraphicsTargets.h"
#include "Graphics/Resources/Mesh.h"
#include "Meta/MetaTypeOrder.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;

namespace {

class GraphicsFilesTest : public MetaTest {
protected:
    template <typename R>
    static void Read(R& resource, const std::string& text)
    {
        resource.LoadFromMemory(String::FromLiteral("Resources/Default/Frame.data"), StringRange(text));
    }
    static const GraphicsTargets::RenderTargetData* Target(const GraphicsTargets& targets, const char* name)
    {
        const auto* cell = targets.GetBuffers().Find(String::FromCString(name));
        return cell ? &cell->value : nullptr;
    }
};

const char* const Targets = R"(GraphicsTargets = {
  RenderTargets = {
    Scene = { format = "R8G8B8A8", depth = true, },
    Physics = { format = "R16", widthFraction = 0.5, heightFraction = 0.3333, },
    Small = { format = "R32f", width = 300, height = 20, },
    Unnamed = { width = 4, },
    Small = { format = "B8G8R8X8", width = 12, },
  },
},
)";

TEST_F(GraphicsFilesTest, TargetsAreReadByNameWithTheirDefaults)
{
    GraphicsTargets targets;
    Read(targets, Targets);
    EXPECT_EQ(targets.GetBuffers().Count(), 4u);
    const auto* scene = Target(targets, "Scene");
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(scene->name.CStr(), "Scene");
    EXPECT_STREQ(scene->m_format.CStr(), "R8G8B8A8");
    EXPECT_TRUE(scene->m_depth);
    EXPECT_EQ(scene->m_width, 0);
    const auto* physics = Target(targets, "Physics");
    EXPECT_FLOAT_EQ(physics->m_widthFraction, 0.5f);
    EXPECT_FLOAT_EQ(physics->m_heightFraction, 0.3333f);
    EXPECT_FALSE(physics->m_depth);
    // A target without a format keeps the default, which names no format.
    EXPECT_STREQ(Target(targets, "Unnamed")->m_format.CStr(), "A8R8G8B8");
    // The later of two equal keys is the description, taken whole.
    const auto* small = Target(targets, "Small");
    EXPECT_STREQ(small->m_format.CStr(), "B8G8R8X8");
    EXPECT_EQ(small->m_width, 12);
    EXPECT_EQ(small->m_height, 0);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(GraphicsFilesTest, AReloadKeepsTargetsThatLeftTheFileAndFlagsTheChange)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "Frame.targets", Targets);
    GraphicsTargets targets;
    targets.SetName(String::FromCString((dir / "Frame.targets").c_str()));
    targets.Load(targets.GetName());
    EXPECT_FALSE(targets.IsChanged());
    TestSupport::WriteWholeFile(dir / "Frame.targets",
        "GraphicsTargets = { RenderTargets = { Scene = { format = \"R16\", }, Extra = { }, }, },");
    targets.Reload();
    EXPECT_TRUE(targets.IsChanged());
    EXPECT_EQ(targets.GetBuffers().Count(), 5u);
    EXPECT_STREQ(Target(targets, "Scene")->m_format.CStr(), "R16");
    EXPECT_NE(Target(targets, "Physics"), nullptr);
    EXPECT_STREQ(Target(targets, "Extra")->name.CStr(), "Extra");
    targets.ClearChanged();
    EXPECT_FALSE(targets.IsChanged());
}

const char* const Passes = R"(GraphicsPass = {
  Passes = [
    {
      name = "Scene", vshader = "Mesh.vs", pshader = "Mesh.ps", gshader = "Edges.gs",
      clearColor = (0.25, 0.5, 0.75, 1), clearDepth = 0.5, shouldClearColor = true, shouldClearDepth = true,
      enableAlpha = false, wireframeEnabled = true, alphaDestBlendMode = 6, alphaSourceBlendMode = 5,
      blendOp = 3, cullMode = 2, zTestEnabled = false, zWriteEnabled = false, zTestMode = 4,
      floatConstantsPixel = { fade = 0.5, glow = 2, },
      drawGroups = [ Default, Lights, ], outputs = [ Scene, ], inputs = [ Physics, Scene-Depth, ColorMap, ],
      depthBias = 7, scaledSlopeDepthBias = 1.5, ifObjectExists = "Player",
    },
    { name = "Plain", },
  ],
},
)";

TEST_F(GraphicsFilesTest, PassesAreReadInFileOrderWithDefaultsForWhatIsMissing)
{
    GraphicsPass pass;
    Read(pass, Passes);
    ASSERT_EQ(pass.GetPasses().Size(), 2u);
    const GraphicsPass::Pass& scene = pass.GetPasses()[0];
    EXPECT_STREQ(scene.m_vshader.CStr(), "Mesh.vs");
    EXPECT_STREQ(scene.m_gshader.CStr(), "Edges.gs");
    EXPECT_EQ(scene.m_clearColor, Vector(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(scene.m_clearDepth, 0.5f);
    EXPECT_TRUE(scene.m_shouldClearColor && scene.m_shouldClearDepth && scene.m_wireframeEnabled);
    EXPECT_FALSE(scene.m_enableAlpha || scene.m_zTestEnabled || scene.m_zWriteEnabled);
    EXPECT_EQ(scene.m_alphaDestBlendMode, 6);
    EXPECT_EQ(scene.m_alphaSourceBlendMode, 5);
    EXPECT_EQ(scene.m_blendOp, 3);
    EXPECT_EQ(scene.m_cullMode, 2);
    EXPECT_EQ(scene.m_zTestMode, 4);
    EXPECT_EQ(scene.m_depthBias, 7);
    EXPECT_EQ(scene.m_scaledSlopeDepthBias, 1.5f);
    EXPECT_STREQ(scene.m_ifObjectExists.CStr(), "Player");
    EXPECT_EQ(scene.m_floatConstantsPixel.Count(), 2u);
    EXPECT_EQ(scene.m_floatConstantsPixel.Get(String::FromLiteral("glow")), 2.0f);
    ASSERT_EQ(scene.m_inputs.Size(), 3u);
    EXPECT_STREQ(scene.m_inputs[1].CStr(), "Scene-Depth");
    EXPECT_EQ(scene.m_drawGroups.Size(), 2u);
    EXPECT_EQ(scene.m_outputs.Size(), 1u);

    const GraphicsPass::Pass& plain = pass.GetPasses()[1];
    EXPECT_STREQ(plain.m_name.CStr(), "Plain");
    EXPECT_EQ(plain.m_clearColor, Vector(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(plain.m_clearDepth, 1.0f);
    EXPECT_TRUE(plain.m_enableAlpha && plain.m_zTestEnabled && plain.m_zWriteEnabled);
    EXPECT_FALSE(plain.m_shouldClearColor || plain.m_shouldClearDepth || plain.m_wireframeEnabled);
    EXPECT_EQ(plain.m_alphaDestBlendMode, -1);
    EXPECT_EQ(plain.m_alphaSourceBlendMode, -1);
    EXPECT_EQ(plain.m_blendOp, 1);
    EXPECT_EQ(plain.m_cullMode, -1);
    EXPECT_EQ(plain.m_zTestMode, -1);
    EXPECT_TRUE(plain.m_drawGroups.Empty());
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(GraphicsFilesTest, APassFileReadTwiceHoldsTheSecondReadsPasses)
{
    GraphicsPass pass;
    Read(pass, Passes);
    Read(pass, "GraphicsPass = { Passes = [ { name = \"Only\", cullMode = 3, }, ], },");
    ASSERT_EQ(pass.GetPasses().Size(), 1u);
    EXPECT_STREQ(pass.GetPasses()[0].m_name.CStr(), "Only");
    EXPECT_EQ(pass.GetPasses()[0].m_cullMode, 3);
    EXPECT_TRUE(pass.GetPasses()[0].m_floatConstantsPixel.Empty());
}

// Text the reader cannot parse is reported by it, naming the file, and so is a file whose root is
// not the resource's own. The resources keep whatever was read either way.
TEST_F(GraphicsFilesTest, BrokenFilesAreReadAsFarAsTheyGo)
{
    const struct {
        const char* text;
        bool reported;
    } cases[] = {
        {"", true},
        {"Something = { }", true},
        {"GraphicsTargets = { RenderTargets = { A = { width = \"wide\", }, }, }", false},
        {"GraphicsTargets = { RenderTargets = { A = { format = , }, ", true},
        {"GraphicsTargets = { RenderTargets = [ 1, 2 ], }", true},
        {"GraphicsPass = { Passes = { name = 3 }, }", false},
        {"GraphicsPass = { Passes = [ { cullMode = 1e99, blendOp = x, }, ], }", false},
        {"GraphicsPass = { Passes = [ [ ] ] }", false},
        {"{{{{{{{{{{{{{{{{", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_errors.Clear();
        GraphicsTargets targets;
        Read(targets, c.text);
        GraphicsPass pass;
        Read(pass, c.text);
        for (const auto& cell : targets.GetBuffers())
            EXPECT_EQ(cell.value.name.Range().View(), cell.key.Range().View());
        EXPECT_TRUE(!c.reported || m_errors.Count() > 0);
        for (const std::string& report : m_errors.Errors())
            EXPECT_NE(report.find("in Resources/Default/Frame.data, line "), std::string::npos) << report;
    }
}

// The renderer's file types and the mesh's vertex list are registered under the names the
// program's numbering lists, nested and container names spelled as listed, and so take their ids.
TEST_F(GraphicsFilesTest, RendererTypesTakeTheirPlacesInTheProgramsNumbering)
{
    const struct {
        MetaData* type;
        const char* name;
    } cases[] = {
        {GetMetaData<GraphicsTargets>(), "GraphicsTargets"},
        {GetMetaData<GraphicsTargets::RenderTargetData>(), "GraphicsTargets::RenderTargetData"},
        {GetMetaData<GraphicsTargets::BufferMap>(), "GraphicsTargets::BufferMap"},
        {GetMetaData<GraphicsPass>(), "GraphicsPass"},
        {GetMetaData<GraphicsPass::Pass>(), "GraphicsPass::Pass"},
        {GetMetaData<GraphicsPass::PassArray>(), "GraphicsPass::PassArray"},
        {GetMetaData<GraphicsPass::FloatConstantMap>(), "GraphicsPass::FloatConstantMap"},
        {GetMetaData<Array<Mesh::Vertex>>(), "Array<Mesh::Vertex>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.type->TypeName(), c.name);
        ASSERT_GE(MetaTypeOrderIndex(c.name), 0);
        EXPECT_EQ(c.type->Id(), MetaTypeOrderIndex(c.name));
    }
}

}
