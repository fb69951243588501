#pragma once
// Where a sound's media comes from: a media in a bank, a streamed file, a source plug-in, or the
// game's own data for an external source.
#include "Base/SeTypes.h"

namespace SE
{
class CSeBankView;

// Bits of the format word.
inline constexpr SeUInt32 SeSourceFormat_Language = 1u << 0;
inline constexpr SeUInt32 SeSourceFormat_Prefetch = 1u << 1;
inline constexpr SeUInt32 SeSourceFormat_StorageShift = 2;
inline constexpr SeUInt32 SeSourceFormat_StorageMask = 0x1Fu << SeSourceFormat_StorageShift;
inline constexpr SeUInt32 SeSourceFormat_HasSource = 1u << 7;
inline constexpr SeUInt32 SeSourceFormat_Company = 1u << 8;
inline constexpr SeUInt32 SeSourceFormat_StreamFlag = 1u << 9;

// The codec (the upper 16 bits of a plug-in id) of a source whose media the game names at each
// post, among the post's external sources.
inline constexpr SeUInt32 SeCodec_ExternalSource = 8;

enum SeStorageKind : SeUInt32
{
    SeStorage_None = 0,
    SeStorage_Streamed = 1,
    SeStorage_Plugin = 2,
    SeStorage_InMemory = 3,
};

// The source record of a bank item, as read: the parameter block stays inside the item.
struct SeBankSourceInfo
{
    SePluginID pluginId = 0;
    SeMediaID mediaId = 0;
    SeFileID fileId = 0;
    SeUInt32 fileOffset = 0;
    SeUInt32 inMemorySize = 0;
    SeUInt32 format = 0; // bits 0, 1, storage kind, bit 9
    const SeUInt8* params = nullptr;
    SeUInt32 paramsSize = 0;
};

// Reads a source record at the view's cursor: SE_Fail for a bad plug-in or stream type or a record
// that runs past the item.
SERESULT ReadBankSourceInfo(CSeBankView& view, SeBankSourceInfo& out);

class CSeSourceDescription
{
public:
    CSeSourceDescription() = default;
    virtual ~CSeSourceDescription() { FreeName(); }
    CSeSourceDescription(const CSeSourceDescription&) = delete;
    CSeSourceDescription& operator=(const CSeSourceDescription&) = delete;

    void SetSource(SePluginID pluginId, SeUniqueID sourceId, SeFileID fileId, SeUInt32 fileOffset,
        SeUInt32 inMemorySize, SeUInt32 format);
    void SetPluginSource(SeUniqueID pluginObjectId);
    // A bank's source record: a plug-in's (its parameter block stays in the item, the plug-in
    // object carries its own), or a media's.
    void SetFromBankInfo(const SeBankSourceInfo& info);
    // Copies the name: SE_InsufficientMemory when the copy cannot be made (no name is kept).
    SERESULT SetFileSource(
        SeUniqueID sourceId, SePluginID pluginId, const SeWChar* fileName, bool streamFlag, bool companyFlag);
    void SetMemorySource(SePluginID pluginId, const void* data, SeUniqueID sourceId, SeFileID fileId,
        SeUInt32 fileOffset, SeUInt32 size, SeUInt32 format);
    // A new description with the same values and its own copy of a file name; null when memory runs
    // out.
    CSeSourceDescription* Clone() const;

    // A media kept in memory comes into the prepare pool (external data needs nothing).
    SERESULT PrepareMedia() const;
    void UnprepareMedia() const;

    SeUInt32 StorageKind() const { return (m_format & SeSourceFormat_StorageMask) >> SeSourceFormat_StorageShift; }
    bool HasSource() const { return (m_format & SeSourceFormat_HasSource) != 0; }
    bool HasData() const { return m_sourceId != 0; }

    SeUniqueID m_sourceId = 0;
    SeFileID m_fileId = SE_INVALID_FILE_ID;
    SeUInt32 m_fileOffset = 0;
    SeUInt32 m_inMemorySize = 0;
    SeUInt32 m_format = 0;
    const void* m_pMemory = nullptr; // external data, or the owned file name
    SePluginID m_pluginId = 0xFFFFFFFFu;
    // Samples the music engine starts a streamed source ahead of its clip.
    SeUInt32 m_lookAhead = 0;

private:
    void FreeName();
    void Clear();
    bool m_ownsName = false;
};
} // namespace SE
