// A mixing bus as the lower engine's bus mixer sees it.
#include "Hierarchy/Buses/CSeBusNode.h"
#include "Base/CSeObjectIndex.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Objects/CSeEffectObject.h"

namespace SE
{
void CSeBusNode::AddBusRef()
{
    AddRef();
}

void CSeBusNode::ReleaseBusRef()
{
    Release();
}

bool CSeBusNode::AddMixActivity()
{
    return AddActivity(3);
}

void CSeBusNode::RemoveMixActivity()
{
    RemoveActivity(3);
}

bool CSeBusNode::IsAuxBus() const
{
    return GetNodeKind() == SeNodeKind_AuxBus;
}

SeReal32 CSeBusNode::BusVolumeDb() const
{
    // What RequestParameterRecompute sends a live mixer: a mixer made later must not lose the
    // plain buses above it, nor the states, game parameters and ducks on its bus.
    return GetAccumulatedProperty(true, SeProp_BusVolume);
}

SeSpeakerVolumes CSeBusNode::SpeakerVolumes() const
{
    return CSeAuxBusNode::GetSpeakerVolumes(ID());
}

CSeEffectObject* CSeBusNode::Effect(SeUInt32 slot, bool& bypassed) const
{
    bypassed = false;
    const SeNodeEffects* effects = Effects();
    if (!effects || slot >= SE_EFFECT_SLOTS || effects->slots[slot].effectId == 0 || !g_pIndex)
        return nullptr;
    const SeNodeEffects::Slot& entry = effects->slots[slot];
    CSeIndexedObject* object = g_pIndex->Table(entry.isShareSet ? SeIndexType_FxShareSet : SeIndexType_FxCustom)
                                   .GetPtrAndAddRef(entry.effectId);
    if (!object)
        return nullptr;
    // The bank that holds the effect holds it while the bus plays: the slot keeps no reference.
    object->Release();
    bypassed = IsEffectBypassed(slot, nullptr);
    return static_cast<CSeEffectObject*>(object);
}

ISeBusNode* CSeBusNode::MixingParent() const
{
    if (IsMasterBus())
        return nullptr;
    if (CSeHierarchyNode* parent = ParentBus())
        if (CSeHierarchyNode* mixing = parent->FindSubmixBus())
            return static_cast<CSeBusNode*>(mixing);
    // A motion bus's voices go to the devices, not into the audio mix.
    if (GetNodeKind() == SeNodeKind_MotionBus)
        return nullptr;
    // The master bus outlives every mixer under it: the reference taken here need not be kept.
    CSeBusNode* master = GetMasterBus();
    if (master)
        master->Release();
    return master;
}
} // namespace SE
