#include "Hierarchy/Nodes/CSeMotionNode.h"

#include "Base/CSeBankView.h"
#include "Hierarchy/Buses/CSeMotionBusNode.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"
#include "LowerEngine/LEngine.h"
#include "Memory/SeNew.h"

namespace SE
{
namespace
{
// The smallest source entry: company, device, offset and a record without offset and size.
constexpr SeUInt32 MinSourceBytes = 2 + 2 + 4 + 4 * 4 + 1;
// Motion devices run at 375 Hz: 384000 / rate motion frames per 1024-sample audio frame.
constexpr SeUInt32 MotionFramesPerPassAt1Hz = 384000;
} // namespace

CSeMotionNode* CSeMotionNode::Create(SeUniqueID id)
{
    auto* node = SeNew<CSeMotionNode>(g_DefaultPoolId, id);
    if (node)
        node->FinishCreate();
    return node;
}

CSeMotionNode::~CSeMotionNode()
{
    RemoveAllSources();
}

CSeMotionSource* CSeMotionNode::FindSource(SeUniqueID sourceId) const
{
    for (CSeMotionSource* source : m_sources)
        if (source->m_sourceId == sourceId)
            return source;
    return nullptr;
}

SERESULT CSeMotionNode::AddSource(SeUniqueID sourceId, SeUInt16 companyId, SeUInt16 deviceId)
{
    if (FindSource(sourceId))
        return SE_Success;
    auto* source = SeNew<CSeMotionSource>(g_DefaultPoolId);
    if (!source)
        return SE_Fail;
    if (!m_sources.AddLast(source))
    {
        SeDelete(g_DefaultPoolId, source);
        return SE_Fail;
    }
    source->SetPluginSource(sourceId);
    source->m_companyId = companyId;
    source->m_deviceId = deviceId;
    return SE_Success;
}

void CSeMotionNode::SetSourceVolumeOffset(SeUniqueID sourceId, SeReal32 value)
{
    CSeMotionSource* source = FindSource(sourceId);
    if (!source)
        return;
    const SeReal32 delta = value - source->m_volumeOffset;
    source->m_volumeOffset = value;
    if (delta == 0.0f)
        return;
    for (CSePlaybackInstance* instance = FirstInstance(); instance; instance = instance->m_pNextOfNode)
        if (instance->Source() == source)
            instance->NotifyParamChanged(0, delta, true);
}

SeReal32 CSeMotionNode::GetSourceVolumeOffset(const CSeSourceDescription* source) const
{
    for (const CSeMotionSource* listed : m_sources)
        if (listed == source)
            return listed->m_volumeOffset;
    return 0.0f;
}

void CSeMotionNode::RemoveAllSources()
{
    for (CSeMotionSource* source : m_sources)
        SeDelete(g_DefaultPoolId, source);
    m_sources.Term();
}

SERESULT CSeMotionNode::ReadFromBank(const SeUInt8* data, SeUInt32 size, bool updateOnly, bool feedback)
{
    CSeBankView view(data, size);
    SeUInt32 id, count;
    if (!view.U32(id) || !view.U32(count))
        return SE_Fail;
    // A count the body cannot hold is refused before anything is made for it.
    if (count > view.Remaining() / MinSourceBytes)
        return SE_InvalidFile;
    SERESULT result = SE_Success;
    for (SeUInt32 i = 0; i < count && result == SE_Success; ++i)
    {
        SeUInt16 companyId, deviceId;
        SeReal32 offset;
        SeBankSourceInfo info;
        if (!view.U16(companyId) || !view.U16(deviceId) || !view.F32(offset))
            return SE_InvalidFile;
        if ((result = ReadBankSourceInfo(view, info)) != SE_Success)
            return view.Overrun() ? SE_InvalidFile : result;
        if ((result = AddSource(info.mediaId, companyId, deviceId)) == SE_Success)
            SetSourceVolumeOffset(info.mediaId, offset);
    }
    if (result == SE_Success)
        result = ReadBaseParams(view, updateOnly, feedback);
    return view.Overrun() ? SE_InvalidFile : result;
}

SERESULT CSeMotionNode::Play(SeNodePlayParams& params)
{
    params.motion = true;
    const SeUInt32 rate = CSeAudioClock::SampleRate();
    if (rate != 0)
        params.sampleOffset = static_cast<SeUInt32>(
            static_cast<SeUInt64>(params.sampleOffset) * (MotionFramesPerPassAt1Hz / rate) / 1024);
    CSeMotionDeviceManager* devices = CSeMotionDeviceManager::Get();
    if (!devices)
        return SE_Success;
    for (CSeMotionSource* source : m_sources)
        if (devices->IsDeviceActive(source->m_companyId, source->m_deviceId))
            CSeVoiceManager::PlaySound(this, source, params);
    return SE_Success;
}

SERESULT CSeMotionNode::AddPlayCount(SePlayCountParams& params)
{
    if (!NearestMotionBus())
    {
        if (CSeMotionBusNode* master = CSeMotionBusNode::GetMasterMotionBus())
        {
            AddRef();
            master->AttachChild(this);
            master->Release();
        }
    }
    return CSeLeafNode::AddPlayCount(params);
}

SERESULT CSeMotionNode::PrepareMedia()
{
    return PrepareMediaInOrder(m_sources);
}

void CSeMotionNode::UnprepareMedia()
{
    for (CSeMotionSource* source : m_sources)
        source->UnprepareMedia();
}
} // namespace SE
