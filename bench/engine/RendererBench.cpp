// The renderer at 1280 × 720 (llvmpipe under Xvfb, or without a display on EGL). Physics read-back:
// the physics target read straight into the pixel array, as every frame does while the staging copy
// matches it, against a memcpy of the same 1,843,200 bytes. Demo frame: one Graphics frame of the demo
// scene (the back buffer cleared, the physics, scene and composite passes, the present and the
// physics read-back) against the same frame in plain OpenGL (PlainGLDemoFrame.h) on a context of
// its own on the same window, handed the scene's camera and placements. Both sides' physics and
// scene images are compared once before measuring: a peer that drew other work is an error.
#include "DemoEngine.h"
#include "PlainGLDemoFrame.h"

#include "GameObject/Name.h"
#include "GameObject/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GL/GraphicsRecords.h"
#include "Graphics/Resources/RenderTarget.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

constexpr int Width = DemoEngine::Width;
constexpr int Height = DemoEngine::Height;

DemoEngine& Demo()
{
    static DemoEngine demo({"Gameplay", "Graphics", "Physics", "Input"}, "Renderer benchmark");
    return demo;
}

void PhysicsReadback_Ours(benchmark::State& state)
{
    Demo();
    RenderTarget target;
    target.Create(Width, Height, DxgiFormat::R16Uint);
    Array<PhysicsID> pixels;
    pixels.Resize(std::size_t(Width) * Height);
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        GraphicsContext::ReadTexture(target.m_texture, pixels.Data(), pixels.Size() * sizeof(PhysicsID), width, height);
        benchmark::DoNotOptimize(pixels.Data());
    }
    state.SetBytesProcessed(state.iterations() * Width * Height * 2);
}

void PhysicsReadback_Memcpy(benchmark::State& state)
{
    std::vector<u16> from(std::size_t(Width) * Height, 1);
    std::vector<u16> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(u16));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Width * Height * 2);
}

void DemoFrame_Ours(benchmark::State& state)
{
    DemoEngine& demo = Demo();
    for (auto _ : state)
        demo.Frame();
}

PlainGLDemoFrame::Matrix4 ToRows(const Matrix& m)
{
    PlainGLDemoFrame::Matrix4 rows;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            rows[row * 4 + column] = m[row][column];
    return rows;
}

Matrix WorldOf(const char* name)
{
    GameObject* object = Name::FindObject(StringRange(name));
    Transform* transform = object ? Transform::Find(object) : nullptr;
    return transform ? transform->GetWorldMatrix() : Matrix::s_identity;
}

// The engine's scene target's texels, RGBA8, row 0 first.
std::vector<u32> EngineSceneImage(Graphics& graphics)
{
    std::vector<u32> texels(std::size_t(Width) * Height);
    RenderTarget* scene = graphics.FindRenderTarget(StringRange("Scene"));
    if (scene && scene->m_texture.Valid())
        glGetTextureImage(scene->m_texture->texture, 0, GL_RGBA, GL_UNSIGNED_BYTE,
            static_cast<GLsizei>(texels.size() * sizeof(u32)), texels.data());
    return texels;
}

// How many texels of two images differ by more than the tolerance in some 8-bit channel; the second
// image is also compared upside down, and the nearer reading counts.
std::size_t DifferentTexels(const std::vector<u32>& a, const std::vector<u32>& b, int tolerance)
{
    std::size_t straight = 0;
    std::size_t flipped = 0;
    auto differ = [tolerance](u32 x, u32 y) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((x >> shift) & 0xff) - int((y >> shift) & 0xff)) > tolerance)
                return true;
        return false;
    };
    for (int row = 0; row < Height; ++row)
        for (int column = 0; column < Width; ++column) {
            const u32 x = a[std::size_t(row) * Width + column];
            straight += differ(x, b[std::size_t(row) * Width + column]);
            flipped += differ(x, b[std::size_t(Height - 1 - row) * Width + column]);
        }
    return std::min(straight, flipped);
}

std::vector<u32> EngineIds(const Array<PhysicsID>& ids)
{
    std::vector<u32> bits;
    for (PhysicsID id : ids)
        bits.push_back(id.m_bits);
    return bits;
}

// The plain-GL demo frame, built once from the engine's demo scene after one frame of it, and the
// reason it does not draw the engine's frame, if it does not.
struct PlainDemo {
    std::unique_ptr<PlainGLDemoFrame> frame;
    std::string failure;
};

PlainDemo& ThePlainDemo()
{
    static PlainDemo plain = [] {
        PlainDemo made;
        DemoEngine& demo = Demo();
        // Textures are made a few frames apart: enough frames that every one the scene uses is made.
        for (u32 frame = 0; frame < 4 * Graphics::PendingTextureInterval; ++frame)
            demo.Frame();
        const Array<PhysicsID>& ids = demo.graphics->GetPhysicsPixels();
        std::size_t engineIds = 0;
        unsigned objectId = 0;
        for (PhysicsID id : ids)
            if (id.m_bits) {
                ++engineIds;
                objectId = id.m_bits;
            }
        const std::vector<u32> engineScene = EngineSceneImage(*demo.graphics);

        GameObject* cameraObject = Name::FindObject(StringRange("DemoCamera"));
        Camera* camera = cameraObject ? cameraObject->Get<Camera>() : nullptr;
        if (!camera) {
            made.failure = "the demo scene has no camera";
            return made;
        }
        PlainGLDemoFrame::Scene scene;
        scene.width = Width;
        scene.height = Height;
        const Matrix view = camera->GetViewMatrix();
        scene.view = ToRows(view);
        scene.projection = ToRows(camera->GetProjection());
        Matrix normalView;
        Matrix::Transpose(normalView, Matrix::Inverse(view));
        scene.normalView = ToRows(normalView);
        for (const char* name : {"LeftCube", "MiddleCube", "RightCube", "Wall"})
            scene.cubes.push_back(ToRows(WorldOf(name)));
        scene.projected.push_back(ToRows(WorldOf("Wall")));
        scene.objectId = objectId;

        made.frame = std::make_unique<PlainGLDemoFrame>(LF_RESOURCES_DIR, scene);
        if (!made.frame->Failure().empty()) {
            made.failure = made.frame->Failure();
            return made;
        }
        made.frame->Enter();
        made.frame->Frame();
        const std::vector<u32> plainIds(made.frame->Pixels().begin(), made.frame->Pixels().end());
        const std::size_t idsDiffer = DifferentTexels(plainIds, EngineIds(ids), 0);
        const std::size_t scenesDiffer = DifferentTexels(made.frame->SceneImage(), engineScene, 2);
        made.frame->Leave();
        // Rasterisers may round an edge differently; more than a thin seam is other work.
        const std::size_t seam = std::size_t(Width + Height) * 4;
        if (engineIds == 0 || ids.Size() != plainIds.size() || idsDiffer > seam || scenesDiffer > seam)
            made.failure = "the plain frame drew other work: " + std::to_string(idsDiffer) + " of "
                + std::to_string(engineIds) + " ids and " + std::to_string(scenesDiffer) + " scene texels differ";
        return made;
    }();
    return plain;
}

void DemoFrame_PlainGL(benchmark::State& state)
{
    PlainDemo& plain = ThePlainDemo();
    if (!plain.failure.empty()) {
        state.SkipWithError(plain.failure.c_str());
        return;
    }
    plain.frame->Enter();
    for (auto _ : state)
        plain.frame->Frame();
    plain.frame->Leave();
}
}

BENCHMARK(PhysicsReadback_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsReadback_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(DemoFrame_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(DemoFrame_PlainGL)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
