#pragma once
// The web host's side of shared levels: which downloads count as levels, the preview picture and
// the download report fetched after a level arrives, and the rating request.
#include "Containers/String.h"
#include "FileIO/HttpFetch.h"

#include <atomic>
#include <memory>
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

// The largest level file and preview picture kept.
constexpr std::size_t MaxLevelBytes = 16u << 20;
constexpr std::size_t MaxPreviewBytes = 4u << 20;

// A level file asked of the host; answer is final once done is set.
struct LevelFetch {
    std::atomic<bool> done{false};
    HttpAnswer answer;
};
// On a short-lived thread: "http://<host>/Levels/<level>/<level>.trr", at most MaxLevelBytes,
// redirects not followed.
std::shared_ptr<LevelFetch> FetchLevelFile(const std::string& host, const std::string& level);
// What the player is told of an answer that brings no level file of that name ("" for a level
// file's answer: status 200 and no page).
std::string AnswerFault(const HttpAnswer& answer, const std::string& level);
// Why text cannot be played as the level named level ("" when it can): bytes of no text, a text of
// the data format that does not parse whole or holds no level, or a level whose components cannot
// all be read (each fault goes to the error output, none to an error box). Main thread.
std::string LevelTextFault(const std::string& level, std::string_view text);
// Main thread: text becomes the kept file of level in the downloads, the downloaded levels are
// loaded and level starts with a rating to follow; its preview and the download report are then
// fetched from host. A level fetched again replaces the text read before; one named as a level of the
// game's own is not kept. False with what the player is told when the level is not kept.
bool KeepAndStart(const std::string& level, const std::string& text, const std::string& host, std::string& failure);

// On a short-lived thread: the level's preview picture (a PNG of at most MaxPreviewBytes) into
// previewPath, then the download report. A failed fetch keeps no file.
void FetchPreviewAndReport(const std::string& host, const std::string& level, const std::string& previewPath);
// Lets the fetches still running finish within graceMs, then gives up on those left (their files
// are removed as failed downloads) and joins every fetch thread, so none outlives the caller.
// True when all finished within the grace.
bool EndFetches(unsigned graceMs);

}

}
