#pragma once
// Walks the words of one description line after its command, reporting the first fault with the
// line's number.
#include "ScriptLines.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Content {

// Letters, digits and '_': what a description may name.
bool IsName(const std::string& name);

class ScriptWords {
public:
    ScriptWords(const ScriptLine& line, ScriptError& error) : m_line(line), m_error(error) {}

    const std::string& Command() const { return m_line.words[0]; }
    size_t LineNumber() const { return m_line.number; }
    const ScriptLine& Line() const { return m_line; }
    bool AtEnd() const { return m_index >= m_line.words.size(); }
    // The next word, empty at the end of the line.
    const std::string& Peek() const;
    // Takes the next word when it is this one.
    bool Take(const std::string& word);
    // Takes the next word whatever it is; at the end of the line: "<command>" needs <what>.
    bool Next(std::string& out, const std::string& what);
    bool Number(double min, double max, double& out);
    bool Number(double min, double max, float& out);
    bool Integer(long min, long max, long& out);
    template <typename T>
    bool Integer(long min, long max, T& out)
    {
        long value = 0;
        if (!Integer(min, max, value))
            return false;
        out = static_cast<T>(value);
        return true;
    }
    // The next word's place among the choices; else: <what> is one of <choices>, not "<word>".
    bool Choose(const std::vector<std::string>& choices, const std::string& what, uint32_t& out);
    // A point <x>:<y>, each number within its range.
    bool Point(double xMin, double xMax, double yMin, double yMax, float& x, float& y);
    // The words left, all of them taken.
    std::string Rest();
    bool Fail(const std::string& message);
    // Fails on the next word: "<command>" knows <known>, not "<word>".
    bool Unknown(const std::string& known);

private:
    const ScriptLine& m_line;
    ScriptError& m_error;
    size_t m_index = 1;
};

}
