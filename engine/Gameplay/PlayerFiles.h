#pragma once
// The player's own files in the application-data folder (settings, progress): read whole within a
// size bound, written whole so that a reader finds the old or the new file, and a damaged one
// moved aside, so that the next save neither fails on it nor destroys it.
#include <cstddef>
#include <string>
#include <string_view>

namespace Orlavane {

namespace PlayerFiles {

// The path of a file of the player's folder; empty, reported, when the folder cannot be had.
std::string PathOf(const char* fileName);

enum class ReadResult { Absent, Read, Refused };
// The whole file into bytes. Refused, reported, when it cannot be read or is larger than
// maxBytes (bytes then stays empty).
ReadResult Read(const std::string& path, std::size_t maxBytes, std::string& bytes);

// Replaces the file's content whole; false, reported, when it could not be written.
bool Write(const std::string& path, std::string_view bytes);

// Renames the file to path + ".corrupt" (an older one of that name is replaced), reported.
void MoveAside(const std::string& path);

}

}
