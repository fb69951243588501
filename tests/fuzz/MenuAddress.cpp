// fuzz-target-of: engine
// What menu pages hand the engine: an address to go to is a page file under the game's page
// folder or an address of the allowed host, never a path out of the folder; display modes of any
// size give offered resolutions of at least 800×600 taken from the modes.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "UI/Menus/MenuHandlers.h"
#include "UI/Menus/OptionsMenu.h"

#include <cstring>
#include <string>

namespace MenuAddressCases {

using namespace Orlavane;
using FuzzSetup::Check;

LF_FUZZ_TARGET(MenuAddress, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    std::string text(reinterpret_cast<const char*>(data), size);
    String address = String::FromRange(StringRange(text));
    String host = String::FromLiteral("levels.example.test");
    String url;
    if (MenuAddressOf(address, host, url)) {
        std::string got(url.Range().View());
        if (got.starts_with("http://")) {
            Check(got.starts_with("http://levels.example.test") && got == text);
        } else {
            Check(got.starts_with("Resources/Default/UI/Html/"));
            std::string page = got.substr(std::strlen("Resources/Default/UI/Html/"));
            std::string path = page.substr(0, page.find('?'));
            Check(!path.empty() && path.find("..") == std::string::npos);
            Check(path.find_first_of("/\\:") == std::string::npos);
        }
        for (char c : got)
            Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }

    Array<IVector2> modes;
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        IVector2 mode;
        std::memcpy(&mode.x, data + at, 4);
        std::memcpy(&mode.y, data + at + 4, 4);
        modes.PushBack(mode);
    }
    IVector2 current = modes.Size() > 0 ? modes[0] : IVector2{0, 0};
    Array<IVector2> offered = OfferedResolutions(modes, current);
    Check(offered.Size() <= modes.Size());
    for (const IVector2& mode : offered)
        Check(mode.x >= 800 && mode.y >= 600);
    return 0;
}

} // namespace MenuAddressCases
