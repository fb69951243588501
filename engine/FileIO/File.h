#pragma once
// An open file of the system together with the path it was opened with. Player files opened
// for writing give their group write access when they close, so that other accounts of the
// machine can rewrite the shared settings and save files.
#include "Containers/Range.h"
#include "Containers/String.h"

#include <cstdint>

namespace Orlavane {

class Path;
class StringBuilder;

class File {
public:
    enum Mode : std::uint8_t {
        // An existing file, for reading.
        OpenRead = 0,
        // Created, or emptied when it exists, for writing.
        OpenWrite = 1,
        // An existing file, emptied, for reading and writing.
        OpenReadWriteExisting = 2,
    };

    // Any other mode opens as OpenRead. Tries 16 times before it reports. The system has no share
    // modes: other openers are always allowed, whatever shareMode says.
    File(const Path& path, std::uint8_t mode, std::uint16_t shareMode);
    // Duplicates the descriptor; a closed File copies as a closed File.
    File(const File& other);
    File& operator=(const File&) = delete;
    ~File();

    void Write(const void* bytes, std::uint32_t count);
    // The low 32 bits of the size (0 when it cannot be had).
    std::uint32_t GetSize() const;
    // Appends the whole file to buffer, keeping its text, and returns the range of the new bytes.
    StringRange ReadAll(StringBuilder& buffer);

    bool IsOpen() const { return m_handle >= 0; }
    const String& GetPath() const { return m_path; }

private:
    int m_handle = -1;
    String m_path;
    bool m_grantsUsersAccess = false;
};

// Gives the file's group write access to it.
void GrantUsersAccess(const char* fileName);

}
