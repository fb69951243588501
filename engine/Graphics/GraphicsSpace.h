#pragma once
// The space component that draws its space: it keeps the space's cameras, point lights and render
// components, the last sorted into draw groups and, inside each, into batches of one material drawn
// with one instanced draw. Each frame the Graphics system has it draw, through its active camera,
// every pass of its pass file in order. Main thread only.
#include "Containers/Array.h"
#include "Containers/Handle.h"
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "GameObject/ObjectComponent.h"
#include "Graphics/Frame/GraphicsPass.h"
#include "Graphics/Frame/ViewportFit.h"
#include "Graphics/InstanceKey.h"
#include "Graphics/Resources/Mesh.h"
#include "Graphics/Resources/VertexBuffer.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace Orlavane {

class Camera;
class PointLight;
class RenderComponent;
class Shader;

// One batch: the components of a draw group that share a key, drawn with one instanced draw.
struct InstanceGroup {
    // Never built: the first draw builds it.
    static constexpr u32 Unbuilt = 0xFFFFFFFFu;

    Array<RenderComponent*> m_components;
    // 48 bytes an instance; shared by the copies of the batch.
    Handle<VertexBuffer> m_instanceBuffer;
    Array<InstanceVertex> m_instances;
    // The space clock's update count at the last build.
    u32 m_buildStamp = Unbuilt;
};

class GraphicsSpace : public ObjectComponent {
public:
    LF_OBJECT(GraphicsSpace)

    using DrawGroup = HashMap<InstanceKey, InstanceGroup>;

    // Joins the Graphics system's spaces and hears "ResolutionChanged", "SetSelfIllumination",
    // "SetObjectColor" and "LevelLoaded".
    void Initialize(GameObject* space, Engine* engine) override;
    // Drops every batch and leaves the Graphics system.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // Every pass of the pass file in order through the active camera; frameAspect is the width
    // over the height of the frame's viewport.
    void DrawPasses(float frameAspect);
    void DrawPass(const GraphicsPass::Pass& pass, float frameAspect);

    // A new camera takes the viewport size; it becomes active when it is the only one or has
    // priority.
    void AddCamera(Camera* camera);
    // When cameras remain, the first becomes active.
    void RemoveCamera(Camera* camera);
    // Appends the component to the batch of its key in each of its draw groups.
    void AddRenderComponent(RenderComponent* component);
    // Takes the component out of every batch of its draw groups, whatever their keys; false when
    // it was in none.
    bool RemoveRenderComponent(RenderComponent* component);
    // Every camera's viewport fitted to the back buffer at the current aspect, then
    // "ViewportResized" to the space.
    void OnResolutionChanged();

    // Constants of the shader contract.
    void SetPassConstants(const GraphicsPass::Pass& pass, Shader* pixel, Shader* vertex, Shader* geometry);
    // A batch's constants, from the key its components joined with: bits or a scale changed since
    // reach the shaders when the component joins again.
    void SetObjectConstants(const InstanceKey& key, Shader* pixel, Shader* vertex);
    // One instance of a component, by its flags: a projected avatar placed at its object's
    // projected point, a full-screen quad as the identity, else the object's world rows. A
    // projected point at infinity (clip w 0) gives no instance (false).
    bool BuildInstance(RenderComponent& component, const Matrix& viewProjection, InstanceVertex& instance);
    // The visible components' instances, once per update of the space's clock, into the batch's
    // buffer.
    void BuildInstanceBuffer(InstanceGroup& group, const Matrix& viewProjection);

    // Draws that provably leave the same pixels as cheaper work take that work (on by default):
    // a page quad over transparent, opaque or partly covered texels, the dim pass at level 0.
    // Off, every draw is made as the pass file says; tests compare the two.
    static void SetDrawShortcuts(bool on);

    Camera* m_activeCamera = nullptr;
    HashMap<String, DrawGroup> m_drawGroupTable;
    Array<Camera*> m_cameras;
    Array<PointLight*> m_lights;
    float m_selfIllumination = 0.0f;
    float m_dimLevel = 0.0f;
    Vector m_fadeColor;
    Vector m_objectColor;
    String m_passName;
    int m_drawPriority = 0;
    float m_shaderTime = 0.0f;

private:
    struct PassShaders {
        Shader* pixel = nullptr;
        Shader* vertex = nullptr;
        Shader* geometry = nullptr;
    };
    // The pass's shaders compiled and bound; the geometry stage unbound when the pass has none.
    PassShaders BindPassShaders(const GraphicsPass::Pass& pass);
    // The outputs bound by name, at most three; false when none could be.
    bool BindOutputs(const GraphicsPass::Pass& pass);
    void BindInputs(const GraphicsPass::Pass& pass);
    void SetPassViewport(const GraphicsPass::Pass& pass, float frameAspect);
    void DrawGroupNamed(const String& name, const GraphicsPass::Pass& pass, const PassShaders& shaders,
        const Matrix& view, const Matrix& viewProjection);
    void DrawFullscreenQuad(const GraphicsPass::Pass& pass, const PassShaders& shaders);
    // The page quad of key's texture in the page pass, as cheaper work of the same effect; false
    // when it must be drawn as it is.
    bool DrawPageShortcut(const InstanceKey& key, const GraphicsPass::Pass& pass, const PassShaders& shaders);
    void DrawQuad(Mesh* quad);
    // DrawQuad of a page's quad; oneToOne when its texels lie on the pixels' centres.
    void DrawTexelQuad(Mesh* quad, bool oneToOne);
    void DrawBatch(const String& group, InstanceGroup& batch, const InstanceKey& key, const GraphicsPass::Pass& pass,
        const PassShaders& shaders, const Matrix& view, const Matrix& viewProjection);
    void BindObjectTextures(const InstanceKey& key, std::size_t inputs);
    Mesh* ChooseMesh(const String& group, const RenderComponent& component);
    // The time step of the space's clock; 0 without one.
    float ClockStep() const;
    GameObject* SpaceObject() const { return m_owner; }

    // The viewport of the pass being drawn.
    PassViewport m_passViewport;
};

LF_META_DECLARE(GraphicsSpace)

}
