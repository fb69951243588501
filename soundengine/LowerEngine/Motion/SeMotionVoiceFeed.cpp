#include "LowerEngine/Motion/SeMotionVoiceFeed.h"

#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"
#include "LowerEngine/Motion/SeMotionVoiceParams.h"

namespace SE
{
namespace SeMotionVoiceFeed
{
void Mix(ISeVoiceOwner& voice, SeSampleBuffer& buffer, const SeSpeakerVector* inputGains)
{
    CSeMotionDeviceManager* manager = CSeMotionDeviceManager::Get();
    if (!manager || !manager->HasDevices())
        return;
    const SeUniqueID bus = voice.MotionBusID();
    if (bus == 0)
        return;
    SeMotionVoiceParams* params = voice.GetMotionParams();
    if (!params)
        return;
    const SeUInt32 players = manager->PlayersForListeners(voice.ListenerMask());
    if (!players)
    {
        // Whoever listens again later feels the voice come in rather than jump.
        params->ClearVolumes();
        params->EndFrame();
        return;
    }
    const bool motionVoice = voice.IsMotion();
    SeSampleBuffer& fed = motionVoice ? buffer : CSeMotionDeviceManager::CaptureVoiceAudio(*params, buffer);
    CSeMotionDeviceManager::FilterVoiceAudio(*params, fed);
    SeVoiceLevels levels;
    if (params->IsPerPlayer())
        voice.GetLevels(levels);
    params->ComputeVolumes(players, inputGains, levels);
    manager->MixVoice(bus, players, motionVoice, voice.MotionDeviceKey(), fed, *params);
}
} // namespace SeMotionVoiceFeed
} // namespace SE
