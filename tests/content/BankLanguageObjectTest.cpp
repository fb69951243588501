// Placement, effects, states, buses, event actions, dialogue events and motion written in the bank
// description language, as the engine reads them back.
#include "BankLanguageFixture.h"

#include "Events/CSeDialogueEvent.h"
#include "Hierarchy/Actions/CSeValueChangeAction.h"
#include "Hierarchy/Buses/CSeBusNode.h"
#include "Hierarchy/CSeEventAction.h"
#include "Hierarchy/Nodes/CSeAudioNode.h"
#include "Hierarchy/Nodes/CSeMotionNode.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Hierarchy/Nodes/SeNodeStateGroup.h"
#include "Hierarchy/Positioning/CSePositioning3D.h"
#include "LowerEngine/Effects/CSePitchShiftParams.h"
#include "LowerEngine/Effects/CSeTimeStretchParams.h"
#include "Objects/CSeAttenuationSet.h"
#include "Objects/CSeEffectObject.h"
#include "Sync/CSeEnvCurveMgr.h"
#include "Sync/CSeStatePropertySet.h"

#include <cmath>

namespace BankLanguageObjectCases {

const char* const Objects = "bank Objects\n"
                            "attenuation Near cone 90 180 -12 30\n"
                            "curve volume auxvolume 0:0 10:-6 50:-96\n"
                            "curve lowpass 0:0 50:60\n"
                            "effect Chipmunk pitchshift pitch 700 dry -96 wet 0 delay 20 filter lowpass 4000 q 0.7\n"
                            "effect Slow custom timestretch window 1024 stretch 150 random 10 gain -3\n"
                            "auxbus Hall parent Music volume -6 effect 0 Chipmunk bypass 0\n"
                            "bus Voices parent Music duck Music -8 fadeout 200 fadein 400 recovery 500 maxduck -20"
                            " limit 4 killnewest\n"
                            "media hum_wave pcm synth 0.5 sine 220\n"
                            "sound Hum hum_wave bus Voices position 3d Near spatialized everyframe effect 1 Slow"
                            " aux Hall limit 3 perobject belowthreshold virtual resume\n"
                            "state Mood Tense volume -6 pitch 100 sync bar\n"
                            "state Mood Calm lowpass 20\n"
                            "sound Drone hum_wave bus Music position path Near pickrandom looping transition 250\n"
                            "subpath range 2 3\n"
                            "vertex 0 0 0 1000\n"
                            "vertex 10 0 0 1000\n"
                            "subpath\n"
                            "vertex 0 0 10 500\n"
                            "control Hum lowpass by Speed 0:0 10:50\n"
                            "control Chipmunk pitch by Speed 0:0 10:1200\n"
                            "obstruction volume 0:0 100:-20\n"
                            "occlusion lowpass 0:0 100:80\n";

using BankLanguageObject = BankLanguageTest;

TEST_F(BankLanguageObject, AttenuationsAndPlacementReachTheNodes)
{
    ASSERT_TRUE(Load(Objects));
    auto* near = Object<SE::CSeAttenuationSet>(SE::SeIndexType_Attenuation, "Near");
    ASSERT_NE(near, nullptr);
    EXPECT_TRUE(near->IsConeEnabled());
    EXPECT_NEAR(near->ConeInsideHalfAngle(), 45.0 * M_PI / 180.0, 1e-4);
    EXPECT_EQ(near->ConeMaxAttenuation(), -12.0f);
    ASSERT_NE(near->PropertyCurve(0), nullptr);
    EXPECT_EQ(near->PropertyCurve(0), near->PropertyCurve(1));
    ASSERT_NE(near->PropertyCurve(2), nullptr);
    EXPECT_EQ(near->PropertyCurve(2)->Count(), 2u);
    EXPECT_EQ(near->PropertyCurve(3), nullptr);

    auto* hum = Node<SE::CSeAudioNode>("Hum");
    ASSERT_NE(hum, nullptr);
    const SE::CSePositioning3D* placed = hum->Positioning();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->m_kind, 3u);
    EXPECT_EQ(placed->m_attenuationId, Id("Near"));
    EXPECT_EQ(placed->m_flags & (SE::CSePositioning3D::Flag_Spatialize | SE::CSePositioning3D::Flag_UpdateEveryFrame),
        SE::CSePositioning3D::Flag_Spatialize | SE::CSePositioning3D::Flag_UpdateEveryFrame);

    auto* drone = Node<SE::CSeAudioNode>("Drone");
    ASSERT_NE(drone, nullptr);
    const SE::CSePositioning3D* path = drone->Positioning();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->m_kind, 2u);
    EXPECT_EQ(path->m_pathMode, 1u);
    EXPECT_EQ(path->m_transitionMs, 250u);
    EXPECT_TRUE(path->m_flags & SE::CSePositioning3D::Flag_LoopingPath);
    EXPECT_EQ(path->m_vertexCount, 3u);
    EXPECT_EQ(path->m_itemCount, 2u);
}

