#pragma once

#include "Base/CSeIndexedObject.h"
#include "Base/SePropertyBundle.h"

namespace SE
{
class CSeDelayedAction;

// Action types: the high byte is the kind, the low byte the scope; bit 0 of the scope set means
// the action acts on the game object the event was posted on.
enum SeEventActionType : SeUInt16
{
    SeActionType_Play = 0x0403,
    SeActionType_PlayAndContinue = 0x0503,
    SeActionType_DuckRecovery = 0x1820,
};
inline constexpr SeUInt8 SE_ACTION_KIND_RESUME = 0x03;
inline constexpr SeUInt8 SE_ACTION_KIND_PLAY = 0x04;

// Base of the actions that events run: identity and reference count in the action table, the
// link through which one event lists its actions, and what every kind has: a type, a target
// and the delay before it runs. The action kinds, their bank body and their factory build on
// this class.
class CSeEventAction : public CSeIndexedObject
{
public:
    static constexpr SeUInt8 PropDelay = 14;          // samples
    static constexpr SeUInt8 FlagTargetIsBus = 0x40;

    explicit CSeEventAction(SeUniqueID id, SeUInt16 type = 0) : CSeIndexedObject(id), m_eActionType(type) {}

    int32_t AddRef() override;
    int32_t Release() override;

    void SetActionType(SeUInt16 type) { m_eActionType = type; }
    SeUInt16 ActionType() const { return m_eActionType; }
    SeUInt8 Kind() const { return static_cast<SeUInt8>(m_eActionType >> 8); }
    // Bit 0 of the scope: the delayed action keeps the posting game object.
    bool ActsOnPostingObject() const { return (m_eActionType & 1) != 0; }

    void SetTarget(SeUniqueID id, bool isBus);
    SeUniqueID TargetID() const { return m_ulTargetID; }
    bool TargetIsBus() const { return (m_flags & FlagTargetIsBus) != 0; }
    // The target in the bus or node table with a reference, or null when it is not loaded.
    CSeIndexedObject* GetTargetNode() const;

    // Samples to wait before the action runs. Seam: the randomised range comes with the kinds'
    // bank body.
    SeInt32 GetDelay() const;

    // Runs the action for one post. Seam: the kinds override it; an action without one does
    // nothing but take part in its playing id's lifetime.
    virtual SERESULT Execute(CSeDelayedAction& delayedAction);

    CSeEventAction* m_pNextAction = nullptr; // next action of the event that lists this one
    SePropertyBundle m_props;                // delay and transition time, as banks give them
    SeUniqueID m_ulTargetID = 0;
    SeUInt16 m_eActionType;
    SeUInt8 m_flags = 0x04;                  // bits 0-4 fade curve, bit 6 target is a bus
    bool m_bListed = false;                  // an event lists it: one action belongs to one event
};
} // namespace SE
