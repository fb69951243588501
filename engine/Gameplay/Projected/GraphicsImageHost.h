#pragma once
// The renderer as the 2D controller's physics-image host: the Graphics system's last read-back
// image and its pixel-trigger registry.
#include "Gameplay/Projected/PhysicsImageHost.h"

namespace Orlavane {

class Graphics;

class GraphicsImageHost final : public PhysicsImageHost {
public:
    explicit GraphicsImageHost(Graphics& graphics) : m_graphics(graphics) {}

    PixelGrid GetPhysicsGrid() override;
    u32 GetPixelTriggerCount() override;
    void FirePixelTrigger(PhysicsID bit) override;
    bool RegisterPixelTrigger(GameObject* object, const VariantFunction& callback) override;
    void UnregisterPixelTrigger(GameObject* object) override;

private:
    Graphics& m_graphics;
};

}
