// The page's requests to our own host, answered from the resources, and its downloads.
#include "UI/Browser.h"

#include "Containers/ReportError.h"
#include "Engine/Engine.h"
#include "Gameplay/GameplayMessages.h"
#include "Graphics/Resources/Texture.h"
#include "Meta/Messaging/Messager.h"
#include "Resource/ResourceManager.h"
#include "Resource/TextResource.h"
#include "Shared/OutputManager.h"
#include "UI/Browser/PageSession.h"
#include "UI/DownloadedLevels.h"
#include "UI/LevelSharing.h"
#include "UI/LocalAddress.h"
#include "UI/PageValues.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Orlavane {

namespace {

namespace fs = std::filesystem;

// A page part read from disk may be at most this large.
constexpr std::uintmax_t MaxServedFile = 64u << 20;

struct ServedType {
    const char* extension;
    const char* mimeType;
};

// Served from the resource of that file name, wherever the address places it.
constexpr ServedType ResourceTypes[] = {
    {"css", "text/css"},
    {"js", "text/javascript"},
    {"otf", "font/opentype"},
    {"ttf", "application/octet-stream"},
};

constexpr ServedType FileTypes[] = {
    {"htm", "text/html"},
    {"html", "text/html"},
    {"css", "text/css"},
    {"js", "text/javascript"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"gif", "image/gif"},
    {"svg", "image/svg+xml"},
    {"json", "application/json"},
    {"otf", "font/opentype"},
    {"ttf", "application/octet-stream"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"txt", "text/plain"},
};

const char* MimeFor(const ServedType* table, std::size_t count, std::string_view extension)
{
    for (std::size_t i = 0; i < count; ++i)
        if (extension == table[i].extension)
            return table[i].mimeType;
    return nullptr;
}

bool Inside(const fs::path& file, const fs::path& folder)
{
    std::error_code ignored;
    fs::path root = fs::weakly_canonical(folder, ignored);
    if (root.empty())
        return false;
    auto mismatch = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return mismatch.first == root.end();
}

bool ReadServedFile(const std::string& path, std::string& bytes)
{
    std::error_code error;
    fs::path file = fs::weakly_canonical(path, error);
    if (error || !fs::is_regular_file(file, error))
        return false;
    bool allowed = Inside(file, fs::current_path(error) / "Resources")
        || Inside(file, fs::path(std::string(DownloadedLevels::DownloadsFolder().Range().View())));
    if (!allowed || fs::file_size(file, error) > MaxServedFile)
        return false;
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream content;
    content << stream.rdbuf();
    bytes = content.str();
    return bool(stream);
}

void RemoveQuietly(const std::string& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

// A download's file and the partial file the browser writes it into: the browser deletes the
// partial file of a stopped download only after it has said that the download ended, if at all.
void RemoveStaged(const std::string& staged)
{
    RemoveQuietly(staged);
    RemoveQuietly(staged + DownloadedLevels::PartialSuffix);
}

}

void Browser::ServeRequest(const std::string& requestId, const std::string& url)
{
    if (!HasPage())
        return;
    std::string path;
    if (!LocalAddress::ToFilePath(url, path)) {
        m_page->FailRequest(requestId, "Failed");
        return;
    }
    fs::path file(path);
    std::string fileName = file.filename().string();
    std::string extension = file.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    ResourceManager* resources = ResourceManager::Instance();
    StringRange name(fileName);
    bool held = resources && !fileName.empty() && resources->HasResource(name);

    const char* mime = MimeFor(ResourceTypes, std::size(ResourceTypes), extension);
    // A packed archive holds the pages themselves too.
    bool archive = fs::exists("./Default.bin");
    if (!mime && archive && (extension == "htm" || extension == "html"))
        mime = "text/html";
    if (mime && held) {
        if (TextResource* text = resources->GetResource<TextResource>(name)) {
            m_page->FulfillRequest(requestId, 200, mime, std::string(text->Range().View()));
            return;
        }
    }
    // A picture from a packed archive exists only as the bytes its texture keeps; one made from
    // a path is read from that file below.
    if (extension == "png" && held) {
        Texture* texture = dynamic_cast<Texture*>(resources->GetResource(name));
        if (texture && texture->GetKeptBytes()) {
            m_page->FulfillRequest(requestId, 200, "image/png",
                std::string(texture->GetKeptBytes(), static_cast<std::size_t>(texture->GetKeptSize())));
            return;
        }
    }
    std::string bytes;
    const char* fileMime = MimeFor(FileTypes, std::size(FileTypes), extension);
    if (ReadServedFile(path, bytes)) {
        m_page->FulfillRequest(requestId, 200, fileMime ? fileMime : "application/octet-stream", bytes);
        return;
    }
    // A page part of a kind we serve that is missing (from the archive, most often) is named, where
    // the page itself would only show a failed load. A download's part (a preview that never came)
    // is the page's to do without.
    if (fileMime && !Inside(fs::path(path), fs::path(std::string(DownloadedLevels::DownloadsFolder().Range().View()))))
        LF_ERROR("The page part %s is neither a resource nor a file the pages may read.", path.c_str());
    m_page->FailRequest(requestId, "Failed");
}

void Browser::OnDownloadBegin(const std::string& guid, const std::string& url, const std::string& name)
{
    Download download{std::string(), false};
    std::string host(GatherPageValues().host.Range().View());
    ResourceManager* resources = ResourceManager::Instance();
    if (!LevelSharing::LevelNameOf(name, download.name))
        LF_ERROR("A download named \"%s\" is no level file; it is not kept.", name.c_str());
    else if (host.empty() || LevelSharing::HostOf(url) != host)
        LF_ERROR("A download from \"%s\" does not come from the web host; it is not kept.", url.c_str());
    // A level downloaded before may come again: its stored file is replaced.
    else if (resources && resources->HasResource(StringRange(name)) && !DownloadedLevels::IsKept(download.name))
        LF_ERROR("A download named \"%s\" would replace a game file; it is not kept.", name.c_str());
    else
        download.accepted = true;
    m_downloads[guid] = download;
    // A refused download is stopped at once: its bytes would only be deleted.
    if (!download.accepted && HasPage())
        m_page->CancelDownload(guid);
}

void Browser::OnDownloadDone(
    const std::string& guid, const std::string& state, std::int64_t received, std::int64_t total)
{
    auto found = m_downloads.find(guid);
    if (state == "inProgress") {
        // Past the largest level kept while still arriving: stopped, and its end removes it.
        if (found != m_downloads.end() && found->second.accepted) {
            LF_ERROR("The level %s is more than %lld bytes; its download is stopped and not kept.",
                found->second.name.c_str(), static_cast<long long>(MaxDownloadBytes));
            found->second.accepted = false;
            if (HasPage())
                m_page->CancelDownload(guid);
        }
        return;
    }
    // An id that is no plain name ("..", a path) names no staged file: nothing is touched.
    std::string staged = DownloadedLevels::StagedPath(guid);
    if (found == m_downloads.end()) {
        if (!staged.empty())
            RemoveStaged(staged);
        return;
    }
    Download download = found->second;
    m_downloads.erase(found);
    if (staged.empty()) {
        LF_ERROR("A download's id \"%s\" is no plain name; it is not kept.", guid.c_str());
        return;
    }
    if (!download.accepted) {
        RemoveStaged(staged);
        return;
    }
    std::error_code error;
    std::uintmax_t size = fs::file_size(staged, error);
    if (state != "completed" || error || (total > 0 && received != total)
        || size != static_cast<std::uintmax_t>(received)) {
        LF_ERROR("Incomplete File");
        RemoveStaged(staged);
        return;
    }
    if (received > MaxDownloadBytes) {
        LF_ERROR("The level %s is %lld bytes, more than %lld; it is not kept.", download.name.c_str(),
            static_cast<long long>(received), static_cast<long long>(MaxDownloadBytes));
        RemoveStaged(staged);
        return;
    }
    std::string text;
    {
        std::ifstream in(staged, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
    }
    RemoveStaged(staged);
    std::string failure = LevelSharing::LevelTextFault(download.name, text);
    if (failure.empty())
        LevelSharing::KeepAndStart(download.name, text, std::string(GatherPageValues().host.Range().View()), failure);
    // The player chose the download; what went wrong is theirs to read, not a fault of the game.
    if (!failure.empty())
        if (OutputManager* output = OutputManager::Instance())
            output->Print("%s", failure.c_str());
}

}
