#pragma once
// The live buses: one pipeline per bus node that carries sound, made when a voice or a child bus
// needs it and gone once idle. Dry buses follow the hierarchy's mixing buses up to the master bus;
// auxiliary buses are the targets of aux sends. Audio thread under the global lock.
#include "LowerEngine/Bus/CSeBusMixer.h"
#include "LowerEngine/Bus/ISeBusNode.h"

namespace SE
{
class ISeBusNode;
class ISeVoiceOwner;

struct SeBusPipeline
{
    CSeBusMixer mixer;
    SeBusPipeline* parent = nullptr; // null: mixes into the master mixer
    SeUInt32 connected = 0; // voices and child pipelines mixing into it
    bool motion = false;
    bool aux = false;
};

namespace LEngine
{
// The dry pipeline of the node, made with its parents when missing; null when it cannot be.
SeBusPipeline* GetOrCreateDryBus(ISeBusNode* node, bool motion);
// The pipeline the instance's voices mix into.
SeBusPipeline* GetOrCreateOutputBus(ISeVoiceOwner& instance);
SeBusPipeline* GetOrCreateAuxBus(ISeBusNode* node);
SeBusPipeline* FindAuxBus(SeUniqueID id);

// Every live pipeline (dry, then auxiliary) of the bus.
template <class F>
void ForEachBusPipeline(SeUniqueID bus, F f);

// The mixing pass after the voices: auxiliary buses (an idle one goes), then dry buses, last
// first, into their parents or the master mixer.
void MixBuses();
// End of the frame: idle dry buses without voices or children go.
void DestroyIdleDryBuses();
// Shut-down: every pipeline goes, last first.
void DestroyBusPipelines();

SeUInt32 DryBusCount();
SeUInt32 AuxBusCount();
SeBusPipeline* DryBusAt(SeUInt32 index);
SeBusPipeline* AuxBusAt(SeUInt32 index);
} // namespace LEngine

template <class F>
void LEngine::ForEachBusPipeline(SeUniqueID bus, F f)
{
    for (SeUInt32 i = 0; i < DryBusCount(); ++i)
        if (DryBusAt(i)->mixer.Node() && DryBusAt(i)->mixer.Node()->BusID() == bus)
            f(*DryBusAt(i));
    for (SeUInt32 i = 0; i < AuxBusCount(); ++i)
        if (AuxBusAt(i)->mixer.Node() && AuxBusAt(i)->mixer.Node()->BusID() == bus)
            f(*AuxBusAt(i));
}
} // namespace SE
