#include "Hierarchy/CSeHierarchyItemLoader.h"

#include "Banks/CSeBankItemLoader.h"
#include "Banks/CSeBankManager.h"
#include "Banks/CSeLoadedBank.h"
#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeGlobalLock.h"
#include "Base/SeRef.h"
#include "Hierarchy/Nodes/CSeBranchNode.h"
#include "Hierarchy/Buses/CSeBusNode.h"
#include "Hierarchy/CSeEventAction.h"
#include "Hierarchy/Buses/CSeMotionBusNode.h"
#include "Hierarchy/Containers/CSeLayerContainer.h"
#include "Hierarchy/Containers/CSeRandomSequenceContainer.h"
#include "Hierarchy/Containers/CSeSwitchContainer.h"
#include "Hierarchy/Nodes/CSeMotionNode.h"
#include "Hierarchy/Nodes/CSeSoundNode.h"
#include "Hierarchy/SeNodeItemLoading.h"

namespace SE
{
namespace
{
// The common road of the node items: an id another bank loaded is listed again; a new one is
// created and read under the global lock, and released when its read fails.
template <class TNode, class Create, class Read>
SERESULT LoadNode(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank, bool isBus, Create create, Read read)
{
    SeUniqueID id = 0;
    if (!CSeBankView(body, size).U32(id))
        return SE_Fail;
    if (CSeIndexedObject* existing = g_pIndex->GetNodePtrAndAddRef(id, isBus))
    {
        KeepInBank(bank, existing);
        return SE_Success;
    }
    return LoadNewNode<TNode>(id, bank, create, read);
}
} // namespace

void CSeHierarchyItemLoader::Install()
{
    CSeBankItemLoader::SetLoader(SeHircType_Sound, &LoadSound);
    CSeBankItemLoader::SetLoader(SeHircType_Action, &LoadAction);
    CSeBankItemLoader::SetLoader(SeHircType_ActorMixer, &LoadActorMixer);
    CSeBankItemLoader::SetLoader(SeHircType_RandomSequence, &LoadRandomSequence);
    CSeBankItemLoader::SetLoader(SeHircType_Switch, &LoadSwitch);
    CSeBankItemLoader::SetLoader(SeHircType_Layer, &LoadLayer);
    CSeBankItemLoader::SetLoader(SeHircType_Bus, &LoadBus);
    CSeBankItemLoader::SetLoader(SeHircType_AuxBus, &LoadAuxBus);
    CSeBankItemLoader::SetLoader(SeHircType_MotionBus, &LoadMotionBus);
    CSeBankItemLoader::SetLoader(SeHircType_MotionNode, &LoadMotionNode);
    CSeBankItemLoader::SetMasterMotionBusHooks([]() -> void* { return CSeMotionBusNode::DetachMasterMotionBus(); },
        [](void* bus) { CSeMotionBusNode::RestoreMasterMotionBus(static_cast<CSeMotionBusNode*>(bus)); });
}

SERESULT CSeHierarchyItemLoader::LoadSound(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    SeUniqueID id = 0;
    if (!CSeBankView(body, size).U32(id))
        return SE_Fail;
    if (auto existing = SeRef<CSeIndexedObject>::Adopt(g_pIndex->GetNodePtrAndAddRef(id, false)))
    {
        auto* node = static_cast<CSeHierarchyNode*>(existing.Get());
        // A sound whose first bank did not hold its source takes it from this one.
        if (node->GetNodeKind() == SeNodeKind_Sound)
        {
            auto* sound = static_cast<CSeSoundNode*>(node);
            if (!sound->Source().HasSource() || sound->Source().StorageKind() == SeStorage_None)
            {
                SERESULT result;
                {
                    CSeAutoLock<CSeLock> global(SeGlobalLock());
                    result = sound->ReadFromBank(body, size, true, BankFeedback());
                }
                if (result != SE_Success)
                    return result;
            }
        }
        KeepInBank(bank, existing.Detach());
        return SE_Success;
    }
    return LoadNode<CSeSoundNode>(body, size, bank, false, &CSeSoundNode::Create,
        [&](CSeSoundNode& sound) { return sound.ReadFromBank(body, size, false, BankFeedback()); });
}

SERESULT CSeHierarchyItemLoader::LoadActorMixer(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    return LoadNode<CSeActorMixerNode>(body, size, bank, false, &CSeActorMixerNode::Create,
        [&](CSeActorMixerNode& node) { return node.ReadFromBank(body, size, BankFeedback()); });
}

SERESULT CSeHierarchyItemLoader::LoadRandomSequence(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    return LoadNode<CSeRandomSequenceContainer>(body, size, bank, false, &CSeRandomSequenceContainer::Create,
        [&](CSeRandomSequenceContainer& node) { return node.ReadFromBank(body, size, BankFeedback()); });
}

SERESULT CSeHierarchyItemLoader::LoadSwitch(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    return LoadNode<CSeSwitchContainer>(body, size, bank, false, &CSeSwitchContainer::Create,
        [&](CSeSwitchContainer& node) { return node.ReadFromBank(body, size, BankFeedback()); });
}

SERESULT CSeHierarchyItemLoader::LoadLayer(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    return LoadNode<CSeLayerContainer>(body, size, bank, false, &CSeLayerContainer::Create,
        [&](CSeLayerContainer& node) { return node.ReadFromBank(body, size, BankFeedback()); });
}

SERESULT CSeHierarchyItemLoader::LoadBus(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    const SERESULT result = LoadNode<CSeBusNode>(body, size, bank, true, &CSeBusNode::Create,
        [&](CSeBusNode& bus) { return bus.ReadFromBank(body, size, BankFeedback()); });
    if (result == SE_Success && g_pBankMgr)
        g_pBankMgr->SetBusLoaded(true);
    return result;
}

SERESULT CSeHierarchyItemLoader::LoadAuxBus(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    return LoadNode<CSeAuxBusNode>(body, size, bank, true, &CSeAuxBusNode::Create,
        [&](CSeAuxBusNode& bus) { return bus.ReadFromBank(body, size, BankFeedback()); });
}

SERESULT CSeHierarchyItemLoader::LoadAction(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    CSeBankView view(body, size);
    SeUniqueID id = 0;
    SeUInt16 type = 0;
    if (!view.U32(id) || !view.U16(type))
        return SE_Fail;
    if (auto existing = SeRef<CSeIndexedObject>::Adopt(g_pIndex->Table(SeIndexType_Action).GetPtrAndAddRef(id)))
    {
        auto* action = static_cast<CSeEventAction*>(existing.Get());
        // A play action that never had a bank id reads this bank's body.
        if (action->ActionType() == SeActionType_Play && !action->BankIdGiven())
        {
            SERESULT result;
            {
                CSeAutoLock<CSeLock> global(SeGlobalLock());
                result = action->ReadFromBank(body, size);
            }
            if (result != SE_Success)
                return result;
        }
        KeepInBank(bank, existing.Detach());
        return SE_Success;
    }
    CSeEventAction* action = nullptr;
    SERESULT result;
    {
        CSeAutoLock<CSeLock> global(SeGlobalLock());
        // The type makes the class before the body is read: a type without one fails the item.
        action = CreateEventAction(type, id);
        if (!action)
            return SE_Fail;
        result = action->ReadFromBank(body, size);
        if (result != SE_Success)
            action->Release();
    }
    if (result == SE_Success)
        KeepInBank(bank, action);
    return result;
}

SERESULT CSeHierarchyItemLoader::LoadMotionBus(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    return LoadNode<CSeMotionBusNode>(body, size, bank, true, &CSeMotionBusNode::Create,
        [&](CSeMotionBusNode& bus) { return bus.ReadFromBank(body, size, BankFeedback()); });
}
SERESULT CSeHierarchyItemLoader::LoadMotionNode(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank)
{
    SeUniqueID id = 0;
    if (!CSeBankView(body, size).U32(id))
        return SE_Fail;
    if (auto existing = SeRef<CSeIndexedObject>::Adopt(g_pIndex->GetNodePtrAndAddRef(id, false)))
    {
        auto* node = static_cast<CSeHierarchyNode*>(existing.Get());
        if (node->GetNodeKind() == SeNodeKind_MotionNode)
        {
            // Read again for its sources only: its parents and buses are attached already.
            SERESULT result;
            {
                CSeAutoLock<CSeLock> global(SeGlobalLock());
                result = static_cast<CSeMotionNode*>(node)->ReadFromBank(body, size, true, BankFeedback());
            }
            if (result != SE_Success)
                return result;
        }
        KeepInBank(bank, existing.Detach());
        return SE_Success;
    }
    return LoadNode<CSeMotionNode>(body, size, bank, false, &CSeMotionNode::Create,
        [&](CSeMotionNode& node) { return node.ReadFromBank(body, size, false, BankFeedback()); });
}
} // namespace SE
