// A continuous play moves on without an item of its own: the chain's next item is started by a
// play-and-continue action after the container's transition.
#include "Hierarchy/Actions/CSePlayAndContinueAction.h"
#include "Hierarchy/Containers/CSeRandomSequenceContainer.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Hierarchy/Playback/CSePlayContinuation.h"

namespace SE
{
namespace
{
// A container that starts nothing waits this long before the next item, unless its transition is
// a delay.
constexpr SeUInt32 NoItemDelay = 10240;
} // namespace

SERESULT CSeAudioNode::ContinuePlayback(SeNodePlayParams& params)
{
    SeContinuationParams* continuation = params.continuation;
    if (!continuation || !continuation->list)
        return SE_Fail;
    CSePlayContinuation::NextItem next;
    switch (CSePlayContinuation::Next(continuation->list, params.history, params.gameObj, next))
    {
    case CSePlayContinuation::Walk_Elsewhere:
        return SE_NotHandled;
    case CSePlayContinuation::Walk_End:
        return SE_Fail;
    case CSePlayContinuation::Walk_Found:
        break;
    }
    CSePlayAndContinueAction* action = CSePlayAndContinueAction::Create(next.id, continuation->list);
    if (!action)
        return SE_Fail;
    action->SetHistory(params.history);
    action->SetInstigatingContainer(params.instigator);
    action->SetPauseCount(continuation->pauseCount);
    action->SetPath(continuation->path);
    action->SetContinuationID(params.continuationId);
    action->SetFirstItem(params.firstItem);
    action->SetStartPaused(params.startPaused);
    // A chain fading out or pausing takes its next item along, even past a container that had
    // nothing of its own to play.
    action->SetFadeTransition(continuation->fade, continuation->fadeIsStop);
    action->SetPauseTransition(continuation->pause);
    const SeUInt32 delay = next.container->TransitionMode() == CSeRandomSequenceContainer::Transition_Delay
        ? static_cast<SeUInt32>(MsToSampleCount(next.container->GetTransitionTime(params.gameObj)))
        : NoItemDelay;
    return action->Queue(params.gameObj, params.customParams, delay, false) == SE_Success ? SE_Success : SE_Fail;
}
} // namespace SE
