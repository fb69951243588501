#include "Hierarchy/Playback/CSeDynamicSequencePlaybackInstance.h"

#include "Hierarchy/Playback/CSeDynamicSequence.h"
#include "Hierarchy/Actions/CSePlayAndContinueAction.h"
#include "Hierarchy/Nodes/SeNodePlayParams.h"

namespace SE
{
CSeDynamicSequencePlaybackInstance::CSeDynamicSequencePlaybackInstance(CSeHierarchyNode* sound,
    CSeSourceDescription* source, const SeNodePlayParams& params, const SePriorityRecord& priority,
    CSeInstanceLimiter* nodeLimiter, CSeInstanceLimiter* busLimiter)
    : CSeContinuousPlaybackInstance(sound, source, params, priority, nodeLimiter, busLimiter),
      m_pSequence(params.sequence), m_itemId(params.sequence->PlayingItem().audioNodeId),
      m_itemCustomInfo(params.sequence->PlayingItem().customInfo)
{
    m_pSequence->AddRef();
}

CSeDynamicSequencePlaybackInstance::~CSeDynamicSequencePlaybackInstance()
{
    m_pSequence->Release();
}

void CSeDynamicSequencePlaybackInstance::PrepareNextToPlay()
{
    CSeContinuousPlaybackInstance::PrepareNextToPlay();
    if (m_nextItem != 0 || m_handedOn || !m_needsNext)
        return;
    // Without sample-accurate chaining the next item waits for this one's end.
    if (!m_ending && m_pSequence->SequenceType() != CSeDynamicSequence::Type_SampleAccurate)
        return;
    m_needsNext = false;
    m_pSequence->PlayNextItem();
}

CSePlayAndContinueAction* CSeDynamicSequencePlaybackInstance::MakeNextAction(bool withFade)
{
    CSePlayAndContinueAction* action = CSeContinuousPlaybackInstance::MakeNextAction(withFade);
    if (action)
    {
        action->SetDynamicSequence(m_pSequence);
        m_handedOn = true;
    }
    return action;
}

void CSeDynamicSequencePlaybackInstance::Term(bool failed)
{
    // An item that is a chain of sounds ends with the last of them. An item whose play was
    // refused is reported by the sequence; one that played (even if its voice failed) ends here.
    if (!(m_flags & Flag_StoppedByRequest))
        CSeContinuousPlaybackInstance::PrepareNextToPlay();
    if ((m_flags & Flag_Counted) && !m_handedOn && !HandsOnAtTerm())
        m_pSequence->NotifyItemEnd(m_itemId, m_itemCustomInfo);
    m_ending = true;
    CSeContinuousPlaybackInstance::Term(failed);
}
} // namespace SE
