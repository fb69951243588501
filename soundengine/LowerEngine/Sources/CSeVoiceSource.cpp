#include "LowerEngine/Sources/CSeVoiceSource.h"

#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"

namespace SE
{
SERESULT CSeVoiceSource::SkipFrames(SeUInt32& frames)
{
    // Without a skip of its own a source decodes the block and drops it.
    SeVoiceRenderState state;
    state.Begin(static_cast<SeUInt16>(frames > 0xFFFF ? 0xFFFF : frames));
    FillBuffer(state);
    frames = state.buffer.validFrames;
    ReturnBuffer();
    state.buffer.FreeMarkers();
    return state.status;
}

SERESULT CSeVoiceSource::ApplyPendingSeek()
{
    return m_owner.SeekRequest().pending ? Seek() : SE_Success;
}

SERESULT CSeVoiceSource::StartIfNotReady()
{
    if (m_ready)
        return SE_Success;
    const SERESULT result = Prepare();
    if (result == SE_Success)
        m_ready = true;
    return result;
}
} // namespace SE
