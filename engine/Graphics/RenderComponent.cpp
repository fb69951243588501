#include "Graphics/RenderComponent.h"

#include "GameObject/ComponentRegistration.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GraphicsMessages.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/Resources/Mesh.h"
#include "Graphics/Resources/Texture.h"
#include "Meta/MetaClassBuilder.h"
#include "Resource/ResourceManager.h"
#include "Containers/ReportError.h"

namespace Orlavane {

namespace {

void RegisterRenderComponentMeta(MetaData* meta)
{
    RegisterComponent<RenderComponent>(meta);
    MetaClassBuilder<RenderComponent> c(meta);
    LF_META_MEMBER(c, m_projected, 0);
    c.GetSet<&RenderComponent::IsVisible, &RenderComponent::SetVisible>("Visible", 1);
    LF_META_MEMBER(c, m_fullscreenQuad, 0);
    LF_META_MEMBER(c, m_alpha, 1);
    LF_META_MEMBER(c, m_emissivePower, 1);
    LF_META_MEMBER(c, m_normalMapPower, 1);
    LF_META_MEMBER(c, m_transparent, 1);
    LF_META_MEMBER(c, m_useLightAsEmissive, 1);
    LF_META_MEMBER(c, m_emissiveColor, 1);
    c.GetSet<&RenderComponent::GetMeshFile, &RenderComponent::SetMeshFile>("MeshFile", 1);
    c.GetSet<&RenderComponent::GetDiffuseFile, &RenderComponent::SetDiffuseFile>("DiffuseFile", 1);
    c.GetSet<&RenderComponent::GetEmissiveFile, &RenderComponent::SetEmissiveFile>("EmissiveFile", 1);
    c.GetSet<&RenderComponent::GetNormalMapFile, &RenderComponent::SetNormalMapFile>("NormalMapFile", 1);
    c.GetSet<&RenderComponent::GetDrawGroups, &RenderComponent::SetDrawGroups>("DrawGroups", 1);
    LF_META_MEMBER(c, m_occlusionPointOffset, 1);
    LF_META_MEMBER(c, m_tileTexture, 1);
    LF_META_MEMBER(c, m_tileScale, 1);
    LF_META_MEMBER(c, m_staticObject, 1);
    c.GetSet<&RenderComponent::GetScreenTexture, &RenderComponent::SetScreenTexture>("ScreenTexture", 1);
}

}

LF_META_DEFINE(RenderComponent, "RenderComponent", RegisterRenderComponentMeta)

RenderComponent::RenderComponent(const RenderComponent& other) : ObjectComponent(other)
{
    *this = other;
}

RenderComponent& RenderComponent::operator=(const RenderComponent& other)
{
    if (this == &other)
        return *this;
    m_projected = other.m_projected;
    m_fullscreenQuad = other.m_fullscreenQuad;
    m_alpha = other.m_alpha;
    m_emissivePower = other.m_emissivePower;
    m_normalMapPower = other.m_normalMapPower;
    m_transparent = other.m_transparent;
    m_useLightAsEmissive = other.m_useLightAsEmissive;
    m_emissiveColor = other.m_emissiveColor;
    m_occlusionPointOffset = other.m_occlusionPointOffset;
    m_tileTexture = other.m_tileTexture;
    m_tileScale = other.m_tileScale;
    m_staticObject = other.m_staticObject;
    m_screenTexture = other.m_screenTexture;
    m_visible = other.m_visible;
    m_color = other.m_color;
    m_drawGroups = other.m_drawGroups;
    m_meshFile = other.m_meshFile;
    m_diffuseFile = other.m_diffuseFile;
    m_diffuse = other.m_diffuse;
    m_emissiveFile = other.m_emissiveFile;
    m_emissive = other.m_emissive;
    m_normalMapFile = other.m_normalMapFile;
    m_normalMap = other.m_normalMap;
    m_texOffset = other.m_texOffset;
    // The original's own quad stays the original's: the copy resolves its mesh again.
    FreeOwnQuad();
    m_mesh = other.m_ownsMesh ? nullptr : other.m_mesh;
    return *this;
}

RenderComponent::~RenderComponent()
{
    FreeOwnQuad();
}

void RenderComponent::FreeOwnQuad()
{
    if (!m_ownsMesh)
        return;
    m_mesh->Unload();
    delete m_mesh;
    m_mesh = nullptr;
    m_ownsMesh = false;
}

GraphicsSpace* RenderComponent::SpaceRenderer() const
{
    if (!m_owner)
        return nullptr;
    GameObject* space = m_owner->GetSpace() ? m_owner->GetSpace() : m_owner;
    return space->Has<GraphicsSpace>() ? space->Get<GraphicsSpace>() : nullptr;
}

void RenderComponent::Leave()
{
    if (GraphicsSpace* renderer = SpaceRenderer())
        renderer->RemoveRenderComponent(this);
}

void RenderComponent::Rejoin()
{
    if (GraphicsSpace* renderer = SpaceRenderer())
        renderer->AddRenderComponent(this);
}

void RenderComponent::Initialize(GameObject*, Engine*)
{
    SetMeshFile(m_meshFile);
    LoadTexture(m_diffuseFile, m_diffuse);
    LoadTexture(m_emissiveFile, m_emissive);
    LoadTexture(m_normalMapFile, m_normalMap);
    if (m_fullscreenQuad || m_projected) {
        FreeOwnQuad();
        m_mesh = new Mesh;
        m_mesh->MakeQuad();
        m_ownsMesh = true;
    }
    if (m_mesh && GraphicsContext::IsDeviceReady())
        m_mesh->Upload();
    Leave();
    Rejoin();
    m_owner->Listen(m_owner, String::FromLiteral(GraphicsMessages::SetDiffuseTexture),
        VariantFunction::BindLambda([this](Object*, Texture* texture) { SetDiffuseTexture(texture); }));
    m_owner->Listen(m_owner, String::FromLiteral(GraphicsMessages::SetEmissiveTexture),
        VariantFunction::BindLambda([this](Object*, Texture* texture) { SetEmissiveTexture(texture); }));
}

void RenderComponent::Uninitialize(GameObject*, Engine*)
{
    // A space that draws nothing had no batch to join.
    GraphicsSpace* renderer = SpaceRenderer();
    if (renderer && !renderer->RemoveRenderComponent(this))
        LF_ERROR("RenderComponent not removed?");
    FreeOwnQuad();
}

void RenderComponent::LoadTexture(const String& name, Texture*& texture)
{
    ResourceManager* resources = ResourceManager::Instance();
    if (name.Empty() || !resources || !resources->GetResources().Find(name.Range()))
        return;
    Texture* loaded = resources->GetResource<Texture>(name.Range());
    if (!loaded)
        return;
    texture = loaded;
    texture->Create();
}

void RenderComponent::SetMeshFile(const String& name)
{
    Leave();
    m_meshFile = name;
    ResourceManager* resources = ResourceManager::Instance();
    if (!name.Empty() && resources && !m_ownsMesh) {
        // An unknown name is the resource manager's to report; the mesh stays.
        if (Mesh* mesh = resources->GetResource<Mesh>(name.Range())) {
            m_mesh = mesh;
            m_mesh->Upload();
        }
    }
    Rejoin();
}

void RenderComponent::SetDiffuseFile(const String& name)
{
    if (name == m_diffuseFile)
        return;
    Leave();
    m_diffuseFile = name;
    LoadTexture(name, m_diffuse);
    Rejoin();
}

void RenderComponent::SetEmissiveFile(const String& name)
{
    if (name == m_emissiveFile)
        return;
    Leave();
    m_emissiveFile = name;
    LoadTexture(name, m_emissive);
    Rejoin();
}

void RenderComponent::SetNormalMapFile(const String& name)
{
    if (name == m_normalMapFile)
        return;
    Leave();
    m_normalMapFile = name;
    LoadTexture(name, m_normalMap);
    Rejoin();
}

void RenderComponent::SetDrawGroups(const StringArray& groups)
{
    Leave();
    m_drawGroups = groups;
    Rejoin();
}

void RenderComponent::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    Leave();
    m_visible = visible;
    Rejoin();
}

