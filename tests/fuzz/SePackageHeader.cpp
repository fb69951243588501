// fuzz-target-of: soundengine
// File-package headers: the look-up tables are checked, then searched by language and file id.
#include "FuzzTarget.h"
#include "Streaming/LowLevelIO/CSeFilePackageLUT.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace SePackageHeaderCases {

using namespace SE;
using namespace SE::StreamMgr;

LF_FUZZ_TARGET(SePackageHeader, const uint8_t* data, size_t size)
{
    // An exact copy, so that any read past the header is caught.
    std::vector<uint8_t> header(data, data + size);
    CSeFilePackageLUT lut;
    if (lut.Setup(header.data(), header.size()) != SE_Success)
        return 0;

    const SeWChar* languages[] = {u"english(us)", u"ENGLISH(US)", u"", u"z", u"french"};
    for (const SeWChar* language : languages) {
        lut.FindLanguageID(language);
        lut.SetCurrentLanguage(language);
    }
    using Table = CSeFilePackageLUT::Table;
    for (Table table : {Table::SoundBanks, Table::StreamedFiles, Table::ExternalFiles}) {
        const uint64_t ids[] = {0, 1, 2, 3, 123, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull};
        for (uint64_t id : ids) {
            SeFilePackageEntry entry{};
            for (bool languageSpecific : {false, true}) {
                if (lut.LookupFile(table, id, languageSpecific, entry) && entry.uBlockSize == 0)
                    std::abort();
            }
        }
    }
    return 0;
}

} // namespace SePackageHeaderCases
