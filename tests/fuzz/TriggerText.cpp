// fuzz-target-of: engine
// Trigger texts split and dispatched: every piece lies inside the text, no piece has a blank at
// either end, and the dispatch through rows of every argument kind, with and without a triggering
// object, only ever calls a function with the arguments its row takes.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/Level/TriggerFunction.h"
#include "Gameplay/Level/TriggerText.h"

#include <cmath>
#include <cstdint>

namespace TriggerTextCases {

using namespace Orlavane;

namespace {

StringRange s_text;

void CheckInside(StringRange piece)
{
    if (piece.Empty())
        return;
    FuzzSetup::Check(piece.first >= s_text.first && piece.last <= s_text.last);
    FuzzSetup::Check(*piece.first != ' ' && *piece.last != ' ');
}

void Text(StringRange a)
{
    CheckInside(a);
}

void TextNumber(StringRange a, float b)
{
    CheckInside(a);
    (void)std::isnan(b);
}

void TwoTextsHandle(StringRange a, StringRange b, GameObjectHandle object)
{
    CheckInside(a);
    CheckInside(b);
    FuzzSetup::Check(object.IsValid());
}

void NumberNumberText(float, float, StringRange c)
{
    CheckInside(c);
}

void HandleOnly(GameObjectHandle object)
{
    FuzzSetup::Check(object.IsValid());
}

struct Setup {
    Engine* engine;
    Gameplay gameplay;
    GameObject* volume;
};

Setup& Once()
{
    static Setup* setup = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-trigger-fuzz-XXXXXX",
            {{"DefaultComponents.trr", "resource = { StringArray = [ ], }"},
                {"Volume.trr", "resource = { GameObjectPrototype = { Transform = { }, }, }"}});
        Setup* made = new Setup{new Engine, {}, nullptr};
        made->volume = made->engine->GetObjectManager()->Create(
            String::FromLiteral("Volume"), nullptr, String::FromLiteral("Volume"));
        Gameplay& gameplay = made->gameplay;
        gameplay.BuildTriggerTable();
        gameplay.AddTriggerFunction(String::FromLiteral("A"), TriggerRow<&Text>());
        gameplay.AddTriggerFunction(String::FromLiteral("B"), TriggerRow<&TextNumber>());
        gameplay.AddTriggerFunction(String::FromLiteral("C"), TriggerRow<&TwoTextsHandle>());
        gameplay.AddTriggerFunction(String::FromLiteral("D"), TriggerRow<&NumberNumberText>());
        gameplay.AddTriggerFunction(String::FromLiteral("E"), TriggerRow<&HandleOnly>());
        return made;
    }();
    return *setup;
}

}

LF_FUZZ_TARGET(TriggerText, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    Setup& setup = Once();
    FuzzSetup::InputCopy copy(data, size);
    s_text = copy.Text();
    TriggerText parsed;
    if (parsed.Parse(s_text)) {
        FuzzSetup::Check(parsed.name.Empty() || (parsed.name.first == s_text.first && parsed.name.last < s_text.last));
        for (StringRange piece : parsed.arguments)
            CheckInside(piece);
    } else {
        FuzzSetup::Check(parsed.arguments.Empty());
    }
    setup.gameplay.CallTrigger(s_text, nullptr);
    setup.gameplay.CallTrigger(s_text, setup.volume);
    return 0;
}

} // namespace TriggerTextCases
