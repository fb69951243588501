// The first drawn frame: the engine started as the program starts it, from a copy of the game's
// data tree, with the level "DemoScene" in "MainSpace"; after 60 frames a screenshot of the window
// (xwd, converted to PNG) shows the lit cubes.
#include "../Meta/MetaTestSupport.h"
#include "TestSupport.h"

#include "Engine/Engine.h"
#include "Engine/GameLoop.h"
#include "GameObject/GameObject.h"
#include "GameObject/Level.h"
#include "GameObject/Name.h"
#include "Graphics/Camera.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Platform/Window.h"
#include "Resource/ResourceManager.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros would rename words of the engine's headers.
#include "../Platform/X11Windows.h"

using namespace Orlavane;

namespace {

// An RGB picture, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    std::vector<int> At(int x, int y) const
    {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

unsigned ReadBig32(const unsigned char* p)
{
    return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3];
}

// A 24- or 32-bit true-colour XWD dump as RGB; empty for anything else.
Picture FromXwd(const std::vector<unsigned char>& file)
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

// This process's window as xwd dumps it, converted to a PNG file and read back from it.
Picture Screenshot(const std::filesystem::path& png)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    const ::Window window = FindWindowOf(display, getpid());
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
    if (dumped.rgb.empty() ||
        !stbi_write_png(png.c_str(), dumped.width, dumped.height, 3, dumped.rgb.data(), dumped.width * 3))
        return {};
    Picture picture;
    int channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!pixels)
        return {};
    picture.rgb.assign(pixels, pixels + std::size_t(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
    return picture;
}

class DemoSceneTest : public MetaTest {
protected:
    DemoSceneTest() : m_previousPath(std::filesystem::current_path()), m_previousResources(ResourceManager::Instance())
    {
        namespace fs = std::filesystem;
        fs::copy(fs::path(LF_SOURCE_DIR) / "Resources", m_dir / "Resources", fs::copy_options::recursive);
        // The renderer and what the program needs around it; pages and sound have their own tests.
        TestSupport::WriteWholeFile(m_dir / "Resources/Default/Systems.trr",
                                    "resource = {\n  StringArray = [ Gameplay, Graphics, Input ],\n}\n");
        fs::current_path(m_dir.Path());
        ResourceManager::SetInstance(nullptr);
    }
    ~DemoSceneTest() override
    {
        m_loop.reset();
        ResourceManager::SetInstance(m_previousResources);
        std::filesystem::current_path(m_previousPath);
    }

    TestSupport::TempDir m_dir;
    std::unique_ptr<GameLoop> m_loop = std::make_unique<GameLoop>();

private:
    std::filesystem::path m_previousPath;
    ResourceManager* m_previousResources;
};

}

TEST_F(DemoSceneTest, AfterSixtyFramesTheWindowShowsTheLitCubes)
{
    m_loop->Start();
    Orlavane::Window* window = m_loop->GetWindow();
    if (!window->NativeHandle())
        GTEST_SKIP() << "no display to show the window on";
    // Stays windowed, wholly on the screen (the program opens it at (-1, -1)).
    bool windowed = false;
    GetMessager(m_loop->GetEngine())->Send(StringRange("SetFullscreen"), windowed);
    window->SetPosition(IVector2(0, 0));
    GameObject* mainSpace = Name::FindObject(StringRange("MainSpace"));
    ASSERT_NE(mainSpace, nullptr);
    Level* level = GetLevel(StringRange("DemoScene"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Instantiate(mainSpace).Size(), 5u);
    for (int frame = 0; frame < 60; ++frame)
        m_loop->RunFrame();

    // Where the cubes' middles and the two front faces of the turned middle cube are on screen.
    Camera* camera = Name::FindObject(StringRange("DemoCamera"))->Get<Camera>();
    auto pixelOf = [&](const Vector& world) {
        Vector device = camera->Project(world);
        return IVector2(static_cast<int>((device.x + 1.0f) * 0.5f * 1280.0f), static_cast<int>((1.0f - device.y) * 0.5f * 720.0f));
    };
    const IVector2 centres[] = {pixelOf(Vector(-2, 0, 0.5f, 1)), pixelOf(Vector(0, 0, 0.5f, 1)), pixelOf(Vector(2, 0, 0.5f, 1))};
    const IVector2 leftFace = pixelOf(Vector(-0.25f, -0.46f, 0.5f, 1));
    const IVector2 rightFace = pixelOf(Vector(0.25f, -0.46f, 0.5f, 1));
    const std::vector<int> clear{20, 23, 31};
    auto shown = [&](const Picture& picture) {
        if (picture.width != 1280 || picture.height != 720)
            return false;
        for (IVector2 centre : centres)
            if (picture.At(centre.x, centre.y) == clear)
                return false;
        return picture.At(leftFace.x, leftFace.y) != picture.At(rightFace.x, rightFace.y);
    };
    // Other tests' windows may cover this one for a moment on the shared screen: a few more
    // frames and another look.
    // Kept in the build folder for a look.
    const std::filesystem::path png = std::filesystem::path(LF_BINARY_DIR) / "DemoScene.png";
    Picture picture;
    for (int attempt = 0; attempt < 50 && !shown(picture); ++attempt) {
        m_loop->RunFrame();
        picture = Screenshot(png);
    }
    ASSERT_TRUE(shown(picture)) << picture.width << " x " << picture.height;
    EXPECT_EQ(picture.At(5, 5), clear);
}
