// fuzz-target-of: engine
// A pass file read twice: the second read holds only its own passes, and every pass's lists and
// constants are whole values that can be walked.
#include "FuzzTarget.h"
#include "FuzzSetup.h"

#include "Graphics/Frame/GraphicsPass.h"

#include <cstdint>

namespace PassReadCases {

using namespace Orlavane;

LF_FUZZ_TARGET(PassRead, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    FuzzSetup::InputCopy bytes(data, size);
    GraphicsPass pass;
    pass.LoadFromMemory(String::FromLiteral("fuzz.pass"), bytes.Text());
    std::size_t first = pass.GetPasses().Size();
    pass.LoadFromMemory(String::FromLiteral("fuzz.pass"), bytes.Text());
    FuzzSetup::Check(pass.GetPasses().Size() == first);
    for (const GraphicsPass::Pass& p : pass.GetPasses()) {
        for (const String& name : p.m_drawGroups)
            FuzzSetup::Check(name.CStr() != nullptr);
        for (const GraphicsPass::FloatConstantMap::Cell& cell : p.m_floatConstantsPixel)
            FuzzSetup::Check(cell.key.CStr() != nullptr);
    }
    return 0;
}

} // namespace PassReadCases
