// The physics image read back after every frame and sent as "PhysicsData", and the registry that
// hands the image's ten trigger bits to game objects.
#include "Containers/FailIf.h"
#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GameplayLinks.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsMessages.h"

#include <bit>

namespace Orlavane {

namespace {

// The slot of a mask's highest bit, or -1 for a mask without a trigger bit.
int SlotOfMask(u32 mask)
{
    mask &= 0xFFFFu;
    if (mask < PhysicsID::FirstTrigger)
        return -1;
    return std::bit_width(mask) - 1 - 6;
}

}

IVector2 Graphics::GetPhysicsImageSize() const
{
    return m_readback ? IVector2(m_readback->m_width, m_readback->m_height) : IVector2();
}

void Graphics::ClearPhysicsPixels()
{
    CatchUpStagingCopy();
    for (PhysicsID& pixel : m_physicsPixels)
        pixel = PhysicsID();
}

void Graphics::CatchUpStagingCopy()
{
    if (!m_stagingBehind)
        return;
    m_stagingBehind = false;
    const Handle<SurfaceData>* staging = m_readback ? &m_readback->m_staging : nullptr;
    const TextureData* copy = staging && staging->Valid() ? (*staging)->texture.Get() : nullptr;
    if (copy
        && m_physicsPixels.Size() == static_cast<std::size_t>(copy->width) * static_cast<std::size_t>(copy->height))
        GraphicsContext::WriteTexture((*staging)->texture, m_physicsPixels.Data());
}

void Graphics::ReadPhysicsImage()
{
    const RenderTarget* physics = FindRenderTarget(m_physicsBufferName.Range());
    if (!physics || !m_readback)
        return;
    const Handle<SurfaceData>& staging = m_readback->m_staging;
    const TextureData* source = physics->m_surface.Valid() ? physics->m_surface->texture.Get() : nullptr;
    const TextureData* copy = staging.Valid() ? staging->texture.Get() : nullptr;
    const bool sameSize = source && copy && source->width == copy->width && source->height == copy->height;
    // A target that the copy would take whole is read straight into the pixels: the staging copy
    // between would be a second pass over the image. The copy catches up only if it is read.
    const bool direct = sameSize && source->texture && source->format == copy->format && source->depth == 1
        && copy->depth == 1 && copy->width == m_readback->m_width && copy->height == m_readback->m_height;
    if (!direct) {
        CatchUpStagingCopy();
        if (sameSize)
            GraphicsContext::CopyResource(staging->texture, physics->m_surface->texture);
    }

    const std::size_t count =
        static_cast<std::size_t>(m_readback->m_width) * static_cast<std::size_t>(m_readback->m_height);
    if (m_physicsPixels.Capacity() < count)
        m_physicsPixels.Reserve(count);
    m_physicsPixels.Resize(count);
    int width = 0;
    int height = 0;
    const bool read = direct
        ? GraphicsContext::ReadTexture(
            physics->m_surface->texture, m_physicsPixels.Data(), count * sizeof(PhysicsID), width, height)
        : GraphicsContext::MapForRead(staging, m_physicsPixels.Data(), count * sizeof(PhysicsID), width, height);
    if (!read)
        return;
    m_stagingBehind = direct;
    m_readback->m_width = width;
    m_readback->m_height = height;
    if (Messager* messager = GetMessager(Engine::Instance()))
        messager->Send(StringRange(GraphicsMessages::PhysicsData), m_physicsPixels, width, height);
}

Projected* Graphics::RegisterPixelTrigger(GameObject* object, const VariantFunction& callback)
{
    Projected* projected = FindProjected(object);
    LF_FAIL_IF(!projected, nullptr, "A pixel trigger needs an object with a Projected component.");
    std::size_t slot = 0;
    while (slot < m_triggerSlots.Size() && m_triggerSlots[slot])
        ++slot;
    LF_FAIL_IF(slot >= PhysicsID::TriggerSlots, nullptr, "All %u pixel triggers are taken; %s gets none.",
        PhysicsID::TriggerSlots, object->GetNameText().CStr());
    if (slot == m_triggerSlots.Size())
        m_triggerSlots.PushBack(nullptr);
    m_triggerSlots[slot] = new PixelTriggerSlot{object, callback};
    SetProjectedBits(*projected, static_cast<u16>(PhysicsID::FirstTrigger << slot));
    return projected;
}

void Graphics::UnregisterPixelTrigger(GameObject* object)
{
    Projected* projected = FindProjected(object);
    if (!projected)
        return;
    const int slot = SlotOfMask(GetProjectedBits(*projected));
    // Bits below the triggers' own name no slot.
    if (slot < 0)
        return;
    SetProjectedBits(*projected, 0);
    LF_FAIL_IF(
        static_cast<std::size_t>(slot) >= m_triggerSlots.Size(), void(), "Extraction index %i out of bounds.", slot);
    delete m_triggerSlots[slot];
    m_triggerSlots[slot] = nullptr;
}

void Graphics::FirePixelTrigger(PhysicsID mask)
{
    const int slot = SlotOfMask(mask.m_bits);
    if (slot < 0)
        return;
    LF_FAIL_IF(
        static_cast<std::size_t>(slot) >= m_triggerSlots.Size(), void(), "Extraction index %i out of bounds.", slot);
    // Its bit can outlive the slot in the last picture read back.
    PixelTriggerSlot* trigger = m_triggerSlots[slot];
    if (!trigger)
        return;
    // Only the avatar touches triggers: without it there is nothing to tell the callback.
    GameObject* player = Name::FindObject(StringRange("Player2D"));
    if (!player)
        return;
    // The callback may unregister its own trigger; it runs on a copy.
    VariantFunction callback = trigger->callback;
    Variant result;
    callback.Call1(result, RefVariant::Of(*player));
}

}
