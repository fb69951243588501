#include "LowerEngine/LEngine.h"

#include "Base/SeThreadGuard.h"
#include "Events/CSeSourcePositionTable.h"
#include "LowerEngine/Bus/SeBusPipeline.h"
#include "LowerEngine/LEngineCommands.h"
#include "LowerEngine/LEngineState.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"
#include "LowerEngine/Output/CSeAudioOutput.h"
#include "LowerEngine/Resampler/SePitchResampler.h"
#include "LowerEngine/SeFlushToZero.h"
#include "LowerEngine/Vorbis/SeVorbisSetupCache.h"
#include "Memory/SeMemoryMgr.h"
#include "Streaming/ISeStreamMgr.h"

#include <cstring>

namespace SE
{
namespace LEngine
{
namespace
{
constexpr SeUInt32 DefaultPoolSize = 16 * 1024 * 1024;
constexpr SeUInt16 DefaultRefillCount = 4;
constexpr SeUInt32 MixBytesPerChannel = CSeAudioClock::FrameLength * sizeof(SeReal32);

SERESULT AllocateFinalMix()
{
    State& state = Globals();
    const SeUInt32 mask = state.output->ChannelMask();
    const SeUInt32 bytes = MixBytesPerChannel * SeChannelCount(mask);
    void* data = MemoryMgr::Malign(g_LEngineDefaultPoolId, bytes, 16);
    if (!data)
        return SE_InsufficientMemory;
    std::memset(data, 0, bytes);
    state.finalMix = SeSampleBuffer{};
    state.finalMix.data = data;
    state.finalMix.channelMask = mask;
    state.finalMix.state = SE_DataNeeded;
    state.finalMix.maxFrames = CSeAudioClock::FrameLength;
    return SE_Success;
}

// Voices into their buses, buses into their parents and the master, the master into the final
// mix buffer; a master that received nothing in this frame or the one before leaves it empty, and
// the frame is written as silence.
void MixPass(SeSampleBuffer& finalMix)
{
    if (g_pPositionTable && !g_pPositionTable->IsEmpty())
        g_pPositionTable->StampFrame();
    AdvanceWaitingVoices(CSeAudioClock::FrameLength);
    RunVoices();
    MixBuses();
    CSeBusMixer& master = Globals().master;
    master.FinalMix(finalMix);
    master.Reset();
}
} // namespace

State& Globals()
{
    static State state;
    return state;
}

void GetDefaultPlatformSettings(SePlatformInitSettings& settings)
{
    std::memset(static_cast<void*>(&settings), 0, sizeof(settings));
    settings.audioThread = SeThreadProperties{1, 0, 8192};
    settings.bankThread = SeThreadProperties{0, 0, 8192};
    settings.lowerEnginePoolSize = DefaultPoolSize;
    settings.lowerEnginePoolLowMemoryRatio = 1.0f;
    settings.refillCount = DefaultRefillCount;
    settings.globalFocus = true;
    settings.reservedThread = SeThreadProperties{1, 0, 8192};
}

void SetPlatformSettings(SePlatformInitSettings& settings)
{
    State& state = Globals();
    state.settings = settings;
    if (state.settings.refillCount < 2)
        state.settings.refillCount = DefaultRefillCount;
    settings = state.settings;
}

const SePlatformInitSettings& PlatformSettings()
{
    return Globals().settings;
}

void SetSampleRate(SeUInt32 rate)
{
    State& state = Globals();
    CSeAudioClock::SetSampleRate(rate);
    state.frameDurationMs = static_cast<SeUInt32>(CSeAudioClock::FrameLength / (rate * 0.001));
    state.waitTimeMs = static_cast<SeUInt32>(static_cast<double>(CSeAudioClock::FrameLength * 1000) / rate * 0.5);
    // The constant is single precision, the product double: 127 at 48000 Hz and 63 at 24000 Hz.
    constexpr SeReal32 PerSample = 0.000020833333f;
    state.lowPassRampLength = static_cast<SeUInt32>(rate * static_cast<SeReal64>(PerSample) * 128.0);
}

SERESULT CreatePool()
{
    if (g_LEngineDefaultPoolId != SE_INVALID_POOL_ID)
        return SE_Success;
    const SeUInt32 size =
        Globals().settings.lowerEnginePoolSize > 64 ? Globals().settings.lowerEnginePoolSize : DefaultPoolSize;
    g_LEngineDefaultPoolId = MemoryMgr::CreatePool(nullptr, size, 64, SeMallocAlloc, 16);
    return g_LEngineDefaultPoolId == SE_INVALID_POOL_ID ? SE_InsufficientMemory : SE_Success;
}

void DestroyPool()
{
    if (g_LEngineDefaultPoolId == SE_INVALID_POOL_ID)
        return;
    if (MemoryMgr::IsInitialized())
        MemoryMgr::DestroyPool(g_LEngineDefaultPoolId);
    g_LEngineDefaultPoolId = SE_INVALID_POOL_ID;
}

SERESULT Init()
{
    State& state = Globals();
    state.panningRule = 0;
    if (!MemoryMgr::IsInitialized() || !ISeStreamMgr::Get())
        return SE_Fail;
    InstallResamplerKernels(__builtin_cpu_supports("sse2"));
    SetSampleRate(state.settings.sampleRateSelector == 1 ? 24000 : 48000);
    SERESULT result = CreatePool();
    if (result != SE_Success)
        return result;
    StartDeviceChangeDetection();
    if (!state.output)
    {
        result = CreateInitialOutput();
        if (result != SE_Success)
            return result;
    }
    result = AllocateFinalMix();
    if (result == SE_Success)
        result = state.master.InitMaster(state.finalMix.channelMask);
    if (result != SE_Success)
        return result;
    return state.output->Init();
}

void Term()
{
    State& state = Globals();
    // A retry of the real output still opening its device shares the platform's audio layer with
    // the device watch stopped below: it ends first.
    WaitForOutputRetry();
    if (state.finalMix.data)
        MemoryMgr::Falign(g_LEngineDefaultPoolId, state.finalMix.data);
    state.finalMix = SeSampleBuffer{};
    DestroyBusPipelines();
    state.master.Term();
    CSeMotionDeviceManager::Destroy();
    SeVorbisSetupCache::Clear();
    FreeCachedBuffers();
    StopDeviceChangeDetection();
    TermOutputs();
    DestroyPool();
}

void StartOutput()
{
    if (CSeAudioOutput* output = Globals().output)
        output->Start();
}

void RenderFrame()
{
    SE_ASSERT_AUDIO_THREAD();
    State& state = Globals();
    CSeAudioOutput* output = state.output;
    if (!output)
        return;
    if (output->HasUnderrun())
        output->ClearUnderrun();

    CSeFlushToZeroScope flushToZero;
    state.finalMix.validFrames = 0;
    MixPass(state.finalMix);
    if (CSeMotionDeviceManager* motion = CSeMotionDeviceManager::Get())
        motion->RenderFrame();
    if (state.finalMix.validFrames > 0)
        output->WriteMix(state.finalMix);
    else
        output->WriteSilence(CSeAudioClock::FrameLength);
    DestroyIdleDryBuses();
}

void DestroyAllBuses()
{
    DestroyAllVoices();
    DestroyBusPipelines();
}

SeUInt32 FrameDurationMs()
{
    return Globals().frameDurationMs;
}

SeUInt32 WaitTimeMs()
{
    return Globals().waitTimeMs;
}

SeUInt32 LowPassRampLength()
{
    return Globals().lowPassRampLength;
}

SeUInt32 ChannelMask()
{
    const CSeAudioOutput* output = Globals().output;
    return output ? output->ChannelMask() : SE_CHANNEL_MASK_STEREO;
}

CSeAudioOutput* CurrentOutput()
{
    return Globals().output;
}

SeSampleBuffer& FinalMixBuffer()
{
    return Globals().finalMix;
}

SERESULT SetPanningRule(SeUInt32 rule)
{
    State& state = Globals();
    if (state.panningRule.exchange(rule) != rule)
        ++state.speakerLayoutSerial;
    return SE_Success;
}

SeUInt32 SpeakerLayoutSerial()
{
    return Globals().speakerLayoutSerial;
}

SeUInt32 GetPanningRule()
{
    return Globals().panningRule;
}
} // namespace LEngine
} // namespace SE
