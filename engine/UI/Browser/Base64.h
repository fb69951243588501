#pragma once
// The base64 of the debugging protocol's binary fields (screenshots, response bodies).
#include <string>
#include <string_view>

namespace Orlavane {

std::string Base64Encode(std::string_view bytes);
// False on a character outside the alphabet or a length that is not a whole number of groups.
bool Base64Decode(std::string_view text, std::string& bytes);

}
