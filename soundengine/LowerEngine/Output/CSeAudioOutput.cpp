#include "LowerEngine/Output/CSeAudioOutput.h"

#include "LowerEngine/LEngine.h"

namespace SE
{
SeUInt32 CSeAudioOutput::WaitTimeMs() const
{
    return LEngine::WaitTimeMs();
}
} // namespace SE
