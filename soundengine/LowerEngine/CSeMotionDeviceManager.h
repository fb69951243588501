#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// Seam: the motion devices of the players. None exists until motion output is built.
class CSeMotionDeviceManager
{
public:
    static CSeMotionDeviceManager* Get() { return nullptr; }

    void StopAllDevices() {}
    void EndAudioPass() {}
};
} // namespace SE
