#pragma once
// An engine for benchmarks that build objects: the reflection registry and the game's own data
// (with its default components), so that nothing is reported while they run.
#include "Engine/Engine.h"
#include "GameObject/GameObjectPrototype.h"
#include "Meta/MetaStartup.h"
#include "Resource/ResourceManager.h"

#include <initializer_list>
#include <memory>

inline Orlavane::Engine* StartBenchEngine()
{
    using namespace Orlavane;
    StartMeta();
    ResourceManager* resources = new ResourceManager(String::FromLiteral(LF_RESOURCES_DIR));
    ResourceManager::SetInstance(resources);
    resources->LoadDirectory(String::FromLiteral("Default"), true);
    return new Engine;
}

// A prototype of the given component types, each with its defaults.
inline std::unique_ptr<Orlavane::GameObjectPrototype> BenchPrototype(std::initializer_list<Orlavane::MetaData*> types)
{
    auto prototype = std::make_unique<Orlavane::GameObjectPrototype>();
    for (Orlavane::MetaData* type : types)
        prototype->SetComponent(type, nullptr);
    return prototype;
}
