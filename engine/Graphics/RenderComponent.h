#pragma once
// Draws an object's mesh. Registered here so the component table keeps its order; the mesh it
// draws, which ray casts also read, is all it holds until its drawing comes with the renderer.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class Mesh;

class RenderComponent : public ObjectComponent {
public:
    LF_OBJECT(RenderComponent)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}

    // The mesh resource, owned by the resource manager; null while there is none.
    Mesh* GetMesh() const { return m_mesh; }
    void SetMesh(Mesh* mesh) { m_mesh = mesh; }

private:
    Mesh* m_mesh = nullptr;
};

LF_META_DECLARE(RenderComponent)

}
