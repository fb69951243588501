#pragma once
// What an insert-effect stage asks of the stage before it in the voice: to take back its buffer,
// and to pass on skips, virtual periods and seeks. Audio thread only.
#include "Base/SeTypes.h"

namespace SE
{
class ISeStageInput
{
public:
    virtual void ReleaseBuffer() = 0;
    virtual SERESULT SkipFrames(SeUInt32& frames) = 0;
    virtual void VirtualOn(SeUInt32 mode) = 0;
    virtual SERESULT VirtualOff(SeUInt32 mode, bool useSeek) = 0;
    virtual SERESULT Seek() = 0;

protected:
    ~ISeStageInput() = default;
};
} // namespace SE
