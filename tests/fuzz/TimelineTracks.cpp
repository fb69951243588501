// fuzz-target-of: engine
// A prototype read as the resource layer reads it and built into the main space of a running
// engine with the Gameplay system; its Timeline, if it has one, captures its base values and
// plays, forwards and backwards, over objects it may name ("Door", "Lamp"). Nothing may crash or
// hang, and tracks of finite, moderate numbers and vectors never write a value that is not a
// number.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/Name.h"
#include "GameObject/Transform.h"
#include "Gameplay/Animation/Timeline.h"
#include "Math/FiniteVector.h"
#include "Math/Vector.h"
#include "Meta/Components/MetaNumber.h"
#include "Resource/TrrResource.h"

#include <cmath>
#include <cstdint>

namespace TimelineTracksCases {

using namespace Orlavane;

namespace {

constexpr float Moderate = 1e6f;

Engine& Setup()
{
    static Engine* engine = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-timeline-fuzz-XXXXXX",
            {{"DefaultComponents.trr", "resource = { StringArray = [ ], }"},
                {"Systems.trr", "resource = { StringArray = [ Gameplay ], }"},
                {"Gameplay.trr", "resource = { Gameplay = { }, }"},
                {"MainSpace.trr",
                    "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, GameplaySpace = { }, }, }"},
                {"Door.trr", "resource = { GameObjectPrototype = { Transform = { position = ( 1, 2, 3, 1 ), }, }, }"},
                {"Lamp.trr",
                    "resource = { GameObjectPrototype = { Transform = { }, RotatingComponent = { speed = 1, }, }, }"}});
        Engine* made = new Engine;
        made->Initialize();
        made->GetSystemManager()->InitializeAll();
        return made;
    }();
    return *engine;
}

bool Moderately(float x)
{
    return std::isfinite(x) && std::fabs(x) <= Moderate;
}

// Whether every key of the timeline is a moderate number or vector at a moderate time, its speed
// and length moderate too.
bool Tame(const Timeline& timeline)
{
    if (!Moderately(timeline.m_playSpeed) || !Moderately(timeline.m_duration))
        return false;
    for (const ObjectSlot& slot : timeline.GetSlots()) {
        for (const PropertyKeys& track : slot.m_properties) {
            if (!track.m_relativeOffset.Empty())
                return false;
            for (const Keyframe& key : track.m_frames) {
                if (!Moderately(key.m_time) || key.m_value.Empty())
                    return false;
                MetaData* type = key.m_value.GetType();
                if (type == GetMetaData<Vector>()) {
                    const Vector& v = *static_cast<const Vector*>(key.m_value.GetData());
                    if (!Moderately(v.x) || !Moderately(v.y) || !Moderately(v.z) || !Moderately(v.w))
                        return false;
                } else if (!type->HasComponent<MetaNumber>()
                    || !Moderately(static_cast<float>(RefVariant::FromVariant(key.m_value).ToNumber()))) {
                    return false;
                }
            }
        }
    }
    return true;
}

}

LF_FUZZ_TARGET(TimelineTracks, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    Engine& engine = Setup();
    FuzzSetup::InputCopy copy(data, size);
    TrrResource resource;
    resource.LoadFromMemory(String::FromLiteral("./Animator.trr"), copy.Text());
    const RefVariant& object = resource.GetObject();
    if (!object.GetData() || object.GetType() != GetMetaData<GameObjectPrototype>())
        return 0;
    GameObjectManager& objects = *engine.GetObjectManager();
    GameObject* space = Name::FindObject(StringRange("MainSpace"));
    GameObject* animator = objects.CreateFromPrototype(
        *static_cast<GameObjectPrototype*>(object.GetData()), space, String::FromLiteral("Animator"));
    GameObject* door = objects.Create(String::FromLiteral("Door"), space, String::FromLiteral("Door"));
    GameObject* lamp = objects.Create(String::FromLiteral("Lamp"), space, String::FromLiteral("Lamp"));
    if (animator->Has<Timeline>()) {
        Timeline& timeline = *animator->Get<Timeline>();
        bool tame = Tame(timeline);
        GetMessager(space)->Send(StringRange("LevelLoaded"));
        timeline.Play();
        for (int update = 0; update < 120; ++update) {
            if (update == 60)
                timeline.m_playSpeed = -timeline.m_playSpeed;
            timeline.Update(update % 7 == 3 ? 0.0f : 0.05f);
            if (tame) {
                FuzzSetup::Check(IsFinite(door->Get<Transform>()->GetPosition()));
                FuzzSetup::Check(IsFinite(door->Get<Transform>()->GetScale()));
            }
        }
    }
    objects.Destroy(animator->GetHandle());
    objects.Destroy(door->GetHandle());
    objects.Destroy(lamp->GetHandle());
    objects.Update();
    return 0;
}

} // namespace TimelineTracksCases
