#include "Graphics/Resources/Shader.h"

#include "Containers/StringBuilder.h"
#include "FileIO/File.h"
#include "FileIO/Path.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Resource/ResourceRegistration.h"
#include "Shared/BrowserOutput.h"

namespace Orlavane {

LF_META_DEFINE(Shader, "Shader", RegisterResourceType<Shader>)
LF_META_DEFINE(VertexShader, "VertexShader", RegisterResourceType<VertexShader>)
LF_META_DEFINE(PixelShader, "PixelShader", RegisterResourceType<PixelShader>)
LF_META_DEFINE(GeometryShader, "GeometryShader", RegisterResourceType<GeometryShader>)

void Shader::Load(const String& path)
{
    m_path = path;
    File file(Path(path.Range()), File::OpenRead, 1);
    if (!file.IsOpen())
        return;
    StringBuilder text;
    LoadFromMemory(path, file.ReadAll(text));
}

void Shader::LoadFromMemory(const String&, StringRange bytes)
{
    m_source = String::FromRange(bytes);
    m_compiled = false;
    m_shader.Release();
}

void Shader::Unload()
{
    m_compiled = false;
}

void Shader::Reload()
{
    Load(m_path);
    if (GraphicsContext::IsDeviceReady())
        Compile();
}

// The source goes with its terminating zero, which the compile leaves out.
bool Shader::CompileStage(int stage)
{
    if (m_compiled)
        return true;
    if (!GraphicsContext::IsDeviceReady())
        return false;
    String error;
    const char* source = m_source.CStr();
    std::size_t length = static_cast<std::size_t>(m_source.Size()) + 1;
    if (stage == ShaderStage::Vertex)
        m_shader = GraphicsContext::CreateVertexShader(source, length, error);
    else if (stage == ShaderStage::Geometry)
        m_shader = GraphicsContext::CreateGeometryShader(source, length, error);
    else
        m_shader = GraphicsContext::CreatePixelShader(source, length, error);
    if (!error.Empty()) {
        PrintBrowserOutput("<span style='color: #f00'><b>%s</b></span>: %s", m_path.CStr(), error.CStr());
        return false;
    }
    m_compiled = true;
    return true;
}

bool VertexShader::Compile()
{
    return CompileStage(ShaderStage::Vertex);
}

bool PixelShader::Compile()
{
    return CompileStage(ShaderStage::Pixel);
}

bool GeometryShader::Compile()
{
    return CompileStage(ShaderStage::Geometry);
}

}