void RenderComponent::SetScreenTexture(bool screenTexture)
{
    if (screenTexture == m_screenTexture)
        return;
    Leave();
    m_screenTexture = screenTexture;
    Rejoin();
}

void RenderComponent::SetEmissivePower(float power)
{
    if (power == m_emissivePower)
        return;
    Leave();
    m_emissivePower = power;
    Rejoin();
}

void RenderComponent::SetAlpha(float alpha)
{
    if (alpha == m_alpha)
        return;
    Leave();
    m_alpha = alpha;
    Rejoin();
}

void RenderComponent::SetColor(const Vector& color)
{
    if (color == m_color)
        return;
    Leave();
    m_color = color;
    Rejoin();
}

void RenderComponent::SetTexOffset(const Vector& offset)
{
    if (offset == m_texOffset)
        return;
    Leave();
    m_texOffset = offset;
    Rejoin();
}

void RenderComponent::SetMesh(Mesh* mesh)
{
    Leave();
    FreeOwnQuad();
    m_mesh = mesh;
    Rejoin();
}

void RenderComponent::SetDiffuseTexture(Texture* texture)
{
    Leave();
    m_diffuseFile = String();
    m_diffuse = texture;
    Rejoin();
}

void RenderComponent::SetEmissiveTexture(Texture* texture)
{
    Leave();
    m_emissiveFile = String();
    m_emissive = texture;
    Rejoin();
}

}
