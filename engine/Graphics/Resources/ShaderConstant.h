#pragma once
// The steps every drawing class takes with the shader resources: find one by name, compiled, and
// write one named constant into it (a constant the shader does not declare is not written); and
// the depth-test switch they turn off around what is drawn over the scene.
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Resources/Shader.h"
#include "Resource/ResourceManager.h"

namespace Orlavane {

// The shader resource of that name and kind, compiled when it was not; null when there is none.
template <typename T>
Shader* GetCompiledShader(StringRange name)
{
    ResourceManager* resources = ResourceManager::Instance();
    Shader* shader = resources ? resources->GetResource<T>(name) : nullptr;
    if (shader && !shader->IsCompiled())
        shader->Compile();
    return shader;
}

// Writes value's bytes under name; nothing for a null or never compiled shader.
template <typename T>
void SetShaderConstant(Shader* shader, const char* name, const T& value)
{
    if (shader && shader->GetShader().Valid())
        GraphicsContext::SetConstant(shader->GetShader()->constants, String::FromCString(name), &value, sizeof(T));
}

// The pending depth-test switch, applied at the next draw.
inline void SetPendingDepthTest(bool on)
{
    GraphicsContext::Pending().depthStencil.depthEnable = on;
    GraphicsContext::Pending().depthStencilChanged = true;
}

}
