#pragma once
// A bus node as the lower engine's bus mixers and pipelines see it, with the answers a test sets.
#include "LowerEngine/Bus/ISeBusNode.h"

struct TestBusNode final : SE::ISeBusNode
{
    SE::SeUniqueID id = 1;
    TestBusNode* parent = nullptr;
    bool master = false;
    SE::SeUInt32 channelMask = 0x3F;
    int references = 0;
    int activity = 0;
    bool refuseActivity = false;
    bool aux = false;
    float volumeDb = 0.0f;
    SE::SeSpeakerVolumes speakers{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

    void AddBusRef() override { ++references; }
    void ReleaseBusRef() override { --references; }
    bool AddMixActivity() override
    {
        if (refuseActivity)
            return false;
        ++activity;
        return true;
    }
    void RemoveMixActivity() override { --activity; }
    bool IsAuxBus() const override { return aux; }
    SE::SeReal32 BusVolumeDb() const override { return volumeDb; }
    SE::SeSpeakerVolumes SpeakerVolumes() const override { return speakers; }
    SE::SeUniqueID BusID() const override { return id; }
    SE::ISeBusNode* MixingParent() const override { return parent; }
    bool IsMasterBus() const override { return master; }
    SE::SeUInt32 BusChannelMask() const override { return channelMask; }
    SE::CSeEffectObject* Effect(SE::SeUInt32, bool& bypassed) const override
    {
        bypassed = false;
        return nullptr;
    }
    bool BypassesAllEffects() const override { return false; }
};
