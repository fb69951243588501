#pragma once
// A music track: a leaf of a segment holding the sources its clips play, the clips placed on the
// segment's timeline, the clips' automation curves, and the sub-tracks among which one is chosen
// each time the segment starts.
#include "Base/CSeArray.h"
#include "Base/CSeGraphCurve.h"
#include "Hierarchy/Nodes/CSeLeafNode.h"
#include "Hierarchy/Nodes/CSeSourceDescription.h"

namespace SE
{
// Sample counts from the segment's start.
struct SeTrackClip
{
    SeUInt32 subTrack = 0;
    SeUniqueID sourceId = 0;
    SeInt32 start = 0;
    SeInt32 duration = 0;
    SeUInt32 sourceDuration = 0; // one pass of the source
    SeInt32 sourceOffset = 0; // in [0, source duration)
};

struct SeClipAutomation
{
    enum Type : SeUInt32
    {
        Volume = 0,
        LowPass = 1,
        FadeIn = 2,
        FadeOut = 3,
    };
    SeUInt32 clipIndex = 0;
    SeUInt32 type = Volume;
    CSeGraphCurve curve; // x in samples from the clip's start
};

// The clip record of a bank: milliseconds.
struct SeBankClip
{
    SeUInt32 subTrack = 0;
    SeUniqueID sourceId = 0;
    SeReal64 playAtMs = 0;
    SeReal64 beginTrimMs = 0;
    SeReal64 endTrimMs = 0;
    SeReal64 sourceDurationMs = 0;
};

class CSeMusicTrackNode final : public CSeLeafNode
{
public:
    enum TrackType : SeUInt32
    {
        Normal = 0,
        Random = 1,
        Sequence = 2,
    };

    static CSeMusicTrackNode* Create(SeUniqueID id);
    // Item type 11. With partial set (another bank's copy of a track still without sources) the
    // body ends after the common block. 7 for clip times that are no sample counts and counts past
    // the item.
    SERESULT ReadFromBank(const SeUInt8* data, SeUInt32 size, bool partial, bool feedback);
    // Whether another bank's copy is read again: the track has no source, or none with data.
    bool NeedsReread() const;

    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_MusicTrack; }
    SeUInt32 GetClassKind() const override { return 8; }

    // A clip whose length is 0 or less, or whose source has no length, is left out (1).
    SERESULT AddClip(const SeBankClip& clip);
    // Milliseconds scaled by the music engine's look-ahead ratio, also given to every source.
    void SetLookAhead(SeUInt32 ms);
    SeUInt32 LookAhead() const { return m_lookAhead; }
    const CSeSourceDescription* FindSource(SeUniqueID sourceId) const;
    SeUInt32 SourceCount() const { return m_sources.Length(); }

    SeUInt32 ClipCount() const { return m_clips.Length(); }
    const SeTrackClip& Clip(SeUInt32 index) const { return m_clips[index]; }
    SeUInt32 AutomationCount() const { return m_automation.Length(); }
    const SeClipAutomation& Automation(SeUInt32 index) const { return m_automation[index]; }
    SeUInt32 SubTrackCount() const { return m_subTrackCount; }
    SeUInt32 Type() const { return m_type; }

    // The sub-track this play of the segment uses.
    SeUInt32 SelectSubTrack();

    SERESULT PrepareMedia() override;
    void UnprepareMedia() override;
    // A clip's play makes a music playback instance.
    CSePlaybackInstance* CreatePlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source,
        const SeNodePlayParams& params, const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter,
        CSeInstanceLimiter* busLimiter) override;
    // The sound itself is stopped, paused and resumed by the contexts; here only the node's state
    // transitions follow pause and resume.
    SERESULT ApplyAction(SeNodeActionParams& params) override;
    SERESULT ApplyActionExcept(SeNodeActionParams& params) override;

private:
    explicit CSeMusicTrackNode(SeUniqueID id) : CSeLeafNode(id) {}
    ~CSeMusicTrackNode() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    struct Source
    {
        SeUniqueID id;
        CSeSourceDescription* description;
    };

    SERESULT ReadSources(CSeBankView& view);
    SERESULT ReadClips(CSeBankView& view);
    SERESULT ReadAutomation(CSeBankView& view);

    CSeArray<Source, 2> m_sources;
    CSeArray<SeTrackClip, 4> m_clips;
    CSeArray<SeClipAutomation, 2> m_automation;
    SeUInt32 m_subTrackCount = 0;
    SeUInt32 m_lookAhead = 0;
    SeUInt32 m_type = Normal;
    SeUInt16 m_sequenceIndex = 0xFFFF;
};
} // namespace SE
