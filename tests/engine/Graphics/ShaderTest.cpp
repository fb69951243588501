#include "GL/GraphicsTestSupport.h"
#include "TestSupport.h"

#include "Graphics/Resources/Shader.h"
#include "Shared/BrowserOutput.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;

namespace {

class ShaderTest : public GraphicsTest {
protected:
    ShaderTest() { BrowserOutputLines.Clear(); }

    static std::string Source(const char* name)
    {
        return TestSupport::ReadWholeFile(TestSupport::DataPath(std::string("Graphics/") + name));
    }
    std::size_t CompileErrorsPrinted() const
    {
        std::size_t count = 0;
        for (const std::string& line : m_errors.Lines())
            count += line.rfind("Shader Compile Error:\n", 0) == 0;
        return count;
    }
    TestSupport::TempDir m_dir;
};

TEST_F(ShaderTest, CompilesOnFirstUseOnceTheDeviceIsUp)
{
    GraphicsContext::Shutdown();
    PixelShader shader;
    shader.LoadFromMemory(String::FromLiteral("unused"), StringRange(GraphicsTestSupport::ColorPS));
    EXPECT_FALSE(shader.Compile());
    EXPECT_FALSE(shader.IsCompiled());
    GraphicsContext::Initialize(&m_window);
    EXPECT_TRUE(shader.Compile());
    ASSERT_TRUE(shader.GetShader().Valid());
    const ShaderData* compiled = shader.GetShader().Get();
    EXPECT_NE(compiled->pixelShader, 0u);
    // Used again, it is compiled already.
    EXPECT_TRUE(shader.Compile());
    EXPECT_EQ(shader.GetShader().Get(), compiled);
    EXPECT_EQ(m_errors.Count(), 0u);
}

// The broken file shows its error at every use and leaves the stage bound before it; fixed and
// reloaded, it compiles at once and the lines stop.
TEST_F(ShaderTest, ABrokenFileIsShownAtEveryUseUntilItIsFixed)
{
    PixelShader good;
    good.LoadFromMemory(String(), StringRange(GraphicsTestSupport::ColorPS));
    ASSERT_TRUE(good.Compile());
    GraphicsContext::BindShader(good.GetShader());

    std::filesystem::path file = m_dir / "Broken.ps";
    TestSupport::WriteWholeFile(file, Source("Broken.ps"));
    PixelShader broken;
    broken.Load(String::FromCString(file.c_str()));
    EXPECT_FALSE(broken.Compile());
    EXPECT_FALSE(broken.Compile());
    EXPECT_FALSE(broken.IsCompiled());
    EXPECT_EQ(CompileErrorsPrinted(), 2u);
    ASSERT_EQ(BrowserOutputLines.Size(), 2u);
    std::string line = BrowserOutputLines[1].CStr();
    EXPECT_EQ(line.rfind("<span style='color: #f00'><b>" + file.string() + "</b></span>: ", 0), 0u) << line;
    EXPECT_NE(line.find("undefinedValue"), std::string::npos) << line;
    EXPECT_FALSE(GraphicsContext::BindShader(broken.GetShader()));
    EXPECT_EQ(GraphicsContext::GetBoundShader(ShaderStage::Pixel).Get(), good.GetShader().Get());

    TestSupport::WriteWholeFile(file, GraphicsTestSupport::ColorPS);
    broken.Reload();
    EXPECT_TRUE(broken.IsCompiled());
    EXPECT_TRUE(broken.Compile());
    EXPECT_EQ(CompileErrorsPrinted(), 2u);
    EXPECT_EQ(BrowserOutputLines.Size(), 2u);
    EXPECT_TRUE(GraphicsContext::BindShader(broken.GetShader()));
}

TEST_F(ShaderTest, ASourceFromMemoryHasNoPathAndAnEmptySourceFails)
{
    VertexShader shader;
    shader.LoadFromMemory(String::FromLiteral("Archive.vs"), StringRange(""));
    EXPECT_FALSE(shader.Compile());
    ASSERT_EQ(BrowserOutputLines.Size(), 1u);
    EXPECT_EQ(std::string(BrowserOutputLines[0].CStr()).rfind("<span style='color: #f00'><b></b></span>: ", 0), 0u);
}

TEST_F(ShaderTest, EachKindCompilesForItsStage)
{
    const char* geometry = R"(#version 450 core
layout(points) in;
layout(points, max_vertices = 1) out;
in gl_PerVertex { vec4 gl_Position; } gl_in[];
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }
)";
    VertexShader vertex;
    vertex.LoadFromMemory(String(), StringRange(GraphicsTestSupport::PositionVS));
    GeometryShader geometryShader;
    geometryShader.LoadFromMemory(String(), StringRange(geometry));
    Orlavane::Shader plain;
    plain.LoadFromMemory(String(), StringRange(GraphicsTestSupport::PositionVS));
    EXPECT_TRUE(vertex.Compile());
    EXPECT_TRUE(geometryShader.Compile());
    EXPECT_FALSE(plain.Compile());
    EXPECT_NE(vertex.GetShader()->vertexShader, 0u);
    EXPECT_NE(geometryShader.GetShader()->geometryShader, 0u);
    // The vertex source is no pixel shader.
    PixelShader wrongStage;
    wrongStage.LoadFromMemory(String(), StringRange(GraphicsTestSupport::PositionVS));
    EXPECT_FALSE(wrongStage.Compile());
}

// A new source is not compiled until the next use; unloading keeps the stage for binding.
TEST_F(ShaderTest, ANewSourceWaitsForTheNextUse)
{
    PixelShader shader;
    shader.LoadFromMemory(String(), StringRange(GraphicsTestSupport::ColorPS));
    ASSERT_TRUE(shader.Compile());
    shader.Unload();
    EXPECT_FALSE(shader.IsCompiled());
    EXPECT_TRUE(shader.GetShader().Valid());
    shader.LoadFromMemory(String(), StringRange(GraphicsTestSupport::ValuePS));
    EXPECT_FALSE(shader.GetShader().Valid());
    EXPECT_TRUE(shader.Compile());
    EXPECT_NE(shader.GetShader()->constants.variables.Find(String::FromLiteral("value")), nullptr);
}

}
