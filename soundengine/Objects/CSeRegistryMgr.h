#pragma once

#include "Base/CSeIdHashTable.h"
#include "Base/CSeObjectIndex.h"
#include "Base/CSePooledList.h"
#include "Base/SeTypes.h"
#include "Objects/CSeRegisteredObj.h"

namespace SE
{
// The game objects registered by the game, by id, and the nodes that keep values for all game
// objects. Audio thread only: the interface's calls reach it as queued messages.
class CSeRegistryMgr
{
public:
    CSeRegistryMgr() = default;
    ~CSeRegistryMgr() { Term(); }
    CSeRegistryMgr(const CSeRegistryMgr&) = delete;
    CSeRegistryMgr& operator=(const CSeRegistryMgr&) = delete;

    // Registers game object 0 with one position at the origin; SE_InsufficientMemory when memory
    // runs out.
    SERESULT Init();
    // Releases game object 0, then every record.
    void Term();

    // The record of the id, made when it is new (a known id is answered as it is); null when
    // memory runs out.
    CSeRegisteredObj* RegisterGameObj(SeGameObjectID id);
    // Drops the registry's reference; -1 unregisters every game object but 0.
    void UnregisterGameObj(SeGameObjectID id);

    // The record with one more reference, or null for an unregistered id.
    CSeRegisteredObj* GetObjAndAddref(SeGameObjectID id);
    // The record without a reference, or null.
    CSeRegisteredObj* FindObj(SeGameObjectID id);
    SeUInt32 Count() const { return m_objects.Count(); }

    // Each returns SE_Success, or SE_Fail for an unregistered id (and the further cases noted).
    SERESULT SetPosition(SeGameObjectID id, const SeSoundPosition* positions, SeUInt32 count,
        SeUInt32 multiPositionType, SeUInt32 listenerIndex);
    // SE_Fail also for game object 0.
    SERESULT SetActiveListeners(SeGameObjectID id, SeUInt32 mask);
    // SE_Fail also for more than four values (the sends stay as they were).
    SERESULT SetAuxSends(SeGameObjectID id, const SeAuxSendValue* values, SeUInt32 count);
    SERESULT SetOutputBusVolume(SeGameObjectID id, SeReal32 volume);
    SERESULT SetAttenuationScalingFactor(SeGameObjectID id, SeReal32 factor);
    // SE_Fail also for a listener above 7.
    SERESULT SetObstructionOcclusion(SeGameObjectID id, SeUInt32 listener, SeReal32 obstruction, SeReal32 occlusion);

    // {0, 0} when absent or for no object.
    static SePerObjectNodeData GetPerObjectNodeData(const CSeRegisteredObj* object, const SeNodeKey& node);
    // SE_Fail for no object or when memory runs out.
    static SERESULT SetPerObjectNodeData(
        CSeRegisteredObj* object, const SeNodeKey& node, const SePerObjectNodeData& data);
    // From that object, or from every registered object when null.
    void ClearPerObjectNodeData(const SeNodeKey& node, CSeRegisteredObj* object);

    // Records, once, a node that keeps a value for all game objects; SE_Fail when memory runs out.
    SERESULT AddModifiedNode(const SeNodeKey& node);
    const CSePooledList<SeNodeKey>& ModifiedNodes() const { return m_modifiedNodes; }

    // Calls visit(CSeRegisteredObj*) for every registered object; visit must not (un)register.
    template <class Visit>
    void ForEachObject(Visit visit)
    {
        m_objects.ForEach([&](CSeRegisteredObj* object) { visit(object); });
    }

private:
    CSePooledList<SeNodeKey> m_modifiedNodes;
    CSeIdHashTable<CSeRegisteredObj*> m_objects;
    bool m_started = false;
};
} // namespace SE

// Exported.
extern SE::CSeRegistryMgr* g_pRegistryMgr;
