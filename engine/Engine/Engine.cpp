#include "Engine/Engine.h"

#include "GameObject/GameObjectManager.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaStartup.h"
#include "Platform/Crash/ErrorBox.h"
#include "Resource/ResourceManager.h"
#include "Shared/OutputHandlerFile.h"
#include "Shared/OutputHandlerStd.h"
#include "Shared/OutputHandlerVS.h"
#include "Shared/OutputHandlerWindow.h"
#include "Shared/OutputManagerImpl.h"

namespace Orlavane {

namespace {

Engine* s_engine = nullptr;
bool s_running = false;

}

// Made only by the program itself: a data file naming the type must not start a second engine.
void Engine::RegisterMeta(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<Engine>);
    MetaClassBuilder<Engine> members(meta);
    LF_META_MEMBER(members, m_systems, 0);
}

LF_META_DEFINE(Engine, "Engine", Engine::RegisterMeta)

Engine::Engine() : m_engineMessager(this)
{
    s_engine = this;
    if (!MetaOf<Engine>::Record()->IsInitialised()) {
        StartMeta();
        m_ownsMeta = true;
    }
    if (!OutputManager::Instance()) {
        OutputManagerImpl* output = new OutputManagerImpl;
        output->AddHandler(new OutputHandlerVS);
        output->AddHandler(new OutputHandlerFile);
        output->AddHandler(new OutputHandlerWindow);
        output->AddHandler(new OutputHandlerStd);
        OutputHandlerWindow::SetErrorBox(&ShowErrorBox);
        OutputManager::SetInstance(output);
        m_output = output;
    }
    m_systemManager = new SystemManager;
    m_resources = ResourceManager::Instance();
    if (!m_resources) {
        m_resources = new ResourceManager(String::FromLiteral("./Resources"));
        ResourceManager::SetInstance(m_resources);
        m_ownsResources = true;
    }
    m_objectManager = new GameObjectManager;
}

Engine::~Engine()
{
    delete m_objectManager;
    m_objectManager = nullptr;
    m_systemManager->ShutdownAll();
    if (m_ownsResources) {
        if (ResourceManager::Instance() == m_resources)
            ResourceManager::SetInstance(nullptr);
        delete m_resources;
    }
    m_resources = nullptr;
    delete m_systemManager;
    m_systemManager = nullptr;
    if (m_output) {
        if (OutputManager::Instance() == m_output)
            OutputManager::SetInstance(nullptr);
        delete m_output;
    }
    if (m_ownsMeta)
        TearDownMeta();
    if (s_engine == this)
        s_engine = nullptr;
}

void Engine::Initialize()
{
    m_resources->LoadDirectory(String::FromLiteral("Default"), true);
    RefVariant names = GetResourceRef(StringRange("Systems.trr"));
    if (names.GetData()) {
        if (Array<String>* systems = names.As<Array<String>>())
            m_systems = *systems;
    }
    m_systemManager->CreateSystems(m_systems);
    m_objectManager->Create(String::FromLiteral("MainSpace"), nullptr, String::FromLiteral("MainSpace"));
}

Engine* Engine::Instance()
{
    return s_engine;
}

bool Engine::IsRunning()
{
    return s_running;
}

void Engine::SetRunning(bool running)
{
    s_running = running;
}

}
