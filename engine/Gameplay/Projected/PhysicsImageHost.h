#pragma once
// What the 2D controller asks of the renderer beyond the "PhysicsData" message: the physics image
// of the last frame, and the table of pixel triggers. The renderer installs itself as the host
// once it draws the image; without a host the controller waits for "PhysicsData" and fires no
// pixel trigger.
#include "Gameplay/Projected/PixelGrid.h"

namespace Orlavane {

class PhysicsImageHost {
public:
    virtual ~PhysicsImageHost() = default;

    // The last physics image read back, and its size.
    virtual PixelGrid GetPhysicsGrid() = 0;
    // How many slots the pixel-trigger table has, used and free.
    virtual u32 GetPixelTriggerCount() = 0;
    // Calls the callback of the slot that owns bit with "Player2D"; a free slot calls nothing.
    virtual void FirePixelTrigger(PhysicsID bit) = 0;

    // The installed host, or null.
    static PhysicsImageHost* Get() { return s_host; }
    static void Install(PhysicsImageHost* host) { s_host = host; }

private:
    static inline PhysicsImageHost* s_host = nullptr;
};

}
