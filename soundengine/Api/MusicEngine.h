#pragma once
// The interactive music engine's interface: it runs inside the sound engine, so it starts after
// SoundEngine::Init and stops before SoundEngine::Term.
#include "Base/SeTypes.h"
#include "Music/SeMusicTypes.h"

namespace SE
{
struct SeMusicSettings
{
    // Multiplies the streaming look-ahead time of every music track read from a bank.
    SeReal32 fStreamingLookAheadRatio;
};

namespace MusicEngine
{
// A look-ahead ratio of 1.
void GetDefaultInitSettings(SeMusicSettings& settings);
// Hooks the music engine into the running sound engine (null settings: the defaults): its frame
// tick, its hold on state changes and the loaders of music items. A second Init keeps the running
// engine as it is. SE_Fail when its state cannot be made.
SERESULT Init(SeMusicSettings* settings);
// Stops every music context and waits until the audio thread has let them go; after 5 s without
// frames it reports the contexts left and returns, and the engine goes with the last of them.
void Term();
// The position and lengths of the segment a post plays, as of the start of the last frame
// rendered, or extrapolated to now: SE_Fail for a playing id without position (the post must ask
// for it with SeCallback_EnableGetMusicPlayPosition). Any thread.
SERESULT GetPlayingSegmentInfo(SePlayingID playingId, SeSegmentInfo& info, bool extrapolate = true);
} // namespace MusicEngine
} // namespace SE
