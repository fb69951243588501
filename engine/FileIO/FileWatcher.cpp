#include "FileIO/FileWatcher.h"

#include "Containers/ReportError.h"
#include "FileIO/NativePath.h"
#include "Platform/Window/Window.h"

namespace Orlavane {

namespace {

Path Parsed(const Path& directory)
{
    Path parsed(directory);
    parsed.Parse();
    return parsed;
}

}

FileWatcher::FileWatcher(Window& window, const Path& directory, u32 filter)
    : m_directory(Parsed(directory)), m_filter(filter),
      m_monitor(NativePath(m_directory.Text()), m_filter, window.NativeId())
{
    switch (m_monitor.Start()) {
    case DirectoryMonitor::StartResult::started:
        break;
    case DirectoryMonitor::StartResult::noFolder:
        LF_ERROR("Failed watch path %s\n", m_directory.CStr());
        break;
    case DirectoryMonitor::StartResult::noNotifier:
        LF_ERROR("Failed to create IO completion port.");
        break;
    }
}

}
