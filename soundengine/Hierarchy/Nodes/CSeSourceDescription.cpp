#include "Hierarchy/Nodes/CSeSourceDescription.h"

#include "Banks/CSeBankManager.h"
#include "Base/CSeBankView.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"

#include <cstring>

namespace SE
{
SERESULT ReadBankSourceInfo(CSeBankView& view, SeBankSourceInfo& out)
{
    SeUInt32 pluginId, streamType, mediaId, fileId;
    if (!view.U32(pluginId) || !view.U32(streamType) || !view.U32(mediaId) || !view.U32(fileId))
        return SE_Fail;
    SeUInt32 offset = 0, size = 0;
    if (streamType != 1 && (!view.U32(offset) || !view.U32(size)))
        return SE_Fail;
    SeUInt8 bits;
    if (!view.U8(bits))
        return SE_Fail;

    SeUInt32 storage = SeStorage_None;
    const SeUInt32 pluginType = pluginId & 15;
    switch (pluginType)
    {
    case 0:
        break;
    case 1:
        if (streamType == 0)
            storage = SeStorage_InMemory;
        else if (streamType == 1 || streamType == 2)
            storage = SeStorage_Streamed;
        else
            return SE_Fail;
        break;
    case 2:
    case 5:
    {
        SeUInt32 paramsSize;
        if (!view.U32(paramsSize))
            return SE_Fail;
        const SeUInt8* params = view.Take(paramsSize);
        if (!params && paramsSize != 0)
            return SE_Fail;
        out.params = params;
        out.paramsSize = paramsSize;
        break;
    }
    default:
        return SE_Fail;
    }
    out.pluginId = pluginId;
    out.mediaId = mediaId;
    out.fileId = fileId;
    out.fileOffset = offset;
    out.inMemorySize = size;
    out.format = (bits & 1u) | (streamType == 2 ? SeSourceFormat_Prefetch : 0u)
        | (storage << SeSourceFormat_StorageShift) | ((bits & 2u) ? SeSourceFormat_StreamFlag : 0u);
    return SE_Success;
}

void CSeSourceDescription::FreeName()
{
    if (m_ownsName && m_pMemory)
        MemoryMgr::Free(g_DefaultPoolId, const_cast<void*>(m_pMemory));
    m_ownsName = false;
    m_pMemory = nullptr;
}

void CSeSourceDescription::Clear()
{
    FreeName();
    m_sourceId = 0;
    m_fileId = SE_INVALID_FILE_ID;
    m_fileOffset = 0;
    m_inMemorySize = 0;
    m_format = 0;
    m_pluginId = 0xFFFFFFFFu;
}

void CSeSourceDescription::SetSource(SePluginID pluginId, SeUniqueID sourceId, SeFileID fileId, SeUInt32 fileOffset,
    SeUInt32 inMemorySize, SeUInt32 format)
{
    Clear();
    m_pluginId = pluginId;
    m_sourceId = sourceId;
    m_fileId = fileId;
    m_fileOffset = fileOffset;
    m_inMemorySize = inMemorySize;
    m_format = format | SeSourceFormat_HasSource;
}

void CSeSourceDescription::SetFromBankInfo(const SeBankSourceInfo& info)
{
    if (info.params || (info.pluginId & 15) == 2 || (info.pluginId & 15) == 5)
        SetPluginSource(info.mediaId);
    else
        SetSource(info.pluginId, info.mediaId, info.fileId, info.fileOffset, info.inMemorySize, info.format);
}

void CSeSourceDescription::SetPluginSource(SeUniqueID pluginObjectId)
{
    Clear();
    m_sourceId = pluginObjectId;
    m_format = (SeStorage_Plugin << SeSourceFormat_StorageShift);
}

SERESULT CSeSourceDescription::SetFileSource(
    SeUniqueID sourceId, SePluginID pluginId, const SeWChar* fileName, bool streamFlag, bool companyFlag)
{
    Clear();
    m_sourceId = sourceId;
    m_pluginId = pluginId;
    m_format = (SeStorage_Streamed << SeSourceFormat_StorageShift) | SeSourceFormat_HasSource
        | (streamFlag ? SeSourceFormat_StreamFlag : 0u) | (companyFlag ? SeSourceFormat_Company : 0u);
    if (!fileName)
        return SE_Success;
    size_t length = 0;
    while (fileName[length])
        ++length;
    auto* copy = static_cast<SeWChar*>(MemoryMgr::Malloc(g_DefaultPoolId, (length + 1) * sizeof(SeWChar)));
    if (!copy)
        return SE_InsufficientMemory;
    std::memcpy(copy, fileName, (length + 1) * sizeof(SeWChar));
    m_pMemory = copy;
    m_ownsName = true;
    return SE_Success;
}

void CSeSourceDescription::SetMemorySource(SePluginID pluginId, const void* data, SeUniqueID sourceId, SeFileID fileId,
    SeUInt32 fileOffset, SeUInt32 size, SeUInt32 format)
{
    SetSource(pluginId, sourceId, fileId, fileOffset, size, format);
    m_pMemory = data;
}

CSeSourceDescription* CSeSourceDescription::Clone() const
{
    auto* copy = SeNew<CSeSourceDescription>(g_DefaultPoolId);
    if (!copy)
        return nullptr;
    if (m_ownsName)
    {
        // Two descriptions never free one name.
        if (copy->SetFileSource(m_sourceId, m_pluginId, static_cast<const SeWChar*>(m_pMemory), false, false)
            != SE_Success)
        {
            SeDelete(g_DefaultPoolId, copy);
            return nullptr;
        }
    }
    else
    {
        copy->m_pMemory = m_pMemory;
    }
    copy->m_sourceId = m_sourceId;
    copy->m_fileId = m_fileId;
    copy->m_fileOffset = m_fileOffset;
    copy->m_inMemorySize = m_inMemorySize;
    copy->m_format = m_format;
    copy->m_pluginId = m_pluginId;
    copy->m_lookAhead = m_lookAhead;
    return copy;
}
SERESULT CSeSourceDescription::PrepareMedia() const
{
    if (m_inMemorySize == 0 || m_pMemory || !g_pBankMgr)
        return SE_Success;
    SeMediaRequest request;
    request.mediaId = m_sourceId;
    request.fileId = m_fileId;
    request.offset = m_fileOffset;
    request.size = m_inMemorySize;
    request.languageSpecific = (m_format & SeSourceFormat_Language) != 0;
    request.codecId = m_pluginId >> 16;
    return g_pBankMgr->PrepareMedia(request);
}

void CSeSourceDescription::UnprepareMedia() const
{
    if (m_inMemorySize != 0 && !m_pMemory && g_pBankMgr)
        g_pBankMgr->UnprepareMedia(m_sourceId);
}
} // namespace SE
