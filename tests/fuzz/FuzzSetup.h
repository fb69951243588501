#pragma once
// Shared by the engine's fuzz targets: the meta start-up once, and an OutputManager whose one
// handler takes every report silently and lets reading go on.
#include "Meta/MetaStartup.h"
#include "Shared/OutputHandler.h"
#include "Shared/OutputManagerImpl.h"

namespace FuzzSetup {

class SilentHandler : public Orlavane::OutputHandler {
public:
    bool HandleError(Orlavane::StringRange) override { return false; }
    void Print(Orlavane::StringRange) override {}
};

inline void Once()
{
    static bool done = [] {
        static Orlavane::OutputManagerImpl output;
        output.AddHandler(new SilentHandler);
        Orlavane::OutputManager::SetInstance(&output);
        Orlavane::StartMeta();
        return true;
    }();
    (void)done;
}

}
