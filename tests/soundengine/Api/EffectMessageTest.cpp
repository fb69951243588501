// Effects set on nodes and buses through the interface: motion buses and motion nodes, whose
// data is force feedback rather than sound, take none.
#include "../Events/EventTestSupport.h"

#include "Hierarchy/Buses/CSeMotionBusNode.h"
#include "Hierarchy/Nodes/CSeMotionNode.h"

using namespace SE;

TEST_F(EventEngineTest, EffectsReachAudioNodesAndBusesButNoMotionNode)
{
    constexpr SeUniqueID Mixer = 0x910, MotionBus = 0x911, MotionNode = 0x912, Effect = 0x77;
    MakeNode(Mixer);
    {
        std::lock_guard<CSeLock> global(SeGlobalLock());
        m_owned.push_back(CSeMotionBusNode::Create(MotionBus));
        m_owned.push_back(CSeMotionNode::Create(MotionNode));
    }
    ASSERT_NE(m_owned[1], nullptr);
    ASSERT_NE(m_owned[2], nullptr);

    ASSERT_EQ(SoundEngine::SetActorMixerEffect(Mixer, 0, Effect), SE_Success);
    ASSERT_EQ(SoundEngine::SetBusEffect(MotionBus, 0, Effect), SE_Success);
    ASSERT_EQ(SoundEngine::SetActorMixerEffect(MotionNode, 1, Effect), SE_Success);
    ASSERT_TRUE(Flush());

    std::lock_guard<CSeLock> global(SeGlobalLock());
    EXPECT_TRUE(static_cast<CSeHierarchyNode*>(m_owned[0])->HasAnyEffect());
    EXPECT_FALSE(static_cast<CSeHierarchyNode*>(m_owned[1])->HasAnyEffect());
    EXPECT_FALSE(static_cast<CSeHierarchyNode*>(m_owned[2])->HasAnyEffect());
}
