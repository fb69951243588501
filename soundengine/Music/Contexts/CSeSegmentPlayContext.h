#pragma once
// The part of a music context tree that turns one scheduled segment into sound: from its start
// position it lists the clips of the chosen sub-track of every track, starts each as a music
// playback instance on its sample (early by its source's streaming look-ahead), stops it at the
// clip's end and drives the clip's automation.
#include "Base/CSeArray.h"
#include "Music/Contexts/CSeMusicPlayContext.h"

namespace SE
{
class CSeMusicPlaybackInstance;
class CSeMusicSegmentNode;
class CSeMusicSyncContext;
class CSeMusicTrackNode;
class CSeRegisteredObj;
class CSeScheduledItem;
class CSeSourceDescription;
struct SeClipAutomation;
struct SeCustomParams;
struct SeTrackClip;

class CSeSegmentPlayContext final : public CSeMusicPlayContext
{
public:
    // A context for the segment under the parent, referenced for the caller; null for a segment
    // without cues or when memory runs out.
    static CSeSegmentPlayContext* Create(CSeMusicSegmentNode* segment, CSeMusicSyncContext* parent);
    ~CSeSegmentPlayContext() override;

    // The segment position the segment plays from; the streaming look-ahead it needs.
    SeInt32 SetStartPosition(SeInt32 position);
    SeInt32 StartPosition() const { return m_startPosition; }
    CSeMusicSegmentNode* Segment() const { return m_pSegment; }
    CSeMusicSyncContext* SyncParent() const;

    void SetItem(CSeScheduledItem* item) { m_pItem = item; }
    CSeScheduledItem* Item() const { return m_pItem; }

    // Started: the clip commands are made from the start position.
    void MarkPlaying() override;
    // Commands and automation go, and the context leaves its scheduled item.
    void MarkStopped() override;
    // Held state changes on its item apply at once.
    void Pause() override;

    // The frame [a, a + frames) in segment positions: the due clips start and stop, and the
    // automation of the playing clips takes its value at the frame's end.
    void Process(SeInt64 a, SeUInt32 frames);
    // After a frame: the segment position a later frame must end past to have anything to do
    // here (SeDue_Now: every frame has; SeDue_Never: none will).
    SeInt64 NextDue() const;
    // An instance ended: its stop command and automation go.
    void RemoveInstance(CSeMusicPlaybackInstance* instance);
    // Where the voice of the instance goes on when it comes back (from virtual) in the frame being
    // rendered: its source position at the music's position then, and the frames it waits first
    // (a streamed source's look-ahead, whole frames). False while the context stops or once the
    // clip is over by then.
    bool GetResumePosition(const CSeMusicPlaybackInstance& instance, SeInt64& sourceOffset, SeInt32& frameOffset) const;

private:
    struct Track
    {
        CSeMusicTrackNode* node;
        SeUInt32 subTrack;
    };
    struct Command
    {
        SeInt64 time; // segment position
        SeUInt32 track;
        SeUInt32 clip;
        SeInt32 sourceOffset;
        SeInt32 lookAhead;
        CSeMusicPlaybackInstance* instance; // a stop command's, else null
        bool hasAutomation;
    };
    struct Binding
    {
        const SeClipAutomation* automation;
        CSeMusicPlaybackInstance* instance;
        SeInt32 clipStart;
    };

    CSeSegmentPlayContext(CSeMusicSegmentNode* segment, CSeMusicSyncContext* parent);
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
    SERESULT Init();

    // The source the clip plays, and its look-ahead when it is streamed and must be buffered.
    const CSeSourceDescription* ClipSource(const Track& track, const SeTrackClip& clip) const;
    bool AddCommand(const Command& command);
    void BuildClipCommands();
    void ScheduleClips(SeInt64 a, SeUInt32 frames);
    void StartClip(const Command& command, SeInt64 a, SeUInt32 frames);
    void ApplyBindings(CSeMusicPlaybackInstance* instance, SeInt64 end, bool drop);
    void FreeCommands();

    CSeMusicSegmentNode* m_pSegment;
    CSeScheduledItem* m_pItem = nullptr;
    SeInt32 m_startPosition = 0;
    CSeArray<Track, 4> m_tracks;
    CSeArray<Command, 4> m_commands;
    CSeArray<Binding, 4> m_bindings;
};

// Plays one clip of the track in the segment context: 1 with the instance, 3 when a limit or
// memory refused it, 2 when it failed, 31 without a track.
SERESULT PlayMusicClip(CSeSegmentPlayContext* context, CSeMusicTrackNode* track, CSeSourceDescription* source,
    const SeTrackClip& clip, SeInt32 sourceOffset, SeUInt32 frameOffset, CSeMusicPlaybackInstance*& instance);
} // namespace SE
