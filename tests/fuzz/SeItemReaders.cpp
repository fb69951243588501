// fuzz-target-of: soundengine
// Bank item bodies of events, states and the sound hierarchy (the common node block, the source
// record, sounds, actions, actor-mixers, buses), graph-curve points, and pool heap operation
// sequences. The first byte picks the reader (its value modulo 10, so that the corpus can name
// them by the digits '0' to '9'; from 200 on the containers and motion nodes: 200 switch, 201
// layer, 202 random/sequence, with a game-parameter and a state manager, 203 motion node; 204 to
// 208 music: the music node part, segments, tracks, switches with their rules and map, playlists
// with their trees); the rest is its input.
#include "FuzzTarget.h"
#include "Base/CSeGraphCurve.h"
#include "Base/CSeObjectIndex.h"
#include "Events/CSeEventObject.h"
#include "Base/CSeBankView.h"
#include "Hierarchy/Containers/CSeBlendLayer.h"
#include "Hierarchy/Containers/CSeLayerContainer.h"
#include "Hierarchy/Containers/CSeRandomSequenceContainer.h"
#include "Hierarchy/Containers/CSeSwitchContainer.h"
#include "Hierarchy/Nodes/CSeBranchNode.h"
#include "Hierarchy/Buses/CSeBusNode.h"
#include "Hierarchy/CSeEventAction.h"
#include "Hierarchy/Nodes/CSeMotionNode.h"
#include "Hierarchy/Nodes/CSeSoundNode.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"
#include "Music/Nodes/CSeMusicPlaylistNode.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/Nodes/CSeMusicSwitchNode.h"
#include "Music/Nodes/CSeMusicTrackNode.h"
#include "Sync/CSeRTPCMgr.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Sync/CSeStatePropertySet.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace SeItemReadersCases {

using namespace SE;

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void ReadEvent(const uint8_t* data, size_t size)
{
    std::vector<CSeEventAction*> actions;
    for (uint32_t id = 1; id <= 8; ++id) {
        CSeEventAction* action = SeNew<CSeEventAction>(g_DefaultPoolId, id);
        g_pIndex->Table(SeIndexType_Action).Insert(action);
        actions.push_back(action);
    }
    CSeEventObject* event = CSeEventObject::Create(1);
    CSeEventObject* second = CSeEventObject::Create(2);
    event->ReadFromBank(data, static_cast<uint32_t>(size));
    second->ReadFromBank(data, static_cast<uint32_t>(size));
    for (CSeEventAction* action = event->FirstAction(); action; action = action->m_pNextAction)
        Check(action->ID() >= 1 && action->ID() <= 8);
    event->Release();
    second->Release();
    for (CSeEventAction* action : actions)
        Check(action->Release() == 0);
}

void ReadState(const uint8_t* data, size_t size)
{
    CSeStatePropertySet* state = CSeStatePropertySet::Create(1);
    if (state->ReadFromBank(data, static_cast<uint32_t>(size)) == SE_Success)
        for (uint32_t i = 0; i < state->Properties().Count(); ++i) {
            uint32_t value;
            Check(state->Properties().FindRaw(state->Properties().IdAt(i), value));
        }
    state->Release();
}

void EvaluateCurve(const uint8_t* data, size_t size)
{
    if (size < 5)
        return;
    CSeGraphCurve curve;
    curve.SetFromBytes(data + 1, static_cast<uint32_t>((size - 1) / 12), data[0] & 3);
    for (float x : {-1e30f, -2.0f, -0.5f, 0.0f, 0.3f, 1.0f, 7.5f, 1e30f}) {
        uint32_t hint = 0;
        curve.Evaluate(x, hint);
        hint = 0;
        curve.EvaluateInteger(x, hint);
    }
}

// A bus (id 2) and an actor-mixer (id 3) are loaded, so that bodies naming them attach.
struct LoadedNodes {
    LoadedNodes() : bus(CSeBusNode::Create(2)), mixer(CSeActorMixerNode::Create(3)) {}
    // The node read goes first: what it attached to, or what attached to it, is let go after.
    ~LoadedNodes()
    {
        Check(mixer->Release() == 0);
        Check(bus->Release() == 0);
    }
    CSeBusNode* bus;
    CSeActorMixerNode* mixer;
};

// Node 1 of one of the readers' classes reads the bytes, then every object goes.
template <class Read>
void ReadNode(CSeHierarchyNode* node, Read read)
{
    LoadedNodes loaded;
    read();
    node->Release();
}

void ReadCommonBlock(const uint8_t* data, size_t size)
{
    CSeActorMixerNode* node = CSeActorMixerNode::Create(1);
    ReadNode(node, [&] {
        CSeBankView view(data, size);
        node->ReadBaseParams(view, false, size % 2 == 1);
    });
}

