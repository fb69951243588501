// The hand-over between two children of a music switch: the rule, the sync point in the music
// playing, the transition segment between them, and the source's stop and the destination's
// start placed around that point.
#include "Base/CSeAudioClock.h"
#include "Music/CSeMusicSequencer.h"
#include "Music/CSeScheduleWindowIterator.h"
#include "Music/CSeScheduledItem.h"
#include "Music/Contexts/CSePlaylistPlayContext.h"
#include "Music/Contexts/CSeSwitchPlayContext.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/Nodes/CSeMusicSwitchNode.h"

#include <algorithm>
#include <limits>

namespace SE
{
namespace
{
// A search for a sync point that never comes (a cue no segment has, in a playlist looping for
// ever) gives up after this many windows, restarts included.
constexpr SeUInt32 MaxSyncWindows = 64;

// How long before the sync point the source's fade-out must begin.
SeInt64 Lead(const SeMusicTransitionRule::Source& source)
{
    return static_cast<SeInt64>(source.fadeOut.time) * (CSeAudioClock::SampleRate() / 1000) - source.fadeOut.offset;
}

bool Plays(const SeSwitchChildRecord* record, SeUniqueID childId)
{
    const CSeMusicNodeBase* node = record->child->GetNode();
    return node ? node->ID() == childId : childId == 0;
}

SeInt32 ToInt32(SeInt64 value)
{
    return static_cast<SeInt32>(
        std::clamp<SeInt64>(value, std::numeric_limits<SeInt32>::min(), std::numeric_limits<SeInt32>::max()));
}

void Drop(CSeMusicSyncContext*& context)
{
    if (!context)
        return;
    context->Stop(0);
    context->Release();
    context = nullptr;
}

// What a try at one window settled on.
struct HandOverPlan
{
    const SeMusicTransitionRule* rule = nullptr;
    CSeMusicSyncContext* transition = nullptr; // a reference held
    SeMusicTransitionRule::Destination intoTransition;
    SeMusicTransitionRule::Source outOfTransition;
    SeInt64 nextLookAhead = 0;
    SeInt64 transitionLookAhead = 0;
    SeInt64 syncTime = 0;
};
} // namespace

bool CSeSwitchPlayContext::ScheduleSwitchTransition(SeUniqueID childId, CSeMusicSyncContext* next)
{
    CSeScheduleWindowIterator it(this, false);
    SeSwitchChildRecord* active = GetActiveRecord();
    if (!it.IsValid() || !active)
    {
        next->Stop(0);
        return false;
    }
    const SeInt64 now = Now();
    ActionList actions;
    SeSwitchChildRecord* takenOut = nullptr;
    bool kept = false;
    if ((m_pNode->ContinuesToPlay() && Plays(active, childId)) || !active->child->IsPlayingWithoutStop())
    {
        takenOut = TakeOutAfter(active);
        next->Stop(0);
        if (active->child->IsPlayingWithoutStop())
            CancelStop(active, now, 0, false);
        FreeRecords(takenOut);
        return false;
    }
    while (it.IsValid() && (it.Depth() == 0 || it.RecordAt(0) != active))
        it.Next(true);

    HandOverPlan plan;
    bool accepted = false;
    SeUInt32 windows = 0;
    while (it.IsValid() && !it.Item()->StopIssued() && windows < MaxSyncWindows)
    {
        ++windows;
        CSeMusicSegmentNode* source = it.Segment();
        CSeScheduleWindowIterator ahead(next, true);
        const CSeMusicSegmentNode* destination = ahead.IsValid() ? ahead.Segment() : nullptr;
        bool toPlaylist = false;
        const SeMusicTransitionRule& rule = m_pNode->FindRuleForNodes(
            source ? source->ID() : 0, source, destination ? destination->ID() : 0, destination, toPlaylist);
        // The rule may send a playlist to one of its items.
        if (toPlaylist && next->AsPlaylist() && !next->AsPlaylist()->JumpToItem(rule.destination.playlistItemId))
            break;
        plan = HandOverPlan{};
        plan.rule = &rule;
        const SeMusicTransitionRule::Segment& between = rule.transitionSegment;
        if (rule.hasTransitionSegment)
        {
            if (CSeMusicSegmentNode* segment = CSeMusicSegmentNode::FindAndAddRef(between.segmentId))
            {
                plan.transition =
                    segment->CreatePlayContext(this, m_pSequencer->GameObj(), m_pSequencer->CustomParams());
                segment->Release();
            }
        }
        plan.intoTransition = between.Entry();
        plan.outOfTransition = between.Exit();

        plan.nextLookAhead = next->PrepareStart(&rule.destination, 0, 0);
        SeInt64 transitionActive = 0;
        SeInt64 earliest = now + std::max(Lead(rule.source), plan.nextLookAhead);
        if (plan.transition)
        {
            plan.transitionLookAhead = plan.transition->PrepareStart(&plan.intoTransition, 0, 0);
            transitionActive = static_cast<CSeMusicSegmentNode*>(plan.transition->GetNode())->ActiveDuration();
            earliest = std::max(now + std::max(Lead(rule.source), plan.transitionLookAhead),
                now + std::max(Lead(plan.outOfTransition), plan.nextLookAhead) - transitionActive);
        }
        const SeUInt16 kind = rule.destination.jumpFlags & CSeMusicSegmentNode::Jump_KindMask;
        const bool fromSource = kind == CSeMusicSegmentNode::Jump_SameTime
            || ((rule.destination.jumpFlags & CSeMusicSegmentNode::Jump_MatchSourceCue)
                && (kind == CSeMusicSegmentNode::Jump_RandomCue || kind == CSeMusicSegmentNode::Jump_RandomUserCue));
        for (; windows <= MaxSyncWindows; ++windows)
        {
            SeUniqueID cue = rule.source.cueFilter;
            if (it.FindSyncPoint(earliest, rule.source.syncType, cue, fromSource, true, plan.syncTime) != SE_Success)
                break;
            if (!fromSource || !source)
            {
                accepted = true;
                break;
            }
            // The destination enters where the source stands at the sync point, or at its cue
            // matching the one the source is on: it may need more look-ahead from there.
            plan.nextLookAhead = next->PrepareStart(&rule.destination, ToInt32(it.ToSegment(plan.syncTime)), cue);
            const SeInt64 needed = plan.nextLookAhead - transitionActive;
            if (plan.syncTime - now >= needed)
            {
                accepted = true;
                break;
            }
            earliest = now + needed;
        }
        if (accepted)
            break;
        Drop(plan.transition);
        if (it.IsLast())
            break;
        it.Next();
    }

    if (accepted)
    {
        SeSwitchChildRecord* sourceRecord = it.RecordAt(0);
        takenOut = TakeOutAfter(sourceRecord);
        if (!(m_pNode->ContinuesToPlay() && Plays(sourceRecord, childId)))
        {
            it.Refresh();
            SeSwitchChildRecord* nextRecord = NewRecord(next);
            SeSwitchChildRecord* transitionRecord = plan.transition ? NewRecord(plan.transition) : nullptr;
            if (!transitionRecord)
                Drop(plan.transition);
            if (nextRecord)
            {
                const SeInt64 c = plan.syncTime;
                it.Item()->SetStopAtExit(plan.rule->source.playPostExit);
                // Held actions after the sync point go with the music they were anchored to.
                for (CSeScheduleWindowIterator w = it; w.IsValid(); w.Next(true))
                {
                    w.Item()->ExtractActions(actions, w.ToSegment(c));
                    if (w.IsLast())
                        break;
                }
                const SeMusicTransitionRule::Source& from = plan.rule->source;
                if (transitionRecord)
                {
                    const auto* between = static_cast<const CSeMusicSegmentNode*>(plan.transition->GetNode());
                    ScheduleHandOver(now, transitionRecord, from, plan.intoTransition, it.Segment(), it.IsAtExitCue(c),
                        plan.transitionLookAhead, c, true);
                    ScheduleHandOver(now, nextRecord, plan.outOfTransition, plan.rule->destination, between, true,
                        plan.nextLookAhead, c + between->ActiveDuration(), false);
                }
                else
                {
                    ScheduleHandOver(now, nextRecord, from, plan.rule->destination, it.Segment(), it.IsAtExitCue(c),
                        plan.nextLookAhead, c, true);
                }
            }
            else
            {
                accepted = false;
                if (transitionRecord)
                    FreeRecords(transitionRecord);
            }
            kept = accepted;
        }
    }
    if (plan.transition)
    {
        if (!kept)
            plan.transition->Stop(0);
        plan.transition->Release();
    }
    if (!kept)
    {
        next->Stop(0);
        SeSwitchChildRecord* last = LastRecord();
        if (last && last->child->IsPlayingWithoutStop())
            CancelStop(last, now, 0, false);
    }
    if (m_pSequencer && !actions.IsEmpty())
        m_pSequencer->RedispatchActions(actions);
    actions.Term();
    FreeRecords(takenOut);
    return kept;
}

void CSeSwitchPlayContext::ScheduleHandOver(SeInt64 now, SeSwitchChildRecord* destination,
    const SeMusicTransitionRule::Source& source, const SeMusicTransitionRule::Destination& entry,
    const CSeMusicSegmentNode* sourceSegment, bool atExit, SeInt64 lookAhead, SeInt64 syncTime, bool firstStage)
{
    SeSwitchChildRecord* last = LastRecord();
    if (last)
    {
        if ((last->flags & SeSwitchChildRecord::StopByTransition) && !(last->flags & SeSwitchChildRecord::StopPending))
            CancelStop(last, now, SamplesToMs(std::max<SeInt64>(syncTime - now, 0)), true);
        last->flags &= static_cast<SeUInt8>(~SeSwitchChildRecord::StopPending);
        SeInt64 stop = syncTime;
        if (source.fadeOut.time > 0 && sourceSegment)
            stop = syncTime - Lead(source);
        else if (source.playPostExit && atExit && sourceSegment)
            stop = syncTime + sourceSegment->PostExitDuration();
        last->stopTime = stop;
        last->stopFade = SeMusicFade{source.fadeOut.time, source.fadeOut.curve, 0};
        last->flags |= SeSwitchChildRecord::StopPending | SeSwitchChildRecord::StopByTransition;
        if (firstStage)
        {
            last->cutTime = (last->flags & SeSwitchChildRecord::HasCut) ? std::min(last->cutTime, syncTime) : syncTime;
            last->flags |= SeSwitchChildRecord::HasCut;
        }
    }
    CSeMusicSyncContext* child = destination->child;
    child->SetOffset(syncTime);
    destination->playTime = syncTime - lookAhead;
    const SeTimeMs fadeTime = child->GetNode() ? entry.fadeIn.time : 0;
    destination->playFade = SeMusicFade{
        fadeTime, entry.fadeIn.curve, static_cast<SeInt32>(entry.fadeIn.offset + (fadeTime > 0 ? lookAhead : 0))};
    destination->flags |= SeSwitchChildRecord::PlayPending;
    AppendRecord(destination);
}

void CSeSwitchPlayContext::CancelStop(SeSwitchChildRecord* record, SeInt64 now, SeTimeMs limit, bool limited)
{
    if ((record->flags & SeSwitchChildRecord::StopByTransition) && !(record->flags & SeSwitchChildRecord::StopPending))
    {
        // The fade-out runs: it turns back over the time it has run.
        SeTimeMs back = std::max(SamplesToMs(now - record->stopTime), 0);
        if (limited)
            back = std::min(back, limit);
        record->child->PlayWithFade(SeMusicFade{back, record->stopFade.curve, 0});
    }
    record->flags &= static_cast<SeUInt8>(
        ~(SeSwitchChildRecord::StopPending | SeSwitchChildRecord::StopByTransition | SeSwitchChildRecord::HasCut));
}
} // namespace SE
