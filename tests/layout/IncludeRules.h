#pragma once
// The include directions of one library: which of its folders each folder may include. The check
// reads every `#include "Folder/..."` line of the library's sources and refuses any the table does
// not allow.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace LayoutCheck {

class IncludeRules {
public:
    // Reads lines "Folder: Other Other/Sub Other/File.h ..."; '#' starts a comment. An entry with a
    // '.' names one file, any other a whole folder; the head may also name one source file, whose
    // line adds to its folder's. A head's lines add up. Throws std::runtime_error naming the table
    // and line when a line is malformed.
    static IncludeRules Parse(const std::string& text, const std::string& tableName);

    // The table's folder holding a library path such as "Graphics/GL/Device.h": the longest folder
    // that is a prefix of it, or "" when the path lies in no folder of the table.
    std::string FolderOf(const std::string& path) const;
    // Whether the source at a library path may include a path; paths in no folder of the table
    // belong to other libraries and are always allowed.
    bool Allows(const std::string& sourcePath, const std::string& includedPath) const;
    // What the source may include, for messages.
    std::string Describe(const std::string& sourcePath) const;
    const std::string& Name() const { return m_name; }

private:
    const std::set<std::string>* Entries(const std::string& head) const;

    std::map<std::string, std::set<std::string>> m_allowed;
    std::string m_name;
};

// Every include of the library's sources that the rules refuse, and every source lying in a folder
// the table does not name, as "path:line: message" lines with paths relative to sourceRoot.
std::vector<std::string> CheckLibrary(
    const std::filesystem::path& sourceRoot, const std::string& library, const IncludeRules& rules);

// Reads the table <tableDir>/<library>.deps and checks <sourceRoot>/<library>; a table that cannot
// be read or parsed comes back as the one problem.
std::vector<std::string> CheckLibraryWithTable(
    const std::filesystem::path& sourceRoot, const std::filesystem::path& tableDir, const std::string& library);

}
