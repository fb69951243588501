#pragma once
// One item of a continuous chain: it finds the chain's next item and posts the action that starts
// it, when the container's transition asks for it (at its ending notice for crossfades,
// sample-accurate hand-overs and trigger rates, at its end otherwise).
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Hierarchy/Playback/SePlaylistPositionHistory.h"

namespace SE
{
class CSePlayAndContinueAction;
class CSePlayContinuation;

class CSeContinuousPlaybackInstance : public CSePlaybackInstance
{
public:
    // Takes references on the chain's list and the instigating container; the continuation id is
    // the play's, or a new one.
    CSeContinuousPlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source, const SeNodePlayParams& params,
        const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter, CSeInstanceLimiter* busLimiter);
    ~CSeContinuousPlaybackInstance() override;

    SERESULT Init() override;
    void Term(bool failed) override;
    void StopImmediately(SeUInt32 reason, bool noCommand) override;
    void SeekToTime(SeReal32 ms, bool snap) override;
    void SeekToPercent(SeReal32 percent, bool snap) override;
    // A break of a container above the item ends the chain at its level once the item is done.
    void BreakLoop(const CSeHierarchyNode* breakNode) override;
    void SetContinuationFlag() override { m_continuationFlag = true; }
    void OnVoiceEnding() override;
    void OnEndApproaching(SeReal32 remainingMs) override;

    // Finds the chain's next item once.
    virtual void PrepareNextToPlay();

    SeUniqueID NextItem() const { return m_nextItem; }
    const SePlaylistPositionHistory& History() const { return m_history; }

protected:
    // The action for the next item, with what the chain carries (the pause fade that runs, and
    // with withFade the play/stop fade); null when memory runs out.
    virtual CSePlayAndContinueAction* MakeNextAction(bool withFade);
    // The next item is on its way (or will never be): the list goes.
    void DropNext();
    // At its end the instance starts the next item of its chain.
    bool HandsOnAtTerm() const;
    bool SeekAllowed() const;

    CSePlayContinuation* m_pList = nullptr;
    SePlaylistPositionHistory m_history;
    CSeHierarchyNode* m_pContainer = nullptr;
    // Fades of the item before, taken over at Init.
    CSeValueTransition* m_pHandedFade = nullptr;
    CSeValueTransition* m_pHandedPause = nullptr;
    bool m_handedFadeIsStop = false;
    SeReal32 m_transitionTime = 0.0f;
    SeUniqueID m_nextItem = 0;
    SeUInt32 m_chainPauseCount = 0;
    // Transition modes of the chain's levels above the item, one bit per mode.
    SeUInt32 m_chainModes = 0;
    SeUInt8 m_mode = 0;
    bool m_firstItem = false;
    bool m_continuationFlag = false;
    bool m_nextComputed = false;
};
} // namespace SE
