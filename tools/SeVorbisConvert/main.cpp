// SeVorbisConvert: turns an Ogg Vorbis file into the engine's Vorbis media (a RIFF header whose
// format carries the stream's fields, then the seek table, the packed setup and the packets).
//   SeVorbisConvert in.ogg out.wem [--loop startFrame endFrame] [--seek-spacing frames]
// Channels are kept in the file's order: a 5.1 file must hold them in the engine's speaker order
// (front left, front right, centre, low frequency, back left, back right).
#include "OggVorbisFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace SE::Tools;

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: SeVorbisConvert in.ogg out.wem [--loop start end] [--seek-spacing frames]\n");
        return 2;
    }
    EngineMediaOptions options;
    for (int i = 3; i < argc; ++i)
    {
        if (!std::strcmp(argv[i], "--loop") && i + 2 < argc)
        {
            options.hasLoop = true;
            options.loopStart = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
            options.loopEnd = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        }
        else if (!std::strcmp(argv[i], "--seek-spacing") && i + 1 < argc)
        {
            options.seekSpacing = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        }
        else
        {
            std::fprintf(stderr, "SeVorbisConvert: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "SeVorbisConvert: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    OggVorbisStream stream;
    std::string error = ReadOggVorbis(file, stream);
    EngineMedia media;
    if (error.empty())
        error = ConvertToEngineMedia(stream, options, media);
    if (!error.empty())
    {
        std::fprintf(stderr, "SeVorbisConvert: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(media.riff.data()), static_cast<std::streamsize>(media.riff.size()));
    std::printf("%u frames, %u channels, %u Hz, setup %08x (%u bytes of memory), %u seek entries, largest packet %u\n",
        media.totalFrames, stream.channels, stream.sampleRate, media.setupId, media.setupMemorySize, media.seekEntries,
        media.maxPacketSize);
    return out ? 0 : 1;
}
