#include "Graphics/Resources/Texture.h"

#include "Containers/Allocation.h"
#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GraphicsMessages.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/Variants/VariantFunction.h"
#include "Resource/ResourceRegistration.h"

#include <cstring>

namespace Orlavane {

LF_META_DEFINE(Texture, "Texture", RegisterResourceType<Texture>)
LF_META_DEFINE(Texture::PendingList, "Array< u64 >", RegisterArrayMeta<u64>)

Texture::~Texture()
{
    if (m_hooks.Valid())
        m_hooks->texture = nullptr;
    AlignedFree(m_keptBytes);
}

void Texture::Load(const String& path)
{
    if (path == m_path) {
        Unload();
        Create();
        return;
    }
    m_path = path;
    ConnectHooks();
}

void Texture::LoadFromMemory(const String&, StringRange bytes)
{
    AlignedFree(m_keptBytes);
    m_keptSize = static_cast<int>(bytes.Size());
    m_keptBytes = static_cast<char*>(AlignedAlloc(bytes.Size() + 1));
    if (m_keptSize)
        std::memcpy(m_keptBytes, bytes.first, bytes.Size());
    ConnectHooks();
    Create();
}

void Texture::Unload()
{
    m_created = false;
}

void Texture::Reload()
{
    m_volume = false;
    Load(m_path);
}

bool Texture::Create()
{
    if (m_created || !GraphicsContext::IsDeviceReady())
        return false;
    m_created = true;
    if (!m_path.Empty()) {
        m_texture = GraphicsContext::CreateTextureFromFile(m_path.CStr());
    } else if (m_keptBytes) {
        m_texture = GraphicsContext::CreateTextureFromMemory(m_keptBytes, static_cast<std::size_t>(m_keptSize));
    } else {
        LF_ERROR("Cannot read texture, no source.");
    }
    return true;
}

void Texture::MakeVolume()
{
    if (!m_texture.Valid())
        return;
    Handle<TextureData> volume = GraphicsContext::CreateVolumeTexture(m_texture, 32);
    if (!volume.Valid())
        return;
    m_texture = volume;
    m_volume = true;
}

void Texture::ConnectHooks()
{
    Engine* engine = Engine::Instance();
    if (m_hooks.Valid() || !engine)
        return;
    m_hooks = Handle<HookTarget>::Make(HookTarget{this});
    Handle<HookTarget> hooks = m_hooks;
    engine->Listen(
        engine, String::FromLiteral(GraphicsMessages::LoadTexture), VariantFunction::BindLambda([hooks](Object*) {
            if (hooks->texture)
                hooks->texture->Create();
        }));
    engine->Listen(engine, String::FromLiteral(GraphicsMessages::AddTextureToArray),
        VariantFunction::BindLambda([hooks](Object*, PendingList* pending) {
            if (hooks->texture && pending)
                pending->PushBack(reinterpret_cast<u64>(hooks->texture));
        }));
    engine->Listen(
        engine, String::FromLiteral(GraphicsMessages::ReloadFiles), VariantFunction::BindLambda([hooks](Object*) {
            if (hooks->texture && hooks->texture->m_volume)
                hooks->texture->Reload();
        }));
}

}
