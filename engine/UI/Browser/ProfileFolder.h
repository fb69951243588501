#pragma once
// The browser's profile folders: "lanternfold-browser-XXXXXX" under TMPDIR (else /tmp), one for each
// browser started. Each carries a note of the program that made it and of its browser's process
// group, so that a folder a killed program could not delete is swept by a later start once that
// program and its browser are provably gone, and never while either may still use it: several
// games and tests share the temporary folder.
#include <string>
#include <sys/types.h>

namespace Orlavane {

namespace ProfileFolder {

// The note's name inside a profile folder.
constexpr const char* NoteName = "lanternfold-owner";

// The folder the profiles are made in: TMPDIR, else /tmp.
std::string Base();
// Makes a fresh profile folder under Base(); false, with the reason, when none could be made.
bool Make(std::string& folder, std::string& error);
// The note naming owner, a living process, and group; empty when owner cannot be read.
std::string NoteFor(pid_t owner, pid_t group);
// Notes this process as the folder's owner and group as its browser's process group.
void Note(const std::string& folder, pid_t group);
// Deletes the profile folders under base whose note names an owner that has ended and a group
// with no process left; folders without a readable note, of another machine's start or of another
// process namespace are kept.
void Sweep(const std::string& base);
// Deletes a profile folder once no process of group is left to write into it (bounded, for a
// process stuck in the kernel), and again if it was made anew while it went.
void Remove(pid_t group, const std::string& folder);
// Whether a process of group has not ended (a zombie has).
bool GroupLives(pid_t group);

}

}
