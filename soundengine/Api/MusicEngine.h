#pragma once
// The interactive music engine's interface: it runs inside the sound engine, so it starts after
// SoundEngine::Init and stops before SoundEngine::Term.
#include "Base/SeTypes.h"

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
// Hooks the music engine into the running sound engine (null settings: the defaults). SE_Fail when
// its state cannot be made.
SERESULT Init(SeMusicSettings* settings);
// Stops every music context and waits until the audio thread has let them go.
void Term();
} // namespace MusicEngine
} // namespace SE
