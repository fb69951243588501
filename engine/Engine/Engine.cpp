#include "Engine/Engine.h"

#include "GameObject/GameObjectManager.h"
#include "Meta/MetaNotPOD.h"

namespace Orlavane {

namespace {

Engine* s_engine = nullptr;

// Made only by the program itself: a data file naming the type must not start a second engine.
void RegisterEngineMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<Engine>);
}

}

LF_META_DEFINE(Engine, "Engine", RegisterEngineMeta)

Engine::Engine() : m_engineMessager(this)
{
    s_engine = this;
    m_objectManager = new GameObjectManager;
}

Engine::~Engine()
{
    delete m_objectManager;
    m_objectManager = nullptr;
    if (s_engine == this)
        s_engine = nullptr;
}

Engine* Engine::Instance()
{
    return s_engine;
}

}
