#include "LowerEngine/Bus/SeBusPipeline.h"

#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/LEngineState.h"
#include "Memory/SeNew.h"

#include <cstring>

namespace SE
{
namespace LEngine
{
namespace
{
// An array of pipelines from the lower-engine pool, grown 8 entries at a time.
struct BusList
{
    SeBusPipeline** items = nullptr;
    SeUInt32 length = 0;
    SeUInt32 capacity = 0;

    bool Append(SeBusPipeline* pipeline)
    {
        if (length == capacity)
        {
            auto* grown = static_cast<SeBusPipeline**>(
                MemoryMgr::Malloc(g_LEngineDefaultPoolId, sizeof(SeBusPipeline*) * (capacity + 8)));
            if (!grown)
                return false;
            if (items)
            {
                std::memcpy(grown, items, sizeof(SeBusPipeline*) * length);
                MemoryMgr::Free(g_LEngineDefaultPoolId, items);
            }
            items = grown;
            capacity += 8;
        }
        items[length++] = pipeline;
        return true;
    }
    void RemoveAt(SeUInt32 index)
    {
        std::memmove(items + index, items + index + 1, sizeof(SeBusPipeline*) * (length - index - 1));
        --length;
    }
    void Free()
    {
        if (items)
            MemoryMgr::Free(g_LEngineDefaultPoolId, items);
        *this = BusList{};
    }
};

BusList g_dry;
BusList g_aux;

SeBusPipeline* FindIn(const BusList& list, SeUniqueID id)
{
    for (SeUInt32 i = 0; i < list.length; ++i)
        if (list.items[i]->mixer.Node()->BusID() == id)
            return list.items[i];
    return nullptr;
}

void Destroy(SeBusPipeline* pipeline)
{
    if (pipeline->parent)
    {
        --pipeline->parent->connected;
    }
    else if (Globals().master.MasterNode() == pipeline->mixer.Node())
    {
        // The master bus node may go with its bank once nothing plays: the master mixer lets go of
        // its effects and takes them up again from the next master bus that carries sound.
        Globals().master.ReleaseEffects();
        Globals().master.SetMasterNode(nullptr);
    }
    SeDelete(g_LEngineDefaultPoolId, pipeline);
}

// A new pipeline under parent, in the list; null when memory or the node refuses.
SeBusPipeline* Create(BusList& list, ISeBusNode* node, SeBusPipeline* parent, bool motion, bool aux)
{
    auto* pipeline = SeNew<SeBusPipeline>(g_LEngineDefaultPoolId);
    if (!pipeline)
        return nullptr;
    const SeUInt32 nodeMask = node->BusChannelMask() ? node->BusChannelMask() : 63;
    const SeUInt32 mask = motion ? 4 : ChannelMask() & nodeMask & (parent ? parent->mixer.Buffer().channelMask : 63);
    if (pipeline->mixer.InitBus(node, motion ? 16 : CSeAudioClock::FrameLength, mask) != SE_Success
        || !list.Append(pipeline))
    {
        SeDelete(g_LEngineDefaultPoolId, pipeline);
        return nullptr;
    }
    pipeline->motion = motion;
    pipeline->aux = aux;
    if (motion)
        return pipeline;
    if (parent)
    {
        pipeline->parent = parent;
        ++parent->connected;
    }
    else if (node->IsMasterBus())
    {
        // Only the master bus lends the master mixer its volume and effects: another bus without a
        // parent mixes straight in, and its going must not take the master's effects with it.
        Globals().master.RefreshVolumeFromNode(node);
        Globals().master.SetMasterNode(node);
    }
    // The master bus's volume and effects are the master mixer's.
    if (!node->IsMasterBus())
    {
        // A new mixer passes at unity, as a bus without a mixer passes its voices: a dry bus takes
        // its node's volume only when that is not 0 dB, whose fast conversion is not unity.
        if (aux || node->BusVolumeDb() != 0.0f)
            pipeline->mixer.RefreshVolumeFromNode(node);
        pipeline->mixer.CreateEffects(node);
    }
    return pipeline;
}

// Mixes the pipeline out and resets it; false when it stayed idle.
bool MixOut(SeBusPipeline& pipeline)
{
    pipeline.mixer.MixInto(pipeline.parent ? pipeline.parent->mixer : Globals().master);
    pipeline.mixer.Reset();
    return pipeline.mixer.IsActive();
}
} // namespace

SeBusPipeline* GetOrCreateDryBus(ISeBusNode* node, bool motion)
{
    if (!node)
        return nullptr;
    if (SeBusPipeline* pipeline = FindIn(g_dry, node->BusID()))
        return pipeline;
    SeBusPipeline* parent = nullptr;
    if (ISeBusNode* parentNode = node->MixingParent())
    {
        parent = GetOrCreateDryBus(parentNode, motion);
        if (!parent)
            return nullptr;
    }
    return Create(g_dry, node, parent, motion, false);
}

SeBusPipeline* GetOrCreateOutputBus(ISeVoiceOwner& instance)
{
    return GetOrCreateDryBus(instance.OutputBusNode(), instance.IsMotion());
}

SeBusPipeline* GetOrCreateAuxBus(ISeBusNode* node)
{
    if (SeBusPipeline* pipeline = FindIn(g_aux, node->BusID()))
        return pipeline;
    SeBusPipeline* parent = nullptr;
    if (ISeBusNode* parentNode = node->MixingParent())
    {
        parent = parentNode->IsAuxBus() ? GetOrCreateAuxBus(parentNode) : GetOrCreateDryBus(parentNode, false);
        if (!parent)
            return nullptr;
    }
    return Create(g_aux, node, parent, false, true);
}

SeBusPipeline* FindAuxBus(SeUniqueID id)
{
    return FindIn(g_aux, id);
}

void MixBuses()
{
    for (SeUInt32 i = g_aux.length; i-- > 0;)
    {
        SeBusPipeline* pipeline = g_aux.items[i];
        if (pipeline->motion || MixOut(*pipeline))
            continue;
        g_aux.RemoveAt(i);
        Destroy(pipeline);
    }
    for (SeUInt32 i = g_dry.length; i-- > 0;)
        if (!g_dry.items[i]->motion)
            MixOut(*g_dry.items[i]);
}

void DestroyIdleDryBuses()
{
    for (SeUInt32 i = g_dry.length; i-- > 0;)
    {
        SeBusPipeline* pipeline = g_dry.items[i];
        if (pipeline->mixer.IsActive() || pipeline->connected != 0)
            continue;
        g_dry.RemoveAt(i);
        Destroy(pipeline);
    }
}

void DestroyBusPipelines()
{
    Globals().master.ReleaseEffects();
    Globals().master.SetMasterNode(nullptr);
    for (BusList* list : {&g_aux, &g_dry})
    {
        while (list->length > 0)
        {
            SeBusPipeline* pipeline = list->items[list->length - 1];
            --list->length;
            Destroy(pipeline);
        }
        list->Free();
    }
}

SeUInt32 DryBusCount()
{
    return g_dry.length;
}

SeUInt32 AuxBusCount()
{
    return g_aux.length;
}

SeBusPipeline* DryBusAt(SeUInt32 index)
{
    return g_dry.items[index];
}

SeBusPipeline* AuxBusAt(SeUInt32 index)
{
    return g_aux.items[index];
}
} // namespace LEngine
} // namespace SE
