#pragma once
// For tests of the renderer's frame: an engine over a scratch "./Resources" with the shipped
// shaders, meshes and textures and the test shaders of tests/data/Graphics, the Graphics system
// listed and started on a hidden window, frames run as the game runs them (every clock stepped by
// 1/60 s), and the back buffer, targets and shader constants read back.
#include "../Engine/EngineTestSupport.h"

#include "GameObject/TimeSpace.h"
#include "GameObject/ObjectSpace.h"
#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/Resources/Shader.h"
#include "Platform/Window/PumpMessages.h"
#include "Platform/Window/Window.h"
#include "Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class GraphicsSystemTest : public EngineRuntimeTest {
protected:
    // Sides of the window the frame tests draw into.
    static constexpr int WindowWidth = 1280;
    static constexpr int WindowHeight = 1024;

    GraphicsSystemTest()
        : m_window(Orlavane::IVector2(WindowWidth, WindowHeight), Orlavane::IVector2(0, 0), "Frame test")
    {
        namespace fs = std::filesystem;
        const fs::path source(LF_SOURCE_DIR);
        fs::copy_file(source / "Resources/Extensions.ext", m_dir / "Resources/Extensions.ext",
            fs::copy_options::overwrite_existing);
        for (const char* folder : {"Shaders", "Meshes", "Textures"})
            fs::copy(source / "Resources/Default" / folder, m_dir / "Resources/Default" / folder,
                fs::copy_options::recursive);
        fs::create_directories(m_dir / "Resources/Default/Test");
        for (const char* file : {"Color.ps", "Clip.vs", "PassSizes.ps", "Square.obj", "SlotColors.ps", "Red.png",
                 "Green.png", "Light.vs", "Light.ps", "Constants.vs", "Constants.ps", "Camera.gs"})
            fs::copy_file(
                TestSupport::DataPath(std::string("Graphics/") + file), m_dir / "Resources/Default/Test" / file);
        WriteSystems("Graphics");
        WriteSystem("Graphics",
            "aspectRatio = ( 16, 9 ), targetsName = \"Test.targets\", backBufferName = \"BackBuffer\", "
            "physicsBufferName = \"Physics\", windowedResolution = ( 1280, 1024 ),");
        WriteTargets("    Scene = { format = \"R8G8B8A8\", depth = true, },\n"
                     "    Physics = { format = \"R16\", depth = true, },\n");
        WritePrototype("MainSpace",
            "    ObjectSpace = { },\n    TimeSpace = { },\n    AnalyticsSpace = { },\n    ProjectedSpace = { },\n"
            "    GraphicsSpace = { passName = \"Test.pass\", },");
        WritePrototype("Eye", "    Transform = { },\n    Camera = { },");
        // Without a display the window reports that it has no platform window; the device then
        // starts without one.
        m_errors.Clear();
    }
    ~GraphicsSystemTest() override
    {
        m_engine.reset();
        Orlavane::GraphicsContext::Shutdown();
    }

    void WriteTargets(const std::string& targets)
    {
        Write("Test.targets", "GraphicsTargets = {\n  RenderTargets = {\n" + targets + "  },\n}\n");
    }
    // Passes, each the inside of one pass's braces.
    void WritePasses(const std::vector<std::string>& passes)
    {
        std::string text = "GraphicsPass = {\n  Passes = [\n";
        for (const std::string& pass : passes)
            text += "    { " + pass + " },\n";
        Write("Test.pass", text + "  ],\n}\n");
    }

    // The engine with the Graphics system started on the window, kept windowed at the window's size;
    // beforeDevice runs on the engine before the device starts.
    void StartGraphics(const std::function<void()>& beforeDevice = {})
    {
        Start();
        m_graphics = Systems().GetSystem<Orlavane::Graphics>();
        ASSERT_NE(m_graphics, nullptr);
        if (beforeDevice)
            beforeDevice();
        m_graphics->SetWindow(&m_window, m_window.NativeHandle());
        Systems().InitializeAll();
        Send("SetFullscreen", false);
        Send("ResolutionChange", Orlavane::IVector2(WindowWidth, WindowHeight));
    }
    // A camera in "MainSpace", which makes the space drawn.
    Orlavane::GameObject* AddCamera() { return Create("Eye", Find("MainSpace"), "Eye"); }

    template <typename... Args>
    void Send(const char* message, Args... arguments)
    {
        Orlavane::GetMessager(m_engine.get())->Send(Orlavane::StringRange(message), arguments...);
    }

    void RunFrame()
    {
        m_counter += Frequency / 60;
        for (Orlavane::TimeSpace* clock : m_engine->GetTimeSpaces())
            clock->Update(m_counter, Frequency);
        Systems().Update();
        m_engine->GetObjectManager()->Update();
        Orlavane::PumpMessages();
    }

    // The back buffer's pixels, 4 bytes each, rows from the top.
    std::vector<unsigned char> ReadBackBuffer(Orlavane::IVector2* size = nullptr)
    {
        using namespace Orlavane;
        const IVector2 swap = GraphicsContext::GetSwapChainSize();
        if (size)
            *size = swap;
        Handle<SurfaceData> staging = GraphicsContext::CreateStagingSurface(swap.x, swap.y, DxgiFormat::R8G8B8A8Unorm);
        EXPECT_TRUE(GraphicsContext::CopyBackBuffer(staging->texture));
        return Map(staging, 4);
    }
    // A render target's pixels, rows from the top.
    std::vector<unsigned char> ReadTarget(const char* name)
    {
        using namespace Orlavane;
        RenderTarget* target = m_graphics->FindRenderTarget(StringRange(name));
        EXPECT_NE(target, nullptr) << name;
        if (!target)
            return {};
        const TextureData& texture = *target->m_texture;
        Handle<SurfaceData> staging =
            GraphicsContext::CreateStagingSurface(texture.width, texture.height, texture.format);
        EXPECT_TRUE(GraphicsContext::CopyResource(staging->texture, target->m_texture));
        return Map(staging, DxgiFormat::BytesPerPixel(texture.format));
    }
    static std::vector<int> Pixel(const std::vector<unsigned char>& bytes, int width, int x, int y)
    {
        const unsigned char* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // The bytes a shader's constant copy holds under name; empty when the shader has no such
    // constant.
    template <typename T>
    static std::vector<T> Constant(const char* shader, const char* name)
    {
        using namespace Orlavane;
        Shader* resource = ResourceManager::Instance()->GetResource<Shader>(StringRange(shader));
        if (!resource || !resource->GetShader().Valid())
            return {};
        const ShaderConstants& constants = resource->GetShader()->constants;
        const auto* cell = constants.variables.Find(String::FromCString(name));
        if (!cell)
            return {};
        std::vector<T> values(cell->value.size / sizeof(T));
        std::memcpy(values.data(), constants.data.Data() + cell->value.offset, cell->value.size);
        return values;
    }

    static constexpr Orlavane::u64 Frequency = 600;

    Orlavane::Window m_window;
    Orlavane::Graphics* m_graphics = nullptr;
    Orlavane::u64 m_counter = 1000;

private:
    static std::vector<unsigned char> Map(const Orlavane::Handle<Orlavane::SurfaceData>& staging, int bytesPerPixel)
    {
        using namespace Orlavane;
        const TextureData& texture = *staging->texture;
        std::vector<unsigned char> bytes(static_cast<std::size_t>(texture.width) * texture.height * bytesPerPixel);
        int width = 0;
        int height = 0;
        EXPECT_TRUE(GraphicsContext::MapForRead(staging, bytes.data(), bytes.size(), width, height));
        return bytes;
    }
};
