#include "Platform/Window/DesktopCapture.h"

#include "../../FileIO/FileTestSupport.h"
#include "ErrorCapture.h"
#include "Platform/Window/PumpMessages.h"
#include "Platform/Window/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Orlavane;

namespace {

// A window painted in a known colour at a known place shows up in the capture, bottom row first,
// in blue, green, red order.
TEST(DesktopCaptureTest, TheScreenIsReadBottomUpInBlueGreenRed)
{
    TestSupport::ErrorCapture errors;
    Window window(IVector2(64, 64), IVector2(100, 50), "capture");
    if (!window.NativeHandle() || SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0)
        GTEST_SKIP() << "no X display";
    window.SetFormat(WindowFormat::fullscreen);
    window.Show();
    SDL_Surface* surface = SDL_GetWindowSurface(window.NativeHandle());
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 200, 100, 50));

    IVector2 size = GetScreenSize();
    Array<u8> image;
    // The server draws the window when it gets to it, and the display is shared with the windows
    // of other programs (the other tests), which come and go over the corner or the window: read
    // until a picture shows the window and the black around it, within a bound.
    auto painted = [&] {
        const u8* pixel = image.Data() + (static_cast<std::size_t>(size.y - 1 - 80) * size.x + 130) * 4;
        return pixel[0] == 50 && pixel[1] == 100 && pixel[2] == 200;
    };
    // Outside the window the screen is the server's black.
    auto cornerBlack = [&] {
        const u8* corner = image.Data() + (static_cast<std::size_t>(size.y - 1) * size.x) * 4;
        return (corner[0] | corner[1] | corner[2] | corner[3]) == 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        PumpMessages();
        SDL_UpdateWindowSurface(window.NativeHandle());
        CaptureDesktop(image);
        ASSERT_EQ(image.Size(), static_cast<std::size_t>(size.x) * size.y * 4);
        if ((painted() && cornerBlack()) || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(painted());
    const u8* corner = image.Data() + (static_cast<std::size_t>(size.y - 1) * size.x) * 4;
    EXPECT_EQ(corner[0] | corner[1] | corner[2] | corner[3], 0);
}

TEST(DesktopCaptureTest, WithoutADisplayThePictureIsBlack)
{
    FileTestSupport::ScopedEnvironment noDisplay("DISPLAY", nullptr);
    EXPECT_EQ(GetScreenSize(), IVector2(1280, 720));
    Array<u8> image;
    image.PushBack(7);
    CaptureDesktop(image);
    ASSERT_EQ(image.Size(), 1280u * 720u * 4u);
    for (u8 byte : image)
        ASSERT_EQ(byte, 0);
}

}
