#include "Gameplay/Projected/GraphicsImageHost.h"

#include "Graphics/Graphics.h"

namespace Orlavane {

PixelGrid GraphicsImageHost::GetPhysicsGrid()
{
    const IVector2 size = m_graphics.GetPhysicsImageSize();
    PixelGrid grid;
    grid.m_pixels = &m_graphics.GetPhysicsPixels();
    grid.m_width = static_cast<u32>(size.x);
    grid.m_height = static_cast<u32>(size.y);
    return grid;
}

u32 GraphicsImageHost::GetPixelTriggerCount()
{
    return m_graphics.GetPixelTriggerCount();
}

void GraphicsImageHost::FirePixelTrigger(PhysicsID bit)
{
    m_graphics.FirePixelTrigger(bit);
}

bool GraphicsImageHost::RegisterPixelTrigger(GameObject* object, const VariantFunction& callback)
{
    return m_graphics.RegisterPixelTrigger(object, callback) != nullptr;
}

void GraphicsImageHost::UnregisterPixelTrigger(GameObject* object)
{
    m_graphics.UnregisterPixelTrigger(object);
}

}
