#include "UI/LocalAddress.h"

#include <filesystem>

namespace Orlavane {

namespace LocalAddress {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters a path may carry into an address unescaped.
bool KeepsInPath(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-'
        || c == '_' || c == '.' || c == '~' || c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')'
        || c == '*' || c == '+' || c == ',' || c == ';' || c == '=' || c == ':' || c == '@';
}

std::string EscapePath(std::string_view path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : path) {
        if (KeepsInPath(c)) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    return escaped;
}

}

bool HasScheme(std::string_view address)
{
    std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon < 2)
        return false; // a drive letter ("C:") is no scheme
    for (std::size_t i = 0; i < colon; ++i) {
        char c = address[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other))
            return false;
    }
    return true;
}

std::string_view PathPart(std::string_view address)
{
    return address.substr(0, address.find('?'));
}

std::string ForPage(std::string_view address, const std::string& workingFolder)
{
    std::string_view path = PathPart(address);
    if (path.empty())
        return std::string();
    std::string_view query = address.substr(path.size());
    constexpr std::string_view file = "file://";
    if (address.compare(0, file.size(), file) == 0) {
        path.remove_prefix(file.size());
    } else if (HasScheme(address)) {
        return std::string(address);
    }
    std::filesystem::path absolute(path);
    if (absolute.is_relative())
        absolute = std::filesystem::path(workingFolder) / absolute;
    std::string normal = absolute.lexically_normal().generic_string();
    return std::string(Origin) + EscapePath(normal) + std::string(query);
}

bool IsLocal(std::string_view url)
{
    if (url.compare(0, Origin.size(), Origin) != 0)
        return false;
    return url.size() == Origin.size() || url[Origin.size()] == '/' || url[Origin.size()] == '?'
        || url[Origin.size()] == '#';
}

bool ToFilePath(std::string_view url, std::string& path)
{
    if (!IsLocal(url))
        return false;
    std::string_view rest = url.substr(Origin.size());
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string decoded;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            decoded += rest[i];
            continue;
        }
        if (i + 2 >= rest.size())
            return false;
        int high = HexValue(rest[i + 1]);
        int low = HexValue(rest[i + 2]);
        if (high < 0 || low < 0)
            return false;
        char c = static_cast<char>(high * 16 + low);
        if (c == '\0')
            return false;
        decoded += c;
        i += 2;
    }
    if (decoded.empty() || decoded[0] != '/')
        return false;
    path = std::filesystem::path(decoded).lexically_normal().generic_string();
    return true;
}

}

}