TEST_F(BankLanguageObject, ObstructionAndOcclusionCurvesReachTheEngine)
{
    ASSERT_TRUE(Load(Objects));
    using Curves = SE::CSeEnvCurveMgr;
    std::lock_guard<SE::CSeLock> global(SE::SeGlobalLock());
    ASSERT_NE(SE::g_pEnvCurveMgr, nullptr);
    EXPECT_TRUE(SE::g_pEnvCurveMgr->IsEnabled(Curves::Kind_Obstruction, Curves::Target_Volume));
    EXPECT_NEAR(
        SE::g_pEnvCurveMgr->GetCurveValue(Curves::Kind_Obstruction, Curves::Target_Volume, 50.0f), -10.0f, 1e-4);
    EXPECT_FALSE(SE::g_pEnvCurveMgr->IsEnabled(Curves::Kind_Obstruction, Curves::Target_LowPass));
    EXPECT_TRUE(SE::g_pEnvCurveMgr->IsEnabled(Curves::Kind_Occlusion, Curves::Target_LowPass));
}

TEST_F(BankLanguageObject, EffectsCarryTheirPluginsSettings)
{
    ASSERT_TRUE(Load(Objects));
    auto* chipmunk = Object<SE::CSeEffectObject>(SE::SeIndexType_FxShareSet, "Chipmunk");
    ASSERT_NE(chipmunk, nullptr);
    ASSERT_NE(chipmunk->PluginParams(), nullptr);
    const SE::SePitchShiftValues& pitch = static_cast<SE::CSePitchShiftParams*>(chipmunk->PluginParams())->Values();
    EXPECT_NEAR(pitch.pitchRatio, std::pow(2.0, 700.0 / 1200.0), 1e-4);
    EXPECT_EQ(pitch.delayMs, 20.0f);
    EXPECT_LT(pitch.dryLevel, 1e-4f);
    EXPECT_EQ(pitch.filterType, 4u);
    EXPECT_EQ(pitch.filterFrequency, 4000.0f);
    ASSERT_EQ(chipmunk->Rtpcs().Length(), 1u);
    EXPECT_EQ(chipmunk->Rtpcs().begin()->propertyId, 6u);

    auto* slow = Object<SE::CSeEffectObject>(SE::SeIndexType_FxCustom, "Slow");
    ASSERT_NE(slow, nullptr);
    ASSERT_NE(slow->PluginParams(), nullptr);
    const SE::SeTimeStretchValues& stretch = static_cast<SE::CSeTimeStretchParams*>(slow->PluginParams())->Values();
    EXPECT_EQ(stretch.windowSize, 1024u);
    EXPECT_EQ(stretch.stretch, 150.0f);
    EXPECT_EQ(stretch.randomRange, 10.0f);

    auto* hum = Node<SE::CSeAudioNode>("Hum");
    ASSERT_NE(hum, nullptr);
    ASSERT_NE(hum->Effects(), nullptr);
    EXPECT_EQ(hum->Effects()->slots[1].effectId, Id("Slow"));
    EXPECT_FALSE(hum->Effects()->slots[1].isShareSet);
    auto* hall = Object<SE::CSeBusNode>(SE::SeIndexType_Bus, "Hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->GetNodeKind(), SE::SeNodeKind_AuxBus);
    ASSERT_NE(hall->Effects(), nullptr);
    EXPECT_EQ(hall->Effects()->slots[0].effectId, Id("Chipmunk"));
    EXPECT_EQ(hall->Effects()->bypassBits, 1u);
}

TEST_F(BankLanguageObject, StatesLimitsSendsAndDucksReachTheirNodes)
{
    ASSERT_TRUE(Load(Objects));
    auto* hum = Node<SE::CSeAudioNode>("Hum");
    ASSERT_NE(hum, nullptr);
    const SE::SeNodeStateGroup* group = hum->StateGroups();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->groupId, Id("Mood"));
    EXPECT_EQ(group->syncType, 2u);
    ASSERT_EQ(group->entries.Length(), 2u);
    const SE::CSeStatePropertySet* tense = group->StateSet(Id("Tense"));
    ASSERT_NE(tense, nullptr);
    float volume = 0;
    ASSERT_TRUE(tense->Properties().GetFloat(SE::SeProp_Volume, volume));
    EXPECT_EQ(volume, -6.0f);
    EXPECT_EQ(hum->GetMaxInstances(nullptr), 3u);

    auto* voices = Object<SE::CSeBusNode>(SE::SeIndexType_Bus, "Voices");
    ASSERT_NE(voices, nullptr);
    EXPECT_EQ(voices->RecoverySamples(), 500u * 48u);
    EXPECT_EQ(voices->MaxDuckVolume(), -20.0f);
}

