#include "Graphics/InstanceKey.h"

#include "GameObject/GameObject.h"
#include "GameObject/Transform.h"
#include "Graphics/GameplayLinks.h"
#include "Graphics/Graphics.h"
#include "Graphics/RenderComponent.h"
#include "Math/Float4Key.h"

#include <bit>
#include <cstring>

namespace Orlavane {

namespace {

bool SameBits(const Vector& a, const Vector& b)
{
    return std::memcmp(&a, &b, sizeof(Vector)) == 0;
}

std::uint32_t HashFloat(float value)
{
    return HashInteger(std::bit_cast<std::uint32_t>(value));
}

Vector Multiply(const Vector& a, const Vector& b)
{
    return Vector(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}

}

InstanceKey InstanceKey::FromComponent(const RenderComponent& component)
{
    InstanceKey key;
    key.m_mesh = component.GetMesh();
    key.m_diffuse = component.GetDiffuseTexture();
    if (component.GetScreenTexture())
        if (Graphics* graphics = GetGraphics())
            key.m_diffuse = &graphics->GetDesktopImage();
    key.m_emissive = component.GetEmissiveTexture();
    key.m_normalMap = component.GetNormalMapTexture();
    key.m_static = component.m_staticObject;
    key.m_projected = component.m_projected;
    key.m_alpha = component.m_alpha;
    key.m_color = component.GetColor();
    key.m_emissiveColor = component.m_emissiveColor;
    key.m_emissivePower = key.m_emissive ? component.m_emissivePower : 0.0f;
    key.m_normalMapPower = key.m_normalMap ? component.m_normalMapPower : 0.0f;
    key.m_scale = Vector(1.0f, 1.0f, 1.0f, 1.0f);
    const GameObject* owner = component.GetOwner();
    if (component.m_tileTexture && owner)
        if (const Transform* transform = Transform::Find(owner))
            key.m_scale = Multiply(transform->GetScale(), component.m_tileScale);
    key.m_objectId = PhysicsBitsOf(owner);
    key.m_texOffset = component.GetTexOffset();
    return key;
}

std::uint32_t InstanceKey::Hash() const
{
    auto pointer = [](const void* p) { return HashInteger(FoldTo32(reinterpret_cast<std::uintptr_t>(p))); };
    return pointer(m_mesh) ^ pointer(m_diffuse) ^ pointer(m_emissive) ^ pointer(m_normalMap) ^ HashFloat(m_alpha)
        ^ HashFloat(m_emissivePower) ^ HashFloat(m_normalMapPower) ^ HashInteger(m_objectId) ^ HashVector(m_color)
        ^ HashVector(m_emissiveColor) ^ HashVector(m_scale) ^ HashVector(m_texOffset)
        ^ HashInteger(static_cast<std::uint32_t>(m_static) | static_cast<std::uint32_t>(m_projected) << 8);
}

bool operator==(const InstanceKey& a, const InstanceKey& b)
{
    return a.m_mesh == b.m_mesh && a.m_diffuse == b.m_diffuse && a.m_emissive == b.m_emissive
        && a.m_normalMap == b.m_normalMap && a.m_static == b.m_static && a.m_projected == b.m_projected
        && std::bit_cast<std::uint32_t>(a.m_alpha) == std::bit_cast<std::uint32_t>(b.m_alpha)
        && SameBits(a.m_color, b.m_color) && SameBits(a.m_emissiveColor, b.m_emissiveColor)
        && std::bit_cast<std::uint32_t>(a.m_emissivePower) == std::bit_cast<std::uint32_t>(b.m_emissivePower)
        && std::bit_cast<std::uint32_t>(a.m_normalMapPower) == std::bit_cast<std::uint32_t>(b.m_normalMapPower)
        && SameBits(a.m_scale, b.m_scale) && a.m_objectId == b.m_objectId && SameBits(a.m_texOffset, b.m_texOffset);
}

}
