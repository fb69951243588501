#include "Gameplay/GameplaySpace.h"

#include "Gameplay/Background2DComponent.h"
#include "GameObject/ComponentRegistration.h"

namespace Orlavane {

namespace {

// The game flow's members reach the background component's record, which therefore takes the
// index after this one.
void RegisterGameplaySpaceMeta(MetaData* meta)
{
    RegisterComponent<GameplaySpace>(meta);
    GetMetaData<Background2DComponent>();
}

}

LF_META_DEFINE(GameplaySpace, "GameplaySpace", RegisterGameplaySpaceMeta)

}
