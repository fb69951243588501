#include "GL/GraphicsTestSupport.h"
#include "TestSupport.h"

#include "Graphics/Resources/Shader.h"
#include "Math/RGBA.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace Orlavane;

namespace {

class ShippedShadersTest : public GraphicsTest {};

// Every shader the game ships compiles for the stage its extension names.
TEST_F(ShippedShadersTest, EveryShaderCompiles)
{
    int compiled = 0;
    std::filesystem::path root = std::filesystem::path(LF_SOURCE_DIR) / "Resources";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string extension = entry.path().extension().string();
        std::unique_ptr<Orlavane::Shader> shader;
        if (extension == ".vs")
            shader = std::make_unique<VertexShader>();
        else if (extension == ".ps")
            shader = std::make_unique<PixelShader>();
        else if (extension == ".gs")
            shader = std::make_unique<GeometryShader>();
        else
            continue;
        SCOPED_TRACE(entry.path().string());
        shader->Load(String::FromCString(entry.path().c_str()));
        EXPECT_TRUE(shader->Compile());
        ++compiled;
    }
    EXPECT_GE(compiled, 4);
    EXPECT_EQ(m_errors.Count(), 0u);
}

// The debug lines' inputs meet the layout of their vertex: a position and an RGBA colour.
TEST_F(ShippedShadersTest, TheLineShaderTakesPositionAndColour)
{
    VertexShader line;
    line.Load(String::FromCString((std::string(LF_SOURCE_DIR) + "/Resources/Default/Shaders/Line.vs").c_str()));
    ASSERT_TRUE(line.Compile());
    EXPECT_NE(line.GetShader()->constants.variables.Find(String::FromLiteral("modelViewProj")), nullptr);
    GraphicsContext::BindShader(line.GetShader());
    Handle<VertexDeclarationData> layout = GraphicsContext::CreateVertexDeclaration();
    GraphicsContext::AddVertexElement(layout, GetMetaData<NoAlignVector3>(), 0, 0, true);
    GraphicsContext::AddVertexElement(layout, GetMetaData<RGBA>(), 12, 10, true);
    EXPECT_TRUE(GraphicsContext::BuildInputLayout(layout));
}

}
