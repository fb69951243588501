#pragma once
// The base of the engine's singleton services (game flow, renderer, physics, input, audio, pages).
// A system is never made by code naming its class: the system manager makes one of every type
// that "Systems.trr" lists, from the data file named after the type, and updates them every frame
// in that order.
#include "Meta/Messaging/Messager.h"
#include "Meta/Object.h"

namespace Orlavane {

class System : public Object {
public:
    System() : m_systemMessager(this) {}
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Once for every system, after every system exists and the window is open.
    virtual void Initialize() {}
    // Once per frame, in list order.
    virtual void Update() = 0;
    // When the engine is destroyed, in list order.
    virtual void Shutdown() {}

private:
    Messager m_systemMessager;
};

LF_META_DECLARE(System)

// Registers T as a system type: made by default construction (then filled from its data file),
// never copied, derived from System. T's own members are added by its caller.
template <typename T>
void RegisterSystemType(MetaData* meta);

}

#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"

namespace Orlavane {

template <typename T>
void RegisterSystemType(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPODNoCopy<T>);
    CreateMetaInheritable<T, System>(meta);
}

}
