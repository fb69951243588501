#pragma once
// A voice whose samples a source plug-in makes: the plug-in named by a custom effect, created from
// the plug-in registry with its own copy of the effect's parameters and a source host context,
// in a format it may give another speaker layout; blocks come from the buffer cache.
#include "Base/SeAudioFormat.h"
#include "LowerEngine/Plugins/CSeLivePluginParams.h"
#include "LowerEngine/SeSampleBuffer.h"
#include "LowerEngine/Sources/CSeVoiceSource.h"

namespace SE
{
class CSeSourceHostContext;
class ISeSourcePlugin;

class CSePluginSource final : public CSeVoiceSource
{
public:
    using CSeVoiceSource::CSeVoiceSource;
    ~CSePluginSource() override { Close(); }

    // SE_Fail without the effect, a registered plug-in or memory, for a plug-in that refuses Init
    // or Reset, or that leaves a speaker layout the voice cannot mix (everything made is released).
    SERESULT Prepare() override;
    void Close() override;
    void FillBuffer(SeVoiceRenderState& state) override;
    void ReturnBuffer() override;
    SERESULT SkipFrames(SeUInt32& frames) override;
    void SuspendForVirtual(SeUInt32 mode) override;
    SeReal64 DurationMs() const override;
    SERESULT EndLooping() override;
    ISePluginParam* GetPluginParam() override { return m_params.Get(); }
    const CSeLivePluginParams* LiveParams() const override { return m_params.Get() ? &m_params : nullptr; }
    SERESULT Seek() override;

    const SeAudioFormat& Format() const { return m_format; }

private:
    SeUInt32 BlockBytes(SeUInt32 frames) const;

    ISeSourcePlugin* m_pPlugin = nullptr;
    CSeLivePluginParams m_params;
    CSeSourceHostContext* m_pContext = nullptr;
    SeAudioFormat m_format;
    SeSampleBuffer m_output; // the block of the last FillBuffer, until ReturnBuffer
    SeUInt32 m_outputBytes = 0;
};
} // namespace SE
