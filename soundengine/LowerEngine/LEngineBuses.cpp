#include "LowerEngine/LEngineBuses.h"

#include "LowerEngine/Bus/SeBusPipeline.h"
#include "LowerEngine/ISeLEngineRecorder.h"
#include "LowerEngine/LEngineCommands.h"
#include "LowerEngine/LEngineState.h"
#include "LowerEngine/Voice/CSeVoice.h"

namespace SE
{
namespace LEngine
{
namespace
{
// The calls also reach the recorder, which tests of the hierarchy read.
void Record(SeLEngineBusCall call, SeUniqueID bus, SeReal32 value, SeUInt32 bits, SeUInt32 mask)
{
    if (ISeLEngineRecorder* recorder = Recorder())
        recorder->OnBusCall(call, bus, value, bits, mask);
}

struct EffectInstanceWalk
{
    const CSeEffectObject* effect;
    SeEffectInstanceCallback callback;
    void* cookie;

    void Visit(const CSeLivePluginParams& params) const
    {
        if (params.Effect() == effect && params.Get())
            callback(params.Get(), params.GameObj(), cookie);
    }
    void VisitSlots(const CSeBusMixer& mixer) const
    {
        for (SeUInt32 slot = 0; slot < CSeBusMixer::EffectSlots; ++slot)
            Visit(mixer.EffectSlot(slot).Params());
    }
};
} // namespace

void SetBusVolume(SeUniqueID bus, SeReal32 volume)
{
    ForEachBusPipeline(bus, [volume](SeBusPipeline& pipeline) { pipeline.mixer.SetVolume(volume); });
    Record(SeBusCall_SetBusVolume, bus, volume, 0, 0);
}

void SetMasterBusVolume(SeReal32 volume)
{
    Globals().master.SetVolume(volume);
    Record(SeBusCall_SetMasterBusVolume, 0, volume, 0, 0);
}

void AddBusVolume(SeUniqueID bus, SeReal32 difference)
{
    ForEachBusPipeline(bus, [difference](SeBusPipeline& pipeline) { pipeline.mixer.AddVolume(difference); });
    Record(SeBusCall_AddBusVolume, bus, difference, 0, 0);
}

void AddMasterBusVolume(SeReal32 difference)
{
    Globals().master.AddVolume(difference);
    Record(SeBusCall_AddMasterBusVolume, 0, difference, 0, 0);
}

void SetBusEffectBypass(SeUniqueID bus, SeUInt32 bits, SeUInt32 mask)
{
    ForEachBusPipeline(bus, [bits, mask](SeBusPipeline& pipeline) { pipeline.mixer.SetEffectBypass(bits, mask); });
    Record(SeBusCall_SetBusEffectBypass, bus, 0.0f, bits, mask);
}

void SetMasterBusEffectBypass(SeUInt32 bits, SeUInt32 mask)
{
    Globals().master.SetEffectBypass(bits, mask);
    Record(SeBusCall_SetMasterBusEffectBypass, 0, 0.0f, bits, mask);
}

void SetBusEffectSlot(SeUniqueID bus, SeUInt32 slot)
{
    ForEachBusPipeline(
        bus, [slot](SeBusPipeline& pipeline) { pipeline.mixer.RecreateEffect(pipeline.mixer.Node(), slot); });
    Record(SeBusCall_SetBusEffectSlot, bus, 0.0f, slot, 0);
}

void SetMasterBusEffectSlot(SeUInt32 slot)
{
    CSeBusMixer& master = Globals().master;
    if (master.IsActive())
        master.RecreateEffect(master.MasterNode(), slot);
    Record(SeBusCall_SetMasterBusEffectSlot, 0, 0.0f, slot, 0);
}
void RemoveEffectsUsingBank(const CSeLoadedBank* bank)
{
    for (SeUInt32 i = 0; i < DryBusCount(); ++i)
        DryBusAt(i)->mixer.ReleaseEffectsUsingBank(bank);
    for (SeUInt32 i = 0; i < AuxBusCount(); ++i)
        AuxBusAt(i)->mixer.ReleaseEffectsUsingBank(bank);
    Globals().master.ReleaseEffectsUsingBank(bank);
}

void ForEachEffectInstance(const CSeEffectObject* effect, SeEffectInstanceCallback callback, void* cookie)
{
    if (!effect || !callback)
        return;
    EffectInstanceWalk walk{effect, callback, cookie};
    walk.VisitSlots(Globals().master);
    for (SeUInt32 i = 0; i < DryBusCount(); ++i)
        walk.VisitSlots(DryBusAt(i)->mixer);
    for (SeUInt32 i = 0; i < AuxBusCount(); ++i)
        walk.VisitSlots(AuxBusAt(i)->mixer);
    ForEachVoice(
        [](const CSeVoice& voice, void* context)
        {
            voice.ForEachPluginParams([](const CSeLivePluginParams& params, void* walk)
                { static_cast<const EffectInstanceWalk*>(walk)->Visit(params); },
                context);
        },
        &walk);
}

} // namespace LEngine
} // namespace SE
