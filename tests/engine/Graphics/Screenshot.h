#pragma once
// Screenshots of a process's window on the X server the tests run under: xwd's dump of the
// window, converted to a PNG file (kept for a look) and read back from it.
#include "Picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// Last: Xlib's macros would rename words of the engine's headers.
#include "../Platform/Window/X11Windows.h"

inline unsigned ReadBig32(const unsigned char* p)
{
    return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3];
}

// A 24- or 32-bit true-colour XWD dump as RGB; empty for anything else.
inline Picture FromXwd(const std::vector<unsigned char>& file)
{
    Picture picture;
    if (file.size() < 100)
        return picture;
    const unsigned char* h = file.data();
    auto field = [h](int index) { return ReadBig32(h + 4 * index); };
    const unsigned headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
    const unsigned bitsPerPixel = field(11), bytesPerLine = field(12), colors = field(19);
    const unsigned redMask = field(14), greenMask = field(15), blueMask = field(16);
    const std::size_t start = headerSize + std::size_t(colors) * 12;
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) || file.size() < start + std::size_t(bytesPerLine) * height)
        return picture;
    auto shiftOf = [](unsigned mask) {
        int shift = 0;
        while (mask && !(mask & 1u)) {
            mask >>= 1;
            ++shift;
        }
        return shift;
    };
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgb.resize(std::size_t(width) * height * 3);
    const unsigned bytes = bitsPerPixel / 8;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const unsigned char* p = &file[start + std::size_t(y) * bytesPerLine + std::size_t(x) * bytes];
            unsigned value = 0;
            for (unsigned b = 0; b < bytes; ++b)
                value |= unsigned(p[b]) << (byteOrder == 0 ? 8 * b : 8 * (bytes - 1 - b));
            unsigned char* out = &picture.rgb[(std::size_t(y) * width + x) * 3];
            out[0] = static_cast<unsigned char>((value & redMask) >> shiftOf(redMask));
            out[1] = static_cast<unsigned char>((value & greenMask) >> shiftOf(greenMask));
            out[2] = static_cast<unsigned char>((value & blueMask) >> shiftOf(blueMask));
        }
    return picture;
}

// A PNG file's pixels as r, g, b; empty when it cannot be read.
inline Picture LoadPng(const std::filesystem::path& png)
{
    Picture picture;
    int channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!pixels)
        return {};
    picture.rgb.assign(pixels, pixels + std::size_t(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
    return picture;
}

// The window of process pid as xwd dumps it, converted to a PNG file and read back from it; empty
// when the process shows no window.
inline Picture Screenshot(const std::filesystem::path& png, pid_t pid)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    const ::Window window = FindWindowOf(display, pid);
    XCloseDisplay(display);
    if (!window)
        return {};
    const std::string command = "xwd -silent -id " + std::to_string(window);
    std::vector<unsigned char> dump;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        unsigned char buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            dump.insert(dump.end(), buffer, buffer + got);
        pclose(pipe);
    }
    Picture dumped = FromXwd(dump);
    if (dumped.rgb.empty()
        || !stbi_write_png(png.c_str(), dumped.width, dumped.height, 3, dumped.rgb.data(), dumped.width * 3))
        return {};
    return LoadPng(png);
}
