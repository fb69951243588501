#include "UI/LevelSharing.h"

#include "Engine/Engine.h"
#include "FileIO/CurlHandle.h"
#include "FileIO/LibCurl.h"
#include "FileIO/NativePath.h"
#include "GameObject/Level.h"
#include "Gameplay/GameplayMessages.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/RefVariant.h"
#include "Resource/Resource.h"
#include "Resource/ResourceManager.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONTree.h"
#include "Shared/ExternalDataErrors.h"
#include "Shared/OutputManager.h"
#include "Shared/Parser.h"
#include "UI/DownloadedLevels.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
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

// A server that sends less than a byte a second for this long has stopped.
constexpr long StallSeconds = 15;
constexpr std::string_view PngSignature = "\x89PNG\r\n\x1a\n";

// Whether path lies inside folder, however either is spelled.
bool IsInFolder(const std::string& path, const std::string& folder)
{
    std::error_code error;
    std::filesystem::path inside = std::filesystem::weakly_canonical(path, error);
    std::filesystem::path outer = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return false;
    std::filesystem::path relative = inside.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
}

// Runs work on a fetch thread, counted until it ends.
template <typename Work>
void StartFetch(Work work)
{
    std::lock_guard<std::mutex> hold(g_fetchLock);
    ++g_running;
    g_fetches.emplace_back([work] {
        work();
        FetchEnded();
    });
}

// Writes bytes as path through a file beside it, so no part of them stands under that name.
bool WriteWhole(const std::string& path, std::string_view bytes)
{
    std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(part, path, error);
    if (error)
        std::filesystem::remove(part, error);
    return !error;
}

bool IsTextByte(unsigned char c)
{
    return c >= 0x20 ? c != 0x7F : c == '\t' || c == '\n' || c == '\r';
}

// Sets the output's throw-on-error while it lives: a fault of the text ends its reading at once,
// unreported.
class QuietReading {
public:
    explicit QuietReading(OutputManager* output) : m_output(output)
    {
        if (m_output)
            m_output->SetThrowOnError(true);
    }
    ~QuietReading()
    {
        if (m_output)
            m_output->SetThrowOnError(false);
    }
    QuietReading(const QuietReading&) = delete;
    QuietReading& operator=(const QuietReading&) = delete;

private:
    OutputManager* m_output;
};

// Reads text, which parses as a level's file, as the level itself: what its components' readers
// find wrong (a value of the wrong kind, a prototype the game lacks) goes to the error output and
// is counted, never asked about in a box.
int LevelReadingFaults(const std::string& level, std::string_view text)
{
    StringRange range = StringRange::FromSize(text.data(), text.size());
    std::string file = level + ".trr";
    ExternalDataErrors errors;
    JSONInput input(range, StringRange(file));
    if (input.EnterRoot(StringRange("resource"))) {
        RefVariant read = RefVariant::DeserializeTyped(input, StringRange());
        input.EndMember();
        if (read.m_data && read.m_type)
            read.m_type->Delete(read.m_data);
    }
    return errors.Errors();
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

std::shared_ptr<LevelFetch> FetchLevelFile(const std::string& host, const std::string& level)
{
    auto fetch = std::make_shared<LevelFetch>();
    std::string url = "http://" + host + "/Levels/" + level + "/" + level + ".trr";
    StartFetch([fetch, url] {
        CurlHandle handle;
        handle.GiveUpWhen(g_givingUp);
        fetch->answer = FetchBounded(handle, url, MaxLevelBytes, StallSeconds);
        fetch->done = true;
    });
    return fetch;
}

std::string AnswerFault(const HttpAnswer& answer, const std::string& level)
{
    if (answer.failure == "too large")
        return "The level " + level + " is too large to play.";
    if (answer.status == 0)
        return "The level server could not be reached.";
    if (!answer.failure.empty())
        return "The level server stopped sending the level " + level + ".";
    if (answer.status == 404)
        return "The level server has no level named " + level + ".";
    // A page where a file was asked for (a redirect, an error, a site's own page) is no level.
    if (answer.status != 200 || answer.contentType.rfind("text/html", 0) == 0)
        return "The level server did not send the level " + level + ".";
    return std::string();
}

std::string LevelTextFault(const std::string& level, std::string_view text)
{
    constexpr const char* NoLevel = "The level server sent something that is not a level.";
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return IsTextByte(c); }))
        return NoLevel;
    StringRange range = StringRange::FromSize(text.data(), text.size());
    bool read = true;
    JSONTree tree;
    try {
        QuietReading quiet(OutputManager::Instance());
        Parser parser(range);
        tree.Parse(range, parser);
    } catch (const ErrorException&) {
        read = false;
    }
    if (!read || tree.Count(tree.Root()) != 1)
        return NoLevel;
    const JSONTree::Node& resource = tree.Child(tree.Root(), 0);
    if (tree.Text(resource.m_name).View() != "resource")
        return NoLevel;
    bool isLevel = false;
    for (const JSONTree::Node& member : tree.ChildrenOf(resource.m_value))
        isLevel |= tree.Text(member.m_name).View() == "Level";
    if (!isLevel)
        return NoLevel;
    if (int faults = LevelReadingFaults(level, text))
        return "The level " + level + " has " + std::to_string(faults) + (faults == 1 ? " fault" : " faults")
            + " (the log lists them) and is not played.";
    return std::string();
}

