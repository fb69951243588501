#pragma once
// PCM media wholly in memory: blocks are pointers into the media, never copies.
#include "LowerEngine/Sources/CSeMemorySource.h"

namespace SE
{
class CSeMemoryPCMSource final : public CSeMemorySource
{
public:
    using CSeMemorySource::CSeMemorySource;

    // SE_Fail without media, a loop outside the data or bytes after the data; SE_InvalidFile for a
    // header or format the voice cannot play.
    SERESULT Prepare() override;
    void FillBuffer(SeVoiceRenderState& state) override;

private:
    const SeUInt8* m_pData = nullptr;
    SeUInt32 m_blockAlign = 0;
};
} // namespace SE
