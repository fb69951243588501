#pragma once
// Shared by the engine's fuzz targets: an OutputManager whose one handler takes every report
// silently and lets reading go on, the meta start-up, the check that stops a run, and the exact
// copy of an input.
#include "Containers/Range.h"
#include "Meta/MetaStartup.h"
#include "Shared/OutputHandler.h"
#include "Shared/OutputManagerImpl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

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

// An exact-size copy of an input, so that a read past its end is caught; no bytes give an empty
// text.
class InputCopy {
public:
    InputCopy(const uint8_t* data, std::size_t size) : m_bytes(data, data + size) {}
    Orlavane::StringRange Text() const
    {
        return m_bytes.empty() ? Orlavane::StringRange()
                               : Orlavane::StringRange(m_bytes.data(), m_bytes.data() + m_bytes.size() - 1);
    }

private:
    std::vector<char> m_bytes;
};

}
