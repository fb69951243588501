#pragma once
// Watches a folder tree for changed files and tells the game window about each one: the window
// delivers it as a fileChange event (with a FileChange) on the main thread. The watching itself
// runs on a thread of its own.
#include "FileIO/Path.h"
#include "Platform/DirectoryMonitor.h"

namespace Orlavane {

class Window;

class FileWatcher {
public:
    // Which changes are reported (any combination); the engine watches last writes.
    static constexpr u32 ChangeFileName = DirectoryMonitor::ChangeFileName;
    static constexpr u32 ChangeDirName = DirectoryMonitor::ChangeDirName;
    static constexpr u32 ChangeAttributes = DirectoryMonitor::ChangeAttributes;
    static constexpr u32 ChangeSize = DirectoryMonitor::ChangeSize;
    static constexpr u32 ChangeLastWrite = DirectoryMonitor::ChangeLastWrite;

    // Starts watching directory and its subfolders. A folder that does not exist is not watched
    // ("Failed watch path %s\n").
    FileWatcher(Window& window, const Path& directory, u32 filter);
    // Stops the thread and waits for it.
    ~FileWatcher() = default;
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    bool IsWatching() const { return m_monitor.IsRunning(); }
    const Path& GetDirectory() const { return m_directory; }

private:
    Path m_directory;
    u32 m_filter;
    DirectoryMonitor m_monitor;
};

}
