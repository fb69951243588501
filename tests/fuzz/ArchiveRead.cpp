// fuzz-target-of: engine
// Packed archives from arbitrary bytes (mutated real encrypted zips): opening, walking and
// looking entries up report what they cannot read and never crash, hang or read out of bounds.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Containers/StringBuilder.h"
#include "FileIO/ResourceUnpackager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace ArchiveReadCases {

using namespace Orlavane;
using FuzzSetup::Check;

namespace {

// The archive reader opens files by path: each input is written to this one scratch file.
std::string& ScratchPath()
{
    static std::string path;
    return path;
}

void RemoveScratch()
{
    unlink(ScratchPath().c_str());
}

}

LF_FUZZ_INITIALIZE(ArchiveRead, int*, char***)
{
    FuzzSetup::QuietOutput();
    char pattern[] = "/tmp/lf-fuzz-archive-XXXXXX";
    int handle = mkstemp(pattern);
    Check(handle >= 0);
    close(handle);
    ScratchPath() = pattern;
    std::atexit(RemoveScratch);
    return 0;
}

LF_FUZZ_TARGET(ArchiveRead, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    Check(file != nullptr);
    Check(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);

    ResourceUnpackager unpackager;
    unpackager.Open(String::FromCString(ScratchPath().c_str()));
    if (!unpackager.IsOpen())
        return 0;

    // A walk ends: it hands out each readable entry once, then starts over.
    Array<String> names;
    String name;
    StringBuilder bytes;
    while (unpackager.NextFile(name, bytes)) {
        Check(bytes.CStr()[bytes.Size()] == '\0');
        names.PushBack(name);
        Check(names.Size() <= size);
    }
    Check(bytes.Empty());

    StringBuilder found;
    String entryName;
    for (const String& walked : names) {
        unpackager.LocateFile(walked.Range(), found);
        if (unpackager.LocateFileByFileName(walked.Range(), entryName, found))
            Check(found.CStr()[found.Size()] == '\0');
    }
    if (!names.Empty()) {
        Check(unpackager.NextFile(name, bytes));
        Check(name == names[0]);
    }
    return 0;
}

} // namespace ArchiveReadCases
