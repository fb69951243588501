#pragma once
// What a reloaded ".trr" object refreshes beyond its own resource. Other objects keep pointers to
// what the old object held, so the object model and the engine refresh their live copies here.
// While a hook is empty, a reload only replaces the resource's object.
#include "Meta/Variants/RefVariant.h"

namespace Orlavane {

struct ReloadHooks {
    // Called first with the new object: when it is a prototype, refreshes every live object built
    // from it and answers true; answers false for any other object. The object model fills it.
    bool (*refreshPrototypeInstances)(const RefVariant& object) = nullptr;
    // The running system of exactly this type when the type is a system, or null. The engine
    // fills it; the reload then copies the reloadable members into what it answers.
    void* (*findRunningSystem)(MetaData* type) = nullptr;
};

// The process's one set of hooks, read on every reload.
ReloadHooks& GetReloadHooks();

}
