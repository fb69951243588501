#pragma once
// What a voice's source and pitch stage read from, and write into, the playback instance they play:
// its media, loops, seek request and format, pitch and start offset, and what the game asked to be
// told. They see their instance only through it, so that tests drive them with a double. Audio
// thread only.
#include "Base/SeAudioFormat.h"
#include "Base/SeTypes.h"

namespace SE
{
class CSeRegisteredObj;

// A seek the instance asks for. Positions are 64-bit so that long loops stay exact. After the
// source has sought, dropFrames holds the frames the pitch stage drops before the first it plays.
struct SeSeekRequest
{
    SeUInt64 samples = 0; // at the voice's output rate
    SeReal64 fraction = 0.0; // of the duration, with isFraction
    bool pending = false;
    bool isFraction = false;
    bool snapToMarker = false;
    SeUInt32 dropFrames = 0;
};

// What a voice does below the volume threshold, and an instance over its limit.
enum SeVirtualBehaviour : SeUInt32
{
    SeVirtualBehaviour_KeepPlaying = 0,
    SeVirtualBehaviour_Kill = 1,
    SeVirtualBehaviour_GoVirtual = 2,
};

// How a virtual voice comes back.
enum SeVirtualResume : SeUInt32
{
    SeVirtualResume_FromBeginning = 0,
    SeVirtualResume_FromElapsedTime = 1,
    SeVirtualResume_Resume = 2,
};

// Where a streamed source reads its file: by name when it has one, else by id (the file "<id>.wem"),
// and how the stream opens it.
struct SeStreamFile
{
    const SeWChar* fileName = nullptr;
    SeFileID fileId = SE_INVALID_FILE_ID;
    SeUInt16 codecId = 0;
    bool prefetched = false; // the instance's media is the file's head
    bool languageSpecific = false;
    bool externalCompany = false; // looked up as an external source file
    bool streamFlag = false; // carried to the stream's open flags
};

class ISeSourceOwner
{
public:
    virtual SePlayingID PlayingID() const = 0;
    // The whole media of an in-memory source, or the prefetched head of a streamed one; null and 0
    // when there is none.
    virtual void GetMedia(const SeUInt8*& data, SeUInt32& size) = 0;
    // 0 loops forever, 1 plays once, n plays n times.
    virtual SeUInt16 LoopCount() const = 0;
    virtual SeSeekRequest& SeekRequest() = 0;
    virtual void SetMediaFormat(const SeAudioFormat& format) = 0;
    // Motion voices run at 375 Hz instead of the engine's rate.
    virtual bool IsMotion() const = 0;
    virtual bool WantsMarkers() const = 0;
    virtual bool WantsPositionReports() const = 0;
    // Cents, for this frame.
    virtual SeReal32 Pitch() const = 0;
    // Frames still to wait before the voice sounds; negative once it is due within this frame.
    virtual SeInt32 StartOffset() const = 0;
    // Streamed sources only: the file, the stream's priority (0..100) for this frame, and whether
    // the voice waits until its stream holds its nominal buffering.
    virtual SeStreamFile StreamFile() const { return {}; }
    virtual SeReal32 Priority() const { return 50.0f; }
    virtual bool WaitsForPrebuffering() const { return true; }
    // Source plug-ins only: the custom effect that names the plug-in and holds its parameters.
    virtual SeUniqueID PluginEffectID() const { return 0; }
    // The game object the instance plays on, whose game-parameter values its plug-ins follow;
    // null for all.
    virtual CSeRegisteredObj* GameObj() const { return nullptr; }

protected:
    ~ISeSourceOwner() = default;
};
} // namespace SE
