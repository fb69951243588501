#pragma once
// What every action of an event has: identity in the action table, the link through which its
// event lists it, a type (kind and scope), a target, the bundles that carry its delay, transition
// time and probability, and its fade curve. The kinds add their bank fields and what Execute does.
#include "Base/CSeIndexedObject.h"
#include "Base/SeCurveInterpolation.h"
#include "Base/SePropertyBundle.h"
#include "Hierarchy/Nodes/SeRangedPropertyBundle.h"

namespace SE
{
class CSeBankView;
class CSeDelayedAction;
class CSeHierarchyNode;

// Action types: the high byte is the kind, the low byte the scope; bit 0 of the scope set means
// the action acts on the game object the event was posted on.
enum SeEventActionType : SeUInt16
{
    SeActionType_Play = 0x0403,
    SeActionType_PlayAndContinue = 0x0503,
    SeActionType_DuckRecovery = 0x1820,
};
inline constexpr SeUInt8 SE_ACTION_KIND_STOP = 0x01;
inline constexpr SeUInt8 SE_ACTION_KIND_PAUSE = 0x02;
inline constexpr SeUInt8 SE_ACTION_KIND_RESUME = 0x03;
inline constexpr SeUInt8 SE_ACTION_KIND_PLAY = 0x04;

class CSeEventAction : public CSeIndexedObject
{
public:
    static constexpr SeUInt8 PropDelay = 14; // samples once read
    static constexpr SeUInt8 PropTransitionTime = 15; // milliseconds
    static constexpr SeUInt8 PropProbability = 16; // percent
    static constexpr SeUInt8 FlagCurveMask = 0x1F;
    static constexpr SeUInt8 FlagBankIdGiven = 0x20;
    static constexpr SeUInt8 FlagTargetIsBus = 0x40;

    explicit CSeEventAction(SeUniqueID id, SeUInt16 type = 0) : CSeIndexedObject(id), m_eActionType(type) {}
    ~CSeEventAction() override;

    int32_t AddRef() override;
    int32_t Release() override;

    void SetActionType(SeUInt16 type) { m_eActionType = type; }
    SeUInt16 ActionType() const { return m_eActionType; }
    SeUInt8 Kind() const { return static_cast<SeUInt8>(m_eActionType >> 8); }
    SeUInt8 Scope() const { return static_cast<SeUInt8>(m_eActionType); }
    // Bit 0 of the scope: the delayed action keeps the posting game object.
    bool ActsOnPostingObject() const { return (m_eActionType & 1) != 0; }

    void SetTarget(SeUniqueID id, bool isBus);
    SeUniqueID TargetID() const { return m_ulTargetID; }
    bool TargetIsBus() const { return (m_flags & FlagTargetIsBus) != 0; }
    // The target in the bus or node table with a reference, or null when it is not loaded.
    CSeHierarchyNode* GetTargetNode() const;

    SeCurveInterpolation Curve() const { return static_cast<SeCurveInterpolation>(m_flags & FlagCurveMask); }
    void SetCurve(SeUInt8 curve)
    {
        m_flags = static_cast<SeUInt8>((m_flags & ~FlagCurveMask) | (curve & FlagCurveMask));
    }

    // Samples to wait before the action runs, and the transition time in milliseconds, each with
    // its random variation; a value that comes out below 0 counts as 0, one past an i32 as its
    // largest value.
    SeInt32 GetDelay() const;
    SeTimeMs GetTransitionTime() const;
    // Play kinds: false when the probability draw says skip.
    bool PassesProbability() const;

    // Sets a property (and its range when one is given or held): SE_Success, or SE_InsufficientMemory
    // when memory runs out.
    SERESULT SetPropertyInt(SeUInt8 id, SeInt32 value, SeInt32 min, SeInt32 max);
    SERESULT SetPropertyFloat(SeUInt8 id, SeReal32 value, SeReal32 min, SeReal32 max);

    // Bank item type 3: u32 id and u16 type (read by the loader), u32 target, u8 is bus, the
    // property and range bundles, then the kind's own part. The delay and its range become
    // samples. 1, SE_InsufficientMemory, or SE_InvalidFile for a body that runs short.
    SERESULT ReadFromBank(const SeUInt8* data, SeUInt32 size);

    // Runs the action for one post. The base does nothing but take part in its playing id's life.
    virtual SERESULT Execute(CSeDelayedAction& delayedAction);
    // What the action needs prepared for its event's preparation (a failure undoes what it
    // took), and that preparation undone. Bank thread only.
    virtual SERESULT PrepareData() { return SE_Success; }
    virtual void UnprepareData() {}
    // Play actions read their body again while it never gave a bank id.
    bool BankIdGiven() const { return (m_flags & FlagBankIdGiven) != 0; }

    CSeEventAction* m_pNextAction = nullptr; // next action of the event that lists this one
    SePropertyBundle m_props;
    SeRangedPropertyBundle m_ranges;
    SeUniqueID m_ulTargetID = 0;
    SeUInt16 m_eActionType;
    SeUInt8 m_flags = 0x04; // bits 0-4 fade curve, bit 5 bank id given, bit 6 target is a bus
    bool m_bListed = false; // an event lists it: one action belongs to one event

protected:
    // The kind's own part of the bank body; the base reads nothing.
    virtual SERESULT ReadParamsFromBank(CSeBankView& /*view*/) { return SE_Success; }
};

// The action of the factory's table for the type, with the id, in the action table (unless the id
// is 0); null for a type without a class or when memory runs out.
CSeEventAction* CreateEventAction(SeUInt16 type, SeUniqueID id);
} // namespace SE
