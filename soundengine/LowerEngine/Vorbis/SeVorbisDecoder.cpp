#include "LowerEngine/Vorbis/SeVorbisDecoder.h"

#include "LowerEngine/Vorbis/SeVorbisBitReader.h"
#include "LowerEngine/Vorbis/SeVorbisImdct.h"
#include "Memory/SeMemoryMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SE
{
namespace
{
// Floor amplitudes 0 .. 255 to linear: 140 dB over 256 steps, the last one 1.0.
struct InverseDb
{
    SeReal32 values[256];
    InverseDb()
    {
        for (int i = 0; i < 256; ++i)
            values[i] = static_cast<SeReal32>(std::pow(10.0, (i - 255) * (140.0 / 5120.0)));
    }
};

const SeReal32* InverseDbTable()
{
    static const InverseDb table;
    return table.values;
}

SeInt32 RenderPoint(SeInt32 x0, SeInt32 y0, SeInt32 x1, SeInt32 y1, SeInt32 x)
{
    const SeInt32 dy = y1 - y0;
    const SeInt32 adx = x1 - x0;
    const SeInt32 offset = std::abs(dy) * (x - x0) / adx;
    return dy < 0 ? y0 - offset : y0 + offset;
}

void RenderLine(SeInt32 x0, SeInt32 y0, SeInt32 x1, SeInt32 y1, SeReal32* curve, SeInt32 limit)
{
    const SeReal32* table = InverseDbTable();
    const SeInt32 dy = y1 - y0;
    const SeInt32 adx = x1 - x0;
    SeInt32 ady = std::abs(dy);
    const SeInt32 base = dy / adx;
    const SeInt32 sy = dy < 0 ? base - 1 : base + 1;
    ady -= std::abs(base) * adx;
    SeInt32 y = y0, err = 0;
    if (x0 < limit)
        curve[x0] = table[std::clamp(y, 0, 255)];
    for (SeInt32 x = x0 + 1; x < x1 && x < limit; ++x)
    {
        err += ady;
        if (err >= adx)
        {
            err -= adx;
            y += sy;
        }
        else
            y += base;
        curve[x] = table[std::clamp(y, 0, 255)];
    }
}

void Uncouple(SeReal32* magnitude, SeReal32* angle, SeUInt32 count)
{
    for (SeUInt32 i = 0; i < count; ++i)
    {
        const SeReal32 m = magnitude[i], a = angle[i];
        if (m > 0)
        {
            if (a > 0)
                angle[i] = m - a;
            else
            {
                angle[i] = m;
                magnitude[i] = m + a;
            }
        }
        else if (a > 0)
            angle[i] = m + a;
        else
        {
            angle[i] = m;
            magnitude[i] = m - a;
        }
    }
}

// Truncated toward zero, saturated, NaN as 0; without branches, so that the loops run as vectors.
SeInt16 ToInt16(SeReal32 x)
{
    SeReal32 scaled = x * 32768.0f;
    scaled = scaled == scaled ? scaled : 0.0f;
    scaled = std::min(scaled, 32767.0f);
    scaled = std::max(scaled, -32768.0f);
    return static_cast<SeInt16>(static_cast<SeInt32>(scaled));
}

// count frames of the channels' planes from first on, interleaved.
void Interleave(SeReal32* const* planes, SeUInt32 channels, SeUInt32 first, SeUInt32 count, SeInt16* output)
{
    if (channels == 2)
    {
        const SeReal32* left = planes[0] + first;
        const SeReal32* right = planes[1] + first;
        for (SeUInt32 i = 0; i < count; ++i)
        {
            output[2 * i] = ToInt16(left[i]);
            output[2 * i + 1] = ToInt16(right[i]);
        }
        return;
    }
    for (SeUInt32 i = 0; i < count; ++i)
        for (SeUInt32 ch = 0; ch < channels; ++ch)
            *output++ = ToInt16(planes[ch][first + i]);
}
} // namespace

int SeVorbisDecoder::Init(const SeVorbisSetup* setup, SeUInt32 channels)
{
    Term();
    if (!setup || channels == 0 || channels > SE_VORBIS_MAX_CHANNELS || setup->longSize == 0)
        return -1;
    m_setup = setup;
    m_channels = channels;
    const SeUInt32 n = setup->longSize;
    // Per channel: spectrum n/2, time n, previous half n/2, finished frames n/2; then the IMDCT's
    // work (n), the interleaved residue of type 2 (n/2 per channel) and the classifications (a
    // row per channel long enough for the interleaved vector's partitions).
    m_classStride = channels * n / 2 + 8;
    const size_t floats =
        static_cast<size_t>(channels) * (n / 2 + n + n / 2 + n / 2) + n + static_cast<size_t>(channels) * n / 2;
    const size_t bytes = floats * sizeof(SeReal32) + static_cast<size_t>(channels) * m_classStride + 64;
    m_memory = MemoryMgr::Malign(g_LEngineDefaultPoolId, bytes, 16);
    if (!m_memory)
        return -1;
    std::memset(m_memory, 0, bytes);
    SeReal32* at = static_cast<SeReal32*>(m_memory);
    for (SeUInt32 ch = 0; ch < channels; ++ch)
    {
        m_spectrum[ch] = at;
        m_time[ch] = at + n / 2;
        m_previousHalf[ch] = at + n / 2 + n;
        m_pcm[ch] = at + n + n;
        at += n / 2 + n + n / 2 + n / 2;
    }
    m_work = at;
    m_interleaved = at + n;
    m_classes = reinterpret_cast<SeUInt8*>(at + n + channels * n / 2);
    Reset(0, 0);
    return 0;
}

void SeVorbisDecoder::Term()
{
    if (m_memory)
        MemoryMgr::Falign(g_LEngineDefaultPoolId, m_memory);
    m_memory = nullptr;
    m_setup = nullptr;
}

void SeVorbisDecoder::Reset(SeUInt16 beginSkip, SeUInt16 endTrim)
{
    m_returned = -1;
    m_current = -1;
    m_beginSkip = beginSkip;
    m_endTrim = endTrim;
    m_endState = 0;
}

bool SeVorbisDecoder::DecodeFloor(
    SeVorbisBitReader& reader, const SeVorbisFloor1& floor, SeUInt32 half, SeReal32* curve)
{
    if (!reader.Read(1))
        return false;
    static const SeUInt32 ranges[4] = {256, 128, 86, 64};
    const SeUInt32 range = ranges[floor.multiplier - 1];
    const SeUInt32 rangeBits = SeVorbisIlog(range - 1);
    SeInt32 y[SE_VORBIS_FLOOR1_MAX_VALUES];
    y[0] = static_cast<SeInt32>(reader.Read(rangeBits));
    y[1] = static_cast<SeInt32>(reader.Read(rangeBits));
    SeUInt32 offset = 2;
    for (SeUInt32 p = 0; p < floor.partitions; ++p)
    {
        const SeUInt32 cls = floor.partitionClass[p];
        const SeUInt32 dimensions = floor.classDimensions[cls];
        const SeUInt32 bits = floor.classSubclasses[cls];
        const SeUInt32 mask = (1u << bits) - 1;
        SeUInt32 value = 0;
        if (bits)
        {
            const SeInt32 entry = m_setup->codebooks[floor.classMasterbook[cls]].DecodeScalar(reader);
            if (entry < 0)
                return false;
            value = static_cast<SeUInt32>(entry);
        }
        for (SeUInt32 j = 0; j < dimensions; ++j)
        {
            const SeInt32 book = floor.subclassBooks[cls][value & mask];
            value >>= bits;
            y[offset + j] = 0;
            if (book >= 0)
            {
                const SeInt32 entry = m_setup->codebooks[book].DecodeScalar(reader);
                if (entry < 0)
                    return false;
                y[offset + j] = entry;
            }
        }
        offset += dimensions;
    }
    if (reader.Exhausted())
        return false;

    // Amplitudes from the predictions of each point's neighbours.
    SeInt32 finalY[SE_VORBIS_FLOOR1_MAX_VALUES];
    bool used[SE_VORBIS_FLOOR1_MAX_VALUES];
    finalY[0] = y[0];
    finalY[1] = y[1];
    used[0] = used[1] = true;
    for (SeUInt32 i = 2; i < floor.values; ++i)
    {
        const SeUInt32 low = floor.low[i], high = floor.high[i];
        const SeInt32 predicted = RenderPoint(floor.x[low], finalY[low], floor.x[high], finalY[high], floor.x[i]);
        const SeInt32 value = y[i];
        const SeInt32 highRoom = static_cast<SeInt32>(range) - predicted;
        const SeInt32 lowRoom = predicted;
        const SeInt32 room = (highRoom < lowRoom ? highRoom : lowRoom) * 2;
        if (value != 0)
        {
            used[low] = used[high] = used[i] = true;
            if (value >= room)
                finalY[i] = highRoom > lowRoom ? value - lowRoom + predicted : predicted - value + highRoom - 1;
            else
                finalY[i] = (value & 1) ? predicted - (value + 1) / 2 : predicted + value / 2;
        }
        else
        {
            used[i] = false;
            finalY[i] = predicted;
        }
    }
    // Lines between the used points, in rising x, through the inverse-dB table.
    const SeInt32 limit = static_cast<SeInt32>(half);
    SeInt32 lx = 0, ly = finalY[floor.sorted[0]] * static_cast<SeInt32>(floor.multiplier), hx = 0, hy = 0;
    for (SeUInt32 k = 1; k < floor.values; ++k)
    {
        const SeUInt32 i = floor.sorted[k];
        if (!used[i])
            continue;
        hy = finalY[i] * static_cast<SeInt32>(floor.multiplier);
        hx = floor.x[i];
        RenderLine(lx, ly, hx, hy, curve, limit);
        lx = hx;
        ly = hy;
    }
    if (hx < limit)
        RenderLine(hx, hy, limit, hy, curve, limit);
    return true;
}

void SeVorbisDecoder::DecodeResidue(SeVorbisBitReader& reader, const SeVorbisResidue& residue, SeUInt32 half,
    SeReal32** vectors, const bool* skip, SeUInt32 channels)
{
    SeReal32* single[1] = {m_interleaved};
    bool singleSkip[1] = {true};
    SeReal32** targets = vectors;
    const SeUInt32 targetCount = channels;
    SeUInt32 size = half;
    if (residue.type == 2)
    {
        for (SeUInt32 ch = 0; ch < channels; ++ch)
            singleSkip[0] = singleSkip[0] && skip[ch];
        if (singleSkip[0])
            return;
        size = half * channels;
        std::memset(m_interleaved, 0, size * sizeof(SeReal32));
        vectors = single;
        skip = singleSkip;
        channels = 1;
    }
    const SeVorbisCodebook& classbook = m_setup->codebooks[residue.classbook];
    const SeUInt32 classwords = classbook.dimensions;
    // The range is held within the vector: a larger one in the setup reads nothing past it.
    const SeUInt32 begin = std::min(residue.begin, size);
    const SeUInt32 end = std::min(residue.end, size);
    const SeUInt32 partitions = end > begin ? (end - begin) / residue.partitionSize : 0;
    const SeUInt32 stride = m_classStride;
    bool ended = false;
    for (SeUInt32 pass = 0; pass < 8 && !ended; ++pass)
    {
        for (SeUInt32 partition = 0; partition < partitions && !ended;)
        {
            if (pass == 0)
            {
                for (SeUInt32 ch = 0; ch < channels && !ended; ++ch)
                {
                    if (skip[ch])
                        continue;
                    SeInt32 word = classbook.DecodeScalar(reader);
                    if (word < 0)
                    {
                        ended = true;
                        break;
                    }
                    for (SeInt32 i = static_cast<SeInt32>(classwords) - 1; i >= 0; --i)
                    {
                        const SeUInt32 at = partition + static_cast<SeUInt32>(i);
                        if (at < stride)
                            m_classes[ch * stride + at] =
                                static_cast<SeUInt8>(word % static_cast<SeInt32>(residue.classifications));
                        word /= static_cast<SeInt32>(residue.classifications);
                    }
                }
            }
            for (SeUInt32 w = 0; w < classwords && partition < partitions && !ended; ++w, ++partition)
            {
                for (SeUInt32 ch = 0; ch < channels && !ended; ++ch)
                {
                    if (skip[ch])
                        continue;
                    const SeInt32 bookIndex = residue.books[m_classes[ch * stride + partition]][pass];
                    if (bookIndex < 0)
                        continue;
                    const SeVorbisCodebook& book = m_setup->codebooks[bookIndex];
                    SeReal32* v = vectors[ch] + begin + partition * residue.partitionSize;
                    // Types 0 and 1 alike: each vector's values go to consecutive positions. Type 2 reads one
                    // vector interleaving every channel of the submap.
                    for (SeUInt32 k = 0; k < residue.partitionSize;)
                    {
                        const SeInt32 entry = book.DecodeScalar(reader);
                        if (entry < 0)
                        {
                            ended = true;
                            break;
                        }
                        const SeReal32* values = book.Vector(static_cast<SeUInt32>(entry));
                        for (SeUInt32 d = 0; d < book.dimensions && k < residue.partitionSize; ++d, ++k)
                            v[k] += values[d];
                    }
                }
            }
        }
    }
    if (residue.type == 2)
    {
        for (SeUInt32 i = 0; i < half; ++i)
            for (SeUInt32 ch = 0; ch < targetCount; ++ch)
                targets[ch][i] = m_interleaved[i * targetCount + ch];
    }
}

bool SeVorbisDecoder::Synthesise(SeVorbisBitReader& reader, const SeVorbisMode& mode)
{
    const SeVorbisMapping& mapping = m_setup->mappings[mode.mapping];
    const SeUInt32 n = mode.blockFlag ? m_setup->longSize : m_setup->shortSize;
    const SeUInt32 half = n / 2;
    bool floorUsed[SE_VORBIS_MAX_CHANNELS] = {};
    bool nonZero[SE_VORBIS_MAX_CHANNELS] = {};
    for (SeUInt32 ch = 0; ch < m_channels; ++ch)
    {
        const SeUInt32 submap = mapping.submaps > 1 ? mapping.mux[ch] : 0;
        floorUsed[ch] = !reader.Exhausted()
            && DecodeFloor(reader, m_setup->floors[mapping.submapFloor[submap]], half, m_spectrum[ch]);
        nonZero[ch] = floorUsed[ch];
        std::memset(m_time[ch], 0, half * sizeof(SeReal32));
    }
    for (SeUInt32 step = 0; step < mapping.couplingSteps; ++step)
    {
        const SeUInt32 m = mapping.magnitude[step], a = mapping.angle[step];
        if (nonZero[m] || nonZero[a])
            nonZero[m] = nonZero[a] = true;
    }
    for (SeUInt32 submap = 0; submap < mapping.submaps; ++submap)
    {
        SeReal32* vectors[SE_VORBIS_MAX_CHANNELS];
        bool skip[SE_VORBIS_MAX_CHANNELS];
        SeUInt32 count = 0;
        for (SeUInt32 ch = 0; ch < m_channels; ++ch)
        {
            if ((mapping.submaps > 1 ? mapping.mux[ch] : 0) != submap)
                continue;
            vectors[count] = m_time[ch];
            skip[count] = !nonZero[ch];
            ++count;
        }
        if (!reader.Exhausted())
            DecodeResidue(reader, m_setup->residues[mapping.submapResidue[submap]], half, vectors, skip, count);
    }
    for (SeUInt32 step = mapping.couplingSteps; step-- > 0;)
        Uncouple(m_time[mapping.magnitude[step]], m_time[mapping.angle[step]], half);
    for (SeUInt32 ch = 0; ch < m_channels; ++ch)
    {
        SeReal32* spectrum = m_spectrum[ch];
        if (!floorUsed[ch])
            std::memset(spectrum, 0, half * sizeof(SeReal32));
        else
            for (SeUInt32 i = 0; i < half; ++i)
                spectrum[i] *= m_time[ch][i];
        SeVorbisImdct(spectrum, m_time[ch], n, m_work);
    }
    return true;
}

// The finished frames between the centres of the previous and the current block: the previous
// block's right half and the current one's left half, each through its window slope.
void SeVorbisDecoder::Overlap(SeUInt32 previous, SeUInt32 current)
{
    const SeUInt32 slope = std::min(previous, current) / 2;
    const SeReal32* window = SeVorbisWindowSlope(slope);
    const SeInt32 shift = static_cast<SeInt32>(current / 4) - static_cast<SeInt32>(previous / 4);
    const SeInt32 slopeStart = static_cast<SeInt32>(current / 4) - static_cast<SeInt32>(slope / 2);
    const SeUInt32 frames = previous / 4 + current / 4;
    for (SeUInt32 ch = 0; ch < m_channels; ++ch)
    {
        const SeReal32* before = m_previousHalf[ch];
        const SeReal32* now = m_time[ch];
        SeReal32* out = m_pcm[ch];
        for (SeUInt32 j = 0; j < frames; ++j)
        {
            const SeInt32 c = static_cast<SeInt32>(j) + shift;
            const SeInt32 inSlope = c - slopeStart;
            if (inSlope < 0)
                out[j] = before[j];
            else if (inSlope < static_cast<SeInt32>(slope))
                out[j] = before[j] * window[slope - 1 - static_cast<SeUInt32>(inSlope)] + now[c] * window[inSlope];
            else
                out[j] = now[c];
        }
        std::memcpy(m_previousHalf[ch], now + current / 2, current / 2 * sizeof(SeReal32));
    }
}

bool SeVorbisDecoder::DecodePacket(const SeUInt8* packet, SeUInt32 size)
{
    SeVorbisBitReader reader(packet, size);
    const SeUInt32 modeNumber = reader.Read(1);
    if (reader.Exhausted() || modeNumber >= m_setup->modeCount)
        return false;
    const SeVorbisMode& mode = m_setup->modes[modeNumber];
    const SeUInt32 longHalf = m_setup->longSize / 2;
    const SeUInt32 previousSize = m_previousFlag ? m_setup->longSize : m_setup->shortSize;
    const SeUInt32 currentSize = mode.blockFlag ? m_setup->longSize : m_setup->shortSize;
    const bool priming = m_current < 0;
    bool synthesise = true;
    if (priming)
    {
        m_returned = m_current = 0;
        synthesise = m_beginSkip < longHalf;
    }
    else
    {
        m_returned = 0;
        m_current = static_cast<SeInt32>(previousSize / 4 + currentSize / 4);
        if (m_beginSkip)
        {
            const SeUInt32 skipped = std::min<SeUInt32>(m_beginSkip, static_cast<SeUInt32>(m_current));
            m_returned = static_cast<SeInt32>(skipped);
            m_beginSkip -= skipped;
            synthesise = m_beginSkip < longHalf;
        }
    }
    if (m_endState == SE_VORBIS_LAST_PACKET)
        m_current = std::max(m_returned, m_current - static_cast<SeInt32>(m_endTrim));
    if (synthesise && Synthesise(reader, mode))
    {
        if (priming)
            for (SeUInt32 ch = 0; ch < m_channels; ++ch)
                std::memcpy(m_previousHalf[ch], m_time[ch] + currentSize / 2, currentSize / 2 * sizeof(SeReal32));
        else
            Overlap(previousSize, currentSize);
    }
    m_previousFlag = mode.blockFlag;
    return true;
}

SeVorbisDecodeResult SeVorbisDecoder::DecodeFrames(
    SeUInt32 maxPacketSize, const SeUInt8* data, SeUInt32 bytes, bool lastChunk, SeUInt32 wanted, SeInt16* output)
{
    SeVorbisDecodeResult result;
    if (!m_setup || !m_memory)
    {
        result.status = SE_Fail;
        return result;
    }
    for (;;)
    {
        if (m_current > m_returned)
        {
            const SeUInt32 count =
                std::min<SeUInt32>(wanted - result.framesWritten, static_cast<SeUInt32>(m_current - m_returned));
            Interleave(m_pcm, m_channels, static_cast<SeUInt32>(m_returned), count, output);
            output += static_cast<size_t>(count) * m_channels;
            m_returned += static_cast<SeInt32>(count);
            result.framesWritten += count;
            if (result.framesWritten == wanted)
                break;
        }
        if (m_endState == SE_VORBIS_LAST_PACKET)
            break;
        const SeUInt32 left = bytes - result.bytesConsumed;
        if (left < 2)
            break;
        const SeUInt8* at = data + result.bytesConsumed;
        const SeUInt32 size = static_cast<SeUInt32>(at[0] | at[1] << 8);
        if (size > maxPacketSize)
        {
            result.status = SE_Fail;
            return result;
        }
        if (left - 2 < size)
            break;
        result.bytesConsumed += 2 + size;
        if (lastChunk && result.bytesConsumed == bytes)
            m_endState = SE_VORBIS_LAST_PACKET;
        if (!DecodePacket(at + 2, size))
        {
            result.status = SE_Fail;
            return result;
        }
    }
    if (m_endState == SE_VORBIS_LAST_PACKET && m_returned >= m_current)
        result.status = SE_NoMoreData;
    else
        result.status = result.framesWritten > 0 ? SE_DataReady : SE_NoDataReady;
    return result;
}
} // namespace SE
