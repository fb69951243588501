#pragma once

// The interfaces of plug-ins (effects, sources, codecs, motion devices) and of what the engine
// hands them: an allocator, a parameter object and a host context.

#include "Base/SeAudioFormat.h"
#include "Base/SeTypes.h"

#include <cstddef>

namespace SE
{
struct SeSampleBuffer;
class ISeStreamMgr;
class CSeHostGlobalContext;

enum SePluginType : SeUInt32
{
    SePluginTypeNone = 0,
    SePluginTypeCodec = 1,
    SePluginTypeSource = 2,
    SePluginTypeEffect = 3,
    SePluginTypeMotionDevice = 4,
};

struct SePluginInfo
{
    SePluginType type = SePluginTypeNone;
    bool isInPlace = true;
    bool isAsynchronous = false;
};

using SePluginParamID = SeUInt16;

// Memory for a plug-in and everything it allocates; blocks are 16-byte aligned.
class ISePluginMemAlloc
{
public:
    virtual ~ISePluginMemAlloc() = default;
    virtual void* Malloc(size_t size) = 0;
    virtual void Free(void* memory) = 0;
};

// What an effect may ask of the engine about where it runs.
class ISeEffectHostContext
{
public:
    virtual ~ISeEffectHostContext() = default;
    virtual bool IsOnAuxBus() const = 0;
    virtual ISeStreamMgr* GetStreamMgr() const = 0;
    virtual SePlayingID GetPlayingID() const = 0;
    virtual SeUInt16 GetMaxBufferLength() const = 0;
    virtual void GetPluginMedia(SeUInt32 index, SeUInt8*& data, SeUInt32& size) = 0;
    virtual CSeHostGlobalContext* GlobalContext() const = 0;
};

// What a source plug-in may ask of the engine about the voice it plays for.
class ISeSourceHostContext
{
public:
    virtual ~ISeSourceHostContext() = default;
    virtual SeUInt16 GetLoopCount() const = 0;
    virtual ISeStreamMgr* GetStreamMgr() const = 0;
    virtual SePlayingID GetPlayingID() const = 0;
    virtual SeUInt16 GetMaxBufferLength() const = 0;
    virtual void GetPluginMedia(SeUInt32 index, SeUInt8*& data, SeUInt32& size) = 0;
    virtual CSeHostGlobalContext* GlobalContext() const = 0;
};

// A plug-in's parameters: built from a bank block, changed at run time by game parameters, copied
// per instance.
class ISePluginParam
{
public:
    virtual ~ISePluginParam() = default;
    // SE_InvalidParameter for a null value. Values set at run time come as 32-bit floats.
    virtual SERESULT SetParameter(SePluginParamID id, const void* value, SeUInt32 size) = 0;
    // A copy through the allocator, or null.
    virtual ISePluginParam* Duplicate(ISePluginMemAlloc* allocator) = 0;
    virtual SERESULT Init(ISePluginMemAlloc* allocator, const void* block, SeUInt32 size) = 0;
    // Destroys the object and frees it through the allocator.
    virtual SERESULT Term(ISePluginMemAlloc* allocator) = 0;
    virtual SERESULT SetParameterBlock(const void* block, SeUInt32 size) = 0;
};

class ISePlugin
{
public:
    virtual ~ISePlugin() = default;
    // Frees what the plug-in holds, then destroys and frees itself through the allocator.
    virtual SERESULT Term(ISePluginMemAlloc* allocator) = 0;
    virtual SERESULT Reset() = 0;
    virtual SERESULT DescribePlugin(SePluginInfo& info) = 0;
};

class ISeEffectPlugin : public ISePlugin
{
public:
    virtual SERESULT Init(
        ISePluginMemAlloc* allocator, ISeEffectHostContext* context, ISePluginParam* params, SeAudioFormat& format) = 0;
    // Frames asked in; out-of-place effects answer the input frames the skip needs.
    virtual SERESULT SkipFrames(SeUInt32& frames) = 0;
};

// Processes the buffer where it is: same frames in and out.
class ISeInPlaceEffectPlugin : public ISeEffectPlugin
{
public:
    virtual void Process(SeSampleBuffer& buffer) = 0;
};

// Consumes input frames from inputOffset and produces output frames at a rate of its own; the
// input's validFrames count what is left, the output's state says SE_DataReady, SE_DataNeeded or
// SE_NoMoreData.
class ISeOutOfPlaceEffectPlugin : public ISeEffectPlugin
{
public:
    virtual void Process(SeSampleBuffer& input, SeUInt32 inputOffset, SeSampleBuffer& output) = 0;
};
// A source plug-in's SkipFrames answer that leaves the skip to the engine (not a result code).
inline constexpr SERESULT SE_PluginLetsSourceSkip = static_cast<SERESULT>(0);

// Makes the samples of a voice itself. Init may change the format's channel mask.
class ISeSourcePlugin : public ISePlugin
{
public:
    virtual SERESULT Init(
        ISePluginMemAlloc* allocator, ISeSourceHostContext* context, ISePluginParam* params, SeAudioFormat& format) = 0;
    // Milliseconds, 0 when endless.
    virtual SeReal32 GetDuration() const = 0;
    virtual SERESULT StopLooping() = 0;
    virtual SERESULT Seek(SeUInt32 frames) = 0;
    // Frames asked in, skipped out; SE_PluginLetsSourceSkip lets the engine render and drop them.
    virtual SERESULT SkipFrames(SeUInt32& frames) = 0;
    // Fills up to maxFrames, sets validFrames and the buffer's state (SE_DataReady, or SE_NoMoreData at the end).
    virtual void Execute(SeSampleBuffer& buffer) = 0;
};

// A decoder of media in a format of its own, made for one voice by the codec registry.
class ISeSoftwareCodec
{
public:
    virtual ~ISeSoftwareCodec() = default;
};

// A force-feedback device of one player. Each frame it receives the audio and the motion mixed
// for it, then renders them; a device leaves alone what it has no use for.
class ISeMotionDevicePlugin : public ISePlugin
{
public:
    // SE_Success when the device is ready; anything else and the engine terminates it.
    virtual SERESULT Init(ISePluginMemAlloc* allocator, void* initData, SeUInt8 player, SeUInt32 extra) = 0;
    virtual void MixAudioBuffer(SeSampleBuffer& /*buffer*/) {}
    virtual void MixMotionBuffer(SeSampleBuffer& /*buffer*/) {}
    virtual void RenderData() {}
    virtual void EndAudioPass() {}
    virtual void Stop() {}
    virtual bool IsActive() const { return true; }
    // The speakers of the motion it takes.
    virtual SeUInt32 ChannelMask() const { return 0x3; }
    // Linear.
    virtual void SetPlayerVolume(SeReal32 /*volume*/) {}
};

// The factories the game registers. A codec's factories get the voice's source context.
using SeCreatePluginCallback = ISePlugin* (*)(ISePluginMemAlloc* allocator);
using SeCreateParamCallback = ISePluginParam* (*)(ISePluginMemAlloc* allocator);
using SeCreateCodecCallback = ISeSoftwareCodec* (*)(void* sourceContext);
using SeCreateMotionDeviceCallback = ISeMotionDevicePlugin* (*)(ISePluginMemAlloc* allocator);
} // namespace SE
