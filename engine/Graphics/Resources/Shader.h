#pragma once
// A shader stage's GLSL source held as a resource and compiled on first use once the device is
// up, and again after every change of the source. A failed compile is shown in the browser log
// and tried again at the next use; a reload of the fixed file compiles it at once.
#include "Containers/Handle.h"
#include "Containers/String.h"
#include "Graphics/GL/GraphicsRecords.h"
#include "Resource/Resource.h"

namespace Orlavane {

class Shader : public Resource {
public:
    Shader() = default;

    // Stores the path and reads the file's source; nothing is compiled.
    void Load(const String& path) override;
    // The bytes become the source, not compiled yet.
    void LoadFromMemory(const String& path, StringRange bytes) override;
    // Marks the source for compiling again; the compiled stage stays until a compile replaces it.
    void Unload() override;
    // Reads the source again from the stored path and, with the device up, compiles it at once.
    void Reload() override;
    // Compiles for the kind's stage unless compiled already; false when it did not compile.
    virtual bool Compile() { return false; }

    bool IsCompiled() const { return m_compiled; }
    // The compiled stage with its constants; empty before the first compile.
    const Handle<ShaderData>& GetShader() const { return m_shader; }
    const String& GetSource() const { return m_source; }

protected:
    bool CompileStage(int stage);

private:
    bool m_compiled = false;
    Handle<ShaderData> m_shader;
    String m_path;
    String m_source;
};

class VertexShader : public Shader {
public:
    bool Compile() override;
};

class PixelShader : public Shader {
public:
    bool Compile() override;
};

class GeometryShader : public Shader {
public:
    bool Compile() override;
};

LF_META_DECLARE(Shader)
LF_META_DECLARE(VertexShader)
LF_META_DECLARE(PixelShader)
LF_META_DECLARE(GeometryShader)

}
