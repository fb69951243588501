#include "IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace LayoutCheck {

namespace {

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool NamesFile(const std::string& entry)
{
    return entry.find('.') != std::string::npos;
}

bool IsSource(const std::filesystem::path& path)
{
    static const std::set<std::string> extensions = {".h", ".hpp", ".inl", ".cpp", ".cc"};
    return extensions.count(path.extension().string()) != 0;
}

bool ReadFile(const std::filesystem::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

}

IncludeRules IncludeRules::Parse(const std::string& text, const std::string& tableName)
{
    IncludeRules rules;
    rules.m_name = tableName;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        if (Words(line).empty())
            continue;
        std::size_t colon = line.find(':');
        std::vector<std::string> head = Words(line.substr(0, colon));
        if (colon == std::string::npos || head.size() != 1)
            throw std::runtime_error(
                tableName + ":" + std::to_string(lineNumber) + ": expected \"Folder: allowed folders and files\"");
        std::set<std::string>& entries = rules.m_allowed[head[0]];
        for (const std::string& entry : Words(line.substr(colon + 1)))
            entries.insert(entry);
    }
    return rules;
}

const std::set<std::string>* IncludeRules::Entries(const std::string& head) const
{
    auto found = m_allowed.find(head);
    return found == m_allowed.end() ? nullptr : &found->second;
}

std::string IncludeRules::FolderOf(const std::string& path) const
{
    std::string best;
    for (const auto& [head, entries] : m_allowed) {
        if (!NamesFile(head) && head.size() > best.size() && path.size() > head.size()
            && path.compare(0, head.size(), head) == 0 && path[head.size()] == '/')
            best = head;
    }
    return best;
}

bool IncludeRules::Allows(const std::string& sourcePath, const std::string& includedPath) const
{
    std::string from = FolderOf(sourcePath);
    std::string target = FolderOf(includedPath);
    if (target.empty() || target == from)
        return true;
    for (const std::string& head : {from, sourcePath}) {
        const std::set<std::string>* entries = Entries(head);
        if (entries && (entries->count(target) != 0 || entries->count(includedPath) != 0))
            return true;
    }
    return false;
}

std::string IncludeRules::Describe(const std::string& sourcePath) const
{
    auto list = [](const std::set<std::string>* entries) {
        std::string text;
        for (const std::string& entry : *entries)
            text += " " + entry;
        return text;
    };
    std::string from = FolderOf(sourcePath);
    const std::set<std::string>* folderEntries = Entries(from);
    std::string text =
        from + " may include" + (folderEntries && !folderEntries->empty() ? list(folderEntries) : " no other folder");
    if (const std::set<std::string>* fileEntries = Entries(sourcePath))
        text += ", " + sourcePath + " also" + list(fileEntries);
    return text;
}

std::vector<std::string> CheckLibrary(
    const std::filesystem::path& sourceRoot, const std::string& library, const IncludeRules& rules)
{
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceRoot / library))
        if (entry.is_regular_file() && IsSource(entry.path()))
            sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());

    std::vector<std::string> problems;
    for (const std::filesystem::path& source : sources) {
        std::string shown = source.lexically_relative(sourceRoot).generic_string();
        std::string path = source.lexically_relative(sourceRoot / library).generic_string();
        if (rules.FolderOf(path).empty()) {
            problems.push_back(shown + ":1: lies in a folder that " + rules.Name() + " does not name");
            continue;
        }
        std::string text;
        if (!ReadFile(source, text)) {
            problems.push_back(shown + ":1: cannot be read");
            continue;
        }
        std::istringstream in(text);
        int lineNumber = 0;
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            if (!std::regex_search(line, match, includeLine) || rules.Allows(path, match[1].str()))
                continue;
            problems.push_back(shown + ":" + std::to_string(lineNumber) + ": includes \"" + match[1].str() + "\", but "
                + rules.Describe(path) + " (" + rules.Name() + ")");
        }
    }
    return problems;
}

std::vector<std::string> CheckLibraryWithTable(
    const std::filesystem::path& sourceRoot, const std::filesystem::path& tableDir, const std::string& library)
{
    std::filesystem::path table = tableDir / (library + ".deps");
    std::string text;
    if (!ReadFile(table, text))
        return {table.string() + ": cannot be read"};
    try {
        return CheckLibrary(sourceRoot, library, IncludeRules::Parse(text, "tests/layout/" + library + ".deps"));
    } catch (const std::exception& error) {
        return {error.what()};
    }
}

}
