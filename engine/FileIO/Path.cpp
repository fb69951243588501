#include "FileIO/Path.h"

#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "FileIO/NativePath.h"
#include "Platform/ReportError.h"

#include <cerrno>
#include <climits>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Orlavane {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// An empty range positioned at at, so that ranges measured from it stay inside the text.
StringRange EmptyAt(const char* at)
{
    return StringRange(at, at - 1);
}

}

Path::Path(StringRange text) : m_text(StringBuilder::FromRange(text))
{
    Parse();
}

Path::Path(const Path& other) : m_text(other.m_text), m_isFile(other.m_isFile)
{
    Rebase(other);
}

Path& Path::operator=(const Path& other)
{
    if (this == &other)
        return *this;
    m_text = other.m_text;
    m_isFile = other.m_isFile;
    Rebase(other);
    return *this;
}

void Path::Rebase(const Path& other)
{
    if (!other.m_text.Begin() || !m_text.Begin()) {
        m_fileName = StringRange();
        m_extension = StringRange();
        return;
    }
    const char* from = other.m_text.Begin();
    const char* to = m_text.Begin();
    m_fileName = StringRange(to + (other.m_fileName.first - from), to + (other.m_fileName.last - from));
    m_extension = StringRange(to + (other.m_extension.first - from), to + (other.m_extension.last - from));
}

void Path::Parse()
{
    m_isFile = true;
    std::size_t size = m_text.Size();
    if (size == 0) {
        m_isFile = false;
        m_fileName = StringRange();
        m_extension = StringRange();
        return;
    }
    const char* text = m_text.Begin();
    if (IsSeparator(text[size - 1])) {
        MakeDirectory();
        return;
    }
    // The extension's dot lies in the last element, and never among the first two characters,
    // so a leading "./" or a drive prefix is not taken for one.
    std::size_t dot = 0;
    for (std::size_t at = size - 1; at >= 2; --at) {
        if (text[at] == '.') {
            dot = at;
            break;
        }
        if (IsSeparator(text[at]))
            break;
    }
    if (dot == 0 || text[dot - 1] == '.') {
        MakeDirectory();
        return;
    }
    std::size_t nameStart = 0;
    bool separated = false;
    for (std::size_t at = dot; at-- > 0;) {
        if (IsSeparator(text[at])) {
            nameStart = at + 1;
            separated = true;
            break;
        }
    }
    if (!separated)
        LF_ERROR("Path was ill formed: '%s'", text);
    // An ill-formed path is read as a bare file name.
    m_fileName = StringRange(text + nameStart, text + dot - 1);
    m_extension = StringRange(text + dot + 1, text + size - 1);
}

void Path::MakeDirectory()
{
    m_isFile = false;
    if (!IsSeparator(m_text.Begin()[m_text.Size() - 1]))
        m_text.Append('\\');
    m_fileName = EmptyAt(m_text.End());
    m_extension = EmptyAt(m_text.End());
}

StringRange Path::GetFileName() const
{
    LF_FAIL_IF(!m_isFile, StringRange(), "Cannot get the extension of a directory path!");
    return StringRange(m_fileName.first, m_text.End() - 1);
}

StringRange Path::GetExtension() const
{
    LF_FAIL_IF(!m_isFile, StringRange(), "Cannot get the extension of a directory path!");
    return m_extension;
}

StringRange Path::GetExtensionWithDot() const
{
    LF_FAIL_IF(!m_isFile, StringRange(), "Cannot get the extension of a directory path!");
    return StringRange(m_extension.first - 1, m_text.End() - 1);
}

void Path::MakeAbsolute()
{
    std::string native = NativePath(m_text.Range());
    std::string full;
    if (native.empty() || native[0] != '/') {
        char folder[PATH_MAX];
        if (!getcwd(folder, sizeof folder)) {
            ReportWindowsError(__FILE__, __LINE__, "Failed to make path '%s' nonrelative", m_text.CStr());
            return;
        }
        full = folder;
        full += '/';
    }
    full += native;

    std::vector<std::string_view> parts;
    std::string_view rest(full);
    while (!rest.empty()) {
        std::size_t end = rest.find('/');
        std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string absolute;
    for (std::string_view part : parts) {
        absolute += '/';
        absolute += part;
    }
    if (absolute.empty() || (!native.empty() && native.back() == '/'))
        absolute += '/';
    if (absolute.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        ReportWindowsError(__FILE__, __LINE__, "Failed to make path '%s' nonrelative", m_text.CStr());
        return;
    }
    m_text.Clear();
    m_text.Append(StringRange(absolute));
    Parse();
}

void Path::CreateDirectories() const
{
    if (!m_isFile) {
        Path(*this).CreateDirectory();
        return;
    }
    // The folder part ends before the separator that precedes the file name.
    const char* begin = m_text.Begin();
    if (m_fileName.first - begin < 2)
        return;
    Path folder(StringRange(begin, m_fileName.first - 2));
    folder.CreateDirectory();
}

void Path::CreateDirectory() const
{
    if (m_text.Empty())
        return;
    std::string native = NativePath(m_text.Range());
    if (mkdir(native.c_str(), 0777) == 0 || errno == EEXIST)
        return;
    if (errno == ENOENT) {
        Path parent(*this);
        if (!parent.RemoveLastFolder())
            return;
        parent.CreateDirectory();
        mkdir(native.c_str(), 0777);
        return;
    }
    LF_ERROR("Failed to create directory with error = '%u'", static_cast<unsigned>(errno));
}

bool Path::RemoveLastFolder()
{
    const char* text = m_text.Begin();
    std::size_t size = m_text.Size();
    for (std::size_t at = size == 0 ? 0 : size - 1; at-- > 0;) {
        if (IsSeparator(text[at])) {
            m_text.Shrink(size - at - 1);
            Parse();
            return true;
        }
    }
    LF_ERROR("No folder to back out of!");
    return false;
}

Path Path::AppData(StringRange relative)
{
    std::string folder;
    LF_FAIL_IF(!CommonAppDataFolder(folder), Path(), "Failed to obtain AppData directory.");
    folder += '/';
    folder.append(relative.View());
    return Path(StringRange(folder));
}

}
