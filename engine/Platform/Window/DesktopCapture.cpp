#include "Platform/Window/DesktopCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Orlavane {

namespace {

constexpr IVector2 NoScreenSize(1280, 720);

// An X error (a screen that cannot be read) must not end the program.
int s_xErrors = 0;

int CountError(Display*, XErrorEvent*)
{
    ++s_xErrors;
    return 0;
}

int MaskShift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

u8 Channel(unsigned long pixel, unsigned long mask)
{
    if (!mask)
        return 0;
    unsigned long value = (pixel & mask) >> MaskShift(mask);
    unsigned long top = mask >> MaskShift(mask);
    return static_cast<u8>(top == 255 ? value : value * 255 / top);
}

void CopyImage(XImage& source, Array<u8>& image, int width, int height)
{
    // The usual 24-bit screen: whole bytes in blue, green, red order already.
    bool direct = source.bits_per_pixel == 32 && source.byte_order == LSBFirst && source.blue_mask == 0xFF
        && source.green_mask == 0xFF00 && source.red_mask == 0xFF0000;
    for (int y = 0; y < height; ++y) {
        u8* row = image.Data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
        if (direct) {
            const u8* from =
                reinterpret_cast<const u8*>(source.data) + static_cast<std::size_t>(y) * source.bytes_per_line;
            for (int x = 0; x < width; ++x) {
                row[x * 4 + 0] = from[x * 4 + 0];
                row[x * 4 + 1] = from[x * 4 + 1];
                row[x * 4 + 2] = from[x * 4 + 2];
                row[x * 4 + 3] = 0;
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            unsigned long pixel = XGetPixel(&source, x, y);
            row[x * 4 + 0] = Channel(pixel, source.blue_mask);
            row[x * 4 + 1] = Channel(pixel, source.green_mask);
            row[x * 4 + 2] = Channel(pixel, source.red_mask);
            row[x * 4 + 3] = 0;
        }
    }
}

}

IVector2 GetScreenSize()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return NoScreenSize;
    int screen = DefaultScreen(display);
    IVector2 size(DisplayWidth(display, screen), DisplayHeight(display, screen));
    XCloseDisplay(display);
    return size;
}

void CaptureDesktop(Array<u8>& image)
{
    Display* display = XOpenDisplay(nullptr);
    IVector2 size = NoScreenSize;
    if (display) {
        int screen = DefaultScreen(display);
        size = IVector2(DisplayWidth(display, screen), DisplayHeight(display, screen));
    }
    image.Resize(static_cast<std::size_t>(size.x) * size.y * 4);
    for (u8& byte : image)
        byte = 0;
    if (!display)
        return;

    s_xErrors = 0;
    XErrorHandler previous = XSetErrorHandler(CountError);
    XImage* picture =
        XGetImage(display, RootWindow(display, DefaultScreen(display)), 0, 0, size.x, size.y, AllPlanes, ZPixmap);
    XSync(display, False);
    if (picture && s_xErrors == 0)
        CopyImage(*picture, image, size.x, size.y);
    if (picture)
        XDestroyImage(picture);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

}
