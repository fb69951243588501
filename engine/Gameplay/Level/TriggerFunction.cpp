#include "Gameplay/Level/TriggerFunction.h"

#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "GameObject/GameObject.h"
#include "Gameplay/Actions/Action.h"
#include "Gameplay/Actions/ActionList.h"
#include "Meta/Components/MetaNumber.h"

#include <cmath>

namespace Orlavane {

void TriggerNothing(Variant&, RefVariant**)
{
}

void QueueAction(GameObject* object, Action* action)
{
    if (object && object->Has<ActionList>()) {
        SendAddAction(object, action);
        return;
    }
    LF_ERROR("%s has no ActionList; a trigger's action is dropped.",
        object ? object->GetNameText().CStr() : "A missing object");
    delete action;
}

namespace TriggerArguments {

namespace {

const char* TypeNameOf(const RefVariant* slot)
{
    return slot->GetType() ? slot->GetType()->TypeName() : "nothing";
}

}

bool IsText(const RefVariant* slot, std::size_t position)
{
    MetaData* type = slot->GetType();
    if (type == GetMetaData<StringRange>() || type == GetMetaData<String>())
        return true;
    LF_ERROR("Trigger function argument %i should be text, not %s; the function is not called.",
        static_cast<int>(position + 1), TypeNameOf(slot));
    return false;
}

bool IsNumber(const RefVariant* slot, std::size_t position)
{
    LF_FAIL_IF(!slot->GetType() || !slot->GetType()->HasComponent<MetaNumber>(), false,
        "Trigger function argument %i should be a number, not %s; the function is not called.",
        static_cast<int>(position + 1), TypeNameOf(slot));
    // A time or a distance that is not finite would wait, or grow, for ever.
    LF_FAIL_IF(!std::isfinite(static_cast<float>(slot->ToNumber())), false,
        "Trigger function argument %i is not a finite number; the function is not called.",
        static_cast<int>(position + 1));
    return true;
}

bool IsHandle(const RefVariant* slot, std::size_t position)
{
    if (slot->GetType() == GetMetaData<GameObjectHandle>())
        return true;
    LF_ERROR("Trigger function argument %i should be the triggering object, not %s; the function is not called.",
        static_cast<int>(position + 1), TypeNameOf(slot));
    return false;
}

void ReportMissing(std::size_t expected, std::size_t given)
{
    LF_ERROR("Trigger function takes %i arguments and was given %i; it is not called.", static_cast<int>(expected),
        static_cast<int>(given));
}

}

}