bool KeepAndStart(const std::string& level, const std::string& text, const std::string& host, std::string& failure)
{
    ResourceManager* resources = ResourceManager::Instance();
    String fileName = String::FromRange(StringRange(level + ".trr"));
    // Resources are found by file name alone: a level of the game's own name would start the
    // game's level in its place.
    Resource* held = nullptr;
    if (const ResourceManager::ResourceMap::Cell* cell = resources ? resources->GetResources().Find(fileName) : nullptr)
        held = cell->value;
    if (held && !IsInFolder(NativePath(held->GetName().Range()), DownloadedLevels::LevelsFolder())) {
        failure = "The level " + level + " has the name of one of the game's own levels and is not played.";
        return false;
    }
    std::string folder = DownloadedLevels::LevelsFolder() + level + "/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !WriteWhole(folder + level + ".trr", text)) {
        failure = "The level " + level + " could not be saved.";
        return false;
    }
    if (resources) {
        // Levels kept by an earlier game may hold faults read only now.
        ExternalDataErrors errors;
        resources->LoadDirectoryTree(String::FromRange(StringRange(DownloadedLevels::LevelsFolder())));
        // A level fetched before in this run is held by its name; the new text replaces it.
        if (held)
            held->Reload();
    }
    String name = String::FromRange(StringRange(level));
    bool rate = true;
    if (Messager* messager = GetMessager(Engine::Instance()))
        messager->Send(StringRange(GameplayMessages::StartLevel), name, rate);
    if (OutputManager* output = OutputManager::Instance())
        output->Print("Downloaded level %s", level.c_str());
    FetchPreviewAndReport(host, level, folder + level + "_preview.png");
    return true;
}

void FetchPreviewAndReport(const std::string& host, const std::string& level, const std::string& previewPath)
{
    String name = UrlEncode(String::FromRange(StringRange(level)));
    std::string escaped(name.Range().View());
    std::string preview = "http://" + host + "/Levels/" + escaped + "/" + escaped + "_preview.png";
    std::string report = "http://" + host + "/downloaded.php?name=" + escaped;
    StartFetch([preview, report, previewPath] {
        CurlHandle handle;
        handle.GiveUpWhen(g_givingUp);
        HttpAnswer picture = FetchBounded(handle, preview, MaxPreviewBytes, StallSeconds);
        // Only a picture is kept: the pages show it as the level's preview.
        if (picture.failure.empty() && picture.status == 200 && picture.body.rfind(PngSignature, 0) == 0)
            WriteWhole(previewPath, picture.body);
        if (!g_givingUp)
            HttpGet(handle, String::FromRange(StringRange(report)), false);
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
