#include "LowerEngine/Resampler/SePitchResampler.h"

#include "LowerEngine/Resampler/SeResamplerKernels.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <cmath>

namespace SE
{
namespace
{
constexpr SeUInt32 MaxRate = 384000;
constexpr SeReal32 MaxCents = 2400.0f;

SeReal32 ClampCents(SeReal32 cents)
{
    if (!(cents == cents) || cents < -MaxCents)
        return -MaxCents;
    return cents > MaxCents ? MaxCents : cents;
}

} // namespace

SeUInt8 ResamplerKernelIndex(const SeAudioFormat& format)
{
    const SeUInt32 channels = format.NumChannels();
    if (channels < 1 || channels > 6)
        return SE_RESAMPLER_NO_KERNEL;
    const SeUInt8 byChannels = channels == 1 ? 0 : channels == 2 ? 1 : channels <= 4 ? 2 : 3;
    if (format.BitsPerSample() == 16 && format.SampleType() == SE_SAMPLE_TYPE_INT)
        return byChannels;
    if (format.BitsPerSample() == 32 && format.SampleType() == SE_SAMPLE_TYPE_FLOAT)
        return static_cast<SeUInt8>(4 + byChannels);
    return SE_RESAMPLER_NO_KERNEL;
}

SERESULT SePitchResampler::Init(const SeAudioFormat& format, SeUInt32 voiceRate)
{
    *this = SePitchResampler{};
    if (format.sampleRate == 0 || format.sampleRate > MaxRate || voiceRate == 0 || voiceRate > MaxRate)
        return SE_InvalidParameter;
    rampIncrement = voiceRate >= 48000 ? 1 : 48000 / voiceRate;
    rateRatio = static_cast<SeReal32>(format.sampleRate) / static_cast<SeReal32>(voiceRate);
    channels = static_cast<SeUInt8>(format.NumChannels());
    blockAlign = static_cast<SeUInt8>(format.BlockAlign());
    kernelIndex = ResamplerKernelIndex(format);
    return SE_Success;
}

SeUInt32 SePitchResampler::StepFor(SeReal32 cents) const
{
    return static_cast<SeUInt32>(std::pow(2.0f, cents * 0.00083333335f) * rateRatio * 65536.0f + 0.5f);
}

SeUInt32 SePitchResampler::SetPitch(SeReal32 cents)
{
    cents = ClampCents(cents);
    if (first)
    {
        currentStep = targetStep = StepFor(cents);
        rampPosition = SE_RESAMPLER_RAMP_LENGTH;
        lastPitch = cents;
        first = false;
    }
    else if (cents != lastPitch)
    {
        // A new ramp starts from the step the running one reached.
        if (rampPosition < SE_RESAMPLER_RAMP_LENGTH)
            currentStep = static_cast<SeUInt32>(
                currentStep + (static_cast<SeInt64>(targetStep) - currentStep) * rampPosition / 1024);
        rampPosition = 0;
        lastPitch = cents;
        targetStep = StepFor(cents);
    }
    if (currentStep != targetStep)
        state = SeResampler_Ramp;
    else
        state = currentStep == SE_RESAMPLER_UNITY_STEP ? SeResampler_Bypass : SeResampler_Fixed;
    return currentStep;
}

void SePitchResampler::SetPitchImmediate(SeReal32 cents)
{
    cents = ClampCents(cents);
    if (!first && cents == lastPitch)
        return;
    currentStep = targetStep = StepFor(cents);
    rampPosition = SE_RESAMPLER_RAMP_LENGTH;
    lastPitch = cents;
    first = false;
    state = currentStep == SE_RESAMPLER_UNITY_STEP ? SeResampler_Bypass : SeResampler_Fixed;
}

SERESULT SePitchResampler::Execute(SeSampleBuffer& input, SeSampleBuffer& output)
{
    if (input.validFrames == 0)
        return SE_NoMoreData;
    if (kernelIndex == SE_RESAMPLER_NO_KERNEL)
        return SE_Fail;
    SERESULT result = SE_DataNeeded;
    do
    {
        const SeUInt32 inputBefore = input.validFrames;
        const SeUInt32 outputBefore = outputOffset;
        result = ResamplerKernel(kernelIndex, state)(*this, input, output);
        if (state == SeResampler_Ramp && rampPosition > SE_RESAMPLER_RAMP_LENGTH - 1)
        {
            // Fixed even at unity: the position may sit between two input frames after a ramp.
            currentStep = targetStep;
            state = SeResampler_Fixed;
        }
        else if (input.validFrames == inputBefore && outputOffset == outputBefore)
            break; // nothing moved: wait for more input
    } while (input.validFrames > 0 && result != SE_DataReady);
    return result;
}

SeReal32 SePitchResampler::GetPitchRatio() const
{
    return static_cast<SeReal32>(currentStep) / 65536.0f / rateRatio;
}

bool SePitchResampler::NeedsDeinterleave() const
{
    return state == SeResampler_Bypass && kernelIndex <= 3 && channels >= 3;
}

void SePitchResampler::ResetOffsets()
{
    inputOffset = 0;
    outputOffset = 0;
    position = SE_RESAMPLER_UNITY_STEP;
}

void DeinterleaveToPlanes(const SeReal32* interleaved, SeUInt32 frames, SeUInt32 channelMask, SeSampleBuffer& output)
{
    const SeUInt32 channels = SeChannelCount(channelMask);
    SeUInt8 planes[6];
    PipelinePlanes(channelMask, channels, planes);
    for (SeUInt32 c = 0; c < channels && c < 6; ++c)
    {
        SeReal32* plane = output.Plane(planes[c]);
        for (SeUInt32 i = 0; i < frames; ++i)
            plane[i] = interleaved[i * channels + c];
    }
}
} // namespace SE
