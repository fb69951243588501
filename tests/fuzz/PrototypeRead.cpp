// fuzz-target-of: engine
// A prototype file read as the resource layer reads it, over a small tree of base prototypes (one
// of them its own base), then built into an object, written back and read again; and the same
// bytes read in the one-line form.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "Meta/MetaData.h"
#include "Resource/TrrResource.h"
#include "Serialization/JSONInput.h"
#include "Serialization/JSONOutput.h"
#include "Serialization/QuickInput.h"

#include <cstdint>

namespace PrototypeReadCases {

using namespace Orlavane;

namespace {

// The engine, and a resource tree in a scratch folder that the process works in.
Engine& Setup()
{
    static Engine* engine = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-prototype-fuzz-XXXXXX",
            {{"DefaultComponents.trr", "resource = { StringArray = [ Transform, ObjectSpace, Nonsense, String ], }"},
                {"Base.trr",
                    "resource = { GameObjectPrototype = { Children = { }, ColliderSphere = { }, RigidBody = { }, }, }"},
                {"Loop.trr", "resource = { GameObjectPrototype = { prototype = Loop, Camera = { }, }, }"},
                {"Text.trr", "resource = { String = hello, }"}});
        return new Engine;
    }();
    return *engine;
}

}

LF_FUZZ_TARGET(PrototypeRead, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    Engine& engine = Setup();
    if (size == 0)
        return 0;
    FuzzSetup::InputCopy text(data, size);
    StringRange range = text.Text();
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

} // namespace PrototypeReadCases
