// A continuous play moves on without an item of its own: the chain's list is walked from the
// innermost level until a level hands over the next item.
#include "Hierarchy/Containers/CSeMultiPlayContainer.h"
#include "Hierarchy/Playback/CSePlayContinuation.h"

namespace SE
{
SERESULT CSeAudioNode::ContinuePlayback(SeNodePlayParams& params)
{
    SeContinuationParams* continuation = params.continuation;
    if (!continuation || !continuation->list)
        return SE_Fail;
    params.history.LowerToContinuous();
    SERESULT result = SE_Fail;
    while (continuation->list && !continuation->list->IsEmpty())
    {
        CSePlayContinuation::Item& item = continuation->list->Last();
        if (!item.multiPlay)
            break;   // container levels: continuous random/sequence playback
        CSePlayContinuation* parent = nullptr;
        item.multiPlay->TakeBack(item.parent, parent);
        item.parent = nullptr;
        continuation->list->PopLast();
        continuation->list->Release();
        continuation->list = parent;
        if (!parent)
            return SE_NotHandled;
    }
    if (continuation->list && result != SE_Success)
    {
        continuation->list->Release();
        continuation->list = nullptr;
    }
    return result;
}
} // namespace SE
