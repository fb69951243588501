// 256 voices of 44.1 kHz mono PCM, each with its own pitch, low-pass and pan, rendered into
// 48 kHz stereo frames of 1024 samples, against OpenAL Soft's loopback device (linear resampler,
// direct low-pass filter) on the same media and settings. A frame's budget is 21.3 ms.
// - VoiceStages256: the voice stages alone (in-memory source, pitch stage, low-pass, bus mixer,
//   master interleaving), driven by hand.
// - VoicePipeline256: whole frames of the started engine, the sounds posted from a written bank on
//   game objects: frame preparation, virtual-voice checks, the voice pipelines, bus mixing, the
//   master and the output, timed on the audio thread from one frame's start to the next (the
//   peer's render is timed by hand too, so that the two pair).
#include "BankItems.h"
#include "BankWriter.h"
#include "OpenalLoopback.h"
#include "BenchSoundEngine.h"
#include "LowerEngine/Bus/CSeBusMixer.h"
#include "LowerEngine/Bus/ISeBusNode.h"
#include "LowerEngine/Filters/CSeLowPassFilter.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Sources/CSeMemoryPCMSource.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Voice/CSePitchStage.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"
#include "Memory/SeMemoryMgr.h"
#include "WavWriter.h"

#include <AL/efx.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr int Voices = 256;
constexpr SeUInt16 Frames = 1024;
constexpr uint32_t MediaFrames = 2 * 44100;

struct VoiceSettings
{
    float cents;
    float lowPass; // the engine's 0..100
    float gainHf; // OpenAL's high-frequency gain for about the same cut
    float pan; // 0 left .. 1 right
};

std::vector<VoiceSettings> Settings()
{
    std::mt19937 random(20);
    std::uniform_real_distribution<float> cents(-1200.0f, 1200.0f), lowPass(10.0f, 60.0f), pan(0.0f, 1.0f);
    std::vector<VoiceSettings> voices(Voices);
    for (auto& v : voices)
    {
        v.cents = cents(random);
        v.lowPass = lowPass(random);
        v.gainHf = 1.0f - v.lowPass / 100.0f;
        v.pan = pan(random);
    }
    return voices;
}

std::vector<int16_t> Samples()
{
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 2000.0f);
    std::vector<int16_t> samples(MediaFrames);
    for (uint32_t i = 0; i < MediaFrames; ++i)
        samples[i] = static_cast<int16_t>(8000.0 * std::sin(0.0625 * i) + noise(random));
    return samples;
}

// The samples as in-memory media, looping over the whole of them.
std::vector<uint8_t> Media()
{
    Tools::WavDescription d;
    d.channels = 1;
    d.channelMask = 4;
    d.sampleRate = 44100;
    d.hasLoop = true;
    d.loopEnd = MediaFrames - 1;
    const auto samples = Samples();
    d.data.resize(samples.size() * 2);
    std::memcpy(d.data.data(), samples.data(), d.data.size());
    return Tools::WriteWav(d);
}

struct BenchOwner final : ISeSourceOwner
{
    const std::vector<uint8_t>* media = nullptr;
    SeSeekRequest seek;
    float pitch = 0.0f;

    SePlayingID PlayingID() const override { return 1; }
    void GetMedia(const SeUInt8*& data, SeUInt32& size) override
    {
        data = media->data();
        size = static_cast<SeUInt32>(media->size());
    }
    SeUInt16 LoopCount() const override { return 0; }
    SeSeekRequest& SeekRequest() override { return seek; }
    void SetMediaFormat(const SeAudioFormat&) override {}
    bool IsMotion() const override { return false; }
    bool WantsMarkers() const override { return false; }
    bool WantsPositionReports() const override { return false; }
    SeReal32 Pitch() const override { return pitch; }
    SeInt32 StartOffset() const override { return -Frames; }
};

struct MasterNode final : ISeBusNode
{
    void AddBusRef() override {}
    void ReleaseBusRef() override {}
    bool AddMixActivity() override { return true; }
    void RemoveMixActivity() override {}
    bool IsAuxBus() const override { return false; }
    SeReal32 BusVolumeDb() const override { return 0.0f; }
    SeSpeakerVolumes SpeakerVolumes() const override { return {1, 1, 1, 1, 1, 1}; }
    SeUniqueID BusID() const override { return 1; }
    ISeBusNode* MixingParent() const override { return nullptr; }
    bool IsMasterBus() const override { return true; }
    SeUInt32 BusChannelMask() const override { return 0x3F; }
    CSeEffectObject* Effect(SeUInt32, bool& bypassed) const override
    {
        bypassed = false;
        return nullptr;
    }
    bool BypassesAllEffects() const override { return false; }
};

