#pragma once
// Reads a packed resource archive: a zip archive whose entries are encrypted under the engine's
// archive password. Hands out every entry in archive order, or single entries by name.
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/Range.h"
#include "Containers/String.h"

#include <cstdint>

namespace Orlavane {

class StringBuilder;

class ResourceUnpackager {
public:
    static constexpr const char* Password = "marlowquince";
    // Entries are read in pieces of this many bytes.
    static constexpr int ChunkSize = 65536;

    ResourceUnpackager() = default;
    ResourceUnpackager(const ResourceUnpackager&) = delete;
    ResourceUnpackager& operator=(const ResourceUnpackager&) = delete;
    ~ResourceUnpackager();

    // Opens the archive and reads its directory; an archive opened before is closed.
    void Open(const String& path);
    bool IsOpen() const { return m_archive != nullptr; }

    // The next entry of a walk in archive order: true with its name and bytes (which may be
    // none); false at the end, leaving name as it was, and the next call starts again from the
    // first entry. Folder entries are passed over; entries that cannot be read are reported and
    // passed over.
    bool NextFile(String& name, StringBuilder& bytes);
    // The entry stored under exactly this name. False, reported, when it is missing or cannot be
    // read. Neither lookup disturbs a walk.
    bool LocateFile(StringRange name, StringBuilder& bytes);
    // The first entry, in archive order, whose name after its last '/' or '\\' is fileName, as
    // resources are known by their file names whatever folder holds them.
    bool LocateFileByFileName(StringRange fileName, String& entryName, StringBuilder& bytes);

private:
    struct Entry {
        String name;
        // Where its record lies in the archive's directory, and its number there.
        std::uint64_t directoryOffset = 0;
        std::uint64_t number = 0;
    };

    void Close();
    void ReadDirectory(const String& path);
    // The entry's bytes; false, reported, with bytes empty, when it cannot be read whole.
    bool ReadEntry(const Entry& entry, StringBuilder& bytes);

    // The minizip handle, null while no archive is open.
    void* m_archive = nullptr;
    // The archive's path, for reports.
    String m_path;
    Array<Entry> m_entries;
    HashMap<String, std::uint32_t> m_byName;
    HashMap<String, std::uint32_t> m_byFileName;
    // The entry the walk reads next; 0 while no walk is under way.
    std::uint32_t m_next = 0;
};

}
