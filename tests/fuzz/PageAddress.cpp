// fuzz-target-of: engine
// Addresses from pages and data: a local address names an absolute, normal path; an address made
// for a local page reads back as local; nothing reads outside the text.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "UI/LocalAddress.h"
#include "UI/LevelSharing.h"

namespace PageAddressCases {

using namespace Orlavane;
using FuzzSetup::Check;

LF_FUZZ_TARGET(PageAddress, const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string path;
    if (LocalAddress::ToFilePath(text, path)) {
        Check(!path.empty() && path[0] == '/');
        Check(path.find("/../") == std::string::npos && path.find('\0') == std::string::npos);
    }
    std::string page = LocalAddress::ForPage(text, "/work");
    if (!page.empty() && !LocalAddress::HasScheme(text))
        Check(LocalAddress::IsLocal(page));
    (void)LevelSharing::HostOf(text);
    return 0;
}

} // namespace PageAddressCases
