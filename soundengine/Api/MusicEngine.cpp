#include "Api/MusicEngine.h"

#include "Api/SoundEngine.h"
#include "Music/Nodes/CSeMusicItemLoader.h"
#include "Music/CSeMusicManager.h"

namespace SE
{
namespace MusicEngine
{
void GetDefaultInitSettings(SeMusicSettings& settings)
{
    settings.fStreamingLookAheadRatio = 1.0f;
}

SERESULT Init(SeMusicSettings* settings)
{
    if (CSeMusicManager::Create(settings ? settings->fStreamingLookAheadRatio : 1.0f) != SE_Success)
        return SE_Fail;
    // Registered once however often Init runs: a second tick would run the music twice as fast.
    SoundEngine::UnregisterGlobalCallback(&CSeMusicManager::Tick);
    if (SoundEngine::RegisterGlobalCallback(&CSeMusicManager::Tick) != SE_Success)
        return SE_Fail;
    SoundEngine::RegisterStateChangeHook(&CSeMusicManager::OnStateChange);
    CSeMusicItemLoader::Install();
    return SE_Success;
}

void Term()
{
    CSeMusicManager::Terminate();
    // Banks loaded after Term read no music items, as before Init: nothing is left to play them.
    CSeMusicItemLoader::Uninstall();
}

SERESULT GetPlayingSegmentInfo(SePlayingID playingId, SeSegmentInfo& info, bool extrapolate)
{
    return CSeMusicManager::GetPlayingSegmentInfo(playingId, info, extrapolate);
}
} // namespace MusicEngine
} // namespace SE
