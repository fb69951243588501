// SeVorbisCodebooks: harvests libvorbisenc's codebooks for the engine's modes (1, 2 and 6
// channels, 22050 to 48000 Hz, every quality), packs them, and writes the built-in library with
// the books it already holds first, in their order, and the new ones after them.
//   SeVorbisCodebooks <path of SeVorbisCodebookTable.cpp>
#include "OggVorbisFile.h"
#include "VorbisPacking.h"

#include "LowerEngine/Vorbis/SeVorbisCodebookLibrary.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace SE;
using namespace SE::Tools;

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: SeVorbisCodebooks <SeVorbisCodebookTable.cpp>\n");
        return 2;
    }
    std::vector<std::vector<uint8_t>> books;
    std::set<std::vector<uint8_t>> known;
    for (uint32_t i = 0; i < SeVorbisLibraryCount(); ++i)
    {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        SeVorbisLibraryEntry(i, data, size);
        books.emplace_back(data, data + size);
        known.insert(books.back());
    }
    const size_t before = books.size();
    for (unsigned channels : {1u, 2u, 6u})
    {
        for (uint32_t rate : {22050u, 32000u, 44100u, 48000u})
        {
            for (int q = -1; q <= 10; ++q)
            {
                const std::vector<uint8_t> packet = EncoderSetupPacket(channels, rate, static_cast<float>(q) / 10.0f);
                VorbisSetupHeader setup;
                const std::string error = packet.empty()
                    ? "no encoder for this mode"
                    : ParseSetupHeader(packet.data(), packet.size(), channels, setup);
                if (!error.empty())
                {
                    std::fprintf(stderr, "skipped %u ch %u Hz q%d: %s\n", channels, rate, q, error.c_str());
                    continue;
                }
                for (const VorbisCodebook& book : setup.codebooks)
                {
                    std::vector<uint8_t> packed = PackCodebook(book);
                    if (known.insert(packed).second)
                        books.push_back(std::move(packed));
                }
            }
        }
    }
    if (books.size() > SE_VORBIS_LIBRARY_MAX)
    {
        std::fprintf(stderr, "%zu codebooks: more than the library's %u\n", books.size(), SE_VORBIS_LIBRARY_MAX);
        return 1;
    }
    std::ofstream out(argv[1]);
    out << "// Written by tools/SeVorbisCodebooks: append only, never reordered.\n";
    out << "#include \"LowerEngine/Vorbis/SeVorbisCodebookTable.h\"\n\nnamespace SE\n{\n";
    out << "const SeUInt32 g_SeVorbisCodebookCount = " << books.size() << ";\n";
    out << "const SeUInt32 g_SeVorbisCodebookOffsets[] = {";
    size_t offset = 0;
    for (size_t i = 0; i <= books.size(); ++i)
    {
        out << (i % 12 == 0 ? "\n    " : " ") << offset << ",";
        if (i < books.size())
            offset += books[i].size();
    }
    out << "\n};\nconst SeUInt8 g_SeVorbisCodebookBytes[] = {";
    size_t column = 0;
    for (const auto& book : books)
        for (uint8_t byte : book)
            out << (column++ % 20 == 0 ? "\n    " : " ") << static_cast<unsigned>(byte) << ",";
    out << "\n};\n} // namespace SE\n";
    std::printf("%zu codebooks (%zu new), %zu bytes\n", books.size(), books.size() - before, offset);
    return 0;
}
