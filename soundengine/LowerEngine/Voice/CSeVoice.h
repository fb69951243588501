#pragma once
// What the command list and the mixing pass ask of every voice: the real voice pipeline, or the
// recording voice that hierarchy tests watch. A voice lives from its play command until it stops
// and reports to its instance as it goes. Audio thread under the global lock.
#include "Base/SeTypes.h"

namespace SE
{
class CSeLivePluginParams;
class ISeVoiceOwner;

using SeLiveParamsVisitor = void (*)(const CSeLivePluginParams& params, void* context);

class CSeVoice
{
public:
    explicit CSeVoice(ISeVoiceOwner* instance) : m_pInstance(instance) {}
    virtual ~CSeVoice() = default;
    CSeVoice(const CSeVoice&) = delete;
    CSeVoice& operator=(const CSeVoice&) = delete;

    ISeVoiceOwner* Instance() const { return m_pInstance; }
    // Until its play command is carried out.
    virtual bool IsNew() const = 0;
    virtual bool IsStopped() const = 0;
    virtual bool IsPaused() const = 0;
    // The voice plays for the instance: its current source, or (orNext) its queued next one.
    virtual bool PlaysFor(const ISeVoiceOwner* instance, bool orNext) const
    {
        (void)orNext;
        return instance == m_pInstance;
    }

    // Made for a play command: 1 ready to connect, 63 waits for its stream; 3 (never to be heard)
    // or a failure ends it.
    virtual SERESULT Init() = 0;
    // A voice playing an instance of the same sample-accurate chain queues the instance's source
    // as its next one: 1 it did (the play command is done), 3 not this voice, else a failure.
    virtual SERESULT Continue(ISeVoiceOwner* instance)
    {
        (void)instance;
        return SE_NotHandled;
    }
    // 1 may start, 63 still waits for its stream or its start offset; any other result fails.
    virtual SERESULT CanStart() = 0;
    // Joins the bus the voice mixes into; false when it cannot.
    virtual bool Connect() = 0;
    // A queued command (LEngine::SeLEngineCommand) carried out; instance is the command's.
    virtual void Execute(SeUInt32 command, ISeVoiceOwner* instance) = 0;
    virtual void Stop() = 0;
    // The voice's pass of the frame.
    virtual void RunFrame() = 0;
    // The instance is told its voice is gone (failed: it never played); the voice is freed after.
    virtual void Destroy(bool failed) = 0;
    virtual bool IsDestroyed() const = 0;
    // The parameter copies of its live plug-ins: insert effects in slot order, then its sources.
    virtual void ForEachPluginParams(SeLiveParamsVisitor visit, void* context) const
    {
        (void)visit;
        (void)context;
    }

    CSeVoice* m_pNext = nullptr;

protected:
    ISeVoiceOwner* m_pInstance;
};
} // namespace SE
