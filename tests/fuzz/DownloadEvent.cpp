// fuzz-target-of: engine
// The fields of a browser's download events, which become paths: the id names a file only directly
// in the staging folder, the suggested name a level only as a plain file name, and the address a
// host only as "name[:port]". Fields are split at zero bytes: id, address, suggested name.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "UI/DownloadedLevels.h"
#include "UI/LevelSharing.h"

namespace DownloadEventCases {

using namespace Orlavane;
using FuzzSetup::Check;

namespace {

std::string Field(std::string_view& rest)
{
    std::size_t end = rest.find('\0');
    std::string field(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

}

LF_FUZZ_TARGET(DownloadEvent, const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string id = Field(rest);
    std::string url = Field(rest);
    std::string name = Field(rest);

    std::string staged = DownloadedLevels::StagedPath(id);
    if (!staged.empty()) {
        std::string folder = DownloadedLevels::StagingFolder();
        Check(staged.size() > folder.size() && staged.compare(0, folder.size(), folder) == 0);
        std::string_view file = std::string_view(staged).substr(folder.size());
        Check(file == id && file != "." && file != ".." && file.find('/') == std::string_view::npos);
    }
    std::string level;
    if (LevelSharing::LevelNameOf(name, level))
        Check(level.find('/') == std::string::npos && level.find("..") == std::string::npos && level[0] != '.');
    std::string host = LevelSharing::HostOf(url);
    Check(host.find('/') == std::string::npos && host.find('\0') == std::string::npos);
    return 0;
}

} // namespace DownloadEventCases
