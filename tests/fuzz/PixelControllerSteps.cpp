// fuzz-target-of: engine
// A prototype read as the resource layer reads it and built as "Player2D" in a 2D space of a
// running engine, over a fixed physics image with solid, deadly, moving and trigger pixels; 100
// frames of two fixed steps each, with the directions and the jump held and let go as the input's
// bytes say. Whatever the controller's members, nothing may crash or hang, and the avatar's
// position is always a number.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/Name.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Projected/PhysicsImageHost.h"
#include "Gameplay/Projected/PixelController.h"
#include "Input/Input.h"
#include "Math/FiniteVector.h"
#include "Resource/TrrResource.h"

#include <cmath>
#include <cstdint>

namespace PixelControllerStepsCases {

using namespace Orlavane;

namespace {

constexpr u32 Side = 80;
constexpr u64 Frequency = 120;

// The image, and a trigger table of three slots that counts its firings.
class Image : public PhysicsImageHost {
public:
    Image()
    {
        pixels.Resize(Side * Side);
        for (u32 row = 0; row < Side; ++row) {
            for (u32 column = 0; column < Side; ++column)
                pixels[row * Side + column] = MaskAt(column, row);
        }
    }
    PixelGrid GetPhysicsGrid() override
    {
        PixelGrid grid;
        grid.Assign(&pixels, Side, Side);
        return grid;
    }
    u32 GetPixelTriggerCount() override { return 3; }
    void FirePixelTrigger(PhysicsID bit) override { fired += bit.m_bits != 0; }
    // The image's trigger pixels are drawn in; no trigger registers here.
    bool RegisterPixelTrigger(GameObject*, const VariantFunction&) override { return false; }
    void UnregisterPixelTrigger(GameObject*) override {}

    Array<PhysicsID> pixels;
    u32 fired = 0;

private:
    static u16 MaskAt(u32 column, u32 row)
    {
        if (row >= 70)
            return column < 20 ? PhysicsID::Solid
                : column < 40  ? PhysicsID::Solid | PhysicsID::Moving
                               : PhysicsID::Solid;
        if (row >= 62 && column >= 50 && column < 58)
            return PhysicsID::Solid;
        if (row >= 30 && row < 40 && column >= 60)
            return PhysicsID::Solid;
        if (row >= 66 && column >= 70)
            return PhysicsID::Deadly;
        if (row >= 64 && column >= 10 && column < 14)
            return PhysicsID::FirstTrigger << 1;
        return 0;
    }
};

struct World {
    Engine* engine;
    Image image;
    GameObject* space2D;
    u64 counter = 1;
};

World& Setup()
{
    static World* world = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-pixel-fuzz-XXXXXX",
            {{"DefaultComponents.trr", "resource = { StringArray = [ ], }"},
                {"Systems.trr", "resource = { StringArray = [ Gameplay, Input ], }"},
                {"Gameplay.trr", "resource = { Gameplay = { }, }"}, {"Input.trr", "resource = { Input = { }, }"},
                {"MainSpace.trr",
                    "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, GameplaySpace = { }, }, }"},
                {"Space2D.trr",
                    "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, InputSpace = { downBindings = [ "
                    "( \"VK_LEFT\", \"Left\" ), ( \"VK_RIGHT\", \"Right\" ), ( \"VK_UP\", \"Jump\" ) ], }, }, }"},
                {"ProjectedPlayer.trr",
                    "resource = { GameObjectPrototype = { Transform = { }, ProjectedPlayer = { collisionOffset = 0.02, }, }, }"}});
        World* made = new World{new Engine, {}, nullptr};
        PhysicsImageHost::Install(&made->image);
        made->engine->Initialize();
        made->engine->GetSystemManager()->InitializeAll();
        GameObjectManager& objects = *made->engine->GetObjectManager();
        GameObject* main = Name::FindObject(StringRange("MainSpace"));
        objects.Create(String::FromLiteral("ProjectedPlayer"), main, String::FromLiteral("ProjectedPlayer"));
        made->space2D = objects.Create(String::FromLiteral("Space2D"), main, String());
        main->Get<GameplaySpace>()->m_space2D = made->space2D;
        return made;
    }();
    return *world;
}

void Frame(World& world)
{
    world.counter += 2;
    for (TimeSpace* clock : world.engine->GetTimeSpaces())
        clock->Update(world.counter, Frequency);
    world.engine->GetSystemManager()->Update();
}

}

LF_FUZZ_TARGET(PixelControllerSteps, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    World& world = Setup();
    FuzzSetup::InputCopy copy(data, size);
    TrrResource resource;
    resource.LoadFromMemory(String::FromLiteral("./Player2D.trr"), copy.Text());
    const RefVariant& object = resource.GetObject();
    if (!object.GetData() || object.GetType() != GetMetaData<GameObjectPrototype>())
        return 0;
    GameObjectManager& objects = *world.engine->GetObjectManager();
    GameObject* player = objects.CreateFromPrototype(
        *static_cast<GameObjectPrototype*>(object.GetData()), world.space2D, String::FromLiteral("Player2D"));
    if (player->Has<PixelController>() && player->Has<Transform>()) {
        Transform& transform = *player->Get<Transform>();
        transform.SetPosition(Vector(-0.5f, 0.2f, 0.0f, 1.0f));
        player->Get<PixelController>()->m_lastSafePosition = transform.GetPosition();
        Input& input = *GetInput();
        for (u32 frame = 0; frame < 100; ++frame) {
            u8 keys = size > 0 ? data[frame % size] : 0;
            const u32 codes[] = {37, 39, 38};
            for (u32 bit = 0; bit < 3; ++bit) {
                if (keys & (1u << bit))
                    input.SetKeyDown(codes[bit]);
                else
                    input.SetKeyUp(codes[bit]);
            }
            if (keys & 8)
                GetMessager(world.space2D)->Send(StringRange("Jump"));
            Frame(world);
            FuzzSetup::Check(IsFinite(transform.GetPosition()));
        }
        input.ClearKeys();
    }
    objects.Destroy(player->GetHandle());
    objects.Update();
    return 0;
}

} // namespace PixelControllerStepsCases
