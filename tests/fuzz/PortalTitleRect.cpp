// fuzz-target-of: engine
// A hub portal's header in a running engine receives "LevelTitleRect" from the titles object with
// its level's name and an array of 0 to 8 values as the page bridge makes them (integers, any
// doubles, bools, text, nested arrays, empty values), all taken from the input's bytes. Nothing
// may crash or hang, and the header's texture rectangle is either left as it was or becomes the
// array's first four numbers, all finite.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Name.h"
#include "Graphics/RenderComponent.h"
#include "Math/FiniteVector.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Variants/Variant.h"
#include "UI/BridgeValues.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace PortalTitleRectCases {

using namespace Orlavane;

namespace {

struct Scene {
    GameObject* titles;
    RenderComponent* header;
};

Scene Setup()
{
    static Scene scene = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-portal-title-fuzz-XXXXXX",
            {{"DefaultComponents.trr", "resource = { StringArray = [ ], }"},
                {"Systems.trr", "resource = { StringArray = [ Gameplay ], }"},
                {"Gameplay.trr", "resource = { Gameplay = { }, }"},
                {"MainSpace.trr",
                    "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, GameplaySpace = { }, }, }"},
                {"Thing.trr", "resource = { GameObjectPrototype = { Transform = { }, RenderComponent = { }, }, }"},
                {"Portal.trr",
                    "resource = { GameObjectPrototype = { Transform = { }, ActionList = { }, "
                    "LevelPortal = { level = Level1, headerName = Header1, }, }, }"}});
        Engine* engine = new Engine;
        engine->Initialize();
        engine->GetSystemManager()->InitializeAll();
        GameObjectManager* objects = engine->GetObjectManager();
        GameObject* main = Name::FindObject(StringRange("MainSpace"));
        GameObject* titles =
            objects->Create(String::FromLiteral("Thing"), main, String::FromLiteral("ArcadeCabinetTitles"));
        GameObject* header = objects->Create(String::FromLiteral("Thing"), main, String::FromLiteral("Header1"));
        objects->Create(String::FromLiteral("Portal"), main, String::FromLiteral("Portal1"));
        // The portal listens to the titles once the hub is loaded.
        GetMessager(main)->Send(StringRange("LevelLoaded"));
        return Scene{titles, header->Get<RenderComponent>()};
    }();
    return scene;
}

uint8_t Next(const uint8_t*& at, const uint8_t* end)
{
    return at < end ? *at++ : 0;
}

// One bridge value of the kind the next byte names, its content from the bytes after it.
Variant NextValue(const uint8_t*& at, const uint8_t* end, int depth)
{
    switch (Next(at, end) % 6) {
    case 0: {
        int32_t value = static_cast<int8_t>(Next(at, end));
        return Variant::Of(value);
    }
    case 1: {
        double value = 0.0;
        uint8_t bytes[sizeof value] = {};
        for (uint8_t& byte : bytes)
            byte = Next(at, end);
        std::memcpy(&value, bytes, sizeof value);
        return Variant::Of(value);
    }
    case 2:
        return Variant::Of(Next(at, end) % 2 == 1);
    case 3: {
        char text[4] = {static_cast<char>(Next(at, end) | 1), static_cast<char>(Next(at, end) | 1), 0, 0};
        return Variant::Of(String::FromRange(StringRange(text)));
    }
    case 4: {
        Array<Variant> inner;
        if (depth < 2)
            inner.PushBack(NextValue(at, end, depth + 1));
        return Variant::Of(inner);
    }
    default:
        return Variant();
    }
}

}

LF_FUZZ_TARGET(PortalTitleRect, const uint8_t* data, std::size_t size)
{
    FuzzSetup::Once();
    Scene scene = Setup();
    // An exact-size copy, so that a read past the input's end is caught.
    std::vector<uint8_t> input(data, data + size);
    const uint8_t* at = input.data();
    const uint8_t* end = at + input.size();

    Vector before(0.5f, 0.5f, 0.5f, 0.5f);
    scene.header->SetTexOffset(before);
    Array<Variant> values;
    for (int count = Next(at, end) % 9; count > 0; --count)
        values.PushBack(NextValue(at, end, 0));
    String level = String::FromLiteral(Next(at, end) % 8 == 0 ? "Level2" : "Level1");
    GetMessager(scene.titles)->Send(StringRange("LevelTitleRect"), level, values);

    const Vector& after = scene.header->GetTexOffset();
    FuzzSetup::Check(IsFinite(after));
    FuzzSetup::Check(after == before || (values.Size() >= 4 && level == StringRange("Level1")));
    return 0;
}

} // namespace PortalTitleRectCases
