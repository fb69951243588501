// Music written in the bank description language, as the music engine reads it back: segments
// with their meter, cues and tracks of clips, playlists, music switches, rules and stingers.
#include "BankLanguageFixture.h"

#include "LowerEngine/Media/SeMediaMarkers.h"
#include "LowerEngine/Media/SeRiffMediaHeader.h"
#include "Music/Nodes/CSeMusicPlaylistNode.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/Nodes/CSeMusicSwitchNode.h"
#include "Music/Nodes/CSeMusicTrackNode.h"

namespace BankLanguageMusicCases {

// One second of tone is 48000 frames; sox makes it exactly that long.
const char* const Music = "bank Music\n"
                          "media lead_wave pcm synth 1 sine 440\n"
                          "marker 250 Downbeat\n"
                          "media hit_wave pcm synth 0.5 sine 880\n"
                          "segment Intro tempo 90 meter 6/8 grid 500 100 duration 2000 entry 100 exit 1900\n"
                          "cue Bridge 1000\n"
                          "track Intro_Lead sequence lookahead 50 volume -3\n"
                          "clip lead_wave at 100 from 200 length 1500 subtrack 1\n"
                          "automation fadein 0:0 200:1\n"
                          "clip lead_wave at 1000\n"
                          "segment Verse\n"
                          "track Verse_Lead\n"
                          "clip lead_wave at 500\n"
                          "segment Hit bus Music\n"
                          "track Hit_Lead\n"
                          "clip hit_wave\n"
                          "playlist Main mode sequence loop\n"
                          "item Intro\n"
                          "group mode random loop 2 avoid 1 shuffle weight 30000 as Middle\n"
                          "item Verse weight 60000\n"
                          "item Intro\n"
                          "end\n"
                          "rule any any sync bar fadeout 500 curve sine offset -20 fadein 300 postexit\n"
                          "rule Intro Verse sync cue cue Bridge jump random tocue Bridge match preentry toitem Middle"
                          " via Hit fadein 10 fadeout 20 curve exp1 postexit preentry\n"
                          "stinger Boom Hit sync beat cue Bridge norepeat 2000 lookahead\n"
                          "musicswitch Moods state Mood default Calm continue bus Music tempo 120\n"
                          "case Calm Main\n"
                          "case Tense Hit\n"
                          "rule Main nothing sync exit\n"
                          "event Play_music play Moods\n";

using BankLanguageMusic = BankLanguageTest;

TEST_F(BankLanguageMusic, ASegmentKeepsItsMeterCuesAndTracks)
{
    ASSERT_TRUE(Load(Music));
    auto* intro = Node<SE::CSeMusicSegmentNode>("Intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->Duration(), 96000);
    ASSERT_EQ(intro->CueCount(), 3u);
    EXPECT_EQ(intro->Cue(0).position, 4800u);
    EXPECT_EQ(intro->Cue(1).id, Id("Bridge"));
    EXPECT_EQ(intro->Cue(1).position, 48000u);
    EXPECT_EQ(intro->Cue(2).position, 91200u);
    EXPECT_TRUE(intro->HasOwnMeter());
    // 90 beats a minute of eighths: 16000 frames a beat, six to the bar.
    EXPECT_EQ(intro->GetMeterInfo().beat, 16000u);
    EXPECT_EQ(intro->GetMeterInfo().bar, 96000u);
    EXPECT_EQ(intro->GetMeterInfo().gridPeriod, 24000u);
    EXPECT_EQ(intro->GetMeterInfo().gridOffset, 4800u);

    auto* lead = Node<SE::CSeMusicTrackNode>("Intro_Lead");
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->Parent(), intro);
    EXPECT_EQ(lead->Type(), 2u);
    EXPECT_EQ(lead->LookAhead(), 2400u);
    EXPECT_EQ(lead->SubTrackCount(), 2u);
    EXPECT_NE(lead->FindSource(Id("lead_wave")), nullptr);
    ASSERT_EQ(lead->ClipCount(), 2u);
    // Begins at 100 ms, 200 ms into its media, and lasts 1500 ms: the second looped pass included.
    const SE::SeTrackClip& first = lead->Clip(0);
    EXPECT_EQ(first.subTrack, 1u);
    EXPECT_EQ(first.start, 4800);
    EXPECT_EQ(first.duration, 72000);
    EXPECT_EQ(first.sourceOffset, 9600);
    EXPECT_EQ(first.sourceDuration, 48000u);
    // Without a length it plays its media once.
    EXPECT_EQ(lead->Clip(1).start, 48000);
    EXPECT_EQ(lead->Clip(1).duration, 48000);
    ASSERT_EQ(lead->AutomationCount(), 1u);
    EXPECT_EQ(lead->Automation(0).clipIndex, 0u);
    EXPECT_EQ(lead->Automation(0).type, SE::SeClipAutomation::FadeIn);
    EXPECT_EQ(lead->Automation(0).curve.Count(), 2u);

    // A segment without duration ends where its last clip does.
    auto* verse = Node<SE::CSeMusicSegmentNode>("Verse");
    ASSERT_NE(verse, nullptr);
    EXPECT_EQ(verse->Duration(), 72000);
    EXPECT_EQ(verse->Cue(verse->CueCount() - 1).position, 72000u);
}

TEST_F(BankLanguageMusic, APlaylistKeepsItsGroupsRulesAndStingers)
{
    ASSERT_TRUE(Load(Music));
    auto* main = Node<SE::CSeMusicPlaylistNode>("Main");
    ASSERT_NE(main, nullptr);
    const SE::SePlaylistItem* root = main->Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->loopCount, 0u);
    EXPECT_EQ(root->groupType, SE::SePlaylistItem::SequenceContinuous);
    ASSERT_EQ(root->children.Length(), 2u);
    EXPECT_EQ(root->children[0]->segmentId, Id("Intro"));
    const SE::SePlaylistItem* middle = root->children[1];
    EXPECT_TRUE(middle->IsGroup());
    EXPECT_EQ(middle->itemId, Id("Middle"));
    EXPECT_EQ(middle->groupType, SE::SePlaylistItem::RandomContinuous);
    EXPECT_EQ(middle->loopCount, 2u);
    EXPECT_EQ(middle->avoidRepeat, 1u);
    EXPECT_EQ(middle->randomMode, 1u);
    EXPECT_EQ(middle->weight, 30000u);
    ASSERT_EQ(middle->children.Length(), 2u);
    EXPECT_EQ(middle->children[0]->segmentId, Id("Verse"));
    EXPECT_EQ(middle->children[0]->weight, 60000u);
    EXPECT_TRUE(middle->hasNonDefaultWeights);

