#include "FileIO/ResourceUnpackager.h"

#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "Containers/StringBuilder.h"
#include "FileIO/ArchiveEntryDecoder.h"
#include "FileIO/NativePath.h"

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unzip.h>

namespace Orlavane {

namespace {

bool IsEntrySeparator(char c)
{
    return c == '/' || c == '\\';
}

bool IsFolderEntry(const String& name)
{
    return name.Empty() || IsEntrySeparator(name.Range().Back());
}

StringRange FileNamePart(const String& name)
{
    StringRange range = name.Range();
    for (const char* at = range.last; at > range.first; --at)
        if (IsEntrySeparator(at[-1]))
            return StringRange(at, range.last);
    return range;
}

}

ResourceUnpackager::~ResourceUnpackager()
{
    Close();
}

void ResourceUnpackager::Close()
{
    if (m_archive)
        unzClose(m_archive);
    m_archive = nullptr;
    m_entries.Clear();
    m_byName.Clear();
    m_byFileName.Clear();
    m_next = 0;
}

void ResourceUnpackager::Open(const String& path)
{
    Close();
    m_path = path;
    std::string native = NativePath(path.Range());
    // Only a regular file: opening a pipe would wait for a writer.
    struct stat info;
    if (stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        m_archive = unzOpen64(native.c_str());
    LF_FAIL_IF(!m_archive, void(), "Error opening archive %s for unpacking.", path.CStr());
    ReadDirectory(path);
}

void ResourceUnpackager::ReadDirectory(const String& path)
{
    unz_global_info64 global;
    if (unzGetGlobalInfo64(m_archive, &global) != UNZ_OK || global.number_entry == 0)
        return;
    int result = unzGoToFirstFile(m_archive);
    LF_FAIL_IF(result != UNZ_OK, void(), "Error going to first file.");
    while (result == UNZ_OK) {
        unz_file_info64 info;
        unz64_file_pos position;
        if (unzGetCurrentFileInfo64(m_archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzGetFilePos64(m_archive, &position) != UNZ_OK) {
            break;
        }
        // Read whole, however long: a name cut short would be another resource's name.
        std::unique_ptr<char[]> name(new char[info.size_filename + 1]);
        if (unzGetCurrentFileInfo64(m_archive, &info, name.get(), info.size_filename + 1, nullptr, 0, nullptr, 0)
            != UNZ_OK)
            break;
        Entry entry;
        entry.name = String::FromRange(StringRange::FromSize(name.get(), info.size_filename));
        entry.directoryOffset = position.pos_in_zip_directory;
        entry.number = position.num_of_file;
        std::uint32_t index = static_cast<std::uint32_t>(m_entries.Size());
        m_byName.Insert(entry.name, index, false);
        if (!IsFolderEntry(entry.name))
            m_byFileName.Insert(String::FromRange(FileNamePart(entry.name)), index, false);
        m_entries.PushBack(entry);
        result = unzGoToNextFile(m_archive);
    }
    if (result != UNZ_END_OF_LIST_OF_FILE)
        LF_ERROR("The directory of archive %s is damaged after %u entries.", path.CStr(),
            static_cast<unsigned>(m_entries.Size()));
}

bool ResourceUnpackager::NextFile(String& name, StringBuilder& bytes)
{
    bytes.Clear();
    LF_FAIL_IF(!m_archive, false, "No file opened.");
    while (m_next < m_entries.Size()) {
        const Entry& entry = m_entries[m_next++];
        if (!IsFolderEntry(entry.name) && ReadEntry(entry, bytes)) {
            name = entry.name;
            return true;
        }
    }
    m_next = 0;
    return false;
}

bool ResourceUnpackager::LocateFile(StringRange name, StringBuilder& bytes)
{
    bytes.Clear();
    LF_FAIL_IF(!m_archive, false, "No file opened.");
    const auto* cell = m_byName.Find(name);
    LF_FAIL_IF(!cell, false, "Could not locate resource '%.*s'.", static_cast<int>(name.Size()), name.first);
    return ReadEntry(m_entries[cell->value], bytes);
}

bool ResourceUnpackager::LocateFileByFileName(StringRange fileName, String& entryName, StringBuilder& bytes)
{
    bytes.Clear();
    LF_FAIL_IF(!m_archive, false, "No file opened.");
    const auto* cell = m_byFileName.Find(fileName);
    LF_FAIL_IF(!cell, false, "Could not locate resource '%.*s'.", static_cast<int>(fileName.Size()), fileName.first);
    const Entry& entry = m_entries[cell->value];
    if (!ReadEntry(entry, bytes))
        return false;
    entryName = entry.name;
    return true;
}

bool ResourceUnpackager::ReadEntry(const Entry& entry, StringBuilder& bytes)
{
    bytes.Clear();
    unz64_file_pos position;
    position.pos_in_zip_directory = entry.directoryOffset;
    position.num_of_file = entry.number;
    unz_file_info64 info;
    int method = 0;
    int level = 0;
    int result = unzGoToFilePos64(m_archive, &position);
    if (result == UNZ_OK)
        result = unzGetCurrentFileInfo64(m_archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    // Raw: minizip hands out the bytes as stored, and the decoder decrypts and inflates them.
    if (result == UNZ_OK)
        result = unzOpenCurrentFile2(m_archive, &method, &level, 1);
    if (result == UNZ_OK && method != 0 && method != Z_DEFLATED) {
        unzCloseCurrentFile(m_archive);
        result = UNZ_BADZIPFILE;
    }
    LF_FAIL_IF(result != UNZ_OK, false, "Could not open '%s' in the archive (error %d).", entry.name.CStr(), result);

    ArchiveEntryDecoder::Record record;
    record.method = method;
    record.encrypted = (info.flag & 1) != 0;
    record.size = info.uncompressed_size;
    record.crc = static_cast<std::uint32_t>(info.crc);
    ArchiveEntryDecoder decoder(record, Password);
    std::unique_ptr<unsigned char[]> chunk(new unsigned char[ChunkSize]);
    for (;;) {
        int read = unzReadCurrentFile(m_archive, chunk.get(), ChunkSize);
        if (read == 0) {
            result = decoder.Finish();
            break;
        }
        result = read < 0 ? read : decoder.Feed(chunk.get(), static_cast<std::size_t>(read), bytes);
        if (result != UNZ_OK)
            break;
    }
    unzCloseCurrentFile(m_archive);
    if (result == UNZ_OK)
        return true;
    bytes.Clear();
    // Under a wrong password the bytes decrypt to noise that fails to inflate or fails its CRC:
    // either way the player learns more from what most likely went wrong than from the code.
    if (record.encrypted)
        LF_ERROR("Could not decrypt '%s' from the archive %s (wrong password or damaged archive); the entry is "
                 "discarded.",
            entry.name.CStr(), m_path.CStr());
    else if (result == UNZ_CRCERROR)
        LF_ERROR("CRC error in '%s' from the archive %s; the entry is discarded.", entry.name.CStr(), m_path.CStr());
    else
        LF_ERROR("Error %d reading '%s' from the archive %s; the entry is discarded.", result, entry.name.CStr(),
            m_path.CStr());
    return false;
}

}
