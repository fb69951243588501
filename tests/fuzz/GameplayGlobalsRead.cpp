// fuzz-target-of: engine
// A "GameplayGlobals.trr" of any bytes, read as the game reads its tuning values: a table or not,
// any key of any kind; the first rail turn's time it gives is always a time above 0.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Gameplay/GameplayGlobals.h"
#include "Resource/ResourceManager.h"

#include <cmath>
#include <cstdint>

namespace GameplayGlobalsReadCases {

using namespace Orlavane;
using FuzzSetup::Check;

LF_FUZZ_TARGET(GameplayGlobalsRead, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    // The loader table only: each input is the one file of a manager of its own.
    static const bool entered = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-globals-fuzz-XXXXXX", {});
        return true;
    }();
    (void)entered;
    ResourceManager* previous = ResourceManager::Instance();
    {
        FuzzSetup::InputCopy input(data, size);
        ResourceManager resources(String::FromLiteral("./Resources"));
        ResourceManager::SetInstance(&resources);
        resources.AddResource(String::FromLiteral("GameplayGlobals.trr"), input.Text());
        if (GameplayGlobalsImpl* globals = GetGameplayGlobals())
            for (const auto& cell : globals->m_data)
                GetGameplayGlobal(cell.key);
        GetGameplayGlobal(String::FromLiteral("missing"));
        const float seconds = GetGameplayGlobalSeconds(String::FromLiteral("firstRotationTime"), 1.0f);
        Check(std::isfinite(seconds) && seconds > 0.0f);
        ResourceManager::SetInstance(previous);
    }
    return 0;
}

} // namespace GameplayGlobalsReadCases
