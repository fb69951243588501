#include "VorbisPacking.h"

#include "LowerEngine/Vorbis/SeVorbisBitReader.h"
#include "LowerEngine/Vorbis/SeVorbisCodebook.h"

#include <algorithm>
#include <cmath>

namespace SE::Tools
{
namespace
{

using SE::SeVorbisIlog;
using SE::SeVorbisLookup1Values;

unsigned Ilog(uint32_t v)
{
    return SeVorbisIlog(v);
}

// Copies n bits from the reader to the writer.
void Copy(BitReader& in, BitWriter& out, unsigned bits)
{
    out.Write(in.Read(bits), bits);
}

std::string ReadCodebook(BitReader& r, VorbisCodebook& book)
{
    if (r.Read(24) != 0x564342)
        return "codebook sync pattern missing";
    book.dimensions = r.Read(16);
    book.entries = r.Read(24);
    book.lengths.assign(book.entries, 0);
    if (r.Read(1))
    {
        uint32_t length = r.Read(5) + 1;
        for (uint32_t e = 0; e < book.entries;)
        {
            const uint32_t count = r.Read(Ilog(book.entries - e));
            if (count > book.entries - e || r.Failed())
                return "ordered codebook overruns";
            std::fill(book.lengths.begin() + e, book.lengths.begin() + e + count, static_cast<uint8_t>(length));
            e += count;
            ++length;
        }
    }
    else
    {
        const bool sparse = r.Read(1);
        for (uint32_t e = 0; e < book.entries; ++e)
            if (!sparse || r.Read(1))
                book.lengths[e] = static_cast<uint8_t>(r.Read(5) + 1);
    }
    book.lookupType = r.Read(4);
    if (book.lookupType == 2)
        return "lookup type 2 is not supported";
    if (book.lookupType > 2)
        return "unknown lookup type";
    if (book.lookupType == 1)
    {
        book.minimum = r.Read(32);
        book.delta = r.Read(32);
        book.valueBits = r.Read(4) + 1;
        book.sequence = r.Read(1);
        book.multiplicands.resize(SeVorbisLookup1Values(book.entries, book.dimensions));
        for (uint32_t& m : book.multiplicands)
            m = r.Read(book.valueBits);
    }
    if (book.dimensions > 15 || book.entries > 16383 || book.entries == 0)
        return "codebook too large for the packed form";
    return r.Failed() ? "setup ends inside a codebook" : "";
}

// Floors, residues, mappings and modes: read the Vorbis I form, write the compact one.
std::string ConvertRest(BitReader& r, unsigned channels, VorbisSetupHeader& setup)
{
    BitWriter out;
    const unsigned times = r.Read(6) + 1;
    for (unsigned i = 0; i < times; ++i)
        if (r.Read(16) != 0)
            return "time domain transform set";
    const unsigned floors = r.Read(6) + 1;
    out.Write(floors - 1, 6);
    for (unsigned f = 0; f < floors; ++f)
    {
        const uint32_t type = r.Read(16);
        if (type != 1)
            return type == 0 ? "floor type 0 is not supported" : "unknown floor type";
        const unsigned partitions = r.Read(5);
        out.Write(partitions, 5);
        std::vector<unsigned> classes(partitions);
        int maxClass = -1;
        for (unsigned& c : classes)
        {
            c = r.Read(4);
            out.Write(c, 4);
            maxClass = std::max(maxClass, static_cast<int>(c));
        }
        std::vector<unsigned> dimensions(static_cast<size_t>(maxClass + 1));
        for (int c = 0; c <= maxClass; ++c)
        {
            dimensions[c] = r.Read(3) + 1;
            out.Write(dimensions[c] - 1, 3);
            const unsigned subclasses = r.Read(2);
            out.Write(subclasses, 2);
            if (subclasses)
                Copy(r, out, 8);
            for (unsigned k = 0; k < (1u << subclasses); ++k)
                Copy(r, out, 8);
        }
        Copy(r, out, 2);
        const unsigned rangeBits = r.Read(4);
        out.Write(rangeBits, 4);
        for (unsigned p = 0; p < partitions; ++p)
            for (unsigned d = 0; d < dimensions[classes[p]]; ++d)
                Copy(r, out, rangeBits);
    }
    const unsigned residues = r.Read(6) + 1;
    out.Write(residues - 1, 6);
    for (unsigned i = 0; i < residues; ++i)
    {
        const uint32_t type = r.Read(16);
        if (type > 2)
            return "unknown residue type";
        out.Write(type, 2);
        Copy(r, out, 24);
        Copy(r, out, 24);
        Copy(r, out, 24);
        const unsigned classifications = r.Read(6) + 1;
        out.Write(classifications - 1, 6);
        Copy(r, out, 8);
        std::vector<unsigned> cascade(classifications);
        for (unsigned& c : cascade)
        {
            c = r.Read(3);
            out.Write(c, 3);
            const unsigned flag = r.Read(1);
            out.Write(flag, 1);
            if (flag)
            {
                const unsigned high = r.Read(5);
                out.Write(high, 5);
                c |= high << 3;
            }
        }
        for (unsigned c : cascade)
            for (unsigned pass = 0; pass < 8; ++pass)
                if (c & (1u << pass))
                    Copy(r, out, 8);
    }
    const unsigned mappings = r.Read(6) + 1;
    out.Write(mappings - 1, 6);
    for (unsigned m = 0; m < mappings; ++m)
    {
        if (r.Read(16) != 0)
            return "unknown mapping type";
        unsigned submaps = 1;
        const unsigned submapFlag = r.Read(1);
        out.Write(submapFlag, 1);
        if (submapFlag)
        {
            submaps = r.Read(4) + 1;
            out.Write(submaps - 1, 4);
        }
        const unsigned couplingFlag = r.Read(1);
        out.Write(couplingFlag, 1);
        if (couplingFlag)
        {
            const unsigned steps = r.Read(8) + 1;
            out.Write(steps - 1, 8);
            for (unsigned s = 0; s < steps; ++s)
            {
                Copy(r, out, Ilog(channels - 1));
                Copy(r, out, Ilog(channels - 1));
            }
        }
        if (r.Read(2) != 0)
            return "mapping reserved bits set";
        out.Write(0, 2);
        if (submaps > 1)
            for (unsigned ch = 0; ch < channels; ++ch)
                Copy(r, out, 4);
        for (unsigned s = 0; s < submaps; ++s)
        {
            Copy(r, out, 8);
            Copy(r, out, 8);
            Copy(r, out, 8);
        }
    }
    const unsigned modes = r.Read(6) + 1;
    if (modes > 2)
        return "more than two modes";
    out.Write(modes - 1, 6);
    for (unsigned m = 0; m < modes; ++m)
    {
        const unsigned flag = r.Read(1);
        r.Read(16);
        r.Read(16);
        out.Write(flag, 1);
        Copy(r, out, 8);
        setup.modeBlockFlags.push_back(flag != 0);
    }
    setup.modeBits = Ilog(modes - 1);
    if (r.Failed())
        return "setup header ends early";
    setup.afterCodebooks = out.Bytes();
    setup.afterCodebookBits = out.BitCount();
    return "";
}

}

void BitWriter::Write(uint32_t value, unsigned bits)
{
    for (unsigned i = 0; i < bits; ++i, ++m_bits)
    {
        if (m_bits % 8 == 0)
            m_bytes.push_back(0);
        if ((value >> i) & 1)
            m_bytes.back() |= static_cast<uint8_t>(1u << (m_bits % 8));
    }
}

uint32_t BitReader::Read(unsigned bits)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < bits; ++i, ++m_position)
    {
        if (m_position >= m_bits)
        {
            m_failed = true;
            return 0;
        }
        value |= static_cast<uint32_t>((m_data[m_position / 8] >> (m_position % 8)) & 1) << i;
    }
    return value;
}

