#include "ScriptLines.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace Content {

std::string ScriptLine::Rest(size_t n) const
{
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        pos = text.find_first_not_of(" \t", pos);
        pos = text.find_first_of(" \t", pos);
        if (pos == std::string::npos)
            return {};
    }
    pos = text.find_first_not_of(" \t", pos);
    if (pos == std::string::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(pos, end - pos + 1);
}

std::string ScriptError::Describe(const std::string& file) const
{
    if (line == 0)
        return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

std::vector<ScriptLine> SplitLines(const std::string& text)
{
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    size_t number = 0;
    while (std::getline(in, raw)) {
        ++number;
        ScriptLine line;
        line.number = number;
        line.text = raw;
        std::istringstream words(raw);
        std::string word;
        while (words >> word)
            line.words.push_back(word);
        if (line.words.empty() || line.words[0][0] == '#')
            continue;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<double> ParseNumber(const std::string& word)
{
    try {
        size_t used = 0;
        const double value = std::stod(word, &used);
        if (used != word.size() || !std::isfinite(value))
            return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

bool ReadNumber(const ScriptLine& line, size_t index, double min, double max, double& out, ScriptError& error)
{
    const std::optional<double> value =
        index < line.words.size() ? ParseNumber(line.words[index]) : std::optional<double>();
    if (!value || *value < min || *value > max) {
        std::ostringstream text;
        text << "\"" << line.words[0] << "\" needs a number from " << min << " to " << max << " as word " << index + 1;
        if (index < line.words.size())
            text << ", not \"" << line.words[index] << "\"";
        error = {line.number, text.str()};
        return false;
    }
    out = *value;
    return true;
}

bool ReadInteger(const ScriptLine& line, size_t index, long min, long max, long& out, ScriptError& error)
{
    double value = 0;
    if (!ReadNumber(line, index, static_cast<double>(min), static_cast<double>(max), value, error))
        return false;
    if (value != std::floor(value)) {
        error = {line.number, "\"" + line.words[0] + "\" needs a whole number as word " + std::to_string(index + 1)};
        return false;
    }
    out = static_cast<long>(value);
    return true;
}

bool IsPlainRelativePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.back() == '/')
        return false;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos)
            return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

}