    ASSERT_EQ(main->RuleCount(), 2u);
    const SE::SeMusicTransitionRule& any = main->Rule(0);
    EXPECT_EQ(any.sourceId, SE::SE_MUSIC_ANY_NODE);
    EXPECT_EQ(any.source.syncType, SE::SeMusicSync_NextBar);
    EXPECT_EQ(any.source.fadeOut.time, 500);
    EXPECT_EQ(any.source.fadeOut.curve, SE::SeCurveInterpolation_Sine);
    EXPECT_EQ(any.source.fadeOut.offset, -20 * 48);
    EXPECT_TRUE(any.source.playPostExit);
    EXPECT_EQ(any.destination.fadeIn.time, 300);
    EXPECT_FALSE(any.hasTransitionSegment);
    const SE::SeMusicTransitionRule& bridge = main->Rule(1);
    EXPECT_EQ(bridge.sourceId, Id("Intro"));
    EXPECT_EQ(bridge.destinationId, Id("Verse"));
    EXPECT_EQ(bridge.source.syncType, SE::SeMusicSync_NextCue);
    EXPECT_EQ(bridge.source.cueFilter, Id("Bridge"));
    EXPECT_FALSE(bridge.source.playPostExit);
    EXPECT_EQ(bridge.destination.cueFilter, Id("Bridge"));
    EXPECT_EQ(bridge.destination.playlistItemId, Id("Middle"));
    EXPECT_EQ(bridge.destination.jumpFlags,
        SE::CSeMusicSegmentNode::Jump_RandomCue | SE::CSeMusicSegmentNode::Jump_PlayPreEntry
            | SE::CSeMusicSegmentNode::Jump_MatchSourceCue);
    ASSERT_TRUE(bridge.hasTransitionSegment);
    EXPECT_EQ(bridge.transitionSegment.segmentId, Id("Hit"));
    EXPECT_EQ(bridge.transitionSegment.fadeIn.time, 10);
    EXPECT_EQ(bridge.transitionSegment.fadeOut.time, 20);
    EXPECT_EQ(bridge.transitionSegment.fadeOut.curve, SE::SeCurveInterpolation_Exp1);
    EXPECT_TRUE(bridge.transitionSegment.playPreEntry);
    EXPECT_TRUE(bridge.transitionSegment.playPostExit);