void ReadSourceRecord(const uint8_t* data, size_t size)
{
    CSeBankView view(data, size);
    SeBankSourceInfo info;
    if (ReadBankSourceInfo(view, info) == SE_Success && info.params)
        Check(info.params >= data && info.params + info.paramsSize <= data + size);
}

void ReadSound(const uint8_t* data, size_t size)
{
    CSeSoundNode* sound = CSeSoundNode::Create(1);
    ReadNode(sound, [&] {
        if (sound->ReadFromBank(data, static_cast<uint32_t>(size), false, false) == SE_Success)
            sound->ReadFromBank(data, static_cast<uint32_t>(size), true, false);
    });
}

// Read as a first bank's item, then again as a later bank's (an odd length with the motion
// fields).
void ReadMotionNode(const uint8_t* data, size_t size)
{
    CSeMotionNode* node = CSeMotionNode::Create(1);
    ReadNode(node, [&] {
        if (node->ReadFromBank(data, static_cast<uint32_t>(size), false, size % 2 == 1) == SE_Success)
            Check(node->ReadFromBank(data, static_cast<uint32_t>(size), true, size % 2 == 1) == SE_Success);
    });
}

void ReadAction(const uint8_t* data, size_t size)
{
    CSeBankView view(data, size);
    uint32_t id;
    uint16_t type;
    if (!view.U32(id) || !view.U16(type))
        return;
    LoadedNodes loaded;
    if (CSeEventAction* action = CreateEventAction(type, 1)) {
        action->ReadFromBank(data, static_cast<uint32_t>(size));
        Check(action->GetDelay() >= 0 && action->GetTransitionTime() >= 0);
        Check(action->Release() == 0);
    }
}

void ReadActorMixer(const uint8_t* data, size_t size)
{
    CSeActorMixerNode* node = CSeActorMixerNode::Create(1);
    ReadNode(node, [&] { node->ReadFromBank(data, static_cast<uint32_t>(size), false); });
}

void ReadBus(const uint8_t* data, size_t size)
{
    CSeBusNode* bus = size % 2 ? static_cast<CSeBusNode*>(CSeAuxBusNode::Create(1)) : CSeBusNode::Create(1);
    ReadNode(bus, [&] { bus->ReadFromBank(data, static_cast<uint32_t>(size), false); });
}

// The managers the containers subscribe to, for one input.
struct SyncManagers {
    SyncManagers()
    {
        g_pRTPCMgr = SeNew<CSeRTPCMgr>(g_DefaultPoolId);
        g_pStateGroupMgr = SeNew<CSeStateGroupMgr>(g_DefaultPoolId);
        Check(g_pRTPCMgr->Init() == SE_Success && g_pStateGroupMgr->Init() == SE_Success);
    }
    ~SyncManagers()
    {
        SeDelete(g_DefaultPoolId, g_pStateGroupMgr);
        SeDelete(g_DefaultPoolId, g_pRTPCMgr);
        g_pStateGroupMgr = nullptr;
        g_pRTPCMgr = nullptr;
    }
};

// Sounds 4 and 6 are loaded free; sound 8 is a child of the actor-mixer 3.
template <class Read>
void ReadContainer(CSeHierarchyNode* container, Read read)
{
    SyncManagers managers;
    LoadedNodes loaded;
    CSeSoundNode* free[] = {CSeSoundNode::Create(4), CSeSoundNode::Create(6)};
    CSeSoundNode* taken = CSeSoundNode::Create(8);
    taken->AddRef();
    Check(loaded.mixer->AttachChild(taken) == SE_Success);
    read();
    // Children hold their parent: the container goes with the last of them.
    container->Release();
    for (CSeSoundNode* sound : free)
        Check(sound->Release() == 0);
    Check(taken->Release() == 0);
}

void ReadSwitch(const uint8_t* data, size_t size)
{
    CSeSwitchContainer* node = CSeSwitchContainer::Create(1);
    ReadContainer(node, [&] {
        if (node->ReadFromBank(data, static_cast<uint32_t>(size), size % 2 == 1) != SE_Success)
            return;
        for (SeUInt32 i = 0; i < node->GetChildCount(); ++i)
            Check(node->ChildAt(i)->Parent() == node);
        SeUInt32 count = 0;
        const SeUniqueID* children = node->SwitchChildren(node->DefaultSwitch(), count);
        for (SeUInt32 i = 0; i < count; ++i)
            for (SeUInt32 j = 0; j < i; ++j)
                Check(children[i] != children[j]);
    });
}

