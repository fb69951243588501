#include "LowerEngine/Plugins/CSePluginMediaCache.h"

#include "Banks/CSeBankManager.h"
#include "Banks/CSeLoadedBank.h"
#include "Objects/CSeEffectObject.h"

namespace SE
{
namespace
{
void GiveBack(SeMediaID mediaId, CSeLoadedBank* bank)
{
    g_pBankMgr->ReleaseMedia(mediaId);
    if (bank)
        CSeLoadedBank::Release(bank, false);
}
} // namespace

CSePluginMediaCache::~CSePluginMediaCache()
{
    for (const Entry& entry : m_entries)
        GiveBack(entry.mediaId, entry.bank);
}

bool CSePluginMediaCache::UsesBank(const CSeLoadedBank* bank) const
{
    for (const Entry& entry : m_entries)
        if (entry.bank == bank)
            return true;
    return false;
}

void CSePluginMediaCache::Get(const CSeEffectObject* effect, SeUInt32 index, SeUInt8*& data, SeUInt32& size)
{
    data = nullptr;
    size = 0;
    for (const Entry& entry : m_entries)
    {
        if (entry.index == index)
        {
            data = entry.data;
            size = entry.size;
            return;
        }
    }
    const SeMediaID mediaId = effect ? effect->MediaId(index) : CSeEffectObject::NoMedia;
    if (mediaId == CSeEffectObject::NoMedia || !g_pBankMgr)
        return;
    const SeUInt8* bytes = nullptr;
    SeUInt32 length = 0;
    CSeLoadedBank* bank = nullptr;
    if (!g_pBankMgr->GetMedia(mediaId, bytes, length, bank))
        return;
    // The plug-in reads the bank's bytes in place; a media it cannot keep it does not get.
    if (!m_entries.AddLast(Entry{index, const_cast<SeUInt8*>(bytes), length, mediaId, bank}))
    {
        GiveBack(mediaId, bank);
        return;
    }
    data = const_cast<SeUInt8*>(bytes);
    size = length;
}
} // namespace SE
