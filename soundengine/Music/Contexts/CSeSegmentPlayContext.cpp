#include "Music/Contexts/CSeSegmentPlayContext.h"

#include "Base/CSeAudioClock.h"
#include "Hierarchy/Nodes/CSeSourceDescription.h"
#include "Hierarchy/Nodes/SeNodePlayParams.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "Memory/SeNew.h"
#include "Music/Contexts/CSeChainedSegmentsBase.h"
#include "Music/Contexts/CSeMusicPlaybackInstance.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/CSeMusicSequencer.h"
#include "Music/Contexts/CSeMusicSyncContext.h"
#include "Music/Nodes/CSeMusicTrackNode.h"
#include "Music/CSeScheduledItem.h"

#include <algorithm>

namespace SE
{
namespace
{
// The look-ahead a clip's source needs: a streamed source buffers first, unless its beginning is
// prefetched and the clip plays it from there.
SeInt32 SourceLookAhead(const CSeSourceDescription& source, bool fromBeginning)
{
    if (source.StorageKind() != SeStorage_Streamed)
        return 0;
    if ((source.m_format & SeSourceFormat_Prefetch) && fromBeginning)
        return 0;
    return static_cast<SeInt32>(source.m_lookAhead);
}
} // namespace

CSeSegmentPlayContext* CSeSegmentPlayContext::Create(CSeMusicSegmentNode* segment, CSeMusicSyncContext* parent)
{
    if (!segment || segment->CueCount() == 0)
        return nullptr;
    auto* context = SeNew<CSeSegmentPlayContext>(g_DefaultPoolId, segment, parent);
    if (!context)
        return nullptr;
    if (context->Init() != SE_Success)
    {
        context->Stop(0);
        context->Release();
        return nullptr;
    }
    return context;
}

CSeSegmentPlayContext::CSeSegmentPlayContext(CSeMusicSegmentNode* segment, CSeMusicSyncContext* parent)
    : CSeMusicPlayContext(parent), m_pSegment(segment)
{
    m_pSegment->AddRef();
}

CSeSegmentPlayContext::~CSeSegmentPlayContext()
{
    FreeCommands();
    for (Track& track : m_tracks)
        track.node->Release();
    m_tracks.Term();
    m_pSegment->Release();
}

SERESULT CSeSegmentPlayContext::Init()
{
    if (m_pParent)
        m_pParent->AddChild(this);
    if (!m_tracks.Reserve(m_pSegment->GetChildCount()))
        return SE_InsufficientMemory;
    for (SeUInt32 i = 0; i < m_pSegment->GetChildCount(); ++i)
    {
        auto* track = static_cast<CSeMusicTrackNode*>(m_pSegment->ChildAt(i));
        track->AddRef();
        m_tracks.AddLast(Track{track, track->SelectSubTrack()});
    }
    return SE_Success;
}

CSeMusicSyncContext* CSeSegmentPlayContext::SyncParent() const
{
    return static_cast<CSeMusicSyncContext*>(m_pParent);
}

const CSeSourceDescription* CSeSegmentPlayContext::ClipSource(const Track& track, const SeTrackClip& clip) const
{
    if (clip.subTrack != track.subTrack)
        return nullptr;
    return track.node->FindSource(clip.sourceId);
}

SeInt32 CSeSegmentPlayContext::SetStartPosition(SeInt32 position)
{
    m_startPosition = position;
    const SeInt64 from = static_cast<SeInt64>(position) + m_pSegment->PreEntryDuration();
    SeInt64 lookAhead = 0;
    for (const Track& track : m_tracks)
    {
        for (SeUInt32 i = 0; i < track.node->ClipCount(); ++i)
        {
            const SeTrackClip& clip = track.node->Clip(i);
            const CSeSourceDescription* source = ClipSource(track, clip);
            if (!source)
                continue;
            const SeInt64 d = clip.start - from;
            const SeInt64 needed = SourceLookAhead(*source, d >= 0) - std::max<SeInt64>(d, 0);
            lookAhead = std::max(lookAhead, needed);
        }
    }
    return static_cast<SeInt32>(lookAhead);
}

bool CSeSegmentPlayContext::AddCommand(const Command& command)
{
    // After every command of the same time, so that equal times keep their order.
    SeUInt32 at = m_commands.Length();
    while (at > 0 && m_commands[at - 1].time > command.time)
        --at;
    ScheduleChanged();
    return m_commands.Insert(at, command) != nullptr;
}

void CSeSegmentPlayContext::MarkPlaying()
{
    CSeMusicPlayContext::MarkPlaying();
    BuildClipCommands();
}

void CSeSegmentPlayContext::BuildClipCommands()
{
    const SeInt64 entry = m_pSegment->PreEntryDuration();
    const SeInt64 from = m_startPosition + entry;
    for (SeUInt32 t = 0; t < m_tracks.Length(); ++t)
    {
        const Track& track = m_tracks[t];
        for (SeUInt32 i = 0; i < track.node->ClipCount(); ++i)
        {
            const SeTrackClip& clip = track.node->Clip(i);
            const CSeSourceDescription* source = ClipSource(track, clip);
            if (!source || clip.start + static_cast<SeInt64>(clip.duration) <= from)
                continue;
            const bool startsBefore = clip.start < from;
            const SeInt32 lookAhead = SourceLookAhead(*source, !startsBefore || clip.sourceOffset != 0);
            Command command{};
            command.track = t;
            command.clip = i;
            command.lookAhead = lookAhead;
            if (startsBefore)
            {
                // Joined in the middle: the source plays from where the clip has got to.
                command.time = from - lookAhead - entry;
                const SeInt64 sourceDuration = std::max<SeInt64>(clip.sourceDuration, 1);
                command.sourceOffset = static_cast<SeInt32>((clip.sourceOffset - clip.start + from) % sourceDuration);
            }
            else
            {
                command.time = clip.start - lookAhead - entry;
                command.sourceOffset = clip.sourceOffset;
            }
            // A clip that cannot be listed is not heard; the others still are.
            AddCommand(command);
        }
    }
}

void CSeSegmentPlayContext::Process(SeInt64 a, SeUInt32 frames)
{
    AddRef();
    if (IsStopping() && m_stopOffset != SE_NO_STOP_OFFSET)
        frames = m_stopOffset;
    ScheduleClips(a, frames);
    // Most segments have no clip automation: the segment's cues are not even read.
    if (!m_bindings.IsEmpty())
        ApplyBindings(nullptr, a + frames, false);
    if (IsStopping())
        MarkStopped();
    Release();
}

SeInt64 CSeSegmentPlayContext::NextDue() const
{
    if (IsPaused() || (!IsPlaying() && !IsStopping()))
        return SeDue_Never;
    // A stop ends within a frame; automation takes a value every frame.
    if (IsStopping() || !m_bindings.IsEmpty())
        return SeDue_Now;
    return m_commands.IsEmpty() ? SeDue_Never : m_commands[0].time;
}

void CSeSegmentPlayContext::ScheduleClips(SeInt64 a, SeUInt32 frames)
{
    while (!m_commands.IsEmpty() && m_commands[0].time < a + frames)
    {
        const Command command = m_commands[0];
        m_commands.Erase(0);
        ScheduleChanged();
        const SeUInt32 offset = static_cast<SeUInt32>(std::max<SeInt64>(command.time - a, 0));
        if (!command.instance)
        {
            StartClip(command, a, frames);
            continue;
        }
        command.instance->Stop(offset);
        if (command.hasAutomation)
            ApplyBindings(command.instance, a + frames, true);
    }
}

void CSeSegmentPlayContext::StartClip(const Command& command, SeInt64 a, SeUInt32 frames)
{
    const Track& track = m_tracks[command.track];
    const SeTrackClip& clip = track.node->Clip(command.clip);
    auto* source = const_cast<CSeSourceDescription*>(ClipSource(track, clip));
    const SeUInt32 offset = static_cast<SeUInt32>(std::max<SeInt64>(command.time - a, 0));
    CSeMusicPlaybackInstance* instance = nullptr;
    if (PlayMusicClip(this, track.node, source, clip, command.sourceOffset, command.lookAhead + offset, instance)
        != SE_Success)
        return;
    bool hasAutomation = false;
    for (SeUInt32 i = 0; i < track.node->AutomationCount(); ++i)
    {
        const SeClipAutomation& automation = track.node->Automation(i);
        if (automation.clipIndex != command.clip)
            continue;
        if (!m_bindings.AddLast(Binding{&automation, instance, clip.start}))
            continue;
        ScheduleChanged();
        hasAutomation = true;
        if (automation.type == SeClipAutomation::FadeIn)
            instance->AlignStartToFrame();
        else if (automation.type == SeClipAutomation::FadeOut)
            instance->SetFadeOutFlag();
    }
    if (IsStopping())
    {
        // The context ends in this frame: the clip ends with it.
        instance->Stop(m_stopOffset);
        ApplyBindings(instance, a + frames, true);
        return;
    }
    Command stop{};
    stop.time = static_cast<SeInt64>(clip.start) + clip.duration - m_pSegment->PreEntryDuration();
    stop.instance = instance;
    stop.hasAutomation = hasAutomation;
    if (!AddCommand(stop))
        instance->Stop(0);
}

void CSeSegmentPlayContext::ApplyBindings(CSeMusicPlaybackInstance* instance, SeInt64 end, bool drop)
{
    const SeInt64 entry = m_pSegment->PreEntryDuration();
    for (SeUInt32 i = 0; i < m_bindings.Length();)
    {
        const Binding& binding = m_bindings[i];
        if (instance && binding.instance != instance)
        {
            ++i;
            continue;
        }
        const SeReal32 x = static_cast<SeReal32>(entry + end - binding.clipStart);
        binding.instance->SetAutomationValue(binding.automation->type, binding.automation->curve.Evaluate(x));
        if (drop)
        {
            m_bindings.Erase(i);
            ScheduleChanged();
        }
        else
            ++i;
    }
}

void CSeSegmentPlayContext::RemoveInstance(CSeMusicPlaybackInstance* instance)
{
    ScheduleChanged();
    for (SeUInt32 i = 0; i < m_commands.Length();)
    {
        if (m_commands[i].instance == instance)
            m_commands.Erase(i);
        else
            ++i;
    }
    for (SeUInt32 i = 0; i < m_bindings.Length();)
    {
        if (m_bindings[i].instance == instance)
            m_bindings.Erase(i);
        else
            ++i;
    }
}

void CSeSegmentPlayContext::FreeCommands()
{
    m_commands.Term();
    m_bindings.Term();
    ScheduleChanged();
}

void CSeSegmentPlayContext::MarkStopped()
{
    AddRef();
    FreeCommands();
    CSeMusicPlayContext::MarkStopped();
    if (CSeScheduledItem* item = m_pItem)
        item->DetachContext();
    Release();
}

void CSeSegmentPlayContext::Pause()
{
    CSeMusicPlayContext::Pause();
    if (m_pItem)
        m_pItem->ApplyHeldStateChanges();
}

bool CSeSegmentPlayContext::GetResumePosition(
    const CSeMusicPlaybackInstance& instance, SeInt64& sourceOffset, SeInt32& frameOffset) const
{
    const auto* chain = static_cast<const CSeChainedSegmentsBase*>(SyncParent());
    if (IsStopping() || IsStopped() || !m_pItem || !chain || !chain->Sequencer())
        return false;
    const SeInt64 frame = CSeAudioClock::FrameLength;
    const CSeSourceDescription* source = instance.Source();
    SeInt64 lookAhead = source && source->StorageKind() == SeStorage_Streamed ? source->m_lookAhead : 0;
    lookAhead = (lookAhead + frame - 1) / frame * frame;
    // The tick has already advanced the clock past the frame being rendered.
    const SeInt64 position = chain->Now() + chain->Base() - m_pItem->Time() - chain->Sequencer()->LastFrameLength();
    const SeTrackClip& clip = instance.Clip();
    const SeInt64 at = position + m_pSegment->PreEntryDuration() + lookAhead;
    if (at >= static_cast<SeInt64>(clip.start) + clip.duration)
        return false;
    sourceOffset = clip.sourceDuration == 0
        ? 0
        : (static_cast<SeInt64>(clip.sourceOffset) + at - clip.start) % static_cast<SeInt64>(clip.sourceDuration);
    sourceOffset = std::max<SeInt64>(sourceOffset, 0);
    frameOffset = static_cast<SeInt32>(lookAhead);
    return true;
}

SERESULT PlayMusicClip(CSeSegmentPlayContext* context, CSeMusicTrackNode* track, CSeSourceDescription* source,
    const SeTrackClip& clip, SeInt32 sourceOffset, SeUInt32 frameOffset, CSeMusicPlaybackInstance*& instance)
{
    instance = nullptr;
    if (!track)
        return SE_InvalidParameter;
    const CSeMusicSequencer* sequencer = context->SyncParent() ? context->SyncParent()->Sequencer() : nullptr;
    if (!sequencer)
        return SE_Fail;
    SeMusicClipPlay play{context, &clip, sourceOffset, nullptr};
    SeNodePlayParams params;
    params.gameObj = sequencer->GameObj();
    params.customParams = sequencer->CustomParams();
    params.sampleOffset = frameOffset;
    params.musicClip = &play;
    const SERESULT result = CSeVoiceManager::PlaySound(track, source, params);
    if (result != SE_Success || !play.instance)
        return result == SE_Success ? SE_Fail : result;
    instance = play.instance;
    // A clip longer than what is left of its source loops it; its stop ends it.
    const bool loops = static_cast<SeInt64>(sourceOffset) + clip.duration > static_cast<SeInt64>(clip.sourceDuration);
    instance->SetLoopCount(loops ? 0 : 1);
    return SE_Success;
}
} // namespace SE
