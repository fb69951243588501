#pragma once
// Makes an object visible: a mesh, up to three textures and the draw groups it joins, with the
// material values its batches send to the shaders. While its object lives it is a member of one
// batch of its space's GraphicsSpace per draw group; a setter that changes what batching depends
// on leaves the draw groups, changes the value and joins again. Main thread only.
#include "Containers/Array.h"
#include "Containers/String.h"
#include "GameObject/ObjectComponent.h"
#include "Math/Vector.h"
#include "Meta/MetaData.h"

namespace Orlavane {

class GraphicsSpace;
class Mesh;
class Texture;

class RenderComponent : public ObjectComponent {
public:
    LF_OBJECT(RenderComponent)

    RenderComponent() = default;
    // Shares the names, the mesh and the textures; never the quad mesh the original made for
    // itself, which stays the original's to free.
    RenderComponent(const RenderComponent& other);
    RenderComponent& operator=(const RenderComponent& other);
    ~RenderComponent() override;

    // Resolves the names into the mesh and textures (a quad of its own for a projected or
    // full-screen component), uploads the mesh, joins the draw groups and hears
    // "SetDiffuseTexture" and "SetEmissiveTexture".
    void Initialize(GameObject* space, Engine* engine) override;
    // Leaves the draw groups ("RenderComponent not removed?" when it was in none) and frees its
    // own quad.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // A name the resource manager does not know loads nothing and keeps the mesh.
    void SetMeshFile(const String& name);
    const String& GetMeshFile() const { return m_meshFile; }
    void SetDiffuseFile(const String& name);
    const String& GetDiffuseFile() const { return m_diffuseFile; }
    void SetEmissiveFile(const String& name);
    const String& GetEmissiveFile() const { return m_emissiveFile; }
    void SetNormalMapFile(const String& name);
    const String& GetNormalMapFile() const { return m_normalMapFile; }
    void SetDrawGroups(const StringArray& groups);
    const StringArray& GetDrawGroups() const { return m_drawGroups; }
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    void SetScreenTexture(bool screenTexture);
    bool GetScreenTexture() const { return m_screenTexture; }
    void SetEmissivePower(float power);
    // The object's opacity, 0 (not seen) to 1; m_alpha written straight stays out of the batch the
    // component is drawn in until it rejoins.
    void SetAlpha(float alpha);
    void SetColor(const Vector& color);
    const Vector& GetColor() const { return m_color; }
    void SetTexOffset(const Vector& offset);
    const Vector& GetTexOffset() const { return m_texOffset; }
    // The texture given instead of a file (a page's picture); the file name becomes empty.
    void SetDiffuseTexture(Texture* texture);
    void SetEmissiveTexture(Texture* texture);
    // A mesh that comes from no file (made by code, or a test's); the mesh file name stays.
    void SetMesh(Mesh* mesh);

    Mesh* GetMesh() const { return m_mesh; }
    Texture* GetDiffuseTexture() const { return m_diffuse; }
    Texture* GetEmissiveTexture() const { return m_emissive; }
    Texture* GetNormalMapTexture() const { return m_normalMap; }

    bool m_projected = false;
    bool m_fullscreenQuad = false;
    float m_alpha = 1.0f;
    float m_emissivePower = 1.0f;
    float m_normalMapPower = 0.0f;
    bool m_transparent = false;
    bool m_useLightAsEmissive = false;
    Vector m_emissiveColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector m_occlusionPointOffset;
    bool m_tileTexture = false;
    Vector m_tileScale{1.0f, 1.0f, 1.0f, 0.0f};
    bool m_staticObject = false;

private:
    GraphicsSpace* SpaceRenderer() const;
    void Leave();
    void Rejoin();
    // The texture of that name when the resource manager holds one, made on the device at once;
    // otherwise texture stays.
    static void LoadTexture(const String& name, Texture*& texture);
    void FreeOwnQuad();

    bool m_screenTexture = false;
    bool m_visible = true;
    Vector m_color;
    StringArray m_drawGroups;
    String m_meshFile;
    Mesh* m_mesh = nullptr;
    String m_diffuseFile;
    Texture* m_diffuse = nullptr;
    String m_emissiveFile;
    Texture* m_emissive = nullptr;
    String m_normalMapFile;
    Texture* m_normalMap = nullptr;
    Vector m_texOffset{0.0f, 0.0f, 1.0f, 1.0f};
    // The mesh is a quad this component made and must free.
    bool m_ownsMesh = false;
};

LF_META_DECLARE(RenderComponent)

}
