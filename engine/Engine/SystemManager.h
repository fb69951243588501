#pragma once
// Holds the engine's systems in the order "Systems.trr" names them, makes each from its data file,
// updates them every frame with timing statistics and finds a system by its exact type. A system
// type's position in the list is kept in its record's component id.
#include "Containers/Array.h"
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Meta/MetaOf.h"
#include "Meta/Object.h"
#include "Meta/Variants/RefVariant.h"

namespace Orlavane {

class System;

class SystemManager : public Object {
public:
    LF_OBJECT(SystemManager)

    // Statistics are averaged over this many frames and then sent to "HUDBrowser".
    static constexpr u32 ReportInterval = 10;

    // Becomes the manager whose systems take the reloadable values of their reloaded files.
    SystemManager();
    // Deletes every system in list order.
    ~SystemManager() override;
    SystemManager(const SystemManager&) = delete;
    SystemManager& operator=(const SystemManager&) = delete;

    // A game runs a handful of systems; a longer list comes from a damaged file.
    static constexpr std::size_t MaxSystems = 64;

    // Makes the system of every name, in order, from the resource "<name>.trr". A file that is
    // missing or holds no system is reported by the resource and reflection layers and skipped.
    // Past MaxSystems names the list is reported once and the rest left out, so that a damaged
    // list gives a few reports and the game starts.
    void CreateSystems(const Array<String>& names);
    // A new system of the template's type holding a copy of each of its fields and properties,
    // appended to the list; null when the template is no system that can be made.
    System* CreateSystem(const RefVariant& templateObject);

    // Every system's Initialize, in list order.
    void InitializeAll();
    // One frame: every system's Update in list order, timed; every ReportInterval frames the
    // average milliseconds per system go to "HUDBrowser" as "SystemTimes", then the type names as
    // "SystemNames" (nothing is sent while no such object exists).
    void Update();
    // Every system's Shutdown, in list order.
    void ShutdownAll();

    // The listed system of exactly this type. Another type (a base such as System included) is
    // reported ("%s is not a system!") and gives null.
    System* GetSystem(MetaData* type) const;
    template <typename T>
    T* GetSystem() const
    {
        return static_cast<T*>(GetSystem(GetMetaData<T>()));
    }
    // The listed system of exactly this type, or null without a report: for code that runs with
    // or without that system.
    System* FindSystem(MetaData* type) const;
    template <typename T>
    T* FindSystem() const
    {
        return static_cast<T*>(FindSystem(GetMetaData<T>()));
    }
    // Whether a system of exactly this type is listed; another type is reported the same way.
    bool HasSystem(MetaData* type) const;

    const Array<System*>& GetSystems() const { return m_systems; }
    // The running sums (milliseconds) and names of the frames since the last report.
    const Array<float>& GetSystemTimes() const { return m_systemTimes; }
    const Array<String>& GetSystemNames() const { return m_systemNames; }
    u32 GetFrameCounter() const { return m_frameCounter; }

private:
    void SendStatistics();

    Array<System*> m_systems;
    Array<float> m_systemTimes;
    Array<String> m_systemNames;
    u32 m_frameCounter = 0;
};

LF_META_DECLARE(SystemManager)
LF_META_DECLARE(Array<float>)

}
