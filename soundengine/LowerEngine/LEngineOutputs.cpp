#include "LowerEngine/LEngineState.h"
#include "LowerEngine/Output/CSeDeviceRingOutput.h"
#include "LowerEngine/Output/CSeNullOutput.h"
#include "Memory/SeNew.h"
#include "Platform/CSeThread.h"
#include "Platform/SeAudioDevice.h"

#include <atomic>
#include <new>

namespace SE
{
namespace LEngine
{
namespace
{
// The last resort when the pool cannot hold even a null output: the engine always has an output.
alignas(CSeNullOutput) unsigned char g_staticNullMemory[sizeof(CSeNullOutput)];
CSeNullOutput* g_staticNull = nullptr;

// A retry of the real output runs on a helper thread, so that the audio thread never waits on
// the device while it holds the global lock: it starts a try and later takes its result.
struct OutputRetry
{
    CSeThread thread;
    std::atomic<int> phase{0}; // 0 idle, 1 running, 2 done
    CSeAudioOutput* result = nullptr; // written by the helper before phase 2
};
OutputRetry g_retry;

void RunRetry(void*)
{
    State& state = Globals();
    CSeAudioOutput* output =
        state.outputFactory ? state.outputFactory(state.settings) : CreateDeviceRingOutput(state.settings);
    if (output && (output->Init() != SE_Success || output->Start() != SE_Success))
    {
        DestroyOutput(output);
        output = nullptr;
    }
    g_retry.result = output;
    g_retry.phase.store(2, std::memory_order_release);
}

void StartRetry()
{
    if (g_retry.phase.load(std::memory_order_acquire) != 0)
        return;
    g_retry.phase.store(1);
    if (g_retry.thread.Start(&RunRetry, nullptr, "SE::OutputRetry", SeThreadProperties{}) != SE_Success)
        g_retry.phase.store(0);
}

// Takes a finished retry's result: a working output replaces the current one.
void CollectRetry()
{
    if (g_retry.phase.load(std::memory_order_acquire) != 2)
        return;
    g_retry.thread.Join();
    CSeAudioOutput* output = g_retry.result;
    g_retry.result = nullptr;
    g_retry.phase.store(0);
    if (!output)
        return;
    State& state = Globals();
    DestroyOutput(state.output);
    state.output = output;
    ++state.speakerLayoutSerial;
    state.retryCounter = 0;
}

CSeAudioOutput* StartedNullOutput()
{
    State& state = Globals();
    CSeAudioOutput* output = CreateNullOutput(state.settings);
    if (!output)
    {
        if (!g_staticNull)
            g_staticNull = new (g_staticNullMemory) CSeNullOutput(CSeAudioClock::SampleRate());
        output = g_staticNull;
    }
    output->Init();
    output->Start();
    return output;
}

void OnDeviceChange()
{
    SignalDeviceChange();
}
} // namespace

CSeAudioOutput* CreateDeviceRingOutput(const SePlatformInitSettings& settings)
{
    CSeAudioDevice* device = SeNew<CSeAudioDevice>(g_LEngineDefaultPoolId);
    if (!device)
        return nullptr;
    CSeDeviceRingOutput* output = SeNew<CSeDeviceRingOutput>(g_LEngineDefaultPoolId, device, true);
    if (!output)
    {
        SeDelete(g_LEngineDefaultPoolId, device);
        return nullptr;
    }
    if (output->Open(settings, CSeAudioClock::SampleRate()) != SE_Success)
    {
        DestroyOutput(output);
        return nullptr;
    }
    return output;
}

CSeAudioOutput* CreateNullOutput(const SePlatformInitSettings&)
{
    return SeNew<CSeNullOutput>(g_LEngineDefaultPoolId, CSeAudioClock::SampleRate());
}

void DestroyOutput(CSeAudioOutput* output)
{
    if (!output)
        return;
    output->Stop();
    if (output == g_staticNull)
    {
        g_staticNull->~CSeNullOutput();
        g_staticNull = nullptr;
        return;
    }
    SeDelete(g_LEngineDefaultPoolId, output);
}

void SetOutputFactory(SeOutputFactory factory)
{
    Globals().outputFactory = factory;
}

SERESULT CreateInitialOutput()
{
    State& state = Globals();
    state.retryCounter = 0;
    state.output = state.outputFactory ? state.outputFactory(state.settings) : CreateDeviceRingOutput(state.settings);
    if (!state.output)
        state.output = CreateNullOutput(state.settings);
    return state.output ? SE_Success : SE_Fail;
}

void TermOutputs()
{
    State& state = Globals();
    WaitForOutputRetry();
    CollectRetry();
    DestroyOutput(state.output);
    state.output = nullptr;
    state.retryCounter = 0;
    state.deviceChanged = 0;
}

SeUInt32 GetNumBuffersToRender()
{
    State& state = Globals();
    if (!state.output)
        return 0;
    CollectRetry();
    if (state.retryCounter > 0)
    {
        --state.retryCounter;
        if (state.retryCounter % OutputRetrySpacing == 0)
            StartRetry();
    }

    SeUInt32 count = 0;
    if (state.output->FreeBufferCount(count) == SE_Success && state.deviceChanged.load() == 0)
        return count;

    state.deviceChanged.store(0);
    DestroyOutput(state.output);
    state.output = StartedNullOutput();
    ++state.speakerLayoutSerial;
    state.retryCounter = OutputRetryWakeUps;
    return count;
}

void StartDeviceChangeDetection()
{
    SeAudioDeviceWatch::Start(&OnDeviceChange);
}

void StopDeviceChangeDetection()
{
    SeAudioDeviceWatch::Stop();
}

void SignalDeviceChange()
{
    Globals().deviceChanged.store(1);
}

SeUInt32 OutputRetryCounter()
{
    return Globals().retryCounter;
}

void WaitForOutputRetry()
{
    if (g_retry.phase.load(std::memory_order_acquire) != 0)
        g_retry.thread.Join();
}
} // namespace LEngine
} // namespace SE