TEST_F(BankLanguageObject, EveryActionKindReadsBackWithItsTargetAndSettings)
{
    ASSERT_TRUE(Load(std::string(Objects)
        + "event Everything play Hum delay 100 probability 50 stop Hum fade 300 curve scurve pause Voices"
          " resume Hum setvolume Hum -6 absolute setbusvolume Voices -3 setpitch Hum 200 setlowpass Hum 30"
          " resetvolume Hum everyone setparameter Speed 5 resetparameter Speed setstate Mood Tense"
          " setswitch Surface Stone trigger Boom seek Hum 25% tomarker break Hum mute Hum unmute Hum"
          " bypass Hum 1 resetbypass Hum all stopall pauseall resumeall\n"));
    struct Case {
        uint16_t type;
        const char* target; // empty: none
        bool targetIsBus;
    };
    const Case cases[] = {
        {0x0403, "Hum", false},
        {0x0103, "Hum", false},
        {0x0203, "Voices", true},
        {0x0303, "Hum", false},
        {0x0A03, "Hum", false},
        {0x0C03, "Voices", true},
        {0x0803, "Hum", false},
        {0x0E03, "Hum", false},
        {0x0B02, "Hum", false},
        {0x1303, "Speed", false},
        {0x1403, "Speed", false},
        {0x1204, "", false},
        {0x1903, "", false},
        {0x1D03, "Boom", false},
        {0x1E03, "Hum", false},
        {0x1C03, "Hum", false},
        {0x0603, "Hum", false},
        {0x0703, "Hum", false},
        {0x1A03, "Hum", false},
        {0x1B03, "Hum", false},
        {0x0104, "", false},
        {0x0204, "", false},
        {0x0304, "", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        auto* action = Object<SE::CSeEventAction>(SE::SeIndexType_Action, "Everything_action" + std::to_string(i));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->ActionType(), c.type);
        EXPECT_EQ(action->TargetID(), *c.target ? Id(c.target) : 0u);
        EXPECT_EQ(action->TargetIsBus(), c.targetIsBus);
    }
    auto* play = Object<SE::CSeEventAction>(SE::SeIndexType_Action, "Everything_action0");
    EXPECT_EQ(play->GetDelay(), 100 * 48);
    auto* stop = Object<SE::CSeEventAction>(SE::SeIndexType_Action, "Everything_action1");
    EXPECT_EQ(stop->GetTransitionTime(), 300);
    EXPECT_EQ(stop->Curve(), SE::SeCurveInterpolation_SCurve);
    auto* volume = Object<SE::CSeSetValueAction>(SE::SeIndexType_Action, "Everything_action4");
    EXPECT_EQ(volume->RandomizedValue(), -6.0f);
}

TEST_F(BankLanguageObject, ADialogueEventResolvesItsArgumentsToNodes)
{
    ASSERT_TRUE(Load(std::string(Objects)
        + "dialogue Greeting by Speaker Place\n"
          "line Hero Hall Hum\n"
          "line Hero * Drone weight 80\n"
          "line * * Hum\n"));
    auto* greeting = Object<SE::CSeDialogueEvent>(SE::SeIndexType_DialogueEvent, "Greeting");
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->Depth(), 2u);
    struct Case {
        const char* speaker;
        const char* place;
        const char* plays;
    };
    const Case cases[] = {{"Hero", "Hall", "Hum"}, {"Hero", "Town", "Drone"}, {"Stranger", "Town", "Hum"}};
    for (const Case& c : cases) {
        const SE::SeUInt32 values[] = {Id(c.speaker), Id(c.place)};
        EXPECT_EQ(greeting->Resolve(values, 2), Id(c.plays)) << c.speaker << " " << c.place;
    }
}

TEST_F(BankLanguageObject, AMotionNodeDrivesItsDevicesThroughItsMotionBus)
{
    ASSERT_TRUE(Load("bank Rumble\n"
                     "motionbus Rumble_Master\n"
                     "motion Quake bus Music motionbus Rumble_Master motionvolume -3\n"
                     "source 1 2 offset -6 params 0707\n"
                     "source 1 3\n"
                     "event Play_quake play Quake\n"));
    auto* quake = Node<SE::CSeMotionNode>("Quake");
    ASSERT_NE(quake, nullptr);
    ASSERT_EQ(quake->SourceCount(), 2u);
    EXPECT_EQ(quake->SourceAt(0)->m_deviceId, 2u);
    EXPECT_EQ(quake->SourceAt(0)->m_volumeOffset, -6.0f);
    EXPECT_EQ(quake->SourceAt(1)->m_deviceId, 3u);
    auto* bus = Object<SE::CSeHierarchyNode>(SE::SeIndexType_Bus, "Rumble_Master");
    ASSERT_NE(bus, nullptr);
}

}
