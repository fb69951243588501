#pragma once
// What the engine hands a plug-in instance: the streaming manager, the process's processor
// context, the playing id of its voice and, through the effect object that describes it, its
// media in loaded banks. Each context holds a reference on that effect object and the media the
// plug-in asked for until it goes with its plug-in.
#include "Base/ISePlugin.h"
#include "LowerEngine/Plugins/CSePluginMediaCache.h"

namespace SE
{
class CSeEffectObject;
class ISeSourceOwner;
class ISeVoiceOwner;

// The operations every context shares.
template <class TInterface>
class CSeHostContext : public TInterface
{
public:
    static constexpr SeUInt16 MaxBufferLength = 1024;

    ~CSeHostContext() override;
    CSeHostContext(const CSeHostContext&) = delete;
    CSeHostContext& operator=(const CSeHostContext&) = delete;

    ISeStreamMgr* GetStreamMgr() const override;
    SeUInt16 GetMaxBufferLength() const override { return MaxBufferLength; }
    void GetPluginMedia(SeUInt32 index, SeUInt8*& data, SeUInt32& size) override
    {
        m_media.Get(m_effect, index, data, size);
    }
    CSeHostGlobalContext* GlobalContext() const override;
    bool UsesBank(const CSeLoadedBank* bank) const { return m_media.UsesBank(bank); }

protected:
    // The effect object may be null (the plug-in then finds no media).
    explicit CSeHostContext(CSeEffectObject* effect);

private:
    CSeEffectObject* m_effect;
    CSePluginMediaCache m_media;
};

// An insert effect on a voice; its playing id is the voice's.
class CSeInsertEffectHostContext final : public CSeHostContext<ISeEffectHostContext>
{
public:
    CSeInsertEffectHostContext(CSeEffectObject* effect, const ISeVoiceOwner* voice)
        : CSeHostContext(effect), m_voice(voice)
    {
    }
    // A voice's next source took over: its instance is the one the effect now plays for.
    void SetVoice(const ISeVoiceOwner* voice) { m_voice = voice; }
    bool IsOnAuxBus() const override { return false; }
    SePlayingID GetPlayingID() const override;

private:
    const ISeVoiceOwner* m_voice;
};

// An effect in a bus's slot: no voice, so no playing id.
class CSeBusEffectHostContext final : public CSeHostContext<ISeEffectHostContext>
{
public:
    CSeBusEffectHostContext(CSeEffectObject* effect, bool isAuxBus) : CSeHostContext(effect), m_isAuxBus(isAuxBus) {}
    bool IsOnAuxBus() const override { return m_isAuxBus; }
    SePlayingID GetPlayingID() const override { return SE_INVALID_PLAYING_ID; }

private:
    bool m_isAuxBus;
};

// A source plug-in; its media come from the custom effect that names the plug-in.
class CSeSourceHostContext final : public CSeHostContext<ISeSourceHostContext>
{
public:
    CSeSourceHostContext(CSeEffectObject* effect, const ISeVoiceOwner* voice) : CSeHostContext(effect), m_voice(voice)
    {
    }
    // For a source plug-in, which reads its instance through the source's interface.
    CSeSourceHostContext(CSeEffectObject* effect, const ISeSourceOwner* source)
        : CSeHostContext(effect), m_source(source)
    {
    }
    SeUInt16 GetLoopCount() const override;
    SePlayingID GetPlayingID() const override;

private:
    const ISeVoiceOwner* m_voice = nullptr;
    const ISeSourceOwner* m_source = nullptr;
};
} // namespace SE
