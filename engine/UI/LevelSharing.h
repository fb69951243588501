#pragma once
// The web host's side of shared levels: which downloads count as levels, the preview picture and
// the download report fetched after a level arrives, and the rating request.
#include "Containers/String.h"

#include <string>
#include <string_view>

namespace Orlavane {

namespace LevelSharing {

// The level a downloaded file name stands for: "<L>.trr" with L of 1 to 64 characters from
// A-Z a-z 0-9 _ . - (not starting with . or -, no ".."). False for any other name.
bool LevelNameOf(std::string_view fileName, std::string& level);
// The "host[:port]" of an http or https address; empty for any other address.
std::string HostOf(std::string_view url);

// "http://<host>/rate_level.php?name=..&author=..&rating=..&comment=..", every value escaped.
String RatingAddress(const String& host, const String& level, const String& author, int rating, const String& comment);
// Sends the rating on a thread of its own.
void SendRating(const String& host, const String& level, const String& author, int rating, const String& comment);

// On a short-lived thread: the level's preview picture into previewPath, then the download
// report; both logged when they end.
void FetchPreviewAndReport(const std::string& host, const std::string& level, const std::string& previewPath);
// Lets the fetches still running finish within graceMs, then gives up on those left (their files
// are removed as failed downloads) and joins every fetch thread, so none outlives the caller.
// True when all finished within the grace.
bool EndFetches(unsigned graceMs);

}

}
