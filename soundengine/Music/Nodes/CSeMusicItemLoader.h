#pragma once
// The bank loaders of music items: segments, tracks, switches and playlists. A node another bank
// loaded is listed again (a track without sources is read again first); a new one is created and
// read under the engine's global lock, and released when its read fails.
#include "Base/SeTypes.h"

namespace SE
{
class CSeLoadedBank;

class CSeMusicItemLoader
{
public:
    // Installs the loaders with the bank item loader.
    static void Install();
    // Gives music items back to the default handling, as before Install.
    static void Uninstall();

    static SERESULT LoadSegment(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
    static SERESULT LoadTrack(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
    static SERESULT LoadSwitch(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
    static SERESULT LoadPlaylist(const SeUInt8* body, SeUInt32 size, CSeLoadedBank& bank);
};
} // namespace SE
