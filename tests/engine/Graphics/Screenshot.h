#pragma once
// Screenshots of a process's window on the X server the tests run under: the window's pixels as the
// server holds them, kept as a PNG file for a look.
#include "Picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <sys/types.h>
#include <vector>

// Last: Xlib's macros would rename words of the engine's headers.
#include "../Platform/Window/X11Windows.h"
#include <X11/Xutil.h>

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

// The lowest set bit of a colour mask.
inline int MaskShift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The window of process pid as r, g, b, read from the server in one request (as xwd reads it);
// empty when the process shows no window or it went away meanwhile.
inline Picture WindowPicture(pid_t pid)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    Picture picture;
    const ::Window window = FindWindowOf(display, pid);
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XWindowAttributes attributes;
    XImage* image = window && XGetWindowAttributes(display, window, &attributes)
        ? XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)
        : nullptr;
    XSync(display, False);
    XSetErrorHandler(previous);
    if (image && (image->bits_per_pixel == 32 || image->bits_per_pixel == 24)) {
        picture.width = image->width;
        picture.height = image->height;
        picture.rgb.resize(std::size_t(image->width) * image->height * 3);
        const int red = MaskShift(image->red_mask);
        const int green = MaskShift(image->green_mask);
        const int blue = MaskShift(image->blue_mask);
        unsigned char* out = picture.rgb.data();
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                const unsigned long value = XGetPixel(image, x, y);
                *out++ = static_cast<unsigned char>((value & image->red_mask) >> red);
                *out++ = static_cast<unsigned char>((value & image->green_mask) >> green);
                *out++ = static_cast<unsigned char>((value & image->blue_mask) >> blue);
            }
    }
    if (image)
        XDestroyImage(image);
    XCloseDisplay(display);
    return picture;
}

// Keeps picture as a PNG file; false when it cannot be written. The files are for a look, written
// as they are taken: quick compression, a little larger.
inline bool WritePng(const std::filesystem::path& png, const Picture& picture)
{
    stbi_write_png_compression_level = 1;
    return !picture.rgb.empty()
        && stbi_write_png(png.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3);
}

// The window of process pid, kept as a PNG file too; empty when the process shows no window.
inline Picture Screenshot(const std::filesystem::path& png, pid_t pid)
{
    Picture picture = WindowPicture(pid);
    if (!WritePng(png, picture))
        return {};
    return picture;
}
