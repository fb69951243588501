#include "../Resource/ResourceTestSupport.h"

#include "Graphics/Frame/GraphicsPass.h"
#include "Graphics/Frame/GraphicsTargets.h"
#include "Graphics/Resources/Mesh.h"
#include "Graphics/Resources/Shader.h"
#include "Graphics/Resources/Texture.h"
#include "Resource/ResourceManager.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class GraphicsResourceKindsTest : public ResourceTest {};

// The game's own extension table names the renderer's kinds; each file loads as its kind.
TEST_F(GraphicsResourceKindsTest, RendererFilesLoadAsTheirKinds)
{
    Write("Resources/Extensions.ext",
        TestSupport::ReadWholeFile(std::string(LF_SOURCE_DIR) + "/Resources/Extensions.ext"));
    for (const char* name : {"Square.obj", "Mesh.vs", "Texcoord.ps"})
        Write(std::string("Resources/Default/Graphics/") + name,
            TestSupport::ReadWholeFile(TestSupport::DataPath(std::string("Graphics/") + name)));
    Write("Resources/Default/Graphics/Frame.targets",
        "GraphicsTargets = { RenderTargets = { Scene = { format = \"R8G8B8A8\", }, }, },");
    Write("Resources/Default/Graphics/Scene.pass", "GraphicsPass = { Passes = [ { name = \"Scene\", }, ], },");
    Write("Resources/Default/Graphics/Edges.gs", "#version 450 core\n");
    Write("Resources/Default/Graphics/White.png", "not decoded before it is used");

    ResourceManager manager(Text("./Resources"));
    manager.LoadDirectory(Text("Default"), true);
    Mesh* mesh = manager.GetResource<Mesh>(StringRange("Square.obj"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetTriangleCount(), 2);
    VertexShader* vertex = manager.GetResource<VertexShader>(StringRange("Mesh.vs"));
    ASSERT_NE(vertex, nullptr);
    EXPECT_FALSE(vertex->GetSource().Empty());
    EXPECT_NE(manager.GetResource<PixelShader>(StringRange("Texcoord.ps")), nullptr);
    EXPECT_NE(manager.GetResource<GeometryShader>(StringRange("Edges.gs")), nullptr);
    GraphicsTargets* targets = manager.GetResource<GraphicsTargets>(StringRange("Frame.targets"));
    ASSERT_NE(targets, nullptr);
    EXPECT_EQ(targets->GetBuffers().Count(), 1u);
    GraphicsPass* pass = manager.GetResource<GraphicsPass>(StringRange("Scene.pass"));
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->GetPasses().Size(), 1u);
    Texture* texture = manager.GetResource<Texture>(StringRange("White.png"));
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_FALSE(texture->GetPath().Empty());
    EXPECT_EQ(m_errors.Count(), 0u);
}

}
