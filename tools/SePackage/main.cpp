// SePackage: packs soundbanks ("<Name>.bnk", found by the id of their name) and streamed media
// ("<id>.wem") into one file package. A file that cannot be read or a name that is neither stops
// it with exit code 1, and the previous package is kept.
//   SePackage <package.pck> <file.bnk | id.wem>...
#include "PackageWriter.h"
#include "StagedFiles.h"

#include "Base/SeIdFromString.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool Read(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// The id a streamed medium's file is named after, or false when its stem is not a 32-bit number.
bool StreamId(const std::string& stem, uint32_t& id)
{
    if (stem.empty() || stem.size() > 10 || stem.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long value = std::strtoull(stem.c_str(), nullptr, 10);
    id = static_cast<uint32_t>(value);
    return value <= 0xFFFFFFFFull;
}

}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: SePackage <package.pck> <file.bnk | id.wem>...\n");
        return 2;
    }
    SE::Tools::PackageWriter package;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        std::vector<uint8_t> bytes;
        if (!Read(path, bytes)) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
        const std::string stem = path.stem().string();
        uint32_t id = 0;
        if (path.extension() == ".bnk") {
            package.AddSoundBank(SE::SoundEngine::GetIDFromString(stem.c_str()), std::move(bytes));
        } else if (path.extension() == ".wem" && StreamId(stem, id)) {
            package.AddStreamedFile(id, std::move(bytes));
        } else {
            std::fprintf(stderr, "%s: neither a soundbank (<Name>.bnk) nor a streamed medium (<id>.wem)\n", argv[i]);
            return 1;
        }
    }
    std::string error;
    if (!Content::WriteAllOrNone({{argv[1], package.Write()}}, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
