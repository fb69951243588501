#pragma once
// A playback instance as a voice sees it, with the answers a test sets: media, levels, panning,
// its bus, and what the voice told it.
#include "../Sources/SourceTestSupport.h"
#include "LowerEngine/Bus/ISeBusNode.h"
#include "LowerEngine/ISeVoiceOwner.h"

#include <string>
#include <vector>

struct TestVoiceOwner : BasicSourceOwner<SE::ISeVoiceOwner>
{
    void* voice = nullptr;
    std::vector<std::string> told; // "started", "stopped", "gone", "failed", "virtual", "audible"
    SE::SeUInt32 storage = 3;
    SE::SePluginID codecKey = 1u << 16;
    SE::SeUInt32 behaviour = 0;
    SE::SeUInt16 resumeMode = 0;
    SE::SeVoiceLevels levels;
    SE::SeVoicePanning panning;
    SE::ISeBusNode* bus = nullptr;
    bool stopped = false;
    bool paused = false;
    bool belowThreshold = false;
    bool silenced = false; // as an instance limit asks
    SE::SeUInt32 chain = 0;
    SE::SeAuxSendValue sends[SE::SE_MAX_VOICE_AUX_SENDS] = {};
    std::vector<SE::ISeBusNode*> auxBuses;

    void* VoiceContext() const override { return voice; }
    void SetVoiceContext(void* value) override { voice = value; }
    void NotifyVoiceStarted() override { told.push_back("started"); }
    void NotifyVoiceStopped() override { told.push_back("stopped"); }
    void NotifyVoiceEnding(SE::SeReal32) override {}
    void NotifyVoiceDestroyed(bool failed) override
    {
        voice = nullptr;
        told.push_back(failed ? "failed" : "gone");
    }
    void MarkVoiceStarted() override { told.push_back("continues"); }
    SE::SeUInt32 ContinuationID() const override { return chain; }
    void CalcParametersIfNeeded() override {}
    SE::SeReal32 Gain() const override { return levels.gain; }
    bool IsStopped() const override { return stopped; }
    bool IsPaused() const override { return paused; }
    SE::SeReal32 PendingSeek() const override { return 0.0f; }
    // Set: the voice is positioned in 3D with these volumes and filters.
    bool spatialized = false;
    SE::SeSpatialOutput spatial;
    bool ComputeSpatialization(SE::SeUInt32, SE::SeSpatialOutput& out) override
    {
        out = spatial;
        return spatialized;
    }
    bool IsBelowThreshold() override { return belowThreshold; }
    bool IsSilenced() const override { return silenced; }
    void GetSourceKind(SE::SeUInt32& kind, SE::SePluginID& key) const override
    {
        kind = storage;
        key = codecKey;
    }
    SE::SeUInt32 VirtualBehavior(SE::SeUInt16& mode) override
    {
        mode = resumeMode;
        return behaviour;
    }
    void GetLevels(SE::SeVoiceLevels& out) override { out = levels; }
    void GetPanning(SE::SeVoicePanning& out) override { out = panning; }
    SE::ISeBusNode* OutputBusNode() override { return bus; }
    void SetStartOffset(SE::SeInt32 frames) override { startOffset = frames; }
    const SE::SeAudioFormat& MediaFormat() const override { return format; }
    SE::SeUniqueID SoundID() const override { return 0x500; }
    bool HasAuxSends() override { return sends[0].auxBusId != 0; }
    void GetAuxSendValues(SE::SeAuxSendValue (&out)[SE::SE_MAX_VOICE_AUX_SENDS]) override
    {
        for (SE::SeUInt32 i = 0; i < SE::SE_MAX_VOICE_AUX_SENDS; ++i)
            out[i] = sends[i];
    }
    SE::ISeBusNode* AuxBusNode(SE::SeUniqueID id) override
    {
        for (SE::ISeBusNode* node : auxBuses)
            if (node->BusID() == id)
                return node;
        return nullptr;
    }
    void NotifyVoiceVirtual(bool isVirtual) override { told.push_back(isVirtual ? "virtual" : "audible"); }
    // The answer to a voice back from virtual; from the seek the source goes to startSeek.
    SE::SeSourceStart sourceStart = SE::SeSourceStart_AsResumeMode;
    SE::SeSeekRequest startSeek;
    SE::SeSourceStart PrepareSourceStart() override
    {
        if (sourceStart == SE::SeSourceStart_FromSeek)
            seek = startSeek;
        return sourceStart;
    }
};
