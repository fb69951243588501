#pragma once
// The player's list of downloaded levels, "downloadedLevels.json", whose text belongs to the pages,
// and the folders downloads land in. Main thread only.
#include "Containers/String.h"

#include <string>
#include <string_view>

namespace Orlavane {

namespace DownloadedLevels {

// The most a saved list may hold.
constexpr std::size_t MaxListBytes = 1u << 20;

// The saved list, or "[]" when there is none (read once, then kept until the next save).
String Text();
// Replaces the list with text, which must be a JSON array of at most MaxListBytes; anything else
// is reported and changes nothing. True when the file holds text.
bool Save(StringRange text);
// Forgets the kept text, so the next Text reads the file again.
void Forget();

// ".../Sennacor/Lanternfold/Downloads/", its "Levels/" and its ".staging/" (trailing slash kept).
String DownloadsFolder();
std::string LevelsFolder();
std::string StagingFolder();
// Whether a level of that name was downloaded and kept before (its file is in LevelsFolder()).
bool IsKept(std::string_view level);
// What the browser adds to a staged file's name while it writes it.
constexpr const char* PartialSuffix = ".crdownload";
// Where the browser stages the download of this id: StagingFolder() + id for an id of 1 to 64
// letters, digits and '-' (the browser's ids); empty for any other id, which names no file of ours.
std::string StagedPath(std::string_view id);

}

}
