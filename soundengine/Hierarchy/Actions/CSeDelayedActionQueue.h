#pragma once

// The actions waiting for their frame, and those paused on the way: listed by the audio thread's
// frame loop, which runs them when their frame comes.

#include "Base/SeTypes.h"
#include "Events/CSeDelayedActionList.h"

namespace SE
{
class CSeDelayedAction;
class CSeIndexedObject;
class CSePlaybackInstance;
class CSeRegisteredObj;
struct SeExceptionList;

// Audio thread only (under the engine's global lock). A node given as null matches every action;
// a game object or playing id given as null or 0 matches every one.
class CSeDelayedActionQueue
{
public:
    CSeDelayedActionQueue() = default;
    CSeDelayedActionQueue(const CSeDelayedActionQueue&) = delete;
    CSeDelayedActionQueue& operator=(const CSeDelayedActionQueue&) = delete;

    // SE_InsufficientMemory when the lists cannot start.
    SERESULT Init();
    // Drops every listed action (their playing ids may call back) and frees the lists.
    void Term();

    // Runs the actions whose frame has come, oldest first.
    void ProcessDueActions();

    // Takes the action's delay: runs it now, or lists it until its frame (true: it waits, and
    // the pointer stays valid until it runs or is dropped).
    bool EnqueueDelayedAction(CSeDelayedAction* delayedAction);
    // One specific action: pause it (again), or drop it wherever it is listed.
    void PauseDelayedAction(CSeDelayedAction* delayedAction);
    void RemoveDelayedAction(CSeDelayedAction* delayedAction);

    // Waiting continuous-chain actions no longer fade that instance out when they start.
    void ForgetInstigator(const CSePlaybackInstance* instance);

    void StopDelayedActions(CSeIndexedObject* node, CSeRegisteredObj* gameObj, SePlayingID playingId);
    void BreakDelayedActions(CSeIndexedObject* node, CSeRegisteredObj* gameObj, SePlayingID playingId);
    void PauseDelayedActions(
        CSeIndexedObject* node, CSeRegisteredObj* gameObj, bool includeResumes, SePlayingID playingId);
    void ResumeDelayedActions(CSeIndexedObject* node, CSeRegisteredObj* gameObj, bool resumeAll, SePlayingID playingId);
    void StopDelayedActionsOfObject(
        CSeRegisteredObj* gameObj, const SeExceptionList& exceptions, SePlayingID playingId);
    void PauseDelayedActionsOfObject(
        CSeRegisteredObj* gameObj, const SeExceptionList& exceptions, bool includeResumes, SePlayingID playingId);
    void ResumeDelayedActionsOfObject(
        CSeRegisteredObj* gameObj, const SeExceptionList& exceptions, bool resumeAll, SePlayingID playingId);
    // The node and the actions' targets must exist.
    void RemoveWaitingActionsOfNode(CSeIndexedObject* node);
    void RemovePausedActionsOfNode(CSeIndexedObject* node);

    // By the id of the action they run, and of one game object when one is given.
    void DiscardDelayedActionsOfAction(SeUniqueID actionId, SePlayingID playingId, CSeRegisteredObj* gameObj = nullptr);
    void PauseDelayedActionsOfAction(SeUniqueID actionId, SePlayingID playingId, CSeRegisteredObj* gameObj = nullptr);
    void ResumeDelayedActionsOfAction(SeUniqueID actionId, SePlayingID playingId, CSeRegisteredObj* gameObj = nullptr);

    // By playing id alone.
    void DiscardDelayedActionsOfPlayingID(SePlayingID playingId);
    void PauseDelayedActionsOfPlayingID(SePlayingID playingId);
    void ResumeDelayedActionsOfPlayingID(SePlayingID playingId);

    SeUInt32 WaitingActionCount() const { return m_waiting.Count(); }
    SeUInt32 PausedActionCount() const { return m_paused.Count(); }

private:
    struct Match;
    void RunAndDiscard(CSeDelayedAction* delayedAction);
    void Discard(CSeDelayedAction* delayedAction);
    void DiscardAll();
    void MoveToPaused(CSeDelayedAction* delayedAction);
    void Resume(CSeDelayedAction* delayedAction);
    void DiscardMatches(const Match& match, bool waiting, bool paused);
    void PauseMatches(const Match& match);
    void ResumeMatches(const Match& match, bool resumeAll);

    CSeDelayedActionList m_waiting; // by launch frame
    CSeDelayedActionList m_paused; // by target node id
};

// The audio frame loop's queue while the loop exists, else null.
extern CSeDelayedActionQueue* g_pDelayedActions;
} // namespace SE