struct EngineVoice
{
    BenchOwner owner;
    std::unique_ptr<CSeMemoryPCMSource> source;
    CSePitchStage pitch;
    CSeLowPassFilter lowPass;
    SeSpeakerVector volumes;
};

void VoiceStages256_Ours(benchmark::State& state)
{
    SePoolTableSettings table{8};
    MemoryMgr::Init(&table);
    SePlatformInitSettings platform;
    LEngine::GetDefaultPlatformSettings(platform);
    platform.lowerEnginePoolSize = 16 << 20;
    LEngine::SetPlatformSettings(platform);
    LEngine::CreatePool();
    {
        const std::vector<uint8_t> media = Media();

        const auto settings = Settings();
        std::vector<std::unique_ptr<EngineVoice>> voices;
        for (const VoiceSettings& s : settings)
        {
            auto voice = std::make_unique<EngineVoice>();
            voice->owner.media = &media;
            voice->owner.pitch = s.cents;
            voice->source = std::make_unique<CSeMemoryPCMSource>(voice->owner);
            SeAudioFormat format;
            format.Set(44100, 4, 16, 2, SE_SAMPLE_TYPE_INT, SE_INTERLEAVED);
            if (voice->source->StartIfNotReady() != SE_Success
                || voice->pitch.Init(format, voice->source.get(), 48000) != SE_Success
                || voice->lowPass.Init(4, false) != SE_Success)
            {
                state.SkipWithError("voice set-up failed");
                return;
            }
            voice->lowPass.SetTarget(s.lowPass);
            voice->volumes.volumes[SeSpeaker_FrontLeft] = std::cos(s.pan * 1.5707964f);
            voice->volumes.volumes[SeSpeaker_FrontRight] = std::sin(s.pan * 1.5707964f);
            voices.push_back(std::move(voice));
        }
        MasterNode node;
        CSeBusMixer bus, master;
        bus.InitBus(&node, Frames, 3);
        master.InitMaster(3);
        std::vector<float> interleaved(2 * Frames);
        SeSampleBuffer finalMix;
        finalMix.data = interleaved.data();
        finalMix.channelMask = 3;
        finalMix.maxFrames = Frames;

        for (auto _ : state)
        {
            for (auto& voice : voices)
            {
                SeVoiceRenderState render;
                render.Begin(Frames);
                voice->pitch.GetBuffer(render);
                while (render.status == SE_DataNeeded)
                {
                    render.Begin(Frames);
                    voice->source->FillBuffer(render);
                    voice->pitch.ConsumeBuffer(render);
                }
                voice->lowPass.Process(render.buffer);
                bus.MixVoice(render.buffer, &voice->volumes, &voice->volumes);
                voice->pitch.ReleaseBuffer();
            }
            bus.MixInto(master);
            bus.Reset();
            master.FinalMix(finalMix);
            master.Reset();
            benchmark::DoNotOptimize(interleaved.data());
        }
        for (auto& voice : voices)
            voice->source->Close();
    }
    LEngine::Term();
    MemoryMgr::Term();
}

