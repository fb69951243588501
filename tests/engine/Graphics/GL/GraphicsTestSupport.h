#pragma once
// For graphics tests: a hidden window with the device started on it (or, with no display, the
// device without one), shaders compiled from small sources, and targets read back to the
// processor through a staging copy.
#include "../../Meta/MetaTestSupport.h"

#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GL/VertexComponents.h"
#include "Platform/Window/Window.h"

#include <cstring>
#include <string>
#include <vector>

namespace GraphicsTestSupport {

// Positions at location 0 as they are, in clip space.
inline const char* const PositionVS = R"(#version 450 core
layout(location = 0) in vec3 position;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = vec4(position, 1.0); }
)";

// One colour from the constants.
inline const char* const ColorPS = R"(#version 450 core
layout(std140, row_major) uniform Constants { vec4 color; };
layout(location = 0) out vec4 result;
void main() { result = color; }
)";

// One value into a 16-bit unsigned target.
inline const char* const ValuePS = R"(#version 450 core
layout(std140, row_major) uniform Constants { uint value; };
layout(location = 0) out uint result;
void main() { result = value + uint(gl_FragCoord.x); }
)";

}

class GraphicsTest : public MetaTest {
protected:
    GraphicsTest() : m_window(Orlavane::IVector2(64, 64), Orlavane::IVector2(0, 0), "Graphics test")
    {
        m_errors.Clear();
        Orlavane::GraphicsContext::Initialize(&m_window);
    }
    ~GraphicsTest() override { Orlavane::GraphicsContext::Shutdown(); }

    static Orlavane::Handle<Orlavane::ShaderData> Shader(const char* source, int stage)
    {
        Orlavane::String error;
        Orlavane::Handle<Orlavane::ShaderData> shader;
        std::size_t length = std::strlen(source) + 1;
        if (stage == Orlavane::ShaderStage::Vertex)
            shader = Orlavane::GraphicsContext::CreateVertexShader(source, length, error);
        else if (stage == Orlavane::ShaderStage::Pixel)
            shader = Orlavane::GraphicsContext::CreatePixelShader(source, length, error);
        else
            shader = Orlavane::GraphicsContext::CreateGeometryShader(source, length, error);
        EXPECT_TRUE(error.Empty()) << error.CStr();
        return shader;
    }

    // A render target's texture and surface, as a RenderTarget makes them.
    struct Target {
        Orlavane::Handle<Orlavane::TextureData> texture;
        Orlavane::Handle<Orlavane::SurfaceData> surface;
    };
    static Target MakeTarget(int width, int height, int format)
    {
        Target target;
        target.texture = Orlavane::GraphicsContext::CreateTexture(
            width, height, Orlavane::ResourceFlags::RenderTarget, format, false);
        target.surface = Orlavane::GraphicsContext::CreateSurface(target.texture, false);
        return target;
    }

    // The texture's level 0 through a staging copy, rows packed.
    static std::vector<unsigned char> ReadBack(const Orlavane::Handle<Orlavane::TextureData>& texture)
    {
        using Orlavane::GraphicsContext;
        Orlavane::Handle<Orlavane::SurfaceData> staging =
            GraphicsContext::CreateStagingSurface(texture->width, texture->height, texture->format);
        EXPECT_TRUE(GraphicsContext::CopyResource(staging->texture, texture));
        std::vector<unsigned char> bytes(static_cast<std::size_t>(texture->width) * texture->height
            * Orlavane::DxgiFormat::BytesPerPixel(texture->format));
        int width = 0;
        int height = 0;
        EXPECT_TRUE(GraphicsContext::MapForRead(staging, bytes.data(), bytes.size(), width, height));
        EXPECT_EQ(width, texture->width);
        EXPECT_EQ(height, texture->height);
        return bytes;
    }

    // RGBA8 pixel (x, y) of bytes read back from a texture width pixels wide.
    static std::vector<int> Pixel(const std::vector<unsigned char>& bytes, int width, int x, int y)
    {
        const unsigned char* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // Draws triangles given as clip-space (x, y, z) corners in one colour, with the pending state
    // as it stands.
    void DrawTriangles(const std::vector<float>& corners, const Orlavane::Vector& color)
    {
        using namespace Orlavane;
        if (!m_positionVS.Valid()) {
            m_positionVS = Shader(GraphicsTestSupport::PositionVS, ShaderStage::Vertex);
            m_colorPS = Shader(GraphicsTestSupport::ColorPS, ShaderStage::Pixel);
            m_positions = GraphicsContext::CreateVertexDeclaration();
            GraphicsContext::AddVertexElement(m_positions, GetMetaData<NoAlignVector3>(), 0, 0, true);
        }
        GraphicsContext::BindShader(m_positionVS);
        GraphicsContext::BindShader(m_colorPS);
        GraphicsContext::SetConstant(m_colorPS->constants, String::FromLiteral("color"), &color, 16);
        int bytes = static_cast<int>(corners.size() * sizeof(float));
        Handle<BufferData> buffer = GraphicsContext::CreateVertexBuffer(bytes, 0);
        GraphicsContext::UpdateBuffer(bytes, buffer, true, corners.data());
        if (!m_positions->vertexArray)
            GraphicsContext::BuildInputLayout(m_positions);
        GraphicsContext::SetInputLayout(m_positions);
        GraphicsContext::BindVertexBuffers(buffer, nullptr, 12, 0);
        GraphicsContext::Draw(static_cast<int>(corners.size() / 9));
    }

    // Two triangles covering clip space at depth z.
    static std::vector<float> FullQuad(float z = 0.5f)
    {
        return {-1, 1, z, 1, -1, z, -1, -1, z, -1, 1, z, 1, 1, z, 1, -1, z};
    }

    Orlavane::Window m_window;
    Orlavane::Handle<Orlavane::ShaderData> m_positionVS;
    Orlavane::Handle<Orlavane::ShaderData> m_colorPS;
    Orlavane::Handle<Orlavane::VertexDeclarationData> m_positions;
};
