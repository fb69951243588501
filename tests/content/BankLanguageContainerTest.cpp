// Containers and actor-mixers written in the bank description language, as the engine reads them
// back: random and sequence containers, switch containers, blends of layers and mixers.
#include "BankLanguageFixture.h"

#include "Hierarchy/Containers/CSeBlendLayer.h"
#include "Hierarchy/Containers/CSeLayerContainer.h"
#include "Hierarchy/Containers/CSeRandomSequenceContainer.h"
#include "Hierarchy/Containers/CSeSwitchContainer.h"
#include "Hierarchy/Nodes/CSeBranchNode.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"

namespace BankLanguageContainerCases {

const char* const Containers =
    "bank Containers\n"
    "media low_wave pcm synth 0.2 sine 300\n"
    "media high_wave pcm synth 0.2 sine 600\n"
    "sound Step_A low_wave\n"
    "sound Step_B high_wave\n"
    "sound Walk_A low_wave\n"
    "sound Walk_B high_wave\n"
    "random Steps avoid 1 shuffle loop 3 transition crossfade 50 global of Step_A Step_B:80000\n"
    "sequence Walk loop continuous backward reset transition delay 100 20 40"
    " of Walk_A Walk_B Walk_A\n"
    "sound Grass_Step low_wave\n"
    "sound Stone_Step high_wave\n"
    "sound Stone_Scrape high_wave\n"
    "switch Footsteps switch Surface default Grass continuous\n"
    "case Grass Grass_Step\n"
    "case Stone Stone_Step Stone_Scrape\n"
    "onswitch Stone_Scrape stop firstonly continue fadeout 100 fadein 50\n"
    "sound Wind_Low low_wave loop\n"
    "sound Wind_High high_wave loop\n"
    "blend Wind of Wind_Low Wind_High\n"
    "layer Wind_Speed by Speed\n"
    "crossfade Wind_Low 0:1 10:0\n"
    "crossfade Wind_High 0:0 10:1\n"
    "control Wind_Speed volume by Speed 0:-6 10:0\n"
    "mixer Ambience bus Music volume -3 of Steps Walk Footsteps Wind\n"
    "event Play_steps play Steps\n";

using BankLanguageContainer = BankLanguageTest;

TEST_F(BankLanguageContainer, RandomAndSequenceContainersKeepTheirPlaylists)
{
    ASSERT_TRUE(Load(Containers));
    using Container = SE::CSeRandomSequenceContainer;
    auto* steps = Node<Container>("Steps");
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->GetChildCount(), 2u);
    EXPECT_EQ(steps->PlaylistLength(), 2u);
    EXPECT_FALSE(steps->HasContainerFlag(Container::Flag_Sequence));
    EXPECT_TRUE(steps->HasContainerFlag(Container::Flag_Weighted));
    EXPECT_TRUE(steps->HasContainerFlag(Container::Flag_Global));
    EXPECT_EQ(steps->LoopCount(), 3u);
    EXPECT_EQ(steps->TransitionMode(), 1u);
    EXPECT_EQ(steps->TransitionTime(), 50.0f);

    auto* walk = Node<Container>("Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetChildCount(), 2u);
    EXPECT_EQ(walk->PlaylistLength(), 3u);
    for (auto flag : {Container::Flag_Sequence, Container::Flag_Continuous, Container::Flag_RestartBackward,
             Container::Flag_ResetAtEachPlay})
        EXPECT_TRUE(walk->HasContainerFlag(flag)) << int(flag);
    EXPECT_EQ(walk->LoopCount(), 0u);
    EXPECT_EQ(walk->TransitionMode(), 3u);

    // A child placed by no option of its own is placed as its parent is.
    auto* child = Node<SE::CSeHierarchyNode>("Walk_A");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent(), walk);
    EXPECT_FALSE(child->HasFlag(SE::CSeHierarchyNode::Flag_PositioningOverridesParent));
}

TEST_F(BankLanguageContainer, ASwitchContainerListsChildrenPerValueWithTheirSettings)
{
    ASSERT_TRUE(Load(Containers));
    auto* footsteps = Node<SE::CSeSwitchContainer>("Footsteps");
    ASSERT_NE(footsteps, nullptr);
    EXPECT_EQ(footsteps->GetChildCount(), 3u);
    EXPECT_EQ(footsteps->DefaultSwitch(), Id("Grass"));
    EXPECT_TRUE(footsteps->IsContinuous());
    SE::SeUInt32 count = 0;
    const SE::SeUniqueID* stone = footsteps->SwitchChildren(Id("Stone"), count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(stone[0], Id("Stone_Step"));
    EXPECT_EQ(stone[1], Id("Stone_Scrape"));
    using Params = SE::CSeSwitchContainer::ChildParams;
    const Params scrape = footsteps->GetChildParams(Id("Stone_Scrape"));
    EXPECT_EQ(scrape.flags & Params::Mode_Mask, 1u);
    EXPECT_TRUE(scrape.Has(Params::Flag_PlayFirstOnly));
    EXPECT_TRUE(scrape.Has(Params::Flag_ContinueAcrossSwitches));
    EXPECT_EQ(scrape.fadeOutMs, 100u);
    EXPECT_EQ(scrape.fadeInMs, 50u);
    EXPECT_EQ(footsteps->GetChildParams(Id("Grass_Step")).flags, 0u);
}

TEST_F(BankLanguageContainer, ABlendCrossfadesItsChildrenByItsLayers)
{
    ASSERT_TRUE(Load(Containers));
    auto* wind = Node<SE::CSeLayerContainer>("Wind");
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->GetChildCount(), 2u);
    ASSERT_EQ(wind->LayerCount(), 1u);
    const SE::CSeBlendLayer* layer = wind->LayerAt(0);
    EXPECT_EQ(layer->ID(), Id("Wind_Speed"));
    EXPECT_EQ(layer->CrossfadeParameter(), Id("Speed"));
    EXPECT_TRUE(layer->IsAssociated(Id("Wind_Low")));
    EXPECT_TRUE(layer->IsAssociated(Id("Wind_High")));
}

TEST_F(BankLanguageContainer, AMixerHoldsItsChildrenUnderItsBus)
{
    ASSERT_TRUE(Load(Containers));
    auto* ambience = Node<SE::CSeActorMixerNode>("Ambience");
    ASSERT_NE(ambience, nullptr);
    EXPECT_EQ(ambience->GetChildCount(), 4u);
    EXPECT_EQ(ambience->GetPropertyFloat(SE::SeProp_Volume), -3.0f);
    ASSERT_NE(ambience->ParentBus(), nullptr);
    EXPECT_EQ(ambience->ParentBus()->ID(), Id("Music"));
    for (const char* child : {"Steps", "Walk", "Footsteps", "Wind"}) {
        auto* node = Node<SE::CSeHierarchyNode>(child);
        ASSERT_NE(node, nullptr) << child;
        EXPECT_EQ(node->Parent(), ambience) << child;
    }
}

}