void ReadLayer(const uint8_t* data, size_t size)
{
    CSeLayerContainer* node = CSeLayerContainer::Create(1);
    ReadContainer(node, [&] {
        if (node->ReadFromBank(data, static_cast<uint32_t>(size), size % 2 == 1) != SE_Success)
            return;
        for (SeUInt32 i = 0; i < node->LayerCount(); ++i)
            Check(node->LayerAt(i)->Owner() == node && !node->LayerAt(i)->IsAssociated(8));
    });
    Check(g_pIndex->Table(SeIndexType_Layer).Count() == 0);
}

void ReadRandomSequence(const uint8_t* data, size_t size)
{
    CSeRandomSequenceContainer* node = CSeRandomSequenceContainer::Create(1);
    ReadContainer(node, [&] {
        if (node->ReadFromBank(data, static_cast<uint32_t>(size), size % 2 == 1) != SE_Success)
            return;
        Check(node->PlaylistLength() <= CSePlaylist::MaxItems && node->TransitionMode() < 16);
        for (SeUInt32 i = 0; i < node->GetChildCount(); ++i)
            Check(node->ChildAt(i)->Parent() == node);
    });
}

// The music node part, read by a segment as every music item but the track begins.
void ReadMusicPart(const uint8_t* data, size_t size)
{
    CSeMusicSegmentNode* node = CSeMusicSegmentNode::Create(1);
    ReadNode(node, [&] {
        CSeBankView view(data, size);
        if (node->ReadMusicNodeParams(view, false) != SE_Success)
            return;
        const SeMusicMeterInfo& meter = node->GetMeterInfo();
        Check(meter.bar == 0 || meter.beat != 0);
        CSeArray<SeMusicStinger> stingers;
        node->GetStingers(stingers);
    });
}

// A segment read whole answers every search within its active part.
void ReadMusicSegment(const uint8_t* data, size_t size)
{
    CSeMusicSegmentNode* node = CSeMusicSegmentNode::Create(1);
    ReadNode(node, [&] {
        if (node->ReadFromBank(data, static_cast<uint32_t>(size), false) != SE_Success || node->CueCount() == 0)
            return;
        const SeInt32 active = node->ActiveDuration();
        Check(active >= 0 && node->PreEntryDuration() >= 0 && node->PostExitDuration() >= 0);
        for (SeUInt32 i = 1; i < node->CueCount(); ++i)
            Check(node->Cue(i).position >= node->Cue(i - 1).position);
        for (SeInt32 p : {-1, 0, 1, active / 2, active - 1, active}) {
            for (SeUInt32 type = 0; type <= 8; ++type) {
                SeUniqueID cue = 0;
                SeInt32 position = 0;
                if (node->FindExitSyncPoint(p, type, cue, type % 2 == 1, position) == SE_Success)
                    Check(position >= 0 && position <= active);
            }
            const SeMusicSyncCounts counts = node->CountSyncPointsInWindow(p, 1024);
            Check(counts.bars <= 1024 && counts.beats <= 1024 && counts.gridLines <= 1024);
            SeInt32 entry = 0;
            SeUniqueID cue = 0;
            node->ComputeEntryPosition(static_cast<SeUInt16>(p & 0x1F), p, 0, 0, entry, cue);
            Check(entry >= 0 && entry <= active);
            node->FindNearestCue(p);
        }
    });
}

// A track read as a first bank's item, then again as a later bank's.
void ReadMusicTrack(const uint8_t* data, size_t size)
{
    CSeMusicTrackNode* node = CSeMusicTrackNode::Create(1);
    ReadNode(node, [&] {
        if (node->ReadFromBank(data, static_cast<uint32_t>(size), false, false) != SE_Success)
            return;
        for (SeUInt32 i = 0; i < node->ClipCount(); ++i) {
            const SeTrackClip& clip = node->Clip(i);
            Check(clip.duration > 0 && clip.sourceDuration > 0);
            Check(clip.sourceOffset >= 0 && static_cast<SeUInt32>(clip.sourceOffset) < clip.sourceDuration);
        }
        for (int i = 0; i < 4; ++i)
            node->SelectSubTrack();
        node->ReadFromBank(data, static_cast<uint32_t>(size), true, false);
    });
}

void ReadMusicSwitch(const uint8_t* data, size_t size)
{
    CSeMusicSwitchNode* node = CSeMusicSwitchNode::Create(1);
    ReadNode(node, [&] {
        if (node->ReadFromBank(data, static_cast<uint32_t>(size), false) != SE_Success)
            return;
        const SeMusicTransitionRule& rule = node->FindRule(2, 3);
        Check(rule.source.syncType < 32);
        SeUniqueID child = 0;
        node->GetChildForSwitch(node->DefaultSwitch(), child);
    });
}

