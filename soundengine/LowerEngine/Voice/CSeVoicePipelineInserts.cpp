// The insert-effect stages of a voice, between the pitch stage and the filter: made from the
// instance's effect slots, brought up to date each pass (a slot whose effect changed is recreated),
// and pulled in the chain after the pitch stage; with the source plug-in, the voice's live plug-ins.
#include "Base/CSeObjectIndex.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/Sources/CSeVoiceSource.h"
#include "LowerEngine/Voice/CSeInsertEffectStage.h"
#include "LowerEngine/Voice/CSeVoicePipeline.h"
#include "LowerEngine/Voice/SeInsertEffectFactory.h"
#include "Objects/CSeEffectObject.h"

#include <initializer_list>

namespace SE
{
ISeStageInput& CSeVoicePipeline::LastStage()
{
    for (SeUInt32 slot = SE_VOICE_INSERT_SLOTS; slot-- > 0;)
        if (m_inserts[slot])
            return *m_inserts[slot];
    return m_pitch;
}

ISeStageInput& CSeVoicePipeline::StageBefore(SeUInt32 slot)
{
    while (slot-- > 0)
        if (m_inserts[slot])
            return *m_inserts[slot];
    return m_pitch;
}

void CSeVoicePipeline::SetupInserts()
{
    // At setup an effect sees the source's format as it stands, at the voice's rate.
    SeAudioFormat format = m_pInstance->MediaFormat();
    format.sampleRate = m_rate;
    for (SeUInt32 slot = 0; slot < SE_VOICE_INSERT_SLOTS; ++slot)
        CreateInsert(slot, format);
}

void CSeVoicePipeline::ReleaseInserts()
{
    for (CSeInsertEffectStage*& stage : m_inserts)
    {
        LEngine::DestroyInsertEffectStage(stage);
        stage = nullptr;
    }
}

void CSeVoicePipeline::CreateInsert(SeUInt32 slot, SeAudioFormat format)
{
    bool isShareSet = false;
    const SeUniqueID id = m_pInstance->InsertEffectID(slot, isShareSet);
    m_insertIds[slot] = id;
    if (id == 0 || !g_pIndex)
        return;
    CSeIndexedObject* object =
        g_pIndex->Table(isShareSet ? SeIndexType_FxShareSet : SeIndexType_FxCustom).GetPtrAndAddRef(id);
    if (!object)
        return;
    SERESULT result = SE_Fail;
    // A slot whose effect cannot run stays empty; the voice plays on without it.
    m_inserts[slot] = LEngine::CreateInsertEffectStage(
        static_cast<CSeEffectObject*>(object), m_pInstance, slot, format, &StageBefore(slot), result);
    object->Release();
}

void CSeVoicePipeline::RecreateInsertEffect(SeUInt32 slot)
{
    if (slot >= SE_VOICE_INSERT_SLOTS)
        return;
    if (m_inserts[slot])
    {
        // Input held across passes goes back through the chain as it still stands: the stage and
        // the ones after it let go of theirs, up to the first later one that held some.
        m_inserts[slot]->DropPendingInput();
        for (SeUInt32 later = slot + 1; later < SE_VOICE_INSERT_SLOTS; ++later)
            if (m_inserts[later] && m_inserts[later]->DropPendingInput())
                break;
    }
    LEngine::DestroyInsertEffectStage(m_inserts[slot]);
    m_inserts[slot] = nullptr;
    // The pitch stage hands float planes on: a recreated effect is told so.
    SeAudioFormat format;
    const SeUInt32 channels = SeChannelCount(m_channelMask);
    format.Set(m_rate, m_channelMask, 32, 4 * channels, SE_SAMPLE_TYPE_FLOAT, SE_NONINTERLEAVED);
    CreateInsert(slot, format);
    // The next stage pulls from the new one, or from the stage before when the slot stays empty.
    for (SeUInt32 next = slot + 1; next < SE_VOICE_INSERT_SLOTS; ++next)
        if (m_inserts[next])
        {
            m_inserts[next]->SetInput(&StageBefore(next));
            break;
        }
}

void CSeVoicePipeline::RefreshInserts()
{
    for (SeUInt32 slot = 0; slot < SE_VOICE_INSERT_SLOTS; ++slot)
    {
        bool isShareSet = false;
        if (m_pInstance->InsertEffectID(slot, isShareSet) != m_insertIds[slot])
            RecreateInsertEffect(slot);
        if (m_inserts[slot])
            m_inserts[slot]->SetBypass(m_pInstance->IsInsertEffectBypassed(slot));
    }
}

void CSeVoicePipeline::ForEachPluginParams(SeLiveParamsVisitor visit, void* context) const
{
    for (const CSeInsertEffectStage* stage : m_inserts)
        if (stage && stage->Params().Get())
            visit(stage->Params(), context);
    for (const CSeVoiceSource* source : {m_pSource, m_pNextSource})
        if (const CSeLivePluginParams* params = source ? source->LiveParams() : nullptr)
            visit(*params, context);
}

void CSeVoicePipeline::PullThrough(SeUInt32 stages, SeVoiceRenderState& state)
{
    const SeUInt16 frames = state.buffer.maxFrames;
    // The last insert stage of the chain below stages, or the pitch stage.
    SeUInt32 slot = stages;
    while (slot > 0 && !m_inserts[slot - 1])
        --slot;
    if (slot == 0)
    {
        PullPitchStage(state);
        return;
    }
    CSeInsertEffectStage& stage = *m_inserts[slot - 1];
    stage.GetBuffer(state);
    while (state.status == SE_DataNeeded)
    {
        state.buffer = SeSampleBuffer{};
        state.buffer.maxFrames = frames;
        PullThrough(slot - 1, state);
        if (state.status != SE_DataReady && state.status != SE_NoMoreData)
            return;
        stage.ConsumeBuffer(state);
    }
}
} // namespace SE
