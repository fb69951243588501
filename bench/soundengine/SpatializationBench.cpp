// 3D voices: the dry and send volumes of 256 playing voices on 16 objects heard by two listeners
// (distance, send, low-pass and spread curves, stereo), as a share of the 21.3 ms frame; and the
// speaker gains of 1,024 directions, alone and spread over a stereo voice's two halves of a
// quarter circle, from the table of squared sines against the same equal-power gains from libm's
// atan2f, sinf, cosf and sqrtf.
#include "BankItems.h"
#include "BankWriter.h"
#include "BenchSoundEngine.h"
#include "Base/SeGlobalLock.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "Hierarchy/Positioning/SeVoiceSpatialization.h"
#include "LowerEngine/Panning/SeSpeakerPanning.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace SE;
using namespace SE::Tools;

constexpr SeUniqueID MasterBus = 0x100, Sound = 0x200, Falloff = 0x500, PlayEvent = 0x300;
constexpr SeUInt32 Voices = 256;
constexpr SeUInt32 Objects = 16;

std::vector<uint8_t> Bank()
{
    BankAttenuation attenuation;
    attenuation.propertyCurves = {0, 1, 2, 3};
    attenuation.curves = {
        {0, {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(20, -12), BankGraphPoint::Value(50, -40)}},
        {0, {BankGraphPoint::Value(0, -3), BankGraphPoint::Value(50, -30)}},
        {0, {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(50, 60)}},
        {0, {BankGraphPoint::Value(0, 100), BankGraphPoint::Value(10, 0)}}};
    BankNodeParams sound;
    sound.outputBusId = MasterBus;
    sound.positioning.overridesParent = true;
    sound.positioning.is3D = true;
    sound.positioning.kind = 3;
    sound.positioning.attenuationId = Falloff;
    sound.positioning.spatialize = true;
    BankDescription bank;
    bank.bankId = 0x998;
    bank.items = {BankItems::Bus(MasterBus), BankItems::Attenuation(Falloff, attenuation),
        BankItems::Sound(Sound, BankItems::InBankSource(1, 0), sound), BankItems::PlayAction(0x301, Sound),
        BankWriter::EventItem(PlayEvent, {0x301})};
    return BankWriter::Write(bank);
}

// The engine with the bank loaded and 256 voices on 16 objects heard by two listeners.
class Engine : public BenchSoundEngine
{
public:
    Engine() : BenchSoundEngine(Bank())
    {
        SoundEngine::SetListenerPosition({{0, 0, 1}, {0, 1, 0}, {0, 0, 0}}, 0);
        SoundEngine::SetListenerPosition({{1, 0, 0}, {0, 1, 0}, {15, 0, 5}}, 1);
        for (SeUInt32 object = 1; object <= Objects; ++object)
        {
            SoundEngine::RegisterGameObj(object);
            SoundEngine::SetActiveListeners(object, 3);
            const float angle = 0.4f * object;
            SoundEngine::SetPosition(object, {{std::cos(angle) * object, 0.0f, std::sin(angle) * object}, {0, 0, 1}});
        }
        for (SeUInt32 i = 0; i < Voices; ++i)
            SoundEngine::PostEvent(PlayEvent, 1 + i % Objects);
        RenderFrames(2);
    }
};

