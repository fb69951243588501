#include "LowerEngine/Effects/CSeVocoder.h"

#include "LowerEngine/SeSampleBuffer.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace SE
{
namespace
{
constexpr SeReal32 Pi = std::numbers::pi_v<SeReal32>;

SeReal32 WrapPhase(SeReal32 x)
{
    x = std::fmod(x + Pi, 2 * Pi);
    return (x < 0 ? x + 2 * Pi : x) - Pi;
}

kiss_fftr_state* AllocFft(ISePluginMemAlloc* allocator, SeUInt32 size, bool inverse)
{
    size_t bytes = 0;
    kiss_fftr_alloc(static_cast<int>(size), inverse, nullptr, &bytes);
    void* memory = allocator->Malloc(bytes);
    if (!memory)
        return nullptr;
    return kiss_fftr_alloc(static_cast<int>(size), inverse, memory, &bytes);
}
} // namespace

bool CSeVocoder::IsValidWindow(SeUInt32 size)
{
    return size >= 256 && size <= 8192 && (size & (size - 1)) == 0;
}

SERESULT CSeVocoder::Init(ISePluginMemAlloc* allocator, SeUInt32 channels, SeUInt32 windowSize)
{
    Term();
    m_allocator = allocator;
    m_channels = std::min<SeUInt32>(channels, 6);
    m_size = windowSize;
    const SeUInt32 n = m_size;
    m_forward = AllocFft(allocator, n, false);
    m_inverse = AllocFft(allocator, n, true);
    m_window = static_cast<SeReal32*>(allocator->Malloc(n / 2 * sizeof(SeReal32)));
    m_time = static_cast<SeReal32*>(allocator->Malloc(n * sizeof(SeReal32)));
    m_bins = allocator->Malloc(Bins() * sizeof(kiss_fft_cpx));
    bool ok = m_forward && m_inverse && m_window && m_time && m_bins;
    const SeUInt32 floatsPerChannel = (n + n / 4) + 2 * n + 6 * Bins();
    for (SeUInt32 c = 0; ok && c < m_channels; ++c)
    {
        SeReal32* memory = static_cast<SeReal32*>(allocator->Malloc(floatsPerChannel * sizeof(SeReal32)));
        m_channelMemory[c] = memory;
        if (!memory)
        {
            ok = false;
            break;
        }
        Channel& ch = m_channel[c];
        ch.input = memory;
        ch.overlap = ch.input + n + n / 4;
        ch.done = ch.overlap + n;
        ch.magnitude[0] = ch.done + n;
        ch.magnitude[1] = ch.magnitude[0] + Bins();
        ch.phase[0] = ch.magnitude[1] + Bins();
        ch.phase[1] = ch.phase[0] + Bins();
        ch.synthesis = ch.phase[1] + Bins();
        ch.phaseSum = ch.synthesis + Bins();
    }
    if (!ok)
    {
        Term();
        return SE_InsufficientMemory;
    }
    // Square-root Hann over 2 pi k / (N - 1); the second half mirrors the first.
    SeReal32 sum = 0.0f;
    for (SeUInt32 k = 0; k < n / 2; ++k)
    {
        m_window[k] =
            std::sqrt((1.0f - std::cos(2 * Pi * static_cast<SeReal32>(k) / static_cast<SeReal32>(n - 1))) * 0.5f);
        sum += m_window[k] * m_window[k];
    }
    m_energy = 2.0f * sum;
    Reset();
    return SE_Success;
}

void CSeVocoder::Term()
{
    if (!m_allocator)
        return;
    for (void*& memory : m_channelMemory)
    {
        if (memory)
            m_allocator->Free(memory);
        memory = nullptr;
    }
    for (void* memory : {static_cast<void*>(m_forward), static_cast<void*>(m_inverse), static_cast<void*>(m_window),
             static_cast<void*>(m_time), m_bins})
        if (memory)
            m_allocator->Free(memory);
    m_forward = m_inverse = nullptr;
    m_window = m_time = nullptr;
    m_bins = nullptr;
    m_size = 0;
}

void CSeVocoder::Reset()
{
    for (SeUInt32 c = 0; c < m_channels; ++c)
    {
        std::memset(m_channel[c].overlap, 0, m_size * sizeof(SeReal32));
        std::memset(m_channel[c].phaseSum, 0, Bins() * sizeof(SeReal32));
    }
    m_inputCount = 0;
    m_valid[0] = m_valid[1] = false;
    m_older = 0;
    m_synthesisPending = false;
    m_doneStart = m_doneCount = 0;
    m_position = 0.0f;
    m_discard = 0;
    m_relock = true;
    m_flushed = false;
}

void CSeVocoder::DropInput(SeUInt32 samples)
{
    samples = std::min(samples, m_inputCount);
    for (SeUInt32 c = 0; c < m_channels; ++c)
        std::memmove(m_channel[c].input, m_channel[c].input + samples, (m_inputCount - samples) * sizeof(SeReal32));
    m_inputCount -= samples;
}

void CSeVocoder::Analyse(SeUInt32 slot)
{
    const SeUInt32 n = m_size;
    kiss_fft_cpx* bins = static_cast<kiss_fft_cpx*>(m_bins);
    for (SeUInt32 c = 0; c < m_channels; ++c)
    {
        Channel& ch = m_channel[c];
        const SeUInt32 have = std::min(m_inputCount, n);
        for (SeUInt32 k = 0; k < n; ++k)
            m_time[k] = (k < have ? ch.input[k] : 0.0f) * Window(k);
        kiss_fftr(m_forward, m_time, bins);
        for (SeUInt32 b = 0; b < Bins(); ++b)
        {
            ch.magnitude[slot][b] = std::hypot(bins[b].r, bins[b].i);
            const SeReal32 angle = std::atan2(bins[b].i, bins[b].r);
            ch.phase[slot][b] = (b == 0 || b == n / 2) ? angle : -angle;
        }
    }
    DropInput(Hop());
    m_valid[slot] = true;
}

void CSeVocoder::PrepareSynthesis()
{
    const SeUInt32 older = m_older, newer = 1 - m_older;
    for (SeUInt32 c = 0; c < m_channels; ++c)
    {
        Channel& ch = m_channel[c];
        for (SeUInt32 b = 0; b < Bins(); ++b)
        {
            ch.synthesis[b] = ch.magnitude[older][b] * (1.0f - m_position) + ch.magnitude[newer][b] * m_position;
            ch.phaseSum[b] =
                m_relock ? ch.phase[newer][b] : WrapPhase(ch.phaseSum[b] + ch.phase[newer][b] - ch.phase[older][b]);
        }
    }
    m_relock = false;
    m_synthesisPending = true;
}

void CSeVocoder::Synthesise()
{
    const SeUInt32 n = m_size, hop = Hop();
    kiss_fft_cpx* bins = static_cast<kiss_fft_cpx*>(m_bins);
    const SeReal32 scale = 1.0f / static_cast<SeReal32>(n) / (m_energy * 4.0f / static_cast<SeReal32>(n));
    for (SeUInt32 c = 0; c < m_channels; ++c)
    {
        Channel& ch = m_channel[c];
        for (SeUInt32 b = 0; b < Bins(); ++b)
        {
            const SeReal32 sign = (b == 0 || b == n / 2) ? 1.0f : -1.0f;
            bins[b].r = ch.synthesis[b] * std::cos(ch.phaseSum[b]);
            bins[b].i = sign * ch.synthesis[b] * std::sin(ch.phaseSum[b]);
        }
        kiss_fftri(m_inverse, bins, m_time);
        for (SeUInt32 k = 0; k < n; ++k)
            ch.overlap[k] += m_time[k] * Window(k) * scale;
        std::memcpy(ch.done, ch.overlap, hop * sizeof(SeReal32));
        std::memmove(ch.overlap, ch.overlap + hop, (n - hop) * sizeof(SeReal32));
        std::memset(ch.overlap + n - hop, 0, hop * sizeof(SeReal32));
    }
    m_doneStart = 0;
    m_doneCount = hop;
    m_synthesisPending = false;
}

void CSeVocoder::Advance(SeReal32 stretch)
{
    m_position += 100.0f / stretch;
    if (m_position < 1.0f)
        return;
    const SeUInt32 steps = static_cast<SeUInt32>(m_position);
    m_valid[m_older] = false;
    if (steps < 2)
        m_older = 1 - m_older;
    else
    {
        m_valid[0] = m_valid[1] = false;
        const SeUInt32 skip = Hop() * (steps - 2);
        const SeUInt32 now = std::min(skip, m_inputCount);
        DropInput(now);
        m_discard += skip - now;
    }
    m_position -= static_cast<SeReal32>(steps);
}

SERESULT CSeVocoder::Run(
    SeSampleBuffer& input, SeUInt32 inputOffset, bool inputEnded, SeSampleBuffer& output, SeReal32 stretch)
{
    const SeUInt32 n = m_size;
    const SeUInt32 available = input.data ? input.validFrames : 0;
    SeUInt32 consumed = 0;
    for (bool progress = true; progress;)
    {
        progress = false;
        const SeUInt32 room = output.maxFrames - output.validFrames;
        if (m_doneCount > 0 && room > 0)
        {
            const SeUInt32 k = std::min(room, m_doneCount);
            for (SeUInt32 c = 0; c < m_channels && c < output.NumChannels(); ++c)
                std::memcpy(
                    output.Plane(c) + output.validFrames, m_channel[c].done + m_doneStart, k * sizeof(SeReal32));
            output.validFrames = static_cast<SeUInt16>(output.validFrames + k);
            m_doneStart += k;
            m_doneCount -= k;
            progress = true;
        }
        if (m_synthesisPending && m_doneCount == 0)
        {
            Synthesise();
            Advance(stretch);
            progress = true;
        }
        if (!m_synthesisPending && m_valid[0] && m_valid[1])
        {
            PrepareSynthesis();
            progress = true;
        }
        const bool allTaken = consumed == available;
        // Samples owed to a skip cannot be paid once the input has ended.
        if (inputEnded && allTaken)
            m_discard = 0;
        if ((!m_valid[0] || !m_valid[1]) && (m_inputCount >= n || (inputEnded && allTaken && m_inputCount > 0)))
        {
            Analyse(m_valid[m_older] ? 1 - m_older : m_older);
            progress = true;
        }
        if (consumed < available)
        {
            SeUInt32 take = std::min(m_discard, available - consumed);
            m_discard -= take;
            consumed += take;
            const SeUInt32 fill = std::min(n + n / 4 - m_inputCount, available - consumed);
            for (SeUInt32 c = 0; c < m_channels && c < input.NumChannels(); ++c)
                std::memcpy(m_channel[c].input + m_inputCount, input.Plane(c) + inputOffset + consumed,
                    fill * sizeof(SeReal32));
            m_inputCount += fill;
            consumed += fill;
            progress = progress || take > 0 || fill > 0;
        }
        // At the end the overlap's last part is finished too.
        if (inputEnded && consumed == available && m_inputCount == 0 && !m_synthesisPending
            && !(m_valid[0] && m_valid[1]) && !m_flushed && m_doneCount == 0)
        {
            for (SeUInt32 c = 0; c < m_channels; ++c)
                std::memcpy(m_channel[c].done, m_channel[c].overlap, (n - Hop()) * sizeof(SeReal32));
            m_doneStart = 0;
            m_doneCount = n - Hop();
            m_flushed = true;
            progress = true;
        }
    }
    input.validFrames = static_cast<SeUInt16>(available - consumed);
    if (output.validFrames >= output.maxFrames)
        return SE_DataReady;
    return m_flushed && m_doneCount == 0 ? SE_NoMoreData : SE_DataNeeded;
}
} // namespace SE
