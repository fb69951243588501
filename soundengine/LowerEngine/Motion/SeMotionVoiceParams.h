#pragma once
// A voice's motion data, kept by its playback instance: the levels and low-pass the instance
// writes, the speaker gains each player's devices mix it with (one row per player for a voice its
// game object positions, as each player feels it through its own listener; one row shared by all
// otherwise), ramped from last frame's, and the low-passed copy of an audio voice's block that the
// devices get instead of the block. Audio thread under the global lock.
#include "LowerEngine/Filters/CSeLowPassFilter.h"
#include "LowerEngine/Mixer/SeMixKernels.h"
#include "LowerEngine/SeSampleBuffer.h"

namespace SE
{
struct SeVoiceLevels;

class alignas(16) SeMotionVoiceParams
{
public:
    static constexpr SeUInt32 MaxChannels = 6;
    static constexpr SeUInt32 GameDefinedPositioning = 3;

    // Rows for the players below playerCount when the voice is positioned by its game object,
    // else one shared row, for the speaker channels of the mask (an LFE channel is left out: its
    // gains stay 0); from the default pool, null without memory.
    static SeMotionVoiceParams* Create(SeUInt32 playerCount, SeUInt32 channelMask, SeUInt32 positioningKind);
    static void Destroy(SeMotionVoiceParams* params);

    // Written by the instance: the motion volume (dB), the audio bus volume (dB) that a row computed
    // from the instance's volumes takes back out, and the motion low-pass (0..100).
    SeReal32 motionVolumeDb = 0.0f;
    SeReal32 busVolumeDb = 0.0f;
    SeReal32 lowPass = 0.0f;

    bool IsPerPlayer() const { return m_perPlayer; }
    SeUInt32 PlayerCount() const { return m_playerCount; }
    SeUInt32 ChannelMask() const { return m_channelMask; }
    bool IsSilent() const { return m_silent; }
    // Silent at both ends of this frame's ramp: there is nothing to mix.
    bool IsSilentRamp() const { return m_silent && m_previousSilent; }
    // The row a player's cells mix with; Rows() when it has none (a player added since).
    SeUInt32 RowOf(SeUInt32 player) const { return m_perPlayer ? player : 0; }
    SeUInt32 Rows() const { return m_rows; }
    // Per input channel. The spatialisation writes a per-player row's next gains each frame, as
    // the player's listener hears the voice, before ComputeVolumes scales them.
    SeSpeakerVector* Next(SeUInt32 row) { return Vectors() + row * 2 * MaxChannels; }
    const SeSpeakerVector* Previous(SeUInt32 row) { return Next(row) + MaxChannels; }

    // The frame's gains for the listening players. The gain is the motion volume less the audio
    // bus volume; a per-player row adds the instance's volume, bus volume and gain; a shared row
    // takes the voice's input gains. Each row is scaled so that its busiest speaker sum (front
    // left, front right, LFE, back left) gets that gain. The first computation starts the ramps
    // at these gains.
    void ComputeVolumes(SeUInt32 players, const SeSpeakerVector* inputGains, const SeVoiceLevels& levels);
    // Nobody feels the voice this frame: the next gains are 0.
    void ClearVolumes();
    // After the mix: the ramps of the next frame start where these ended.
    void EndFrame();

    // The low-passed copy and its filter (CSeMotionDeviceManager::CaptureVoiceAudio).
    SeSampleBuffer& Copy() { return m_copy; }
    // Room for the copy of a block of that many floats; false without memory.
    bool ReserveCopy(SeUInt32 floats);
    // The motion low-pass filter, made on first use for the channels of the mask; null without memory.
    CSeLowPassFilter* Filter(SeUInt32 channelMask);

private:
    SeMotionVoiceParams(SeUInt32 rows, SeUInt32 playerCount, SeUInt32 channelMask, bool perPlayer);
    ~SeMotionVoiceParams();
    SeSpeakerVector* Vectors() { return reinterpret_cast<SeSpeakerVector*>(this + 1); }
    void Scale(SeSpeakerVector* row, SeReal32 gain);

    SeUInt32 m_rows;
    SeUInt32 m_playerCount;
    SeUInt32 m_channelMask;
    SeUInt32 m_channels;
    bool m_perPlayer;
    bool m_first = true;
    bool m_silent = true;
    bool m_previousSilent = true;
    bool m_filterReady = false;
    SeUInt32 m_filterMask = 0;
    SeUInt32 m_copyFloats = 0;
    SeSampleBuffer m_copy;
    CSeLowPassFilter m_filter;
};
} // namespace SE
