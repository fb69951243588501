// fuzz-target-of: engine
// A level file read as the resource layer reads it, over a small tree of prototypes (one with
// attached children, one missing), built into a space, captured, written, read and built again;
// and the same bytes read as one placed instance in the one-line form.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectInstance.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Level.h"
#include "GameObject/ObjectSpace.h"
#include "Meta/MetaData.h"
#include "Resource/TrrResource.h"
#include "Serialization/QuickInput.h"

#include <cstdint>

namespace LevelReadCases {

using namespace Orlavane;

namespace {

// The engine and a space, over a resource tree in a scratch folder that the process works in.
GameObject& Setup()
{
    static GameObject* space = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-level-fuzz-XXXXXX",
            {{"DefaultComponents.trr", "resource = { StringArray = [ Transform ], }"},
                {"Space.trr", "resource = { GameObjectPrototype = { ObjectSpace = { }, }, }"},
                {"Box.trr", "resource = { GameObjectPrototype = { Transform = { position = ( 1, 2, 3, 1 ), }, }, }"},
                {"Rack.trr",
                    "resource = { GameObjectPrototype = { Children = { instances = [ { protoBase = Box, name = shelf, "
                    "Transform = { scale = ( 2, 2, 2, 0 ), }, }, ], rotationOffset = ( 0, 1, 0, 0 ), }, }, }"}});
        static Engine engine;
        return engine.GetObjectManager()->Create(String::FromLiteral("Space"), nullptr, String::FromLiteral("Space"));
    }();
    return *space;
}

void Clear(GameObject& space)
{
    space.Get<ObjectSpace>()->DestroyObjectsExcept(Array<GameObjectHandle>());
    Engine::Instance()->GetObjectManager()->Update();
}

}

LF_FUZZ_TARGET(LevelRead, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    GameObject& space = Setup();
    if (size == 0)
        return 0;
    FuzzSetup::InputCopy text(data, size);
    StringRange range = text.Text();
    {
        TrrResource resource;
        resource.LoadFromMemory(String::FromLiteral("./Fuzz.trr"), range);
        const RefVariant& object = resource.GetObject();
        if (object.GetData() && object.GetType() == GetMetaData<Level>()) {
            Level& level = *static_cast<Level*>(object.GetData());
            Level captured;
            for (GameObject* built : level.Instantiate(&space))
                captured.m_objects.PushBack(GameObjectInstance(built));
            captured.m_groups = level.m_groups;
            captured.m_properties = level.m_properties;
            String written = captured.ToFileText();
            Clear(space);

            TrrResource again;
            again.LoadFromMemory(String::FromLiteral("./Again.trr"), written.Range());
            if (again.GetObject().GetData() && again.GetObject().GetType() == GetMetaData<Level>())
                static_cast<Level*>(again.GetObject().GetData())->Instantiate(&space);
            Clear(space);
        }
    }
    {
        GameObjectInstance instance;
        QuickInput input(range);
        GetMetaData<GameObjectInstance>()->Serialize(input, &instance, StringRange());
        instance.Instantiate(&space);
        Clear(space);
    }
    return 0;
}

} // namespace LevelReadCases
