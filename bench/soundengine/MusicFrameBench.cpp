// Whole frames of the started engine playing music: 64 segments posted on 16 game objects, each
// with four tracks whose clips loop a one-second 48 kHz mono tone, 256 clip voices in all (frame
// preparation, the music's frame of 64 single-segment chains, the voice pipelines, bus mixing and
// the output), one frame of 1024 samples per iteration timed on the audio thread from its start to
// the next frame's, the thread woken at once so that its frames follow each other as the peer's
// do. The peer renders the same 256 looping voices of the same media on OpenAL Soft's loopback
// device (as VoicePipeline256 does), one 1024-frame render per iteration.
#include "BankItems.h"
#include "BankWriter.h"
#include "OpenalLoopback.h"
#include "BenchMusicEngine.h"
#include "MusicItems.h"
#include "ToneBank.h"


#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using namespace SE;
using namespace SE::Tools;

constexpr int Segments = 64;
constexpr int TracksPerSegment = 4;
constexpr int Voices = Segments * TracksPerSegment;
constexpr uint32_t MasterBus = BenchMusicEngine::MasterBus, Media = 0x3001;
constexpr uint32_t FirstSegment = 0x1000, FirstTrack = 0x2000, FirstAction = 0x3000, FirstEvent = 0x4000;
constexpr SeGameObjectID Objects = 16;

std::vector<uint8_t> ToneMedia()
{
    WavDescription wav = ToneDescription(440.0);
    wav.markers.clear();
    return WriteWav(wav);
}

// Segments of ten minutes, each track a clip over the whole of it looping the one-second tone.
std::vector<uint8_t> MusicBank()
{
    BankDescription bank;
    bank.bankId = 2;
    bank.media = {{Media, ToneMedia()}};
    for (uint32_t s = 0; s < Segments; ++s)
    {
        BankMusicNode segment = BankMusicNode::At120(MasterBus, {});
        for (uint32_t t = 0; t < TracksPerSegment; ++t)
        {
            BankMusicTrack track = BankMusicTrack::PcmTone(Media, 1000.0);
            track.clips[0].endTrimMs = 599000.0;
            const uint32_t id = FirstTrack + s * TracksPerSegment + t;
            bank.items.push_back(BankMusicItems::MusicTrack(id, track));
            segment.children.push_back(id);
        }
        bank.items.push_back(
            BankMusicItems::MusicSegment(FirstSegment + s, segment, 600000.0, {{0xC0, 0.0, ""}, {0xC1, 600000.0, ""}}));
        bank.items.push_back(BankItems::PlayAction(FirstAction + s, FirstSegment + s));
        bank.items.push_back(BankWriter::EventItem(FirstEvent + s, {FirstAction + s}));
    }
    return BankWriter::Write(bank);
}

void MusicFrame256_Ours(benchmark::State& state)
{
    BenchMusicEngine engine(MusicBank());
    if (!engine.Loaded())
    {
        state.SkipWithError("the music bank did not load");
        return;
    }
    BenchSoundEngine::TimeFramesOfPostedEvents(state, FirstEvent, Segments, Objects, Voices);
}

void MusicFrame256_OpenalSoft(benchmark::State& state)
{
    OpenalLoopback loopback(Voices);
    if (!loopback.IsOpen())
    {
        state.SkipWithError("no loopback device");
        return;
    }
    const WavDescription wav = ToneDescription(440.0);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, wav.data.data(), static_cast<ALsizei>(wav.data.size()), 48000);
    std::vector<ALuint> sources(Voices);
    alGenSources(Voices, sources.data());
    for (ALuint source : sources)
    {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    alSourcePlayv(Voices, sources.data());
    std::vector<float> interleaved(2 * 1024);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        loopback.Render(interleaved.data(), 1024);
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
    state.counters["voices"] = playing;
    alSourceStopv(Voices, sources.data());
    alDeleteSources(Voices, sources.data());
    alDeleteBuffers(1, &buffer);
}

BENCHMARK(MusicFrame256_Ours)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(MusicFrame256_OpenalSoft)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace

BENCHMARK_MAIN();
