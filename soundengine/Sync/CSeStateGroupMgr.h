#pragma once

#include "Base/CSeArray.h"
#include "Base/CSePooledList.h"
#include "Base/SeTypes.h"
#include "Platform/CSeLock.h"
#include "Sync/SePreparedGameSyncGroup.h"

namespace SE
{
class CSeRegisteredObj;
class CSeStateGroupMember;
class CSeSwitchGroupUser;
class CSeTriggerHandler;

// The state groups with their current states and transition times, the nodes that follow them,
// the listeners told of state changes, the trigger handlers, and the prepared state and switch
// values. Audio thread, and the bank thread under the engine's global lock; the prepared lists
// have a lock of their own.
class CSeStateGroupMgr
{
public:
    CSeStateGroupMgr() = default;
    ~CSeStateGroupMgr() { Term(); }
    CSeStateGroupMgr(const CSeStateGroupMgr&) = delete;
    CSeStateGroupMgr& operator=(const CSeStateGroupMgr&) = delete;

    // SE_InsufficientMemory when the listener and handler items cannot be allocated.
    SERESULT Init();
    void Term();

    // SE_Success, also for a known group; SE_Fail when memory runs out.
    SERESULT AddStateGroup(SeStateGroupID group);
    // SE_InvalidStateGroup for an unknown group.
    SERESULT SetStateGroupDefaultTransitionTime(SeStateGroupID group, SeUInt32 timeMs);
    // A pair already given gets the new time; SE_InvalidStateGroup for an unknown group, SE_Fail
    // when memory runs out.
    SERESULT AddStateTransition(
        SeStateGroupID group, SeStateID from, SeStateID to, SeUInt32 timeMs, bool bothDirections);
    SERESULT AddStateGroupMember(SeStateGroupID group, CSeStateGroupMember* member);
    SERESULT RemoveStateGroupMember(SeStateGroupID group, CSeStateGroupMember* member);
    // The current state; 0 for an unknown group.
    SeStateID GetState(SeStateGroupID group) const;
    bool HasStateGroup(SeStateGroupID group) const { return FindGroup(group) != nullptr; }
    // Frees the groups (only those without members when asked).
    void RemoveStateGroups(bool onlyWithoutMembers);

    // Moves the group to the state: tells the listeners (unless silent), lets the music engine
    // hold the change (unless silent or immediate), and moves every member's values over the
    // group's transition time (0 when immediate).
    void SetStateInternal(SeStateGroupID group, SeStateID state, bool skipTransition, bool skipNotification);

    // SE_InvalidParameter for a null listener, SE_Fail when memory runs out.
    SERESULT AddStateListener(CSeSwitchGroupUser* listener, SeStateGroupID group);
    void RemoveStateListener(CSeSwitchGroupUser* listener);

    // A handler for one game object, or for triggers posted to all (null); SE_Fail when memory
    // runs out.
    SERESULT AddTriggerHandler(CSeTriggerHandler* handler, CSeRegisteredObj* gameObj);
    void RemoveTriggerHandler(CSeTriggerHandler* handler);
    // With a game object, the handlers of that object; with null, every handler.
    void Trigger(SeTriggerID trigger, CSeRegisteredObj* gameObj);

    // The prepared values of a group, made when needed; null when memory runs out.
    SePreparedGameSyncGroup* GetPreparedGameSyncGroup(SeUInt32 group, SeGroupType type);
    // Prepares or unprepares one value and tells the group's users; a user's failure undoes
    // the preparation and is returned.
    SERESULT PrepareGameSync(SeGroupType type, SeUInt32 group, SeUInt32 id, bool prepare);

private:
    struct StateTransitionTime
    {
        SeStateID from;
        SeStateID to;
        SeUInt32 timeMs;
    };

    struct StateGroup
    {
        SeStateGroupID id = 0;
        SeUInt32 defaultTransitionMs = 0;
        SeStateID currentState = 0;
        CSeStateGroupMember* members = nullptr;
        CSeArray<StateTransitionTime, 5> transitions;
    };

    struct StateListener
    {
        CSeSwitchGroupUser* listener;
        SeStateGroupID group;
    };

    struct TriggerHandler
    {
        CSeTriggerHandler* handler;
        CSeRegisteredObj* gameObj;
    };

    StateGroup* FindGroup(SeStateGroupID group) const;
    SeUInt32 TransitionTime(const StateGroup& group, SeStateID to) const;
    void ApplyState(CSeStateGroupMember& member, SeStateID state, SeUInt32 timeMs);
    static void FreeGroup(StateGroup* group);
    static void FreePrepared(SePreparedGameSyncGroup*& list);

    CSeArray<StateGroup*, 8> m_groups;
    CSePooledList<StateListener> m_listeners;
    CSePooledList<TriggerHandler> m_triggerHandlers;
    CSeLock m_preparedLock;
    SePreparedGameSyncGroup* m_preparedStateGroups = nullptr;
    SePreparedGameSyncGroup* m_preparedSwitchGroups = nullptr;
};

extern CSeStateGroupMgr* g_pStateGroupMgr;
} // namespace SE
