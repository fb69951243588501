#include "FileIO/FileWatcher.h"

#include "../Platform/Window/WindowTestSupport.h"
#include "ErrorCapture.h"
#include "FileIO/FileChange.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace Orlavane;
using namespace WindowTestSupport;

namespace {

// A watcher over a scratch folder reporting to a window; the folder's changes are read from the
// window's fileChange events. Without a display the window has no platform window, and the
// changes still arrive.
class FileWatcherTest : public ::testing::Test {
protected:
    FileWatcherTest() : m_recorder(m_window) {}

    void Watch(u32 filter = FileWatcher::ChangeLastWrite)
    {
        m_watcher = std::make_unique<FileWatcher>(m_window, Path(StringRange(m_folder.Path().string())), filter);
        ASSERT_TRUE(m_watcher->IsWatching());
    }

    // The fileChange events seen so far.
    std::vector<RecordedEvent> Changes() const
    {
        std::vector<RecordedEvent> changes;
        for (const RecordedEvent& event : m_recorder.events) {
            if (event.event == WindowEvent::fileChange)
                changes.push_back(event);
        }
        return changes;
    }
    bool Seen(const std::string& path, int action = FileChange::modified) const
    {
        for (const RecordedEvent& change : Changes()) {
            if (change.path == path && change.action == action)
                return true;
        }
        return false;
    }
    bool WaitFor(const std::string& path, int action = FileChange::modified)
    {
        return PumpUntil([&] { return Seen(path, action); });
    }

    static void Append(const std::filesystem::path& file, const std::string& text)
    {
        std::ofstream out(file, std::ios::app);
        out << text;
    }

    TestSupport::ErrorCapture m_errors;
    TestSupport::TempDir m_folder;
    Window m_window;
    Recorder m_recorder;
    std::unique_ptr<FileWatcher> m_watcher;
};

TEST_F(FileWatcherTest, AnAppendedFileArrivesAsAModifiedChangeOnTheMainThread)
{
    TestSupport::WriteWholeFile(m_folder / "Systems.trr", "a");
    Watch();
    Append(m_folder / "Systems.trr", "b");

    ASSERT_TRUE(WaitFor("/Systems.trr"));
    RecordedEvent change = Changes().front();
    EXPECT_EQ(change.path, "/Systems.trr");
    EXPECT_EQ(change.action, FileChange::modified);
    // The record exists only while its event is delivered.
    EXPECT_EQ(m_window.GetInfo().fileChange, nullptr);
    EXPECT_EQ(m_errors.Count(), m_window.NativeHandle() ? 0u : 1u);
}

TEST_F(FileWatcherTest, ASaveByRenameIsAModificationOfTheTarget)
{
    TestSupport::WriteWholeFile(m_folder / "Level.trr", "old");
    Watch();
    // What sed -i and many editors do: write a new file beside it, move it over the old one.
    TestSupport::WriteWholeFile(m_folder / "Level.trr.tmp", "new");
    std::filesystem::rename(m_folder / "Level.trr.tmp", m_folder / "Level.trr");

    ASSERT_TRUE(WaitFor("/Level.trr"));
    EXPECT_EQ(TestSupport::ReadWholeFile(m_folder / "Level.trr"), "new");
}

TEST_F(FileWatcherTest, TwoQuickWritesOfAFileArriveWithItsPathAndAreNotLost)
{
    Watch();
    TestSupport::WriteWholeFile(m_folder / "Page.css", "one");
    TestSupport::WriteWholeFile(m_folder / "Page.css", "two");
    // A write of another file after them is not swallowed either.
    TestSupport::WriteWholeFile(m_folder / "Other.css", "x");

    ASSERT_TRUE(WaitFor("/Other.css"));
    ASSERT_TRUE(Seen("/Page.css"));
    for (const RecordedEvent& change : Changes())
        EXPECT_TRUE(change.path == "/Page.css" || change.path == "/Other.css") << change.path;
    // Repeats that come together are posted once.
    EXPECT_LE(Changes().size(), 3u);
}

TEST_F(FileWatcherTest, FoldersMadeWhileWatchingAreWatchedToo)
{
    std::filesystem::create_directory(m_folder / "UI");
    Watch();
    TestSupport::WriteWholeFile(m_folder / "UI" / "menu.js", "1");
    ASSERT_TRUE(WaitFor("/UI\\menu.js"));

    // A new folder tree, with a file written before its watch could be in place.
    TestSupport::WriteWholeFile(m_folder / "UI" / "Html" / "Deep" / "page.html", "1");
    ASSERT_TRUE(WaitFor("/UI\\Html\\Deep\\page.html"));
    TestSupport::WriteWholeFile(m_folder / "UI" / "Html" / "Deep" / "later.html", "2");
    ASSERT_TRUE(WaitFor("/UI\\Html\\Deep\\later.html"));

    // A folder moved away takes its watch with it; moved back, it is watched again.
    std::filesystem::rename(m_folder / "UI" / "Html", m_folder / "Html");
    TestSupport::WriteWholeFile(m_folder / "Html" / "Deep" / "moved.html", "3");
    ASSERT_TRUE(WaitFor("/Html\\Deep\\moved.html"));
    for (const RecordedEvent& change : Changes())
        EXPECT_NE(change.path, "/UI\\Html\\Deep\\moved.html");
}

TEST_F(FileWatcherTest, NameChangesArePostedWithTheirActionsWhenAsked)
{
    TestSupport::WriteWholeFile(m_folder / "old.txt", "x");
    Watch(FileWatcher::ChangeFileName | FileWatcher::ChangeDirName);
    TestSupport::WriteWholeFile(m_folder / "new.txt", "x");
    std::filesystem::rename(m_folder / "old.txt", m_folder / "renamed.txt");
    std::filesystem::remove(m_folder / "new.txt");
    std::filesystem::create_directory(m_folder / "Folder");

    ASSERT_TRUE(WaitFor("/Folder\\", FileChange::added));
    EXPECT_TRUE(Seen("/new.txt", FileChange::added));
    EXPECT_TRUE(Seen("/old.txt", FileChange::renamedOld));
    EXPECT_TRUE(Seen("/renamed.txt", FileChange::renamedNew));
    EXPECT_TRUE(Seen("/new.txt", FileChange::removed));
    // Writes are not asked for.
    EXPECT_FALSE(Seen("/new.txt", FileChange::modified));
}

TEST_F(FileWatcherTest, StoppingEndsTheThreadAndNothingArrivesAfterwards)
{
    Watch();
    Append(m_folder / "a.txt", "1");
    ASSERT_TRUE(WaitFor("/a.txt"));

    m_watcher.reset();
    m_recorder.Clear();
    Append(m_folder / "a.txt", "2");
    EXPECT_FALSE(PumpUntil([&] { return !Changes().empty(); }, std::chrono::milliseconds(300)));
}

TEST_F(FileWatcherTest, AFolderThatDoesNotExistIsNotWatched)
{
    std::string missing = (m_folder / "Default").string();
    m_errors.Clear();
    FileWatcher watcher(m_window, Path(StringRange(missing)), FileWatcher::ChangeLastWrite);
    EXPECT_FALSE(watcher.IsWatching());
    ASSERT_EQ(m_errors.Count(), 1u);
    EXPECT_NE(m_errors.Errors()[0].find("Failed watch path " + missing + "\\\n"), std::string::npos)
        << m_errors.Errors()[0];
}

}
