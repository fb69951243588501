#pragma once
// What a bus mixer asks of the hierarchy's bus node it mixes for: a counted reference and the
// activity that keeps the node's counts while the mixer lives, its volume and, for an auxiliary
// bus, its speaker volumes. The lower engine sees bus nodes only through it. Audio thread under
// the global lock.
#include "Base/SeSpeakerVolumes.h"
#include "Base/SeTypes.h"

namespace SE
{
class CSeEffectObject;
}

namespace SE
{
class ISeBusNode
{
public:
    virtual void AddBusRef() = 0;
    virtual void ReleaseBusRef() = 0;
    // False when the node refuses.
    virtual bool AddMixActivity() = 0;
    virtual void RemoveMixActivity() = 0;
    virtual bool IsAuxBus() const = 0;
    // The volume its mixer applies, in dB: its own bus volume and those of the plain buses above it.
    virtual SeReal32 BusVolumeDb() const = 0;
    // An auxiliary bus's six speaker volumes.
    virtual SeSpeakerVolumes SpeakerVolumes() const = 0;
    virtual SeUniqueID BusID() const = 0;
    // The bus this one mixes into: its parent's mixing bus, the master bus at the top, null for the
    // master bus itself.
    virtual ISeBusNode* MixingParent() const = 0;
    virtual bool IsMasterBus() const = 0;
    // The speakers the bus keeps (63 for every one).
    virtual SeUInt32 BusChannelMask() const = 0;
    // The effect in a slot (0-3) and whether it is bypassed; null for an empty slot.
    virtual CSeEffectObject* Effect(SeUInt32 slot, bool& bypassed) const = 0;
    virtual bool BypassesAllEffects() const = 0;

protected:
    ~ISeBusNode() = default;
};
} // namespace SE