std::string ParseSetupHeader(const uint8_t* packet, size_t size, unsigned channels, VorbisSetupHeader& setup)
{
    if (size < 7 || packet[0] != 5 || std::string(reinterpret_cast<const char*>(packet + 1), 6) != "vorbis")
        return "not a Vorbis setup header";
    BitReader r(packet + 7, size - 7);
    setup = VorbisSetupHeader{};
    const unsigned books = r.Read(8) + 1;
    setup.codebooks.resize(books);
    for (VorbisCodebook& book : setup.codebooks)
    {
        const std::string error = ReadCodebook(r, book);
        if (!error.empty())
            return error;
    }
    return ConvertRest(r, channels, setup);
}

std::vector<uint8_t> PackCodebook(const VorbisCodebook& book)
{
    BitWriter out;
    out.Write(book.dimensions, 4);
    out.Write(book.entries, 14);
    // Lengths rising by one over consecutive runs are written as runs; anything else as a list.
    bool ordered = !book.lengths.empty() && book.lengths[0] != 0;
    for (size_t i = 1; ordered && i < book.lengths.size(); ++i)
        ordered = book.lengths[i] == book.lengths[i - 1] || book.lengths[i] == book.lengths[i - 1] + 1;
    out.Write(ordered, 1);
    if (ordered)
    {
        uint32_t length = book.lengths[0];
        out.Write(length - 1, 5);
        for (uint32_t e = 0; e < book.entries;)
        {
            uint32_t count = 0;
            while (e + count < book.entries && book.lengths[e + count] == length)
                ++count;
            out.Write(count, Ilog(book.entries - e));
            e += count;
            ++length;
        }
    }
    else
    {
        unsigned width = 0;
        bool sparse = false;
        for (uint8_t length : book.lengths)
        {
            sparse = sparse || length == 0;
            if (length)
                width = std::max(width, Ilog(length - 1u));
        }
        out.Write(width, 3);
        out.Write(sparse, 1);
        for (uint8_t length : book.lengths)
        {
            if (sparse)
                out.Write(length != 0, 1);
            if (length)
                out.Write(length - 1u, width);
        }
    }
    out.Write(book.lookupType == 1, 1);
    if (book.lookupType == 1)
    {
        out.Write(book.minimum, 32);
        out.Write(book.delta, 32);
        out.Write(book.valueBits - 1, 4);
        out.Write(book.sequence, 1);
        for (uint32_t m : book.multiplicands)
            out.Write(m, book.valueBits);
    }
    return out.Bytes();
}

std::vector<uint8_t> PackSetup(const VorbisSetupHeader& setup, const std::vector<uint32_t>& libraryIndexes)
{
    BitWriter out;
    out.Write(static_cast<uint32_t>(libraryIndexes.size() - 1), 8);
    for (uint32_t index : libraryIndexes)
        out.Write(index, 10);
    BitReader rest(setup.afterCodebooks.data(), setup.afterCodebooks.size());
    for (size_t i = 0; i < setup.afterCodebookBits; ++i)
        out.Write(rest.Read(1), 1);
    return out.Bytes();
}

bool RepackAudioPacket(
    const uint8_t* packet, size_t size, const VorbisSetupHeader& setup, std::vector<uint8_t>& out, bool& longBlock)
{
    BitReader r(packet, size);
    if (size == 0 || r.Read(1) != 0)
        return false;
    const uint32_t mode = r.Read(setup.modeBits);
    if (mode >= setup.modeBlockFlags.size() || r.Failed())
        return false;
    longBlock = setup.modeBlockFlags[mode];
    if (longBlock)
        r.Read(2);
    BitWriter w;
    w.Write(mode, 1);
    while (r.BitsLeft() > 0)
        w.Write(r.Read(1), 1);
    out = w.Bytes();
    return true;
}

}
