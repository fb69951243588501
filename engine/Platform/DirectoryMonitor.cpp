#include "Platform/DirectoryMonitor.h"

#include "FileIO/FileChange.h"
#include "Platform/ChangeBatch.h"
#include "Platform/Window/PostedMessages.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <dirent.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orlavane {

namespace {

// Changes are gathered until the folder has been quiet this long (at most GatherLimit), so that
// the several writes of one save are posted once.
constexpr int GatherQuietMs = 30;
constexpr auto GatherLimit = std::chrono::milliseconds(200);

// Folders are always followed so that new ones get watched; the rest follows the filter.
u32 WatchMask(u32 filter)
{
    u32 mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_EXCL_UNLINK;
    if (filter & (DirectoryMonitor::ChangeLastWrite | DirectoryMonitor::ChangeSize))
        mask |= IN_CLOSE_WRITE;
    if (filter & DirectoryMonitor::ChangeAttributes)
        mask |= IN_ATTRIB;
    return mask;
}

std::string Join(const std::string& folder, const char* name)
{
    return folder.empty() ? std::string(name) : folder + "/" + name;
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}

DirectoryMonitor::DirectoryMonitor(std::string folder, u32 filter, u32 windowId)
    : m_folder(std::move(folder)), m_filter(filter), m_windowId(windowId)
{
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
}

DirectoryMonitor::~DirectoryMonitor()
{
    if (IsRunning()) {
        std::uint64_t one = 1;
        while (write(m_stopFd, &one, sizeof one) < 0 && errno == EINTR) {}
        m_thread->Wait();
    }
    if (m_notifyFd >= 0)
        close(m_notifyFd);
    if (m_stopFd >= 0)
        close(m_stopFd);
}

DirectoryMonitor::StartResult DirectoryMonitor::Start()
{
    if (!IsFolder(m_folder))
        return StartResult::noFolder;
    m_notifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    if (m_notifyFd < 0 || m_stopFd < 0)
        return StartResult::noNotifier;
    if (!WatchTree("", nullptr) || m_folders.empty())
        return StartResult::noFolder;
    // A thread that cannot be made is reported by Thread; the folder is then not watched.
    m_thread = std::make_unique<Thread>(this, &Thread::CallMember<DirectoryMonitor, &DirectoryMonitor::Run>);
    return StartResult::started;
}

std::string DirectoryMonitor::NativeFolder(const std::string& relative) const
{
    return relative.empty() ? m_folder : m_folder + "/" + relative;
}

bool DirectoryMonitor::WatchTree(const std::string& relative, ChangeBatch* found)
{
    std::string native = NativeFolder(relative);
    int watch = inotify_add_watch(m_notifyFd, native.c_str(), WatchMask(m_filter));
    if (watch < 0) {
        // A folder that is already gone again (a tool's scratch folder) is no failure.
        return errno == ENOENT || errno == ENOTDIR;
    }
    m_folders[watch] = relative;

    DIR* folder = opendir(native.c_str());
    if (!folder)
        return true;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string child = Join(relative, entry->d_name);
        if (IsFolder(native + "/" + name)) {
            if (found)
                AddFolderChange(*found, child, IN_CREATE);
            if (!WatchTree(child, found))
                PostFailure(__FILE__, __LINE__, "Failed watch path " + NativeFolder(child) + "\n");
        } else if (found) {
            AddFileChange(*found, child, IN_CREATE | IN_CLOSE_WRITE);
        }
    }
    closedir(folder);
    return true;
}

void DirectoryMonitor::UnwatchTree(const std::string& relative)
{
    std::string prefix = relative + "/";
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (it->second == relative || it->second.compare(0, prefix.size(), prefix) == 0) {
            inotify_rm_watch(m_notifyFd, it->first);
            it = m_folders.erase(it);
        } else {
            ++it;
        }
    }
}

