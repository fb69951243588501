#pragma once
// Listing folders and reading whole files.
#include "Containers/Array.h"
#include "Containers/String.h"

#include <cstdint>

namespace Orlavane {

// Append the bare names of the folder's files (ListFiles) or subfolders without "." and ".."
// (ListDirectories), sorted by name. The folder may end with a separator or with a separator
// and '*'. False when the folder cannot be read.
bool ListFiles(const String& directory, Array<String>& files);
bool ListDirectories(const String& directory, Array<String>& directories);

// The text from the last '.' to the end, dot included; without a '.', reports and gives "".
String GetFileExtension(const String& fileName);

// The whole file in a new engine block with a NUL after its last byte, which the caller frees
// with AlignedFree; null, with size untouched, when the file cannot be opened.
char* ReadWholeFile(const String& fileName, std::uint32_t& size);

}
