// fuzz-target-of: soundengine
// Bank item bodies of the objects banks share by id: attenuations (first byte 0 modulo 6),
// effect share-sets (1), custom effects (2) and dialogue events (3, then resolved along paths of
// the values 0, 5 and 9); and of random/sequence containers (4, with sounds 4 and 6 and bus 2
// loaded, an odd length reading the motion fields) and motion buses (5, under motion bus 2); the
// rest is the body. An effect plug-in with parameters is registered
// under class key 0x10003; its parameters take blocks of even size only.
#include "FuzzTarget.h"
#include "Base/CSeObjectIndex.h"
#include "Base/CSePluginRegistry.h"
#include "Events/CSeDialogueEvent.h"
#include "Hierarchy/Buses/CSeMotionBusNode.h"
#include "Hierarchy/Containers/CSeRandomSequenceContainer.h"
#include "Hierarchy/Nodes/CSeSoundNode.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"
#include "Objects/CSeAttenuationSet.h"
#include "Objects/CSeEffectObject.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace SeSharedItemsCases {

using namespace SE;

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

class EvenBlockParams final : public ISePluginParam {
public:
    SERESULT SetParameter(SePluginParamID, const void*, SeUInt32) override { return SE_Success; }
    ISePluginParam* Duplicate(ISePluginMemAlloc*) override { return nullptr; }
    SERESULT Init(ISePluginMemAlloc*, const void* block, SeUInt32 size) override
    {
        Check(size == 0 || block != nullptr);
        return size % 2 == 0 ? SE_Success : SE_InvalidFile;
    }
    SERESULT Term(ISePluginMemAlloc* allocator) override
    {
        this->~EvenBlockParams();
        allocator->Free(this);
        return SE_Success;
    }
    SERESULT SetParameterBlock(const void*, SeUInt32) override { return SE_Success; }
};

ISePlugin* NoPlugin(ISePluginMemAlloc*)
{
    return nullptr;
}

ISePluginParam* MakeParams(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(EvenBlockParams));
    return memory ? new (memory) EvenBlockParams : nullptr;
}

void ReadAttenuation(const uint8_t* data, size_t size)
{
    CSeAttenuationSet* set = CSeAttenuationSet::Create(1);
    if (set->ReadFromBank(data, static_cast<uint32_t>(size)) == SE_Success) {
        Check(set->ConeInsideHalfAngle() >= 0.0f && set->ConeInsideHalfAngle() <= 3.1416f);
        for (uint32_t property = 0; property < CSeAttenuationSet::AttenuatedProperties; ++property)
            if (const CSeGraphCurve* curve = set->PropertyCurve(property)) {
                Check(curve->Count() > 0);
                curve->Evaluate(12.5f);
            }
    }
    Check(set->Release() == 0);
}

void ReadEffect(const uint8_t* data, size_t size, bool shareSet)
{
    CSeEffectObject* effect = shareSet ? static_cast<CSeEffectObject*>(CSeEffectShareSet::Create(1))
                                       : static_cast<CSeEffectObject*>(CSeCustomEffect::Create(1));
    if (effect->ReadFromBank(data, static_cast<uint32_t>(size)) == SE_Success) {
        for (uint32_t index = 0; index < 256; ++index)
            effect->MediaId(index);
        for (const SeRtpcCurve& entry : effect->Rtpcs())
            Check(entry.curve.Count() == 0 || entry.curve.Points() != nullptr);
    }
    Check(effect->Release() == 0);
}
void ReadDialogueEvent(const uint8_t* data, size_t size)
{
    CSeDialogueEvent* event = CSeDialogueEvent::Create(1);
    if (event->ReadFromBank(data, static_cast<uint32_t>(size)) == SE_Success) {
        const uint32_t keys[] = {0, 5, 9};
        uint32_t values[CSeDialogueEvent::MaxDepth] = {};
        for (uint32_t path = 0; path < 27; ++path) {
            for (uint32_t level = 0, rest = path; level < CSeDialogueEvent::MaxDepth; ++level, rest /= 3)
                values[level] = keys[rest % 3];
            event->Resolve(values, event->Depth());
        }
    }
    Check(event->Release() == 0);
}
void ReadRandomSequence(const uint8_t* data, size_t size)
{
    CSeBusNode* bus = CSeBusNode::Create(2);
    CSeSoundNode* first = CSeSoundNode::Create(4);
    CSeSoundNode* second = CSeSoundNode::Create(6);
    CSeRandomSequenceContainer* container = CSeRandomSequenceContainer::Create(1);
    if (container->ReadFromBank(data, static_cast<uint32_t>(size), size % 2 == 1) == SE_Success)
        Check(container->PlaylistLength() <= 2);
    // Children hold their parent: the container goes with the last of them.
    container->Release();
    first->Release();
    second->Release();
    Check(bus->Release() == 0);
}

void ReadMotionBus(const uint8_t* data, size_t size)
{
    CSeMotionBusNode* parent = CSeMotionBusNode::Create(2);
    CSeMotionBusNode* bus = CSeMotionBusNode::Create(1);
    bus->ReadFromBank(data, static_cast<uint32_t>(size), size % 2 == 1);
    Check(bus->Release() == 0);
    Check(parent->Release() == 0);
}
} // namespace

LF_FUZZ_TARGET(SeSharedItems, const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    SePoolTableSettings settings{4};
    MemoryMgr::Init(&settings);
    g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 1 << 18, 64, SeMallocAlloc);
    g_pIndex = SeNew<CSeObjectIndex>(g_DefaultPoolId);
    CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, 0, 1, &NoPlugin, &MakeParams);

    switch (data[0] % 6) {
    case 0:
        ReadAttenuation(data + 1, size - 1);
        break;
    case 1:
        ReadEffect(data + 1, size - 1, true);
        break;
    case 2:
        ReadEffect(data + 1, size - 1, false);
        break;
    case 3:
        ReadDialogueEvent(data + 1, size - 1);
        break;
    case 4:
        ReadRandomSequence(data + 1, size - 1);
        break;
    default:
        ReadMotionBus(data + 1, size - 1);
        break;
    }

    CSePluginRegistry::Term();
    for (uint32_t table = 0; table < SeIndexType_Count; ++table)
        Check(g_pIndex->Table(static_cast<SeIndexType>(table)).Count() == 0);
    SeDelete(g_DefaultPoolId, g_pIndex);
    g_pIndex = nullptr;
    MemoryMgr::PoolMemInfo info;
    MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, info);
    Check(info.uUsed == 0);
    MemoryMgr::Term();
    g_DefaultPoolId = SE_INVALID_POOL_ID;
    return 0;
}

} // namespace SeSharedItemsCases
