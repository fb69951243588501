#include "Gameplay/GameplayUpdateBase.h"

#include "Gameplay/Gameplay.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"

namespace Orlavane {

namespace {

void RegisterGameplayUpdateBaseMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<GameplayUpdateBase>);
    CreateMetaInheritable<GameplayUpdateBase, ObjectComponent>(meta);
}

}

LF_META_DEFINE(GameplayUpdateBase, "GameplayUpdateBase", RegisterGameplayUpdateBaseMeta)

GameplayUpdateBase::GameplayUpdateBase(const GameplayUpdateBase& other)
    : ObjectComponent(other), UnorderedIntrusiveBase(other), m_active(other.m_active)
{
}

GameplayUpdateBase& GameplayUpdateBase::operator=(const GameplayUpdateBase& other)
{
    m_listIndex = other.m_listIndex;
    m_active = other.m_active;
    return *this;
}

void GameplayUpdateBase::Initialize(GameObject* space, Engine* engine)
{
    if (Gameplay* gameplay = GetGameplay())
        IntrusiveAppend(gameplay->GetUpdateList(), this);
    OnInitialize(space, engine);
}

void GameplayUpdateBase::Uninitialize(GameObject* space, Engine* engine)
{
    OnUninitialize(space, engine);
    if (Gameplay* gameplay = GetGameplay())
        IntrusiveRemove(gameplay->GetUpdateList(), this);
    m_listIndex = -1;
}

void GameplayUpdateBase::SetActiveFlag(bool active)
{
    m_active = active;
    if (active)
        OnActivate();
    else
        OnDeactivate();
}

}
