#pragma once
// Writes a whole file so that a reader finds either the old content or the new, never a part:
// the bytes go to a temporary file beside it, reach the disk, and the temporary is renamed over
// the file. The file's folders are made first.
#include <string>
#include <string_view>

namespace Orlavane {

// False, with the temporary removed and the old file untouched, when any step fails.
bool ReplaceFile(const std::string& path, std::string_view bytes);

}
