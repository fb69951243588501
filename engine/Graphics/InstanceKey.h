#pragma once
// What makes render components drawable in one instanced draw: every value a batch sends as the
// constants of its first component. Floats compare by their bits, so that every key, a NaN key
// too, finds its own batch again.
#include "Containers/HashKey.h"
#include "Math/Vector.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class Mesh;
class RenderComponent;
class Texture;

struct InstanceKey {
    Mesh* m_mesh = nullptr;
    // The desktop picture for a component that shows the screen.
    Texture* m_diffuse = nullptr;
    Texture* m_emissive = nullptr;
    Texture* m_normalMap = nullptr;
    bool m_static = false;
    bool m_projected = false;
    float m_alpha = 1.0f;
    Vector m_color;
    Vector m_emissiveColor;
    // 0 without the texture the power applies to.
    float m_emissivePower = 0.0f;
    float m_normalMapPower = 0.0f;
    // The tiling scale: the object's scale times the tile scale for a tiled texture, else 1.
    Vector m_scale;
    // The object's physics bits.
    u32 m_objectId = 0;
    Vector m_texOffset{0.0f, 0.0f, 1.0f, 1.0f};

    // The key of a component as it is now; its object's scale and physics bits are read here.
    static InstanceKey FromComponent(const RenderComponent& component);
    std::uint32_t Hash() const;
};

bool operator==(const InstanceKey& a, const InstanceKey& b);

template <>
struct HashKey<InstanceKey> {
    static std::uint32_t Hash(const InstanceKey& key) { return key.Hash(); }
    static bool Equal(const InstanceKey& a, const InstanceKey& b) { return a == b; }
};

}
