#pragma once
// Watches a folder and every folder below it on a thread of its own and posts each change to
// the main thread's window (PostedMessages.h); folders made later are watched as they appear.
// The thread never reports itself: its failures are posted for the main thread to report.
#include "Meta/PrimitiveTypes.h"

#include "Platform/Thread.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Orlavane {

class ChangeBatch;

class DirectoryMonitor {
public:
    // Which changes are posted (any combination).
    static constexpr u32 ChangeFileName = 0x01;
    static constexpr u32 ChangeDirName = 0x02;
    static constexpr u32 ChangeAttributes = 0x04;
    static constexpr u32 ChangeSize = 0x08;
    static constexpr u32 ChangeLastWrite = 0x10;

    enum class StartResult { started, noFolder, noNotifier };

    // folder is a system path; changes go to the window with that platform identifier.
    DirectoryMonitor(std::string folder, u32 filter, u32 windowId);
    // Stops the thread and waits for it.
    ~DirectoryMonitor();
    DirectoryMonitor(const DirectoryMonitor&) = delete;
    DirectoryMonitor& operator=(const DirectoryMonitor&) = delete;

    // Watches the tree and starts the thread.
    StartResult Start();
    bool IsRunning() const { return m_thread && m_thread->IsValid(); }

private:
    void Run();
    // Watches relative (a folder below the root, "" for the root) and the folders below it;
    // false when it cannot be watched (one that no longer exists is skipped). With found, the
    // files already there are added as changes: they were made before the watch could see them.
    bool WatchTree(const std::string& relative, ChangeBatch* found);
    void UnwatchTree(const std::string& relative);
    // Reads every pending notification into batch; false when reading failed.
    bool ReadChanges(ChangeBatch& batch);
    void AddFileChange(ChangeBatch& batch, const std::string& relative, u32 mask);
    void AddFolderChange(ChangeBatch& batch, const std::string& relative, u32 mask);
    void Post(ChangeBatch& batch);
    std::string NativeFolder(const std::string& relative) const;

    std::string m_folder;
    u32 m_filter;
    u32 m_windowId;
    int m_notifyFd = -1;
    // Written once to stop the thread.
    int m_stopFd = -1;
    std::unique_ptr<Thread> m_thread;
    // Watch descriptor to folder relative to the root ('/' separated). The thread's alone once
    // it runs.
    std::unordered_map<int, std::string> m_folders;
};

}
