#pragma once
// A light of a space: drawn by every pass that lists the draw group "Lights" as its light-volume
// mesh, scaled to the light's diameter and placed at the light's centre, while the pass's shaders
// receive the light's position, colour and radius. Main thread only.
#include "Containers/String.h"
#include "GameObject/ObjectComponent.h"
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Math/RGBA.h"
#include "Math/Vector.h"

namespace Orlavane {

class Camera;
class Mesh;
class Shader;

class PointLight : public ObjectComponent, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(PointLight)

    // Takes the base radius, the light-volume mesh (uploaded when the device is up), and joins the
    // space's lights.
    void Initialize(GameObject* space, Engine* engine) override;
    // Leaves the space's lights; the last one takes its place.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // The light's constants and its volume, with the camera's view and projection. A disabled
    // light, or one without mesh, sets and draws nothing.
    void Draw(const Camera& camera, Shader* pixel, Shader* vertex);

    Mesh* GetMesh() const { return m_mesh; }

    // Data gives both; without it the light has no size and no colour.
    float m_radius = 0.0f;
    float m_baseRadius = 0.0f;
    RGBA m_diffuse;
    bool m_enabled = true;
    String m_meshFile;
    Vector m_positionOffset{0.0f, 0.0f, 0.0f, 1.0f};

private:
    // Shared with the resource manager.
    Mesh* m_mesh = nullptr;
};

LF_META_DECLARE(PointLight)

}
