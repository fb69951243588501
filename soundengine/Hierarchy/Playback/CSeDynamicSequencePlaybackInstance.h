#pragma once
// An item of a dynamic sequence: when nothing of its own chain follows it, it has the sequence
// start the next item of the game's list (at its ending notice when the sequence chains sample
// by sample, at its end otherwise), and it tells the game when it ends.
#include "Hierarchy/Playback/CSeContinuousPlaybackInstance.h"

namespace SE
{
class CSeDynamicSequence;

class CSeDynamicSequencePlaybackInstance final : public CSeContinuousPlaybackInstance
{
public:
    // Holds a reference on the params' sequence and keeps the item it plays.
    CSeDynamicSequencePlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source,
        const SeNodePlayParams& params, const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter,
        CSeInstanceLimiter* busLimiter);
    ~CSeDynamicSequencePlaybackInstance() override;

    void Term(bool failed) override;
    void PrepareNextToPlay() override;

protected:
    CSePlayAndContinueAction* MakeNextAction(bool withFade) override;

private:
    CSeDynamicSequence* m_pSequence;
    SeUniqueID m_itemId;
    void* m_itemCustomInfo;
    bool m_needsNext = true;
    // The item's own chain went on to its next sound.
    bool m_handedOn = false;
    bool m_ending = false;
};
} // namespace SE
