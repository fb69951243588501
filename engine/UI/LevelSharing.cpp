#include "UI/LevelSharing.h"

#include "FileIO/CurlHandle.h"
#include "FileIO/LibCurl.h"
#include "GameObject/Level.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Orlavane {

namespace LevelSharing {

namespace {

std::mutex g_fetchLock; // guards g_fetches and g_running
std::condition_variable g_fetchEnded;
std::vector<std::thread> g_fetches;
int g_running = 0;
// Set while EndFetches gives up on the fetches still running; their transfers then fail at once.
std::atomic<bool> g_givingUp{false};

void FetchEnded()
{
    std::lock_guard<std::mutex> hold(g_fetchLock);
    --g_running;
    g_fetchEnded.notify_all();
}

void JoinAll()
{
    std::vector<std::thread> fetches;
    {
        std::lock_guard<std::mutex> hold(g_fetchLock);
        fetches.swap(g_fetches);
    }
    for (std::thread& fetch : fetches)
        fetch.join();
}

}

bool LevelNameOf(std::string_view fileName, std::string& level)
{
    constexpr std::string_view extension = ".trr";
    if (fileName.size() <= extension.size() || fileName.substr(fileName.size() - extension.size()) != extension)
        return false;
    std::string_view name = fileName.substr(0, fileName.size() - extension.size());
    if (!IsLevelName(name))
        return false;
    level.assign(name);
    return true;
}

std::string HostOf(std::string_view url)
{
    std::string_view rest;
    if (url.substr(0, 7) == "http://")
        rest = url.substr(7);
    else if (url.substr(0, 8) == "https://")
        rest = url.substr(8);
    else
        return std::string();
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // Credentials before the host do not make another host ours.
    if (rest.find('@') != std::string_view::npos)
        return std::string();
    return std::string(rest);
}

String RatingAddress(const String& host, const String& level, const String& author, int rating, const String& comment)
{
    std::string address = "http://" + std::string(host.Range().View()) + "/rate_level.php?name="
        + std::string(UrlEncode(level).Range().View()) + "&author=" + std::string(UrlEncode(author).Range().View())
        + "&rating=" + std::to_string(rating) + "&comment=" + std::string(UrlEncode(comment).Range().View());
    return String::FromRange(StringRange(address));
}

void SendRating(const String& host, const String& level, const String& author, int rating, const String& comment)
{
    CurlHandle handle;
    HttpGet(handle, RatingAddress(host, level, author, rating, comment), true);
}

void FetchPreviewAndReport(const std::string& host, const std::string& level, const std::string& previewPath)
{
    String name = UrlEncode(String::FromRange(StringRange(level)));
    std::string escaped(name.Range().View());
    std::string preview = "http://" + host + "/Levels/" + escaped + "/" + escaped + "_preview.png";
    std::string report = "http://" + host + "/downloaded.php?name=" + escaped;
    std::lock_guard<std::mutex> hold(g_fetchLock);
    ++g_running;
    g_fetches.emplace_back([preview, report, previewPath] {
        {
            CurlHandle handle;
            handle.GiveUpWhen(g_givingUp);
            DownloadToFile(
                String::FromRange(StringRange(previewPath)), handle, String::FromRange(StringRange(preview)));
            if (!g_givingUp)
                HttpGet(handle, String::FromRange(StringRange(report)), false);
        }
        FetchEnded();
    });
}

bool EndFetches(unsigned graceMs)
{
    bool ended;
    {
        std::unique_lock<std::mutex> hold(g_fetchLock);
        ended = g_fetchEnded.wait_for(hold, std::chrono::milliseconds(graceMs), [] { return g_running == 0; });
    }
    if (!ended)
        g_givingUp = true;
    JoinAll();
    g_givingUp = false;
    return ended;
}

}

}
