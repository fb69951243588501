// fuzz-target-of: engine
// A render-targets file read into its map twice, as a reload does: every description must carry
// the name it is stored under.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "Graphics/Frame/GraphicsTargets.h"

#include <cstdint>

namespace TargetsReadCases {

using namespace Orlavane;

LF_FUZZ_TARGET(TargetsRead, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    FuzzSetup::InputCopy bytes(data, size);
    GraphicsTargets targets;
    for (int read = 0; read < 2; ++read) {
        targets.LoadFromMemory(String::FromLiteral("fuzz.targets"), bytes.Text());
        for (const GraphicsTargets::BufferMap::Cell& cell : targets.GetBuffers())
            FuzzSetup::Check(cell.value.name.Range().View() == cell.key.Range().View());
    }
    return 0;
}

} // namespace TargetsReadCases
