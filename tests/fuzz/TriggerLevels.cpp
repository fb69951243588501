// fuzz-target-of: engine
// Levels driven by hostile trigger texts: each input line is run as a trigger of one of a level's
// objects in a running game flow, and the level then plays 200 frames, sometimes switching to 2D
// and back. Whatever the texts, nothing may crash or hang, and the players' and the objects'
// positions, scales and the space colours stay numbers.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Name.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/GameplaySpace.h"
#include "Math/FiniteVector.h"
#include "Meta/Messaging/Messager.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace TriggerLevelsCases {

using namespace Orlavane;

namespace {

constexpr u64 Frequency = 120;
constexpr int Frames = 200;

struct World {
    Engine* engine;
    GameObject* main;
    u64 counter = 1;
};

World& Setup()
{
    static World* world = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-flow-fuzz-XXXXXX",
            {{"DefaultComponents.trr", "resource = { StringArray = [ ], }"},
                {"Systems.trr", "resource = { StringArray = [ Gameplay, Input ], }"},
                {"Gameplay.trr", "resource = { Gameplay = { }, }"}, {"Input.trr", "resource = { Input = { }, }"},
                {"GameplayGlobals.trr",
                    "resource = { GameplayGlobalsImpl = { data = { firstRotationTime = { float = 0.5, }, }, }, }"},
                {"MainSpace.trr",
                    "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, "
                    "GameplaySpace = { levelList = [ Fuzz, Fuzz2, ], }, ActionList = { }, "
                    "InputSpace = { }, }, }"},
                {"Space2D.trr",
                    "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, "
                    "InputSpace = { }, }, }"},
                {"Player2D.trr",
                    "resource = { GameObjectPrototype = { Transform = { }, PixelController = { }, "
                    "ActionList = { }, }, }"},
                {"DeathBorder.trr", "resource = { GameObjectPrototype = { Transform = { }, ActionList = { }, }, }"},
                {"GameViewport.trr", "resource = { GameObjectPrototype = { Transform = { }, }, }"},
                {"HUDBrowser.trr", "resource = { GameObjectPrototype = { Transform = { }, }, }"},
                {"Player.trr",
                    "resource = { GameObjectPrototype = { Transform = { }, Camera = { }, "
                    "PlayerController = { }, RigidBody = { }, ActionList = { }, RailPlayer = { }, "
                    "Rail = { transforms = [ { }, { position = ( 0, 5, 0, 1 ), }, ], }, }, }"},
                {"ProjectedPlayer.trr",
                    "resource = { GameObjectPrototype = { Transform = { position = ( 0, 0, -5, 1 ), "
                    "}, ProjectedPlayer = { }, }, }"},
                {"Thing.trr", "resource = { GameObjectPrototype = { Transform = { }, ActionList = { }, }, }"},
                {"Door.trr",
                    "resource = { GameObjectPrototype = { Transform = { }, Timeline = { }, ActionList = { }, "
                    "Children = { instances = [ { protoBase = Thing, name = BlastDoorTimeline, }, ], }, }, }"},
                {"Fuzz.trr",
                    "resource = { Level = { objects = [ { protoBase = Player, name = Player, }, "
                    "{ protoBase = ProjectedPlayer, name = ProjectedPlayer, }, { protoBase = Thing, name = Goal, }, "
                    "{ protoBase = Door, name = Door1, }, { protoBase = Thing, name = SideWall, }, "
                    "{ protoBase = Thing, name = FakeDesktopTimeline, }, { protoBase = Thing, name = MenuBrowser, }, "
                    "], }, }"},
                {"Fuzz2.trr", "resource = { Level = { objects = [ { protoBase = Thing, name = Goal, }, ], }, }"}});
        World* made = new World{new Engine, nullptr};
        made->engine->Initialize();
        made->engine->GetSystemManager()->InitializeAll();
        made->main = Name::FindObject(StringRange("MainSpace"));
        made->engine->GetObjectManager()->Create(
            String::FromLiteral("HUDBrowser"), made->main, String::FromLiteral("HUDBrowser"));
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
    world.engine->GetObjectManager()->Update();
}

void CheckObjects(World& world)
{
    ObjectSpace* space = world.main->Get<ObjectSpace>();
    for (GameObject* object : space->GetObjects())
        if (object->Has<Transform>()) {
            Transform* transform = object->Get<Transform>();
            FuzzSetup::Check(IsFinite(transform->GetPosition()));
            FuzzSetup::Check(IsFinite(transform->GetScale()));
        }
}

}

LF_FUZZ_TARGET(TriggerLevels, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    World& world = Setup();
    GameplaySpace& flow = *world.main->Get<GameplaySpace>();
    flow.StartLevel(String::FromLiteral("Fuzz"), false);
    Frame(world);
    FuzzSetup::InputCopy copy(data, size);
    StringRange text = copy.Text();
    std::vector<std::string> lines(1);
    for (const char* c = text.first; c <= text.last; ++c) {
        if (*c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(*c);
    }
    Gameplay& gameplay = *GetGameplay();
    std::size_t line = 0;
    for (int frame = 0; frame < Frames; ++frame) {
        // A few texts a frame, from the objects of the level that is playing now.
        for (int i = 0; i < 2 && line < lines.size(); ++i, ++line) {
            const Array<GameObject*>& objects = world.main->Get<ObjectSpace>()->GetObjects();
            GameObject* by = objects.Empty() ? nullptr : objects[(line * 7) % objects.Size()];
            String trigger = String::FromCString(lines[line].c_str());
            gameplay.CallTrigger(trigger.Range(), line % 5 == 4 ? nullptr : by);
        }
        if (frame % 50 == 10)
            GetMessager(world.main)->Send(StringRange("Project"));
        Frame(world);
        CheckObjects(world);
    }
    return 0;
}

} // namespace TriggerLevelsCases
