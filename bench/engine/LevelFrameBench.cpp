// One frame of a level-sized scene at 1280 × 720 on the display's Mesa driver (llvmpipe under Xvfb):
// 1,000 textured spheres from OBJ text and eight point lights (LevelScene.h), drawn and read back
// once at the end. Ours: the Graphics frame of the engine's "Main.pass" (with its physics pass and
// read-back, its composite and present), then the scene target read back. Against Ogre 1.12 on its
// GL 3+ render system drawing the same meshes, textures and lights into a render texture read back
// the same way. Both print the triangles, textures, lights and size they drew, checked to match.
#include "DemoEngine.h"
#include "LevelScene.h"
#include "OgreLevelScene.h"

#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/PointLight.h"
#include "Graphics/RenderComponent.h"
#include "Graphics/Resources/Mesh.h"
#include "Graphics/Resources/RenderTarget.h"
#include "Graphics/Resources/Texture.h"
#include "Resource/ResourceManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace Orlavane;

namespace {

// The level scene in the engine: its meshes and textures added to the resources from their bytes,
// a prototype for each mesh and texture, an object a placement, eight lights and the camera.
struct OurLevel {
    OurLevel()
    {
        ResourceManager* resources = ResourceManager::Instance();
        for (int i = 0; i < LevelScene::MeshCount; ++i)
            resources->AddResource(String::FromCString(LevelScene::MeshName(i).c_str()),
                StringRange(std::string_view(LevelScene::SphereObj(i))));
        for (int i = 0; i < LevelScene::TextureCount; ++i) {
            const std::string file = LevelScene::TextureTga(i);
            resources->AddResource(
                String::FromCString(LevelScene::TextureName(i).c_str()), StringRange(std::string_view(file)));
        }
        GameObjectManager* objects = demo.engine->GetObjectManager();

        GameObject* camera =
            objects->Create(String::FromLiteral("DemoCamera"), demo.mainSpace, String::FromLiteral("Camera"));
        camera->Get<Transform>()->SetPosition(Vector(LevelScene::Eye[0], LevelScene::Eye[1], LevelScene::Eye[2], 1.0f));
        camera->Get<Camera>()->m_near = LevelScene::Near;
        camera->Get<Camera>()->m_far = LevelScene::Far;
        camera->Get<Camera>()->LookAt(Vector(0.0f, 0.0f, 0.0f, 1.0f), Vector(0.0f, 0.0f, 1.0f, 0.0f));

        std::vector<std::unique_ptr<GameObjectPrototype>> kinds;
        for (int i = 0; i < LevelScene::MeshCount * LevelScene::TextureCount; ++i) {
            kinds.push_back(BenchPrototype({GetMetaData<Transform>(), GetMetaData<RenderComponent>()}));
            RenderComponent* look = kinds.back()->GetComponent<RenderComponent>();
            look->SetMeshFile(String::FromCString(LevelScene::MeshName(i / LevelScene::TextureCount).c_str()));
            look->SetDiffuseFile(String::FromCString(LevelScene::TextureName(i % LevelScene::TextureCount).c_str()));
            look->SetDrawGroups({String::FromLiteral("Default")});
        }
        for (const LevelScene::Placement& placement : LevelScene::Objects()) {
            GameObject* object = objects->CreateFromPrototype(
                *kinds[placement.mesh * LevelScene::TextureCount + placement.texture], demo.mainSpace, String());
            Transform* transform = object->Get<Transform>();
            transform->SetPosition(Vector(placement.x, placement.y, placement.z, 1.0f));
            const float c = std::cos(placement.angle);
            const float s = std::sin(placement.angle);
            transform->SetRotation(Matrix(Vector(c, s, 0.0f, 0.0f), Vector(-s, c, 0.0f, 0.0f),
                Vector(0.0f, 0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f, 1.0f)));
            transform->SetScale(Vector(placement.scale, placement.scale, placement.scale, 0.0f));
            looks.push_back(object->Get<RenderComponent>());
        }

        std::unique_ptr<GameObjectPrototype> lamp =
            BenchPrototype({GetMetaData<Transform>(), GetMetaData<PointLight>()});
        for (const LevelScene::Light& light : LevelScene::Lights()) {
            PointLight* glow = lamp->GetComponent<PointLight>();
            glow->m_meshFile = String::FromLiteral("Cube.obj");
            glow->m_radius = light.radius;
            glow->m_baseRadius = light.radius;
            glow->m_diffuse = RGBA(0xFF000000u | static_cast<u32>(light.r * 255.0f) << 16
                | static_cast<u32>(light.g * 255.0f) << 8 | static_cast<u32>(light.b * 255.0f));
            GameObject* object = objects->CreateFromPrototype(*lamp, demo.mainSpace, String());
            object->Get<Transform>()->SetPosition(Vector(light.x, light.y, light.z, 1.0f));
        }

        scene = demo.graphics->FindRenderTarget(StringRange("Scene"));
        for (int frame = 0; frame < 3; ++frame)
            demo.Frame();
        if (scene) {
            const IVector2 size = Graphics::SizeOf(*scene);
            staging = GraphicsContext::CreateStagingSurface(size.x, size.y, DxgiFormat::R8G8B8A8Unorm);
            pixels.resize(static_cast<std::size_t>(size.x) * size.y * 4);
        }
    }

