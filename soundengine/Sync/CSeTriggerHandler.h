#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// Told of the triggers posted for its game object, or for all game objects.
class CSeTriggerHandler
{
public:
    virtual void OnTrigger(SeTriggerID trigger) = 0;

protected:
    ~CSeTriggerHandler() = default;
};
} // namespace SE
