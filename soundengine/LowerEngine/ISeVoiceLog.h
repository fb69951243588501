#pragma once
// What tools that show the engine at work hear of voices: each start and stop, and a voice made
// that waits for its stream, with the playing id and the sound. Called on the audio thread under
// the engine's global lock.
#include "Base/SeTypes.h"

namespace SE
{
class ISeVoiceLog
{
public:
    virtual void OnVoiceStarted(SePlayingID playingId, SeUniqueID sound) = 0;
    virtual void OnVoiceStopped(SePlayingID playingId, SeUniqueID sound) = 0;
    virtual void OnVoiceWaiting(SePlayingID playingId, SeUniqueID sound) = 0;

protected:
    ~ISeVoiceLog() = default;
};

namespace LEngine
{
// Null stops the log.
void SetVoiceLog(ISeVoiceLog* log);
ISeVoiceLog* VoiceLog();
} // namespace LEngine
} // namespace SE
