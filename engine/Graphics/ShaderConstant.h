#pragma once
// The two steps every drawing class takes with the shader resources: find one by name, compiled,
// and write one named constant into it. A constant the shader does not declare is not written.
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Shader.h"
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

}
