// fuzz-target-of: soundengine
// Any bytes as a file package on disk, loaded through the game's low-level I/O: the load answers
// with a documented result and leaves nothing behind when it fails; once loaded, every file its
// tables name reads back exactly the package's bytes at the file's place, never past the package's
// end; unloading gives back the package's memory.
#include "FuzzTarget.h"
#include "Memory/SeMemoryMgr.h"
#include "Streaming/CSeStreamMgr.h"
#include "Streaming/Devices/SeGameDeviceSettings.h"
#include "Streaming/LowLevelIO/CSeFilePackageLUT.h"
#include "Streaming/LowLevelIO/CSeFilePackageLowLevelIO.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace SePackageLoadCases {

using namespace SE;
using namespace SE::StreamMgr;

namespace {
// Never destroyed: the I/O thread may still free a destroyed stream while the process exits.
CSeFilePackageLowLevelIOBlocking& g_io = *new CSeFilePackageLowLevelIOBlocking;
std::string g_packagePath;
int32_t g_baselinePools = 0;
// Large enough for the biggest block a package file may have on this device.
constexpr uint32_t Granularity = 65536;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "package load fuzz: %s\n", what);
        std::abort();
    }
}

uint32_t ReadU32(const std::vector<uint8_t>& bytes, uint64_t offset)
{
    uint32_t value = 0;
    if (offset + 4 <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The ids of the first entries of the soundbank and streamed-file tables, as the header lists them.
std::vector<uint32_t> ListedIds(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> ids = {0, 1, 2, 0xFFFFFFFFu};
    uint64_t table = 28 + static_cast<uint64_t>(ReadU32(bytes, 12));
    for (int t = 0; t < 2; ++t) {
        const uint32_t count = ReadU32(bytes, table);
        for (uint32_t i = 0; i < count && i < 4; ++i)
            ids.push_back(ReadU32(bytes, table + 4 + 20ull * i));
        table += ReadU32(bytes, 16 + 4 * t);
    }
    return ids;
}

// Reads a file of the package by id, as a bank (codec 0) or a streamed file, and checks that what
// came is the package's bytes where the header places the file.
void CheckFile(const std::vector<uint8_t>& bytes, const CSeFilePackageLUT& lut, uint32_t id, bool bank)
{
    using Table = CSeFilePackageLUT::Table;
    const Table table = bank && lut.GetNumFiles(Table::SoundBanks) ? Table::SoundBanks : Table::StreamedFiles;
    SeFilePackageEntry entry{};
    const bool listed = lut.LookupFile(table, id, false, entry);

    SeFileOpenFlags flags{SE_COMPANY_ID_ENGINE, bank ? SE_CODEC_ID_BANK : 1u, 0, nullptr, false, 0, false, 0};
    ISeStdStream* stream = nullptr;
    const SERESULT result = ISeStreamMgr::Get()->CreateStdById(id, &flags, SE_OpenModeRead, stream, true);
    if (!listed) {
        // Not in the package: looked for on disk, where nothing of that name exists.
        Check(result != SE_Success, "a file the package does not list was opened");
        return;
    }
    // A block size this device cannot serve refuses the stream.
    if (result != SE_Success) {
        Check(Granularity % entry.uBlockSize != 0, "a listed file did not open");
        return;
    }
    std::vector<uint8_t> content;
    std::vector<uint8_t> buffer(Granularity);
    for (int reads = 0; reads < 1024; ++reads) {
        uint32_t got = 0;
        if (stream->Read(buffer.data(), Granularity, true, 50, 0.0f, got) != SE_Success || got == 0)
            break;
        Check(got <= Granularity, "a read delivered more than asked");
        content.insert(content.end(), buffer.begin(), buffer.begin() + got);
    }
    stream->Destroy();

    const uint64_t start = static_cast<uint64_t>(entry.uStartBlock) * entry.uBlockSize;
    const uint64_t held = start < bytes.size() ? bytes.size() - start : 0;
    const uint64_t expected = entry.uFileSize < held ? entry.uFileSize : held;
    Check(content.size() == expected, "a file read back another length than the package holds of it");
    Check(content.empty() || std::memcmp(content.data(), bytes.data() + start, content.size()) == 0,
        "a file read back other bytes than the package's");
}
}

LF_FUZZ_INITIALIZE(SePackageLoad, int*, char***)
{
    SePoolTableSettings pools{20};
    MemoryMgr::Init(&pools);
    SeStreamingSettings streaming{262144};
    Check(CSeStreamMgr::Create(streaming) != nullptr, "streaming manager");
    SeStreamingDeviceSettings device = GameStreamingDeviceSettings();
    device.uIOMemorySize = 262144;
    device.ePoolAttributes = SeMallocAlloc;
    device.uGranularity = Granularity;
    Check(g_io.Init(device) == SE_Success, "device");
    char folder[] = "/tmp/packageload-fuzz-XXXXXX";
    Check(mkdtemp(folder) != nullptr, "scratch folder");
    const std::string base = std::string(folder) + "/";
    g_packagePath = base + "Fuzz.pck";
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(g_packagePath).parent_path()); });
    const std::u16string wideBase(base.begin(), base.end());
    Check(g_io.SetBasePath(wideBase.c_str()) == SE_Success, "base path");
    // Language maps of two or more languages then decide between loaded and 22.
    Check(CSeStreamMgr::SetCurrentLanguage(u"English(US)") == SE_Success, "language");
    g_baselinePools = MemoryMgr::GetNumPools();
    return 0;
}

LF_FUZZ_TARGET(SePackageLoad, const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    FILE* file = std::fopen(g_packagePath.c_str(), "wb");
    Check(file != nullptr, "package file not written");
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    uint32_t packageId = 0;
    const SERESULT result = g_io.LoadFilePackage(u"Fuzz.pck", packageId);
    Check(result == SE_Success || result == SE_InvalidLanguage || result == SE_Fail, "undocumented result");
    if (result == SE_Fail) {
        Check(g_io.GetNumPackages() == 0, "a failed load left a package");
        Check(MemoryMgr::GetNumPools() == g_baselinePools, "a failed load left its pool");
        return 0;
    }
    Check(g_io.GetNumPackages() == 1, "a loaded package is not listed");

    // The loaded header is the file's first 8 + header size bytes: the same tables, read again.
    CSeFilePackageLUT lut;
    const uint64_t headerBytes = 8 + static_cast<uint64_t>(ReadU32(bytes, 4));
    Check(headerBytes <= bytes.size() && lut.Setup(bytes.data(), headerBytes) == SE_Success,
        "a package loaded from an inconsistent header");
    for (uint32_t id : ListedIds(bytes)) {
        CheckFile(bytes, lut, id, true);
        CheckFile(bytes, lut, id, false);
    }

    Check(g_io.UnloadFilePackage(packageId) == SE_Success, "unload failed");
    Check(g_io.GetNumPackages() == 0, "an unloaded package is still listed");
    Check(MemoryMgr::GetNumPools() == g_baselinePools, "an unloaded package left its pool");
    return 0;
}

} // namespace SePackageLoadCases