// A save by rename (write a new file, move it over the old one) is a write of the file.
void DirectoryMonitor::AddFileChange(ChangeBatch& batch, const std::string& relative, u32 mask)
{
    bool names = m_filter & ChangeFileName;
    bool writes = m_filter & (ChangeLastWrite | ChangeSize);
    if ((mask & IN_CREATE) && names)
        batch.Add(relative, FileChange::added);
    if ((mask & IN_DELETE) && names)
        batch.Add(relative, FileChange::removed);
    if ((mask & IN_MOVED_FROM) && names)
        batch.Add(relative, FileChange::renamedOld);
    if ((mask & IN_MOVED_TO) && names)
        batch.Add(relative, FileChange::renamedNew);
    if ((mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) && writes)
        batch.Add(relative, FileChange::modified);
    if ((mask & IN_ATTRIB) && (m_filter & ChangeAttributes))
        batch.Add(relative, FileChange::modified);
}

void DirectoryMonitor::AddFolderChange(ChangeBatch& batch, const std::string& relative, u32 mask)
{
    if (!(m_filter & ChangeDirName))
        return;
    if (mask & IN_CREATE)
        batch.Add(relative, FileChange::added);
    if (mask & IN_DELETE)
        batch.Add(relative, FileChange::removed);
    if (mask & IN_MOVED_FROM)
        batch.Add(relative, FileChange::renamedOld);
    if (mask & IN_MOVED_TO)
        batch.Add(relative, FileChange::renamedNew);
}

bool DirectoryMonitor::ReadChanges(ChangeBatch& batch)
{
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        ssize_t size = read(m_notifyFd, buffer, sizeof buffer);
        if (size < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN;
        }
        if (size == 0)
            return false;
        for (char* at = buffer; at < buffer + size;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;

            if (event->mask & IN_IGNORED) {
                m_folders.erase(event->wd);
                continue;
            }
            auto folder = m_folders.find(event->wd);
            // Overflow and the notifications of folders no longer watched carry nothing to post.
            if (folder == m_folders.end() || event->len == 0)
                continue;
            std::string relative = Join(folder->second, event->name);
            if (!(event->mask & IN_ISDIR)) {
                AddFileChange(batch, relative, event->mask);
                continue;
            }
            AddFolderChange(batch, relative, event->mask);
            if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                if (!WatchTree(relative, &batch))
                    PostFailure(__FILE__, __LINE__, "Failed watch path " + NativeFolder(relative) + "\n");
            } else if (event->mask & IN_MOVED_FROM) {
                UnwatchTree(relative);
            }
        }
    }
}

void DirectoryMonitor::Post(ChangeBatch& batch)
{
    for (ChangeBatch::Change& change : batch.Take()) {
        // Folders below the root are separated the way the engine's paths are written.
        std::string text = "/" + change.path;
        std::replace(text.begin() + 1, text.end(), '/', '\\');
        PostFileChange(m_windowId, std::move(text), change.action);
    }
}

void DirectoryMonitor::Run()
{
    pthread_setname_np(pthread_self(), "FileWatcher");
    pollfd fds[2] = {{m_notifyFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    ChangeBatch batch;
    std::chrono::steady_clock::time_point gatherStart;

    for (;;) {
        int timeout = batch.Empty() ? -1 : GatherQuietMs;
        int ready = poll(fds, 2, timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            PostFailure(__FILE__, __LINE__, "Failed watch path " + m_folder + "\n");
            return;
        }
        if (fds[1].revents)
            return;
        if (ready == 0) {
            Post(batch);
            continue;
        }
        bool wasEmpty = batch.Empty();
        if (!ReadChanges(batch)) {
            PostFailure(__FILE__, __LINE__, "Failed watch path " + m_folder + "\n");
            return;
        }
        auto now = std::chrono::steady_clock::now();
        if (wasEmpty)
            gatherStart = now;
        else if (now - gatherStart >= GatherLimit)
            Post(batch);
    }
}

}
