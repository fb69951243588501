// A mixing bus as the lower engine's bus mixer sees it.
#include "Hierarchy/Buses/CSeBusNode.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"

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
    return GetPropertyFloat(SeProp_BusVolume);
}

SeSpeakerVolumes CSeBusNode::SpeakerVolumes() const
{
    return CSeAuxBusNode::GetSpeakerVolumes(ID());
}

ISeBusNode* CSeBusNode::MixingParent() const
{
    if (IsMasterBus())
        return nullptr;
    if (CSeHierarchyNode* parent = ParentBus())
        if (CSeHierarchyNode* mixing = parent->FindSubmixBus())
            return static_cast<CSeBusNode*>(mixing);
    // The master bus outlives every mixer under it: the reference taken here need not be kept.
    CSeBusNode* master = GetMasterBus();
    if (master)
        master->Release();
    return master;
}
} // namespace SE
