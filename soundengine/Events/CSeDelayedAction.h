#pragma once

#include "Base/SeTypes.h"
#include "Events/SeCustomParams.h"

namespace SE
{
class CSeEventAction;
class CSeRegisteredObj;

// One action of one post, from the moment its event is executed until the action has run or was
// dropped; it holds a reference on its action while it waits, and its playing id one action
// reference. Lives on the event manager's waiting list (and, while paused, on the paused list).
class CSeDelayedAction
{
public:
    // Keeps a reference on the game object's record when one is given.
    explicit CSeDelayedAction(CSeRegisteredObj* gameObj);
    // Releases the game object's record and the external sources.
    virtual ~CSeDelayedAction();
    CSeDelayedAction(const CSeDelayedAction&) = delete;
    CSeDelayedAction& operator=(const CSeDelayedAction&) = delete;

    CSeEventAction* Action() const { return m_pAction; }
    CSeRegisteredObj* GameObj() const { return m_pGameObj; }
    SePlayingID PlayingID() const { return m_customParams.playingId; }
    SePlayingID TargetPlayingID() const { return m_targetPlayingId; }
    const SeCustomParams& CustomParams() const { return m_customParams; }
    // Samples into the frame at which the action starts (plus look-ahead frames, see the event
    // manager).
    SeUInt32 StartOffset() const { return m_startOffset; }

    CSeEventAction* m_pAction = nullptr;
    SeUInt32 m_launchFrame = 0;
    SeUInt32 m_startOffset = 0;
    SeUInt32 m_pauseFrame = 0;
    SeCustomParams m_customParams;
    SeUInt32 m_pauseCount = 0; // pauses beyond the first that a resume must undo
    SePlayingID m_targetPlayingId = SE_INVALID_PLAYING_ID;

private:
    CSeRegisteredObj* m_pGameObj;
};
} // namespace SE
