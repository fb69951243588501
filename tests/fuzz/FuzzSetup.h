#pragma once
// Shared by the engine's fuzz targets: an OutputManager whose one handler takes every report
// silently and lets reading go on, the meta start-up, and the check that stops a run.
#include "Meta/MetaStartup.h"
#include "Shared/OutputHandler.h"
#include "Shared/OutputManagerImpl.h"

#include <cstdlib>

namespace FuzzSetup {

class SilentHandler : public Orlavane::OutputHandler {
public:
    bool HandleError(Orlavane::StringRange) override { return false; }
    void Print(Orlavane::StringRange) override {}
};

// Installs the silent OutputManager, once per process.
inline void QuietOutput()
{
    static bool done = [] {
        static Orlavane::OutputManagerImpl output;
        output.AddHandler(new SilentHandler);
        Orlavane::OutputManager::SetInstance(&output);
        return true;
    }();
    (void)done;
}

// QuietOutput and the meta start-up, once per process.
inline void Once()
{
    QuietOutput();
    static bool done = [] {
        Orlavane::StartMeta();
        return true;
    }();
    (void)done;
}

// A broken expectation aborts, so that the fuzzer keeps the input.
inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}
