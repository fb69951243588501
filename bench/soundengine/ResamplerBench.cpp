// Resampling one second of 16-bit stereo from 44100 Hz to 48000 Hz in 1024-frame output blocks:
// the engine's pitch resampler against libsamplerate's linear converter and speexdsp at quality 0,
// each converting the same 16-bit input.
#include "LowerEngine/Resampler/SePitchResampler.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <speex/speex_resampler.h>

#include <cmath>
#include <vector>

using namespace SE;

namespace
{
constexpr int InputFrames = 44100;
constexpr int OutputBlock = 1024;

const std::vector<int16_t>& Input()
{
    static const std::vector<int16_t> samples = []
    {
        std::vector<int16_t> s(InputFrames * 2);
        for (int i = 0; i < InputFrames; ++i)
        {
            s[2 * i] = static_cast<int16_t>(12000 * std::sin(i * 0.0712));
            s[2 * i + 1] = static_cast<int16_t>(9000 * std::sin(i * 0.0213));
        }
        return s;
    }();
    return samples;
}

void ResampleStereo_Ours(benchmark::State& state)
{
    InstallResamplerKernels(true);
    std::vector<int16_t> input = Input();
    std::vector<float> output(2 * OutputBlock);
    SeAudioFormat format;
    format.Set(44100, 3, 16, 4, SE_SAMPLE_TYPE_INT, SE_INTERLEAVED);
    for (auto _ : state)
    {
        SePitchResampler r;
        r.Init(format, 48000);
        r.SetPitch(0.0f);
        SeSampleBuffer in;
        in.data = input.data();
        in.channelMask = 3;
        in.maxFrames = 0;
        in.validFrames = 0;
        SeSampleBuffer out;
        out.data = output.data();
        out.channelMask = 3;
        out.maxFrames = OutputBlock;
        int at = 0;
        while (at < InputFrames || in.validFrames > 0)
        {
            r.framesWanted = OutputBlock;
            r.outputOffset = 0;
            SERESULT status = SE_DataNeeded;
            while (status != SE_DataReady)
            {
                if (in.validFrames == 0)
                {
                    if (at >= InputFrames)
                        break;
                    const int frames = std::min(1024, InputFrames - at);
                    in.data = input.data() + 2 * at;
                    in.validFrames = static_cast<SeUInt16>(frames);
                    at += frames;
                }
                status = r.Execute(in, out);
            }
            benchmark::DoNotOptimize(output.data());
        }
    }
}

void ResampleStereo_LibsamplerateLinear(benchmark::State& state)
{
    const std::vector<int16_t>& input = Input();
    std::vector<float> floats(2 * 1024);
    std::vector<float> output(2 * OutputBlock);
    for (auto _ : state)
    {
        int error = 0;
        SRC_STATE* converter = src_new(SRC_LINEAR, 2, &error);
        SRC_DATA data{};
        data.src_ratio = 48000.0 / 44100.0;
        for (int at = 0; at < InputFrames; at += 1024)
        {
            const int frames = std::min(1024, InputFrames - at);
            src_short_to_float_array(input.data() + 2 * at, floats.data(), frames * 2);
            data.data_in = floats.data();
            data.input_frames = frames;
            while (data.input_frames > 0)
            {
                data.data_out = output.data();
                data.output_frames = OutputBlock;
                src_process(converter, &data);
                data.data_in += 2 * data.input_frames_used;
                data.input_frames -= data.input_frames_used;
                benchmark::DoNotOptimize(output.data());
            }
        }
        src_delete(converter);
    }
}

void ResampleStereo_SpeexdspQ0(benchmark::State& state)
{
    const std::vector<int16_t>& input = Input();
    std::vector<int16_t> output(2 * OutputBlock);
    for (auto _ : state)
    {
        int error = 0;
        SpeexResamplerState* converter = speex_resampler_init(2, 44100, 48000, 0, &error);
        for (int at = 0; at < InputFrames;)
        {
            spx_uint32_t in = static_cast<spx_uint32_t>(std::min(1024, InputFrames - at));
            spx_uint32_t out = OutputBlock;
            speex_resampler_process_interleaved_int(converter, input.data() + 2 * at, &in, output.data(), &out);
            at += static_cast<int>(in);
            benchmark::DoNotOptimize(output.data());
        }
        speex_resampler_destroy(converter);
    }
}
} // namespace

BENCHMARK(ResampleStereo_Ours);
BENCHMARK(ResampleStereo_LibsamplerateLinear);
BENCHMARK(ResampleStereo_SpeexdspQ0);
BENCHMARK_MAIN();
