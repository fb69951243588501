// fuzz-target-of: engine
// Names a server suggests for a download: a name taken as a level gives a level name that is a
// plain file name of at most 64 characters, never a path and never "..".
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "UI/LevelSharing.h"

namespace DownloadNameCases {

using namespace Orlavane;
using FuzzSetup::Check;

LF_FUZZ_TARGET(DownloadName, const uint8_t* data, size_t size)
{
    std::string name(reinterpret_cast<const char*>(data), size);
    std::string level;
    if (!LevelSharing::LevelNameOf(name, level))
        return 0;
    Check(!level.empty() && level.size() <= 64);
    Check(level.find('/') == std::string::npos && level.find('\\') == std::string::npos);
    Check(level.find("..") == std::string::npos && level[0] != '.');
    Check(name == level + ".trr");
    return 0;
}

} // namespace DownloadNameCases
