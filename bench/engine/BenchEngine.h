#pragma once
// An engine for benchmarks that build objects: the reflection registry and the game's own data
// (with its default components), so that nothing is reported while they run.
#include "Engine/Engine.h"
#include "Meta/MetaStartup.h"
#include "Resource/ResourceManager.h"

inline Orlavane::Engine* StartBenchEngine()
{
    using namespace Orlavane;
    StartMeta();
    ResourceManager* resources = new ResourceManager(String::FromLiteral(LF_RESOURCES_DIR));
    ResourceManager::SetInstance(resources);
    resources->LoadDirectory(String::FromLiteral("Default"), true);
    return new Engine;
}
