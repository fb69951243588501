#pragma once
// What the media table hands out for a media id, both references given back at once.
#include "Banks/CSeBankManager.h"
#include "Banks/CSeLoadedBank.h"

struct MediaSeen
{
    bool found = false;
    bool fromBank = false; // a loaded bank's bytes, not a prepared copy
    uint8_t first = 0;
    uint8_t last = 0;
    uint32_t size = 0;
};

inline MediaSeen LookAtMedia(SE::SeMediaID id)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    SE::CSeLoadedBank* bank = nullptr;
    MediaSeen seen;
    seen.found = SE::g_pBankMgr->GetMedia(id, data, size, bank);
    if (!seen.found)
        return seen;
    seen.fromBank = bank != nullptr;
    seen.first = data[0];
    seen.last = data[size - 1];
    seen.size = size;
    SE::g_pBankMgr->ReleaseMedia(id);
    if (bank)
        SE::CSeLoadedBank::Release(bank, false);
    return seen;
}
