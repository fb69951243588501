#pragma once
// The media a plug-in asked for through its host context, kept (with the bank that holds them)
// until the context goes.
#include "Base/CSeArray.h"

namespace SE
{
class CSeEffectObject;
class CSeLoadedBank;

class CSePluginMediaCache
{
public:
    CSePluginMediaCache() = default;
    ~CSePluginMediaCache();
    CSePluginMediaCache(const CSePluginMediaCache&) = delete;
    CSePluginMediaCache& operator=(const CSePluginMediaCache&) = delete;

    // The bytes of the effect's media at index, or null and 0 when it names none, no loaded bank
    // holds it, or the cache cannot grow.
    void Get(const CSeEffectObject* effect, SeUInt32 index, SeUInt8*& data, SeUInt32& size);
    // Some media handed out are the bank's.
    bool UsesBank(const CSeLoadedBank* bank) const;

private:
    struct Entry
    {
        SeUInt32 index;
        SeUInt8* data;
        SeUInt32 size;
        SeMediaID mediaId;
        CSeLoadedBank* bank;
    };

    CSeArray<Entry, 3> m_entries;
};
} // namespace SE
