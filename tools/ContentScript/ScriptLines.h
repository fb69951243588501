#pragma once
// A description file as numbered lines of words. Blank lines and lines whose first word starts
// with '#' are left out, so that colours such as "#ff8000" can still follow a command.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Content {

struct ScriptLine {
    size_t number = 0;
    std::vector<std::string> words;
    // The line's text after its first n words, spaces inside kept (texts, spoken words).
    std::string Rest(size_t n) const;
    std::string text;
};

// The first error of a description: its line (0 for the file as a whole) and what is wrong.
struct ScriptError {
    size_t line = 0;
    std::string message;

    std::string Describe(const std::string& file) const;
};

std::vector<ScriptLine> SplitLines(const std::string& text);

// Numbers of a line, each checked to lie in its range; the error names the word and the range.
std::optional<double> ParseNumber(const std::string& word);
bool ReadNumber(const ScriptLine& line, size_t index, double min, double max, double& out, ScriptError& error);
bool ReadInteger(const ScriptLine& line, size_t index, long min, long max, long& out, ScriptError& error);

// True for a relative path of plain names: no "..", no leading '/', no empty part.
bool IsPlainRelativePath(const std::string& path);

bool ReadWholeFile(const std::string& path, std::string& text);

}
