#pragma once
// The action that starts the next item of a continuous chain: made by the item before it (or by
// a container that has no item of its own to play), it carries the chain's list and history to
// the next item's play, and may fade the item before it out as it starts.
#include "Hierarchy/Actions/CSePlayAction.h"
#include "Hierarchy/Playback/SePlaylistPositionHistory.h"
#include "Objects/CSePathMgr.h"

namespace SE
{
class CSeDelayedAction;
class CSeDynamicSequence;
class CSeHierarchyNode;
class CSePlayContinuation;
class CSePlaybackInstance;
class CSeRegisteredObj;
class CSeValueTransition;
struct SeCustomParams;

class CSePlayAndContinueAction final : public CSePlayAction
{
public:
    // Targets the node and holds a reference on the list; null when memory runs out.
    static CSePlayAndContinueAction* Create(SeUniqueID target, CSePlayContinuation* list);

    SERESULT Execute(CSeDelayedAction& delayed) override;

    // Wraps the action for the game object and queues it after delay samples; its creation
    // reference goes to the queue. paused: the chain is paused and a wait of a frame or more waits
    // paused. While it waits it follows the fades handed to it. SE_InsufficientMemory when it
    // cannot be queued, SE_UserListFull when a fade cannot be followed (the action is then
    // released).
    SERESULT Queue(CSeRegisteredObj* gameObj, const SeCustomParams& custom, SeUInt32 delay, bool paused);

    void SetHistory(const SePlaylistPositionHistory& history) { m_history = history; }
    void SetInstigatingContainer(CSeHierarchyNode* container);
    void SetStartPaused(bool paused) { m_startPaused = paused; }
    void SetFirstItem(bool first) { m_firstItem = first; }
    void SetPauseCount(SeUInt32 count) { m_pauseCount = count; }
    void SetContinuationID(SeUInt32 id) { m_continuationId = id; }
    // The 3D path the next item goes on along: kept for it while the action waits.
    void SetPath(const SeContinuedPath& path);
    // The chain plays an item of a dynamic sequence, whose instances the sequence makes.
    void SetDynamicSequence(CSeDynamicSequence* sequence);
    // The item before is faded out over fadeOutMs as this one fades in.
    void SetInstigator(CSePlaybackInstance* previous, SeTimeMs fadeOutMs, SeCurveInterpolation curve);
    // Fades of the item before that the next item takes over: a finished stop fade-out drops the
    // waiting action (the chain was stopped), a finished pause fade-out pauses it.
    void SetFadeTransition(CSeValueTransition* fade, bool isStopFade);
    void SetPauseTransition(CSeValueTransition* pause);
    // A resume while it waits: the next item does not take over the pause fade.
    void ReleasePauseTransition();
    // The item before is gone: nothing is faded out.
    void ClearInstigator(const CSePlaybackInstance* instance);
    bool IsFirstInChain() const { return m_noInstanceYet; }
    const SePlaylistPositionHistory& History() const { return m_history; }
    CSePlaybackInstance* Instigator() const { return m_pPrevious; }

    // A break of breakNode: levels under it are done; a level above it that has a next item
    // makes that the target. True when nothing is left to play (the action can go).
    bool BreakContinuation(CSeHierarchyNode* breakNode, CSeRegisteredObj* gameObj);

private:
    class Waiting;

    CSePlayAndContinueAction(SeUniqueID id, SeUInt16 type) : CSePlayAction(id, type) {}
    ~CSePlayAndContinueAction() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    CSePlayContinuation* m_pList = nullptr;
    SePlaylistPositionHistory m_history;
    CSeHierarchyNode* m_pContainer = nullptr;
    CSeDynamicSequence* m_pSequence = nullptr;
    // The queued delayed action follows the fades as their user.
    Waiting* m_pWaiting = nullptr;
    CSeValueTransition* m_pFade = nullptr;
    CSeValueTransition* m_pPause = nullptr;
    bool m_fadeIsStop = false;
    CSePlaybackInstance* m_pPrevious = nullptr;
    SeTimeMs m_fadeOutMs = 0;
    SeCurveInterpolation m_fadeCurve = SeCurveInterpolation_Linear;
    SeUInt32 m_continuationId = 0;
    SeUInt32 m_pauseCount = 0;
    CSePendingPathUser m_pathUser;
    SeUniqueID m_pathNodeId = 0;
    bool m_startPaused = false;
    bool m_noInstanceYet = true;
    bool m_firstItem = false;
};
} // namespace SE
