#include "LowerEngine/LEngine.h"

#include "Platform/SeClock.h"

#include <atomic>

namespace SE
{
namespace LEngine
{
namespace
{
SePlatformInitSettings g_settings{};
SeUInt32 g_sampleRate = 48000;
SeUInt32 g_waitTimeMs = 10;
SeUInt32 g_msPerBuffer = 21;
SeUInt32 g_lastTick = 0;
std::atomic<SeUInt32> g_panningRule{0};

void SetSampleRate(SeUInt32 rate)
{
    g_sampleRate = rate;
    g_waitTimeMs = static_cast<SeUInt32>(FrameLength * 1000.0 / rate * 0.5);
    g_msPerBuffer = static_cast<SeUInt32>(1000.0 / (static_cast<double>(rate) / FrameLength));
}
} // namespace

void SetPlatformSettings(SePlatformInitSettings& settings)
{
    g_settings = settings;
    if (g_settings.refillCount < 2)
        g_settings.refillCount = 4;
    settings = g_settings;
}

SERESULT Init()
{
    g_panningRule = 0;
    SetSampleRate(g_settings.sampleRateSelector == 1 ? 24000 : 48000);
    g_lastTick = Clock::TickCount();
    return SE_Success;
}

void Term() {}

void StartOutput() {}

SeUInt32 GetNumBuffersToRender()
{
    const SeUInt32 now = Clock::TickCount();
    if (now < g_lastTick)
    {
        g_lastTick = now;
        return 1;
    }
    const SeUInt32 count = (now - g_lastTick) / g_msPerBuffer;
    if (count != 0)
        g_lastTick = now;
    return count;
}

void RenderFrame() {}

bool HasPendingPlayCommands()
{
    return false;
}

void ProcessPlayCommands() {}

void DestroyAllBuses() {}

SeUInt32 WaitTimeMs()
{
    return g_waitTimeMs;
}

SeUInt32 SampleRate()
{
    return g_sampleRate;
}

SeUInt32 ChannelMask()
{
    return 3;
}

SERESULT SetPanningRule(SeUInt32 rule)
{
    g_panningRule = rule;
    return SE_Success;
}

SeUInt32 GetPanningRule()
{
    return g_panningRule;
}
} // namespace LEngine
} // namespace SE
