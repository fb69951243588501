#pragma once
// What game play asks of the renderer beyond the "PhysicsData" message: the physics image of the
// last frame, and the table of pixel triggers. The renderer installs itself as the host once it
// draws the image; without a host the 2D controller waits for "PhysicsData" and no trigger holds
// a pixel slot.
#include "Gameplay/Projected/PixelGrid.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

class GameObject;

class PhysicsImageHost {
public:
    virtual ~PhysicsImageHost() = default;

    // The last physics image read back, and its size.
    virtual PixelGrid GetPhysicsGrid() = 0;
    // How many slots the pixel-trigger table has, used and free.
    virtual u32 GetPixelTriggerCount() = 0;
    // Calls the callback of the slot that owns bit with "Player2D"; a free slot calls nothing.
    virtual void FirePixelTrigger(PhysicsID bit) = 0;
    // Gives object's Projected the bit of the lowest free slot, which calls callback when fired;
    // false when the object has no Projected or every slot is taken (its m_id then stays).
    virtual bool RegisterPixelTrigger(GameObject* object, const VariantFunction& callback) = 0;
    // Frees the slot of object's bit and sets its m_id to 0.
    virtual void UnregisterPixelTrigger(GameObject* object) = 0;

    // The installed host, or null.
    static PhysicsImageHost* Get() { return s_host; }
    static void Install(PhysicsImageHost* host) { s_host = host; }

private:
    static inline PhysicsImageHost* s_host = nullptr;
};

}
