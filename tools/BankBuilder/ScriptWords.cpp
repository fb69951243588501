#include "ScriptWords.h"

#include <algorithm>
#include <sstream>

namespace Content {

bool IsName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

const std::string& ScriptWords::Peek() const
{
    static const std::string none;
    return AtEnd() ? none : m_line.words[m_index];
}

bool ScriptWords::Take(const std::string& word)
{
    if (AtEnd() || m_line.words[m_index] != word)
        return false;
    ++m_index;
    return true;
}

bool ScriptWords::Next(std::string& out, const std::string& what)
{
    if (AtEnd())
        return Fail("\"" + Command() + "\" needs " + what);
    out = m_line.words[m_index++];
    return true;
}

bool ScriptWords::Number(double min, double max, double& out)
{
    if (!ReadNumber(m_line, m_index, min, max, out, m_error))
        return false;
    ++m_index;
    return true;
}

bool ScriptWords::Number(double min, double max, float& out)
{
    double value = 0;
    if (!Number(min, max, value))
        return false;
    out = static_cast<float>(value);
    return true;
}

bool ScriptWords::Integer(long min, long max, long& out)
{
    if (!ReadInteger(m_line, m_index, min, max, out, m_error))
        return false;
    ++m_index;
    return true;
}

bool ScriptWords::Choose(const std::vector<std::string>& choices, const std::string& what, uint32_t& out)
{
    std::string word;
    if (!Next(word, what))
        return false;
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == word) {
            out = static_cast<uint32_t>(i);
            return true;
        }
    }
    std::string list;
    for (const std::string& choice : choices)
        list += (list.empty() ? "" : ", ") + choice;
    return Fail(what + " is one of " + list + ", not \"" + word + "\"");
}

bool ScriptWords::Point(double xMin, double xMax, double yMin, double yMax, float& x, float& y)
{
    const std::string& word = Peek();
    const size_t colon = word.find(':');
    const auto px = colon == std::string::npos ? std::nullopt : ParseNumber(word.substr(0, colon));
    const auto py = colon == std::string::npos ? std::nullopt : ParseNumber(word.substr(colon + 1));
    if (!px || !py || *px < xMin || *px > xMax || *py < yMin || *py > yMax) {
        std::ostringstream text;
        text << "\"" << word << "\" should be a point <x>:<y> with x from " << xMin << " to " << xMax << " and y from "
             << yMin << " to " << yMax;
        return Fail(text.str());
    }
    x = static_cast<float>(*px);
    y = static_cast<float>(*py);
    ++m_index;
    return true;
}

std::string ScriptWords::Rest()
{
    std::string rest = m_line.Rest(m_index);
    m_index = m_line.words.size();
    return rest;
}

bool ScriptWords::Fail(const std::string& message)
{
    m_error = {m_line.number, message};
    return false;
}

bool ScriptWords::Unknown(const std::string& known)
{
    return Fail("\"" + Command() + "\" knows " + known + ", not \"" + Peek() + "\"");
}

}
