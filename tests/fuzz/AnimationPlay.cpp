// fuzz-target-of: engine
// A sprite description read from the input's text up to its first NUL byte, played by a sprite of a
// running engine under the operations the bytes after it name: updates of any length (negative,
// huge, not a number), state changes by the description's own names and others, forced pushes and
// pauses. Nothing may crash or hang, the frame shown always lies within its state, and the time
// spent on it is always a number.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Name.h"
#include "Gameplay/Animation/Animation.h"
#include "Gameplay/Animation/AnimationInfo.h"
#include "Resource/TrrResource.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace AnimationPlayCases {

using namespace Orlavane;

namespace {

GameObject* Setup()
{
    static GameObject* sprite = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-animation-fuzz-XXXXXX",
            {{"DefaultComponents.trr", "resource = { StringArray = [ ], }"},
                {"Systems.trr", "resource = { StringArray = [ Gameplay ], }"},
                {"Gameplay.trr", "resource = { Gameplay = { }, }"},
                {"MainSpace.trr", "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, }, }"},
                {"Sprite.trr",
                    "resource = { GameObjectPrototype = { Transform = { }, RenderComponent = { }, "
                    "Animation = { nameDiffuse = Hero, nameEmissive = Glow, stateName = Stand, }, }, }"}});
        Engine* engine = new Engine;
        engine->Initialize();
        engine->GetSystemManager()->InitializeAll();
        return engine->GetObjectManager()->Create(
            String::FromLiteral("Sprite"), Name::FindObject(StringRange("MainSpace")), String());
    }();
    return sprite;
}

// Reads a float from the next four bytes, or 0 past the end.
float NextFloat(const uint8_t*& at, const uint8_t* end)
{
    float value = 0.0f;
    if (end - at >= 4) {
        std::memcpy(&value, at, 4);
        at += 4;
    } else {
        at = end;
    }
    return value;
}

void CheckFrame(const Animation& animation, const AnimationInfo* info)
{
    FuzzSetup::Check(std::isfinite(animation.GetFrameTime()));
    if (!info)
        return;
    const AnimationInfo::NameAndState& state = info->FindState(animation.m_stateName.Range());
    FuzzSetup::Check(state.m_state.Empty() || animation.GetFrameIndex() < state.m_state.Size());
}

}

LF_FUZZ_TARGET(AnimationPlay, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    GameObject* sprite = Setup();
    Animation& animation = *sprite->Get<Animation>();
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const std::size_t textSize = split ? static_cast<std::size_t>(split - data) : size;
    FuzzSetup::InputCopy copy(data, textSize);
    TrrResource resource;
    resource.LoadFromMemory(String::FromLiteral("./Hero.trr"), copy.Text());
    const RefVariant& object = resource.GetObject();
    const AnimationInfo* info = object.GetType() == GetMetaData<AnimationInfo>()
        ? static_cast<const AnimationInfo*>(object.GetData())
        : nullptr;

    animation.m_stateName = String::FromLiteral("Stand");
    animation.SetPaused(false);
    animation.SetDescription(info);
    CheckFrame(animation, info);
    const uint8_t* at = split ? split + 1 : data + size;
    const uint8_t* end = data + size;
    for (u32 step = 0; step < 200 && at < end; ++step) {
        const uint8_t op = *at++;
        switch (op % 5) {
        case 0:
            animation.Update(NextFloat(at, end));
            break;
        case 1:
            animation.ForceUpdate(NextFloat(at, end));
            break;
        case 2: {
            const std::size_t states = info ? info->m_states.Size() : 0;
            const uint8_t pick = at < end ? *at++ : 0;
            animation.SetState(
                states && pick < states * 2 ? info->m_states[pick % states].m_name : String::FromLiteral("Elsewhere"));
            break;
        }
        case 3:
            animation.SetPaused((op & 8) != 0);
            break;
        default:
            animation.Update(static_cast<float>(op) / 64.0f);
            break;
        }
        CheckFrame(animation, info);
    }
    // The description goes with this run.
    animation.SetDescription(nullptr);
    return 0;
}

} // namespace AnimationPlayCases
