#include "Banks/CSeBankReader.h"

#include "Banks/CSeBankFileReader.h"
#include "Banks/CSeBankItemLoader.h"
#include "Banks/CSeBankManager.h"
#include "Banks/CSeBankSettingsSink.h"
#include "Banks/CSeLoadedBank.h"
#include "Base/CSeBankView.h"
#include "Memory/SeNew.h"
#include "Objects/CSeGlobalLimits.h"

namespace SE
{
namespace
{
constexpr uint32_t EnvironmentCurves = 4;

// An aligned copy of count graph points read from the view, or null (52) when memory runs out.
SERESULT CopyPoints(CSeBankView& view, uint32_t count, SeGraphPoint*& points)
{
    points = nullptr;
    if (count == 0 || !view.Has(static_cast<uint64_t>(count) * SE_BANK_GRAPH_POINT_SIZE))
        return SE_Success;
    points = static_cast<SeGraphPoint*>(
        MemoryMgr::Malign(g_DefaultPoolId, count * static_cast<uint32_t>(sizeof(SeGraphPoint)), SE_OBJECT_ALIGN));
    if (!points)
        return SE_InsufficientMemory;
    for (uint32_t i = 0; i < count; ++i)
    {
        view.F32(points[i].x);
        view.F32(points[i].y);
        view.U32(points[i].interpolation);
    }
    return SE_Success;
}

void FreePoints(SeGraphPoint* points)
{
    if (points)
        MemoryMgr::Free(g_DefaultPoolId, points);
}

// The count graph points next in the view: skipped on the checking pass, else handed to give in a
// copy that lives for the call.
template <class Give>
SERESULT GivePoints(CSeBankView& view, uint32_t count, bool apply, Give give)
{
    if (!apply)
    {
        view.Skip(static_cast<uint64_t>(count) * SE_BANK_GRAPH_POINT_SIZE);
        return SE_Success;
    }
    SeGraphPoint* points = nullptr;
    SERESULT result = CopyPoints(view, count, points);
    if (result == SE_Success)
        result = give(points);
    FreePoints(points);
    return result;
}
}

CSeBankReader::CSeBankReader(
    CSeBankManager& manager, CSeBankFileReader& reader, CSeLoadedBank& bank, SeBankReadContent content)
    : m_manager(manager), m_reader(reader), m_bank(bank), m_content(content)
{
}

SERESULT CSeBankReader::ReadBank()
{
    SERESULT result = ReadHeader();
    while (result == SE_Success)
    {
        uint8_t header[SE_BANK_CHUNK_HEADER_SIZE];
        uint32_t count = 0;
        result = m_reader.Read(header, sizeof(header), count);
        if (result != SE_Success)
            break;
        if (count == 0)
            return SE_Success;
        if (count != sizeof(header))
            return SE_InvalidFile;
        CSeBankView view(header, sizeof(header));
        uint32_t tag = 0;
        uint32_t size = 0;
        view.U32(tag);
        view.U32(size);
        if (size > m_reader.Remaining())
            return SE_InvalidFile;
        result = ReadChunk(tag, size);
    }
    return result;
}

SERESULT CSeBankReader::ReadHeader()
{
    m_manager.SetFeedbackFlag(false);
    uint8_t header[SE_BANK_CHUNK_HEADER_SIZE + SE_BANK_HEADER_BODY_SIZE];
    SERESULT result = m_reader.ReadExact(header, SE_BANK_CHUNK_HEADER_SIZE);
    if (result != SE_Success)
        return result;
    CSeBankView view(header, sizeof(header));
    uint32_t tag = 0;
    uint32_t size = 0;
    view.U32(tag);
    view.U32(size);
    if (tag != SE_BANK_TAG_BKHD || size < SE_BANK_HEADER_BODY_SIZE || size > m_reader.Remaining())
        return SE_InvalidFile;
    result = m_reader.ReadExact(header + SE_BANK_CHUNK_HEADER_SIZE, SE_BANK_HEADER_BODY_SIZE);
    if (result != SE_Success)
        return result;
    uint32_t version = 0;
    uint32_t bankId = 0;
    uint32_t unused = 0;
    uint32_t feedback = 0;
    view.U32(version);
    view.U32(bankId);
    view.U32(unused);
    view.U32(feedback);
    m_manager.SetFeedbackFlag(feedback != 0);
    if (size > SE_BANK_HEADER_BODY_SIZE)
    {
        uint32_t skipped = 0;
        result = m_reader.Skip(size - SE_BANK_HEADER_BODY_SIZE, skipped);
        if (result != SE_Success)
            return result;
        if (skipped != size - SE_BANK_HEADER_BODY_SIZE)
            return SE_BankReadError;
    }
    return version == SE_BANK_VERSION ? SE_Success : SE_WrongBankVersion;
}

SERESULT CSeBankReader::ReadChunk(uint32_t tag, uint32_t size)
{
    switch (tag)
    {
    case SE_BANK_TAG_STMG:
        return ReadSettings(size);
    case SE_BANK_TAG_ENVS:
        return ReadEnvironment(size);
    case SE_BANK_TAG_DIDX:
        return ReadMediaIndex(size);
    case SE_BANK_TAG_DATA:
        return ReadData(size);
    case SE_BANK_TAG_HIRC:
        return ReadHierarchy(size);
    case SE_BANK_TAG_STID:
        return ReadBankNames(size);
    default:
        return SkipBody(size);
    }
}

SERESULT CSeBankReader::SkipBody(uint32_t size)
{
    uint32_t skipped = 0;
    SERESULT result = m_reader.Skip(size, skipped);
    if (result != SE_Success || skipped != size)
        return SE_InvalidFile;
    return SE_Success;
}

SERESULT CSeBankReader::CheckThenApply(uint32_t size, SERESULT (CSeBankReader::*pass)(CSeBankView, bool))
{
    const uint8_t* body = m_reader.GetItemData(size);
    if (!body && size != 0)
        return SE_InvalidFile;
    SERESULT result = (this->*pass)(CSeBankView(body, size), false);
    if (result == SE_Success)
        result = (this->*pass)(CSeBankView(body, size), true);
    m_reader.ReleaseItemBuffer();
    return result;
}

SERESULT CSeBankReader::ReadSettings(uint32_t size)
{
    if (size == 0)
        return SE_Success;
    return CheckThenApply(size, &CSeBankReader::ApplySettings);
}

SERESULT CSeBankReader::ApplySettings(CSeBankView view, bool apply)
{
    CSeBankSettingsSink* sink = apply ? m_manager.GetSettingsSink() : nullptr;
    float threshold = 0.0f;
    uint16_t maxVoices = 0;
    view.F32(threshold);
    view.U16(maxVoices);
    if (apply)
    {
        // Out-of-range values are refused there, as they are from the game.
        CSeGlobalLimits::SetVolumeThreshold(threshold, CSeGlobalLimits::RankBank);
        CSeGlobalLimits::SetMaxNumVoices(maxVoices, CSeGlobalLimits::RankBank);
    }

    uint32_t groups = 0;
    view.U32(groups);
    for (uint32_t g = 0; g < groups && !view.Overrun(); ++g)
    {
        uint32_t group = 0, defaultTime = 0, transitions = 0;
        view.U32(group);
        view.U32(defaultTime);
        view.U32(transitions);
        if (!view.Has(static_cast<uint64_t>(transitions) * 12))
            break;
        SERESULT result = sink ? sink->AddStateGroup(group, defaultTime) : SE_Success;
        for (uint32_t t = 0; t < transitions; ++t)
        {
            uint32_t from = 0, to = 0, time = 0;
            view.U32(from);
            view.U32(to);
            view.U32(time);
            if (sink && result == SE_Success)
                result = sink->AddStateTransition(group, from, to, time);
        }
        if (result != SE_Success)
            return result;
    }

    uint32_t mappings = 0;
    view.U32(mappings);
    for (uint32_t m = 0; m < mappings && !view.Overrun(); ++m)
    {
        uint32_t group = 0, parameter = 0, count = 0;
        view.U32(group);
        view.U32(parameter);
        view.U32(count);
        SERESULT result = GivePoints(view, count, sink != nullptr,
            [&](const SeGraphPoint* points) { return sink->AddSwitchMapping(group, parameter, points, count); });
        if (result != SE_Success)
            return result;
    }

    uint32_t parameters = 0;
    view.U32(parameters);
    if (!view.Has(static_cast<uint64_t>(parameters) * 8))
        return SE_InvalidFile;
    for (uint32_t p = 0; p < parameters; ++p)
    {
        uint32_t parameter = 0;
        float value = 0.0f;
        view.U32(parameter);
        view.F32(value);
        if (sink)
        {
            SERESULT result = sink->SetGameParameterDefault(parameter, value);
            if (result != SE_Success)
                return result;
        }
    }
    return view.Overrun() ? SE_InvalidFile : SE_Success;
}

SERESULT CSeBankReader::ReadEnvironment(uint32_t size)
{
    if (size == 0)
        return SE_Fail;
    return CheckThenApply(size, &CSeBankReader::ApplyEnvironment);
}

SERESULT CSeBankReader::ApplyEnvironment(CSeBankView view, bool apply)
{
    CSeBankSettingsSink* sink = apply ? m_manager.GetSettingsSink() : nullptr;
    for (uint32_t curve = 0; curve < EnvironmentCurves && !view.Overrun(); ++curve)
    {
        uint8_t enabled = 0, scaling = 0;
        uint16_t count = 0;
        view.U8(enabled);
        view.U8(scaling);
        view.U16(count);
        SERESULT result = GivePoints(view, count, sink != nullptr,
            [&](const SeGraphPoint* points)
            { return sink->SetEnvironmentCurve(curve / 2, curve % 2, enabled != 0, scaling, points, count); });
        if (result != SE_Success)
            return result;
    }
    return view.Overrun() ? SE_InvalidFile : SE_Success;
}

SERESULT CSeBankReader::ReadMediaIndex(uint32_t size)
{
    // One index per bank: a second one would orphan the media indexed against the first.
    if (m_indexRead)
        return SE_InvalidFile;
    m_indexRead = true;
    // Media are indexed when "DATA" is read: an index that comes after it finds none. A record
    // that a preparation read before keeps its index (the same file's).
    if (m_dataRead || m_content == SeBankRead_Structure || m_bank.m_mediaIndex)
        return SkipBody(size);
    uint32_t count = size / SE_BANK_MEDIA_ENTRY_SIZE;
    const uint8_t* body = m_reader.GetItemData(size);
    if (!body)
        return SE_InvalidFile;
    SERESULT result = SE_Success;
    if (count > 0)
    {
        auto* index = static_cast<SeMediaHeader*>(
            MemoryMgr::Malign(g_DefaultPoolId, count * static_cast<uint32_t>(sizeof(SeMediaHeader)), SE_OBJECT_ALIGN));
        if (!index)
        {
            result = SE_InsufficientMemory;
        }
        else
        {
            CSeBankView view(body, size);
            for (uint32_t i = 0; i < count; ++i)
            {
                view.U32(index[i].id);
                view.U32(index[i].offset);
                view.U32(index[i].size);
            }
            m_bank.m_mediaIndex = index;
            m_bank.m_mediaCount = count;
            m_bank.m_flags |= CSeLoadedBank::Flag_OwnedMediaIndex;
        }
    }
    m_reader.ReleaseItemBuffer();
    return result;
}

SERESULT CSeBankReader::ReadData(uint32_t size)
{
    if (m_dataRead)
        return SE_InvalidFile;
    m_dataRead = true;
    for (uint32_t i = 0; i < m_bank.m_mediaCount; ++i)
    {
        const SeMediaHeader& media = m_bank.m_mediaIndex[i];
        if (media.id != SE_INVALID_MEDIA_ID && static_cast<uint64_t>(media.offset) + media.size > size)
            return SE_InvalidFile;
    }
    if (size == 0)
        return SE_Success;
    if (size > m_reader.Remaining())
        return SE_InvalidFile;
    if (m_content == SeBankRead_Structure)
        return SkipBody(size);
    if (m_content != SeBankRead_Load)
        return PrepareData(size);

    if (m_reader.IsMemorySource())
    {
        // The media stay in the caller's memory, which outlives the bank.
        const uint8_t* block = m_reader.GetItemData(size);
        if (!block)
            return SE_InvalidFile;
        m_bank.m_mediaBlock = const_cast<uint8_t*>(block);
        m_bank.m_mediaSize = size;
        return m_manager.IndexMedia(&m_bank);
    }

    if (m_bank.m_poolId == SE_INVALID_POOL_ID)
    {
        m_bank.m_poolId = MemoryMgr::CreatePool(nullptr, size, size, SeMallocAlloc | SeFixedSizeBlocksMode, 16);
        if (m_bank.m_poolId == SE_INVALID_POOL_ID)
            return SE_InsufficientMemory;
        m_bank.m_poolOwned = true;
    }
    SERESULT result = MemoryMgr::CheckPoolId(m_bank.m_poolId);
    if (result != SE_Success)
        return result;
    uint8_t* block = nullptr;
    if (MemoryMgr::GetPoolAttributes(m_bank.m_poolId) & SeFixedSizeBlocksMode)
    {
        if (MemoryMgr::GetBlockSize(m_bank.m_poolId) >= size)
            block = static_cast<uint8_t*>(MemoryMgr::GetBlock(m_bank.m_poolId));
    }
    else
    {
        block = static_cast<uint8_t*>(MemoryMgr::Malign(m_bank.m_poolId, size, SE_OBJECT_ALIGN));
    }
    if (!block)
        return SE_InsufficientMemory;
    m_bank.m_mediaBlock = block;
    m_bank.m_mediaSize = size;
    if (m_reader.ReadExact(block, size) != SE_Success)
        return SE_InvalidFile;
    return m_manager.IndexMedia(&m_bank);
}

SERESULT CSeBankReader::PrepareData(uint32_t size)
{
    CSeMediaTable& table = m_manager.Media();
    const uint32_t first = m_bank.m_preparedCount;
    uint32_t position = 0;
    SERESULT result = SE_Success;
    for (uint32_t i = first; i < m_bank.m_mediaCount && result == SE_Success; ++i)
    {
        const SeMediaHeader& media = m_bank.m_mediaIndex[i];
        if (media.id != SE_INVALID_MEDIA_ID && media.size != 0)
        {
            // The body is read forward only: an index out of offset order cannot be served.
            if (media.offset < position)
            {
                result = SE_InvalidFile;
                break;
            }
            uint8_t* block = nullptr;
            result = table.BeginPrepare(media.id, media.size, block);
            if (result != SE_Success)
                break;
            if (block)
            {
                uint32_t skipped = 0;
                bool filled = m_reader.Skip(media.offset - position, skipped) == SE_Success
                    && skipped == media.offset - position && m_reader.ReadExact(block, media.size) == SE_Success;
                position = media.offset + media.size;
                table.FinishPrepare(media.id, block, media.size, filled);
                if (!filled)
                {
                    result = SE_Fail;
                    break;
                }
            }
        }
        m_bank.m_preparedCount = i + 1;
    }
    if (result == SE_Success)
    {
        uint32_t skipped = 0;
        if (m_reader.Skip(size - position, skipped) != SE_Success || skipped != size - position)
            result = SE_Fail;
    }
    if (result == SE_Success)
    {
        m_bank.m_flags |= CSeLoadedBank::Flag_MediaPrepared;
        return SE_Success;
    }
    for (uint32_t i = m_bank.m_preparedCount; i-- > first;)
    {
        const SeMediaHeader& media = m_bank.m_mediaIndex[i];
        if (media.id != SE_INVALID_MEDIA_ID && media.size != 0)
            table.Release(media.id);
    }
    m_bank.m_preparedCount = first;
    return result;
}

SERESULT CSeBankReader::ReadHierarchy(uint32_t size)
{
    // Adding the media of a prepared structure reads no item again.
    if (m_content == SeBankRead_AddMedia)
        return SkipBody(size);
    uint8_t countBytes[4];
    if (size < 4 || m_reader.ReadExact(countBytes, 4) != SE_Success)
        return SE_InvalidFile;
    uint32_t count = 0;
    CSeBankView(countBytes, 4).U32(count);
    uint32_t left = size - 4;
    // Every item has at least its 5-byte header: a larger count cannot be right.
    if (count > left / SE_BANK_ITEM_HEADER_SIZE)
        return SE_InvalidFile;
    if (count != 0 && m_bank.ReserveObjects(count) != SE_Success)
        return SE_Fail;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t bytes[SE_BANK_ITEM_HEADER_SIZE];
        if (left < SE_BANK_ITEM_HEADER_SIZE || m_reader.ReadExact(bytes, SE_BANK_ITEM_HEADER_SIZE) != SE_Success)
            return SE_InvalidFile;
        left -= SE_BANK_ITEM_HEADER_SIZE;
        SeBankItemHeader header;
        CSeBankView view(bytes, sizeof(bytes));
        view.U8(header.type);
        view.U32(header.size);
        if (header.size > left)
            return SE_InvalidFile;
        left -= header.size;
        SERESULT result = CSeBankItemLoader::Load(header, m_reader, m_bank);
        if (result != SE_Success)
            return result;
    }
    return SkipBody(left);
}

SERESULT CSeBankReader::ReadBankNames(uint32_t size)
{
    return CheckThenApply(size, &CSeBankReader::ApplyBankNames);
}

SERESULT CSeBankReader::ApplyBankNames(CSeBankView view, bool apply)
{
    while (view.Remaining() > 0 && !view.Overrun())
    {
        uint32_t unused = 0, entries = 0;
        view.U32(unused);
        view.U32(entries);
        for (uint32_t e = 0; e < entries && !view.Overrun(); ++e)
        {
            uint32_t bankId = 0;
            uint8_t length = 0;
            view.U32(bankId);
            view.U8(length);
            const uint8_t* name = view.Take(length);
            if (apply && name && !m_manager.RegisterBankName(bankId, reinterpret_cast<const char*>(name), length))
                return SE_InsufficientMemory;
        }
    }
    return view.Overrun() ? SE_InvalidFile : SE_Success;
}
} // namespace SE
