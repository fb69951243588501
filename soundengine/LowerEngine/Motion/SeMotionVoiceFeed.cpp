#include "LowerEngine/Motion/SeMotionVoiceFeed.h"

#include "Base/SeDbConversion.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"

#include <algorithm>

namespace SE
{
namespace SeMotionVoiceFeed
{
void Normalize(SeUInt32 channelMask, const SeSpeakerVector* gains, SeSpeakerVector* normalized)
{
    const SeUInt32 channels = std::min<SeUInt32>(SeChannelCount(channelMask), SE_MAX_VOICE_CHANNELS);
    SeReal32 sums[8] = {};
    for (SeUInt32 c = 0; c < channels; ++c)
        for (SeUInt32 s = 0; s < 8; ++s)
            sums[s] += gains[c].volumes[s];
    const SeReal32 largest = std::max({sums[SeSpeaker_FrontLeft], sums[SeSpeaker_FrontRight],
                                       sums[SeSpeaker_LowFrequency], sums[SeSpeaker_BackLeft]});
    const SeReal32 scale = largest > 0.0f ? 1.0f / largest : 0.0f;
    for (SeUInt32 c = 0; c < channels; ++c)
        for (SeUInt32 s = 0; s < 8; ++s)
            normalized[c].volumes[s] = gains[c].volumes[s] * scale;
}

void Mix(const ISeVoiceOwner& voice, SeSampleBuffer& buffer, const SeSpeakerVector* previous, const SeSpeakerVector* next)
{
    CSeMotionDeviceManager* manager = CSeMotionDeviceManager::Get();
    if (!manager || !manager->HasDevices())
        return;
    const SeUniqueID bus = voice.MotionBusID();
    if (bus == 0)
        return;
    const SeUInt32 players = manager->PlayersForListeners(voice.ListenerMask());
    if (!players)
        return;
    SeSpeakerVector from[SE_MAX_VOICE_CHANNELS];
    SeSpeakerVector to[SE_MAX_VOICE_CHANNELS];
    Normalize(buffer.channelMask, previous, from);
    Normalize(buffer.channelMask, next, to);
    const SeReal32 level = DbToLinear(voice.MotionVolumeDb());
    const SeUInt32 channels = std::min<SeUInt32>(SeChannelCount(buffer.channelMask), SE_MAX_VOICE_CHANNELS);
    if (level != 1.0f)
        for (SeUInt32 c = 0; c < channels; ++c)
            for (SeUInt32 s = 0; s < 8; ++s) {
                from[c].volumes[s] *= level;
                to[c].volumes[s] *= level;
            }
    manager->MixVoice(bus, players, voice.IsMotion(), voice.MotionDeviceKey(), buffer, from, to);
}
} // namespace SeMotionVoiceFeed
} // namespace SE