void SpatializeVoices(benchmark::State& state)
{
    Engine engine;
    std::lock_guard<CSeLock> global(SeGlobalLock());
    std::vector<SeSpatialInput> inputs;
    for (CSePlaybackInstance* instance = CSeVoiceManager::FirstLive(); instance; instance = instance->m_pNextLive)
        inputs.push_back(SeSpatialInput::From(*instance));
    SeSpatialOutput output;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (const SeSpatialInput& input : inputs)
        {
            ComputeVoiceSpatialization(input, 0x3, output);
            benchmark::DoNotOptimize(output);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["voices"] = static_cast<double>(inputs.size());
    state.counters["shareOfFrame"] = seconds / static_cast<double>(state.iterations()) / (1024.0 / 48000.0);
}
BENCHMARK(SpatializeVoices)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::vector<std::pair<float, float>> Directions()
{
    std::vector<std::pair<float, float>> directions;
    for (SeUInt32 i = 0; i < 1024; ++i)
    {
        const float angle = 0.00613f * static_cast<float>(i * 7 % 1024) * 1.0001f;
        directions.emplace_back(std::cos(angle) * (1.0f + i % 5), std::sin(angle) * (1.0f + i % 5));
    }
    return directions;
}

void PanGains3D_Ours(benchmark::State& state)
{
    const auto directions = Directions();
    SeSpeakerVector gains;
    for (auto _ : state)
    {
        for (const auto& [x, y] : directions)
        {
            SpeakerPanning::Compute3DPanGains(x, y, 0.0f, SE_PANNING_SPEAKERS, gains);
            benchmark::DoNotOptimize(gains);
        }
    }
}
BENCHMARK(PanGains3D_Ours);

// The same equal-power gains between the two speakers around the direction (front right at 0,
// front left at a quarter turn, back left, back right), from the angle itself.
void PanGains3D_Libm(benchmark::State& state)
{
    const auto directions = Directions();
    constexpr float Quarter = std::numbers::pi_v<float> / 2;
    constexpr SeUInt32 Ring[4] = {SeSpeaker_FrontRight, SeSpeaker_FrontLeft, SeSpeaker_BackLeft, SeSpeaker_BackRight};
    SeSpeakerVector gains;
    for (auto _ : state)
    {
        for (const auto& [x, y] : directions)
        {
            gains = SeSpeakerVector{};
            float angle = atan2f(y, x);
            if (angle < 0.0f)
                angle += 4 * Quarter;
            const float sector = angle / Quarter;
            const SeUInt32 first = static_cast<SeUInt32>(sector) & 3;
            const float within = (sector - std::floor(sector)) * Quarter;
            gains.volumes[Ring[first]] = cosf(within);
            gains.volumes[Ring[(first + 1) & 3]] = sinf(within);
            benchmark::DoNotOptimize(gains);
        }
    }
}
BENCHMARK(PanGains3D_Libm);
// The energies of a point of the circle (512 steps, front right at 0) between its two speakers.
void AccumulateLibm(float step, SeSpeakerVector& energies)
{
    constexpr float Quarter = std::numbers::pi_v<float> / 2;
    constexpr SeUInt32 Ring[4] = {SeSpeaker_FrontRight, SeSpeaker_FrontLeft, SeSpeaker_BackLeft, SeSpeaker_BackRight};
    const float sector = step / 128.0f;
    const float whole = std::floor(sector);
    const SeUInt32 first = static_cast<SeUInt32>(static_cast<int32_t>(whole)) & 3;
    const float within = (sector - whole) * Quarter;
    const float c = cosf(within), s = sinf(within);
    energies.volumes[Ring[first]] += c * c;
    energies.volumes[Ring[(first + 1) & 3]] += s * s;
}

void SpreadVolumes_Ours(benchmark::State& state)
{
    const auto directions = Directions();
    SeSpeakerVector volumes[2];
    for (auto _ : state)
    {
        for (const auto& [x, y] : directions)
        {
            SpeakerPanning::Compute3DSpreadVolumes(x, y, 0.0f, 25.0f, SE_PANNING_SPEAKERS, volumes, 2);
            benchmark::DoNotOptimize(volumes);
        }
    }
}
BENCHMARK(SpreadVolumes_Ours);

// The same slices and sample points: a quarter circle split between the two channels, each
// sampled at two points and normalised to equal energy.
void SpreadVolumes_Libm(benchmark::State& state)
{
    const auto directions = Directions();
    constexpr float StepsPerRadian = 512.0f / (2 * std::numbers::pi_v<float>);
    constexpr float Width = 25.0f * 512.0f * 0.01f / 2;
    constexpr SeUInt32 Points = 2;
    constexpr float Spacing = Width / Points;
    SeSpeakerVector volumes[2];
    for (auto _ : state)
    {
        for (const auto& [x, y] : directions)
        {
            float start = Width + atan2f(y, x) * StepsPerRadian - Width / 2 - Spacing / 2;
            for (SeSpeakerVector& v : volumes)
            {
                v = SeSpeakerVector{};
                for (SeUInt32 p = 0; p < Points; ++p)
                {
                    float step = start + Spacing - static_cast<float>(p) * Spacing;
                    if (step < 0.0f)
                        step += 512.0f;
                    AccumulateLibm(step, v);
                }
                for (SeUInt32 k = 0; k < 6; ++k)
                    v.volumes[k] = sqrtf(v.volumes[k] / (2.0f * Points));
                start -= Width;
            }
            benchmark::DoNotOptimize(volumes);
        }
    }
}
BENCHMARK(SpreadVolumes_Libm);
} // namespace

BENCHMARK_MAIN();
