// fuzz-target-of: engine
// A prototype file read as the resource layer reads it, over a small tree of base prototypes (one
// of them its own base), then built into an object, written back and read again; and the same
// bytes read in the one-line form.
#include "FuzzSetup.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "Meta/MetaData.h"
#include "Resource/ResourceManager.h"
#include "Resource/TrrResource.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"
#include "Serialization/QuickInput.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace Orlavane;

namespace {

void WriteFile(const std::filesystem::path& path, const char* text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The engine, and a resource tree in a scratch folder that the process works in.
Engine& Setup()
{
    static Engine* engine = [] {
        char folder[] = "/tmp/lf-prototype-fuzz-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        static std::filesystem::path root(folder);
        std::atexit([] { std::filesystem::remove_all(root); });
        std::filesystem::current_path(root);
        WriteFile(root / "Resources/Extensions.ext", "Extensions = { .trr = TrrResource, }");
        WriteFile(root / "Resources/Default/DefaultComponents.trr",
                  "resource = { StringArray = [ Transform, ObjectSpace, Nonsense, String ], }");
        WriteFile(root / "Resources/Default/Base.trr",
                  "resource = { GameObjectPrototype = { Children = { }, ColliderSphere = { }, RigidBody = { }, }, }");
        WriteFile(root / "Resources/Default/Loop.trr",
                  "resource = { GameObjectPrototype = { prototype = Loop, Camera = { }, }, }");
        WriteFile(root / "Resources/Default/Text.trr", "resource = { String = hello, }");
        static ResourceManager resources(String::FromLiteral("./Resources"));
        ResourceManager::SetInstance(&resources);
        resources.LoadDirectory(String::FromLiteral("Default"), true);
        return new Engine;
    }();
    return *engine;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    Engine& engine = Setup();
    if (size == 0)
        return 0;
    // An exact copy, so that a read past the text's end is caught.
    std::unique_ptr<char[]> text(new char[size]);
    std::memcpy(text.get(), data, size);
    StringRange range = StringRange::FromSize(text.get(), size);
    GameObjectManager& objects = *engine.GetObjectManager();
    {
        TrrResource resource;
        resource.LoadFromMemory(String::FromLiteral("./Fuzz.trr"), range);
        const RefVariant& object = resource.GetObject();
        if (object.GetData() && object.GetType() == GetMetaData<GameObjectPrototype>()) {
            GameObjectPrototype& prototype = *static_cast<GameObjectPrototype*>(object.GetData());
            GameObject* space = objects.CreateFromPrototype(prototype, nullptr, String::FromLiteral("Fuzz"));
            objects.CreateFromPrototype(prototype, space, String());
            objects.Destroy(space->GetHandle());
            objects.Update();

            JSONOutput output;
            GetMetaData<GameObjectPrototype>()->Serialize(output, &prototype, StringRange("resource"));
            GameObjectPrototype again;
            JSONInput input(output.Text());
            GetMetaData<GameObjectPrototype>()->Serialize(input, &again, StringRange("resource"));
        }
    }
    {
        GameObjectPrototype prototype;
        QuickInput input(range);
        GetMetaData<GameObjectPrototype>()->Serialize(input, &prototype, StringRange());
        objects.CreateFromPrototype(prototype, nullptr, String());
        objects.DestroyAll();
    }
    return 0;
}