// The same voices as sources of OpenAL Soft's loopback device, one 1024-frame render per iteration;
// timed by hand where our side of the pair is.
void RenderOnOpenalLoopback(benchmark::State& state, bool manualTime)
{
    OpenalLoopback loopback(Voices);
    if (!loopback.IsOpen())
    {
        state.SkipWithError("no loopback device");
        return;
    }
    auto genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    auto deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    auto filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    auto filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    auto resamplerName = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
    ALint linear = -1;
    if (resamplerName)
        for (ALint i = 0; i < alGetInteger(AL_NUM_RESAMPLERS_SOFT); ++i)
            if (std::string(resamplerName(AL_RESAMPLER_NAME_SOFT, i)).find("Linear") != std::string::npos)
                linear = i;
    if (!loopback.HasContext() || !genFilters || linear < 0)
    {
        state.SkipWithError("no filter or linear resampler");
        return;
    }

    const auto samples = Samples();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * 2), 44100);
    const auto settings = Settings();
    std::vector<ALuint> sources(Voices), filters(Voices);
    alGenSources(Voices, sources.data());
    genFilters(Voices, filters.data());
    for (int v = 0; v < Voices; ++v)
    {
        const VoiceSettings& s = settings[v];
        filteri(filters[v], AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        filterf(filters[v], AL_LOWPASS_GAIN, 1.0f);
        filterf(filters[v], AL_LOWPASS_GAINHF, s.gainHf);
        alSourcei(sources[v], AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(sources[v], AL_LOOPING, AL_TRUE);
        alSourcei(sources[v], AL_SOURCE_RESAMPLER_SOFT, linear);
        alSourcei(sources[v], AL_DIRECT_FILTER, static_cast<ALint>(filters[v]));
        alSourcef(sources[v], AL_PITCH, std::pow(2.0f, s.cents / 1200.0f));
        alSourcei(sources[v], AL_SOURCE_RELATIVE, AL_TRUE);
        const float angle = (s.pan - 0.5f) * 3.1415927f;
        alSource3f(sources[v], AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
    }
    alSourcePlayv(Voices, sources.data());
    std::vector<float> interleaved(2 * Frames);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        loopback.Render(interleaved.data(), Frames);
        if (manualTime)
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(interleaved.data());
    }
    ALint playing = 0;
    for (ALuint source : sources)
    {
        ALint sourceState = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &sourceState);
        playing += sourceState == AL_PLAYING;
    }
    state.counters["playing"] = playing;
    alSourceStopv(Voices, sources.data());
    alDeleteSources(Voices, sources.data());
    deleteFilters(Voices, filters.data());
    alDeleteBuffers(1, &buffer);
}

void VoiceStages256_OpenalSoft(benchmark::State& state)
{
    RenderOnOpenalLoopback(state, false);
}

constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID MediaId = 0x3001;
constexpr SeUniqueID FirstSound = 0x1000, FirstAction = 0x2000, FirstEvent = 0x3000;
constexpr SeUInt32 Objects = 16;

// One looping sound per voice on the master bus, 2D with speaker panning, its pitch, low-pass and
// pan from the voice's settings, each played by its own event; the media in the bank.
std::vector<uint8_t> PipelineBank()
{
    BankDescription bank;
    bank.bankId = 0x997;
    bank.media = {{MediaId, Media()}};
    bank.items = {BankItems::Bus(MasterBus)};
    BankSourceRecord source = BankItems::InBankSource(MediaId, 0);
    source.pluginId = BankItems::PcmCodec;
    const auto settings = Settings();
    for (int v = 0; v < Voices; ++v)
    {
        BankNodeParams sound;
        sound.outputBusId = MasterBus;
        sound.positioning.overridesParent = true;
        sound.positioning.panning2D = true;
        sound.properties = {BankProperty::Float(2, settings[v].cents), BankProperty::Float(3, settings[v].lowPass),
            BankProperty::Int(7, 0), BankProperty::Float(11, (settings[v].pan - 0.5f) * 200.0f),
            BankProperty::Float(13, 0.0f)};
        bank.items.push_back(BankItems::Sound(FirstSound + v, source, sound));
        bank.items.push_back(BankItems::PlayAction(FirstAction + v, FirstSound + v));
        bank.items.push_back(BankWriter::EventItem(FirstEvent + v, {FirstAction + v}));
    }
    return BankWriter::Write(bank);
}

void VoicePipeline256_Ours(benchmark::State& state)
{
    BenchSoundEngine engine(PipelineBank());
    BenchSoundEngine::TimeFramesOfPostedEvents(state, FirstEvent, Voices, Objects, Voices);
}

void VoicePipeline256_OpenalSoft(benchmark::State& state)
{
    RenderOnOpenalLoopback(state, true);
}

BENCHMARK(VoiceStages256_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(VoiceStages256_OpenalSoft)->Unit(benchmark::kMillisecond);
BENCHMARK(VoicePipeline256_Ours)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(VoicePipeline256_OpenalSoft)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace

BENCHMARK_MAIN();
