#pragma once
// One of a bus mixer's four effect slots: an in-place plug-in made from the bus node's effect, run
// on the bus's mix buffer before it is mixed out, reset once when a bypass starts.
#include "Base/SeTypes.h"
#include "LowerEngine/Plugins/CSeLivePluginParams.h"

namespace SE
{
class CSeBusEffectHostContext;
class CSeEffectObject;
class CSeLoadedBank;
class ISeInPlaceEffectPlugin;
struct SeSampleBuffer;

class CSeBusEffectSlot
{
public:
    CSeBusEffectSlot() = default;
    ~CSeBusEffectSlot() { Release(); }
    CSeBusEffectSlot(const CSeBusEffectSlot&) = delete;
    CSeBusEffectSlot& operator=(const CSeBusEffectSlot&) = delete;

    // Releases what the slot holds and makes the effect's plug-in for a bus of that mask: 1 (also
    // without an effect: the slot stays empty); 2 for a plug-in nobody registered, one that is not
    // in place and synchronous, or one that refuses Init or Reset (the slot stays empty).
    SERESULT Create(CSeEffectObject* effect, bool bypassed, bool onAuxBus, SeUInt32 channelMask);
    void Release();
    bool IsEmpty() const { return m_pPlugin == nullptr; }
    SeInt32 EffectID() const { return m_effectId; }
    // The plug-in was handed media of the bank.
    bool UsesBank(const CSeLoadedBank* bank) const;

    void SetBypass(bool bypassed);
    bool IsBypassed() const { return (m_bypass & 1) != 0; }
    // The plug-in's copy of the effect's parameters, following its curves for every game object.
    const CSeLivePluginParams& Params() const { return m_params; }
    // Processes in place unless this slot or every effect is bypassed; the first bypassed frame
    // resets the plug-in. Then this frame's bypass becomes the last frame's.
    void Run(SeSampleBuffer& buffer, bool allBypassed, bool allBypassedBefore);

private:
    ISeInPlaceEffectPlugin* m_pPlugin = nullptr;
    CSeLivePluginParams m_params;
    CSeBusEffectHostContext* m_pContext = nullptr;
    SeInt32 m_effectId = -1;
    SeUInt8 m_bypass = 0; // bit 0 now, bit 1 the frame before
};
} // namespace SE
