#pragma once
// A playback instance as a source sees it, with the answers a test sets, and media written by the
// bank writer's WAV writer.
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"
#include "WavWriter.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Shared by the source owner and the voice owner doubles.
template <class Interface>
struct BasicSourceOwner : Interface
{
    std::vector<uint8_t> media;
    bool hasMedia = true;
    SE::SeUInt16 loops = 1;
    SE::SeSeekRequest seek;
    SE::SeAudioFormat format;
    bool motion = false;
    bool markers = false;
    bool positions = false;
    float pitch = 0.0f;
    SE::SeInt32 startOffset = -1024;
    SE::SeStreamFile file;
    bool prebuffer = true;

    SE::SePlayingID PlayingID() const override { return 7; }
    void GetMedia(const SE::SeUInt8*& data, SE::SeUInt32& size) override
    {
        data = hasMedia ? media.data() : nullptr;
        size = hasMedia ? static_cast<SE::SeUInt32>(media.size()) : 0;
    }
    SE::SeUInt16 LoopCount() const override { return loops; }
    SE::SeSeekRequest& SeekRequest() override { return seek; }
    void SetMediaFormat(const SE::SeAudioFormat& value) override { format = value; }
    bool IsMotion() const override { return motion; }
    bool WantsMarkers() const override { return markers; }
    bool WantsPositionReports() const override { return positions; }
    SE::SeReal32 Pitch() const override { return pitch; }
    SE::SeInt32 StartOffset() const override { return startOffset; }
    SE::SeStreamFile StreamFile() const override { return file; }
    bool WaitsForPrebuffering() const override { return prebuffer; }

    void SeekToSample(SE::SeUInt64 samples, bool snap = false)
    {
        seek = SE::SeSeekRequest{};
        seek.samples = samples;
        seek.pending = true;
        seek.snapToMarker = snap;
    }
    void SeekToFraction(double fraction)
    {
        seek = SE::SeSeekRequest{};
        seek.fraction = fraction;
        seek.isFraction = true;
        seek.pending = true;
    }
};

struct TestSourceOwner final : BasicSourceOwner<SE::ISeSourceOwner>
{
};

// Mono or multichannel 16-bit frames whose samples count the frames (channel c adds 1000 x c), so
// that a frame's origin can be read back from its value.
inline std::vector<int16_t> CountingFrames(uint32_t frames, unsigned channels)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i)
        for (unsigned c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>((i % 30000) + 1000 * c);
    return samples;
}

// A 16-bit signal rich enough that every block decodes differently.
inline std::vector<int16_t> Wave(uint32_t frames, unsigned channels)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i)
        for (unsigned c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(12000 * std::sin(0.013 * i * (c + 1)) + 3000 * std::sin(0.37 * i));
    return samples;
}

inline std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        bytes[2 * i] = static_cast<uint8_t>(samples[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xFF);
    }
    return bytes;
}

// 16-bit PCM media of counting frames.
inline SE::Tools::WavDescription CountingPcm(
    uint32_t frames, unsigned channels = 1, uint32_t mask = 4, uint32_t rate = 48000)
{
    SE::Tools::WavDescription d;
    d.channels = static_cast<uint16_t>(channels);
    d.channelMask = mask;
    d.sampleRate = rate;
    d.data = Bytes(CountingFrames(frames, channels));
    return d;
}

// The frames the source hands out, block by block, wanting `wanted` frames a pass, until it
// answers anything but 45 (or after `maxPasses`); the statuses in `statuses`.
template <typename Source>
std::vector<int16_t> Drain(Source& source, unsigned channels, SE::SeUInt16 wanted,
    std::vector<SE::SERESULT>* statuses = nullptr, int maxPasses = 100000)
{
    std::vector<int16_t> out;
    for (int pass = 0; pass < maxPasses; ++pass)
    {
        SE::SeVoiceRenderState state;
        state.Begin(wanted);
        source.FillBuffer(state);
        const auto* data = static_cast<const int16_t*>(state.buffer.data);
        if (data)
            out.insert(out.end(), data, data + static_cast<size_t>(state.buffer.validFrames) * channels);
        state.buffer.FreeMarkers();
        source.ReturnBuffer();
        if (statuses)
            statuses->push_back(state.status);
        if (state.status != SE::SE_DataReady)
            break;
    }
    return out;
}