    SE::CSeArray<SE::SeMusicStinger> stingers;
    ASSERT_EQ(main->GetStingers(stingers), SE::SE_Success);
    ASSERT_EQ(stingers.Length(), 1u);
    EXPECT_EQ(stingers[0].triggerId, Id("Boom"));
    EXPECT_EQ(stingers[0].segmentId, Id("Hit"));
    EXPECT_EQ(stingers[0].syncType, SE::SeMusicSync_NextBeat);
    EXPECT_EQ(stingers[0].cueFilter, Id("Bridge"));
    EXPECT_EQ(stingers[0].dontRepeatMs, 2000u);
    EXPECT_EQ(stingers[0].lookAheadCount, 1u);
}

TEST_F(BankLanguageMusic, AMusicSwitchMapsItsGroupsValuesToItsChildren)
{
    ASSERT_TRUE(Load(Music));
    auto* moods = Node<SE::CSeMusicSwitchNode>("Moods");
    ASSERT_NE(moods, nullptr);
    EXPECT_EQ(moods->GroupId(), Id("Mood"));
    EXPECT_EQ(moods->GroupKind(), 1u);
    EXPECT_EQ(moods->DefaultSwitch(), Id("Calm"));
    EXPECT_TRUE(moods->ContinuesToPlay());
    SE::SeUniqueID child = 0;
    EXPECT_EQ(moods->GetChildForSwitch(Id("Tense"), child), SE::SE_Success);
    EXPECT_EQ(child, Id("Hit"));
    EXPECT_EQ(moods->GetChildForSwitch(Id("Calm"), child), SE::SE_Success);
    EXPECT_EQ(child, Id("Main"));
    ASSERT_EQ(moods->RuleCount(), 1u);
    EXPECT_EQ(moods->Rule(0).destinationId, 0u);
    EXPECT_EQ(moods->Rule(0).source.syncType, SE::SeMusicSync_ExitCue);
    EXPECT_EQ(moods->GetMeterInfo().beat, 24000u);
}

TEST_F(BankLanguageMusic, MarkersReachTheMediaOfEveryKind)
{
    for (const char* kind : {"pcm", "stream"}) {
        SCOPED_TRACE(kind);
        Content::BankPlan plan;
        Content::ScriptError error;
        ASSERT_TRUE(Content::ReadBankPlan(std::string("bank Marked\nmedia tone ") + kind
                + " synth 1 sine 440\nmarker 250 Down beat\nmarker 750 Up\nsound Marked_tone tone bus Music\n",
            m_known, plan, error))
            << error.message;
        Content::MadeMedia made;
        std::string failure;
        ASSERT_TRUE(Content::MediaMaker(m_dir / kind).Make(plan.media[0], made, failure)) << failure;
        SE::SeMediaChunk format;
        SE::CSeMarkerTable markers;
        SE::SeUInt32 loopStart = 0, loopEnd = 0, dataSize = 0, dataOffset = 0;
        ASSERT_EQ(SE::ParseRiffMediaHeader(made.bytes.data(), static_cast<SE::SeUInt32>(made.bytes.size()), format,
                      &markers, loopStart, loopEnd, dataSize, dataOffset, nullptr),
            SE::SE_Success);
        ASSERT_EQ(markers.Count(), 2u);
        EXPECT_EQ(markers[0].position, 12000u);
        ASSERT_NE(markers[0].label, nullptr);
        EXPECT_STREQ(markers[0].label, "Down beat");
        EXPECT_EQ(markers[1].position, 36000u);
    }
}

}
