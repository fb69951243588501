#pragma once
// The file layer's bridge to the system: engine paths accept both '/' and '\\' as separators,
// the system only '/'. Every system call of the file layer goes through NativePath.
#include "Containers/Range.h"

#include <string>

namespace Orlavane {

// The text with every backslash turned into '/'.
std::string NativePath(StringRange text);

// The machine's common application-data folder, without a trailing '/': $XDG_DATA_HOME when it
// is an absolute path, else ~/.local/share. Created when missing; false when it cannot be had.
bool CommonAppDataFolder(std::string& folder);
// The same folder's name, whether it exists or not; nothing is made.
bool AppDataFolderName(std::string& folder);

// Whether the existing file lies in the player's folder under the common application-data folder.
bool IsPlayerFile(const std::string& nativePath);

}