    // The Graphics frame, then the scene target read back.
    void Frame()
    {
        demo.Frame();
        int width = 0;
        int height = 0;
        GraphicsContext::CopyResource(staging->texture, scene->m_texture);
        GraphicsContext::MapForRead(staging, pixels.data(), pixels.size(), width, height);
    }

    LevelScene::Figures Drawn() const
    {
        LevelScene::Figures figures;
        std::set<const Texture*> textures;
        for (const RenderComponent* look : looks) {
            if (!look->IsVisible() || !look->GetMesh() || !look->GetDiffuseTexture())
                continue;
            figures.triangles += look->GetMesh()->GetTriangleCount();
            textures.insert(look->GetDiffuseTexture());
        }
        for (const Texture* texture : textures) {
            if (texture->GetTexture().Valid())
                figures.texels += static_cast<long long>(texture->GetTexture()->width) * texture->GetTexture()->height;
        }
        figures.textures = static_cast<int>(textures.size());
        figures.lights = static_cast<int>(demo.mainSpace->Get<GraphicsSpace>()->m_lights.Size());
        if (scene) {
            figures.width = Graphics::SizeOf(*scene).x;
            figures.height = Graphics::SizeOf(*scene).y;
        }
        return figures;
    }

    DemoEngine demo{{"Gameplay", "Graphics", "Physics", "Input"}, "Level frame benchmark", nullptr};
    std::vector<RenderComponent*> looks;
    RenderTarget* scene = nullptr;
    Handle<SurfaceData> staging;
    std::vector<unsigned char> pixels;
};

void LevelFrame_Ours(benchmark::State& state)
{
    static OurLevel level;
    if (!level.scene) {
        state.SkipWithError("the engine has no scene target");
        return;
    }
    for (auto _ : state) {
        level.Frame();
        benchmark::DoNotOptimize(level.pixels.data());
    }
    LevelScene::Report(state, level.Drawn());
}

void LevelFrame_Ogre(benchmark::State& state)
{
    // Kept for the process: Ogre's thread waits for its next call until the process ends.
    static OgreLevelScene* level = new OgreLevelScene;
    if (!level->Failure().empty()) {
        state.SkipWithError(level->Failure().c_str());
        return;
    }
    for (auto _ : state) {
        level->Frame();
        benchmark::DoNotOptimize(level->Pixels().data());
    }
    LevelScene::Report(state, level->Drawn());
}

}

BENCHMARK(LevelFrame_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LevelFrame_Ogre)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // A shared machine's load drifts over seconds: the two sides' repetitions take turns in a random
    // order, so that a drift weighs on both alike (a flag given after it still decides).
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
