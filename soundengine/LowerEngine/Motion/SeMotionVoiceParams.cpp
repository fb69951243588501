#include "LowerEngine/Motion/SeMotionVoiceParams.h"

#include "Base/SeDbConversion.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "Memory/SeMemoryMgr.h"
#include "Objects/CSeGlobalLimits.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace SE
{
namespace
{
constexpr SeUInt32 MaxPlayers = 4;

// Exact, so that a level of 0 dB passes the gains unchanged.
SeReal32 Linear(SeReal32 db)
{
    return std::pow(10.0f, db / 20.0f);
}
} // namespace

SeMotionVoiceParams* SeMotionVoiceParams::Create(SeUInt32 playerCount, SeUInt32 channelMask, SeUInt32 positioningKind)
{
    const bool perPlayer = positioningKind == GameDefinedPositioning;
    // The devices get the voice's speaker channels: its LFE channel is no part of the feedback.
    channelMask &= ~SE_SPEAKER_LOW_FREQUENCY;
    playerCount = std::min(playerCount, MaxPlayers);
    const SeUInt32 rows = perPlayer ? playerCount : 1;
    if (rows == 0)
        return nullptr;
    const size_t bytes = sizeof(SeMotionVoiceParams) + rows * 2 * MaxChannels * sizeof(SeSpeakerVector);
    void* memory = MemoryMgr::Malign(g_DefaultPoolId, bytes, 16);
    if (!memory)
        return nullptr;
    auto* params = new (memory) SeMotionVoiceParams(rows, playerCount, channelMask, perPlayer);
    for (SeUInt32 i = 0; i < rows * 2 * MaxChannels; ++i)
        new (params->Vectors() + i) SeSpeakerVector{};
    return params;
}

void SeMotionVoiceParams::Destroy(SeMotionVoiceParams* params)
{
    if (!params)
        return;
    params->~SeMotionVoiceParams();
    MemoryMgr::Falign(g_DefaultPoolId, params);
}

SeMotionVoiceParams::SeMotionVoiceParams(SeUInt32 rows, SeUInt32 playerCount, SeUInt32 channelMask, bool perPlayer)
    : m_rows(rows), m_playerCount(playerCount), m_channelMask(channelMask),
      m_channels(std::min(SeChannelCount(channelMask), MaxChannels)), m_perPlayer(perPlayer)
{
}

SeMotionVoiceParams::~SeMotionVoiceParams()
{
    m_filter.Term();
    if (m_copy.data)
        MemoryMgr::Falign(g_LEngineDefaultPoolId, m_copy.data);
}

void SeMotionVoiceParams::Scale(SeSpeakerVector* row, SeReal32 gain)
{
    SeReal32 sums[4] = {};
    constexpr SeUInt32 busiest[4] = {
        SeSpeaker_FrontLeft, SeSpeaker_FrontRight, SeSpeaker_LowFrequency, SeSpeaker_BackLeft};
    for (SeUInt32 c = 0; c < m_channels; ++c)
        for (SeUInt32 k = 0; k < 4; ++k)
            sums[k] += row[c].volumes[busiest[k]];
    const SeReal32 largest = std::max({sums[0], sums[1], sums[2], sums[3]});
    // Levels or gains that are not numbers or infinite, or nothing at all: the devices get
    // nothing rather than noise.
    SeReal32 factor = largest > 0.0f && largest < 3.4e38f ? gain / largest : 0.0f;
    if (!(factor >= 0.0f && factor < 3.4e38f))
        factor = 0.0f;
    const SeReal32 threshold = CSeGlobalLimits::VolumeThresholdLinear();
    for (SeUInt32 c = 0; c < m_channels; ++c)
        for (SeReal32& volume : row[c].volumes)
        {
            volume = volume * factor;
            if (volume > threshold)
                m_silent = false;
        }
    std::fill(row + m_channels, row + MaxChannels, SeSpeakerVector{});
}

void SeMotionVoiceParams::ComputeVolumes(
    SeUInt32 players, const SeSpeakerVector* inputGains, const SeVoiceLevels& levels)
{
    m_previousSilent = m_silent;
    m_silent = true;
    // The motion volume less the audio bus's part of it; a voice its game object positions adds the
    // instance's volume and gain as its audio is heard.
    SeReal32 gain = Linear(motionVolumeDb - busVolumeDb);
    if (m_perPlayer)
    {
        gain *= FastPow10((levels.busVolumeDb + levels.volumeDb) * 0.05f) * levels.gain;
        for (SeUInt32 player = 0; player < m_rows; ++player)
        {
            SeSpeakerVector* row = Next(player);
            if (players & (1u << player))
                Scale(row, gain);
            else
                std::fill(row, row + MaxChannels, SeSpeakerVector{});
        }
    }
    else if (players)
    {
        SeSpeakerVector* row = Next(0);
        std::copy(inputGains, inputGains + m_channels, row);
        Scale(row, gain);
    }
    if (m_first)
    {
        for (SeUInt32 row = 0; row < m_rows; ++row)
            std::copy(Next(row), Next(row) + MaxChannels, Next(row) + MaxChannels);
        m_first = false;
        m_previousSilent = m_silent;
    }
}

void SeMotionVoiceParams::ClearVolumes()
{
    for (SeUInt32 row = 0; row < m_rows; ++row)
        std::fill(Next(row), Next(row) + MaxChannels, SeSpeakerVector{});
    m_previousSilent = m_silent;
    m_silent = true;
}

void SeMotionVoiceParams::EndFrame()
{
    for (SeUInt32 row = 0; row < m_rows; ++row)
        std::copy(Next(row), Next(row) + MaxChannels, Next(row) + MaxChannels);
}

bool SeMotionVoiceParams::ReserveCopy(SeUInt32 floats)
{
    if (floats <= m_copyFloats)
        return true;
    if (m_copy.data)
        MemoryMgr::Falign(g_LEngineDefaultPoolId, m_copy.data);
    m_copy.data = MemoryMgr::Malign(g_LEngineDefaultPoolId, floats * sizeof(SeReal32), 16);
    m_copyFloats = m_copy.data ? floats : 0;
    return m_copy.data != nullptr;
}

CSeLowPassFilter* SeMotionVoiceParams::Filter(SeUInt32 channelMask)
{
    if (!m_filterReady || m_filterMask != channelMask)
    {
        m_filterReady = m_filter.Init(channelMask, true) == SE_Success;
        m_filterMask = channelMask;
    }
    return m_filterReady ? &m_filter : nullptr;
}
} // namespace SE