// Every item of the tree hangs under its parent, and no deeper than the limit.
void ReadMusicPlaylist(const uint8_t* data, size_t size)
{
    CSeMusicPlaylistNode* node = CSeMusicPlaylistNode::Create(1);
    ReadNode(node, [&] {
        if (node->ReadFromBank(data, static_cast<uint32_t>(size), false) != SE_Success)
            return;
        std::vector<std::pair<const SePlaylistItem*, uint32_t>> stack{{node->Root(), 0}};
        while (!stack.empty()) {
            auto [item, depth] = stack.back();
            stack.pop_back();
            Check(depth <= CSeMusicPlaylistNode::MaxDepth);
            for (const SePlaylistItem* child : item->children) {
                Check(child->parent == item);
                stack.push_back({child, depth + 1});
            }
        }
    });
}

// Each 3-byte op: allocate (aligned or not) a size, or free a slot; contents are checked.
void RunHeap(const uint8_t* data, size_t size)
{
    SeMemPoolId pool = MemoryMgr::CreatePool(nullptr, 3196 + 4096, 4, SeMallocAlloc);
    struct Block {
        uint8_t* p = nullptr;
        uint32_t size = 0;
        uint8_t tag = 0;
    };
    Block blocks[16];
    for (size_t i = 0; i + 3 <= size; i += 3) {
        Block& block = blocks[data[i] & 15];
        uint32_t request = (static_cast<uint32_t>(data[i + 1]) << 4) | (data[i + 2] & 15);
        if (block.p) {
            for (uint32_t j = 0; j < block.size; ++j)
                Check(block.p[j] == block.tag);
            Check(MemoryMgr::Free(pool, block.p) == SE_Success);
            block = Block();
            continue;
        }
        uint32_t alignment = (data[i + 2] >> 4) ? 4u << (data[i + 2] >> 5) : 0;
        void* p = alignment ? MemoryMgr::Malign(pool, request, alignment) : MemoryMgr::Malloc(pool, request);
        if (!p)
            continue;
        if (alignment)
            Check(reinterpret_cast<uintptr_t>(p) % alignment == 0);
        block = {static_cast<uint8_t*>(p), request, static_cast<uint8_t>(i)};
        std::memset(p, block.tag, request);
    }
    for (Block& block : blocks)
        if (block.p)
            MemoryMgr::Free(pool, block.p);
    MemoryMgr::PoolMemInfo info;
    MemoryMgr::GetPoolMemoryUsed(pool, info);
    Check(info.uUsed == 0);
    MemoryMgr::DestroyPool(pool);
}
} // namespace

LF_FUZZ_TARGET(SeItemReaders, const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    SePoolTableSettings settings{4};
    MemoryMgr::Init(&settings);
    g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 1 << 16, 64, SeMallocAlloc);
    g_pIndex = SeNew<CSeObjectIndex>(g_DefaultPoolId);

    const uint8_t selector = data[0];
    switch (selector >= 204 && selector <= 208 ? 14 + selector - 204
            : selector >= 200                  ? 10 + (selector - 200) % 4
                                               : selector % 10) {
    case 14:
        ReadMusicPart(data + 1, size - 1);
        break;
    case 15:
        ReadMusicSegment(data + 1, size - 1);
        break;
    case 16:
        ReadMusicTrack(data + 1, size - 1);
        break;
    case 17:
        ReadMusicSwitch(data + 1, size - 1);
        break;
    case 18:
        ReadMusicPlaylist(data + 1, size - 1);
        break;
    case 10:
        ReadSwitch(data + 1, size - 1);
        break;
    case 11:
        ReadLayer(data + 1, size - 1);
        break;
    case 12:
        ReadRandomSequence(data + 1, size - 1);
        break;
    case 13:
        ReadMotionNode(data + 1, size - 1);
        break;
    case 8:
        ReadEvent(data + 1, size - 1);
        break;
    case 9:
        ReadState(data + 1, size - 1);
        break;
    case 0:
        EvaluateCurve(data + 1, size - 1);
        break;
    case 1:
        RunHeap(data + 1, size - 1);
        break;
    case 2:
        ReadCommonBlock(data + 1, size - 1);
        break;
    case 3:
        ReadSourceRecord(data + 1, size - 1);
        break;
    case 4:
        ReadSound(data + 1, size - 1);
        break;
    case 5:
        ReadAction(data + 1, size - 1);
        break;
    case 6:
        ReadActorMixer(data + 1, size - 1);
        break;
    default:
        ReadBus(data + 1, size - 1);
        break;
    }

    MemoryMgr::PoolMemInfo info;
    MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, info);
    const uint32_t indexBytes = info.uUsed;
    SeDelete(g_DefaultPoolId, g_pIndex);
    g_pIndex = nullptr;
    MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, info);
    Check(info.uUsed == 0 && indexBytes > 0);
    MemoryMgr::Term();
    g_DefaultPoolId = SE_INVALID_POOL_ID;
    return 0;
}

} // namespace SeItemReadersCases
