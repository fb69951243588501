#include "UI/Browser/Base64.h"

#include <cstdint>

namespace Orlavane {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}

std::string Base64Encode(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t group =
            std::uint8_t(bytes[i]) << 16 | std::uint8_t(bytes[i + 1]) << 8 | std::uint8_t(bytes[i + 2]);
        text += Alphabet[group >> 18];
        text += Alphabet[(group >> 12) & 63];
        text += Alphabet[(group >> 6) & 63];
        text += Alphabet[group & 63];
    }
    if (i < bytes.size()) {
        std::uint32_t group = std::uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= std::uint8_t(bytes[i + 1]) << 8;
        text += Alphabet[group >> 18];
        text += Alphabet[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? Alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

bool Base64Decode(std::string_view text, std::string& bytes)
{
    bytes.clear();
    if (text.size() % 4 != 0)
        return false;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t group = 0;
        for (int k = 0; k < 4 - padding; ++k) {
            int value = Value(text[i + k]);
            if (value < 0)
                return false;
            group |= std::uint32_t(value) << (18 - 6 * k);
        }
        bytes += char(group >> 16);
        if (padding < 2)
            bytes += char((group >> 8) & 255);
        if (padding < 1)
            bytes += char(group & 255);
    }
    return true;
}

}
