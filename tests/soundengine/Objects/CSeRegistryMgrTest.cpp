#include "../Sync/SyncTestSupport.h"

using namespace SE;

namespace
{
class RegistryTest : public SyncManagersTest
{
};

SeSoundPosition At(float x)
{
    return SeSoundPosition{{x, x + 1, x + 2}, {0, 0, 1}};
}
} // namespace

TEST_F(RegistryTest, GameObjectZeroIsThereFromTheStartAndStays)
{
    CSeRegisteredObj* origin = m_registry->FindObj(0);
    ASSERT_NE(origin, nullptr);
    ASSERT_EQ(origin->PositionCount(), 1u);
    EXPECT_EQ(origin->Positions()[0].position.x, 0.0f);
    EXPECT_EQ(origin->Positions()[0].orientation.z, 0.0f);
    EXPECT_EQ(origin->MultiPositionType(), 0u);
    EXPECT_EQ(origin->PositionListenerIndex(), 0u);

    Register(5);
    Register(6);
    m_registry->UnregisterGameObj(0);
    m_registry->UnregisterGameObj(SE_INVALID_GAME_OBJECT);
    EXPECT_EQ(m_registry->Count(), 1u);
    EXPECT_EQ(m_registry->FindObj(0), origin);
    EXPECT_EQ(m_registry->SetActiveListeners(0, 3), SE_Fail);
}

TEST_F(RegistryTest, RegisteringTwiceGivesTheSameRecordAndOneUnregisterRemovesIt)
{
    CSeRegisteredObj* first = Register(42);
    ASSERT_NE(first, nullptr);
    first->SetActiveListeners(0x81);
    EXPECT_EQ(Register(42), first);
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(first->ActiveListeners(), 0x81); // nothing reset
    m_registry->UnregisterGameObj(42);
    EXPECT_EQ(m_registry->FindObj(42), nullptr);
    EXPECT_EQ(m_registry->GetObjAndAddref(42), nullptr);
}

TEST_F(RegistryTest, AHolderKeepsAnUnregisteredObjectWithItsPositionAndSends)
{
    CSeRegisteredObj* object = Register(7);
    const SeSoundPosition position = At(3);
    const SeAuxSendValue sends[] = {{9, 0.5f}};
    ASSERT_EQ(m_registry->SetPosition(7, &position, 1, 0, 2), SE_Success);
    ASSERT_EQ(m_registry->SetAuxSends(7, sends, 1), SE_Success);
    CSeRegisteredObj* held = m_registry->GetObjAndAddref(7);
    ASSERT_EQ(held, object);
    EXPECT_EQ(held->RefCount(), 2);

    m_registry->UnregisterGameObj(7);
    EXPECT_EQ(m_registry->FindObj(7), nullptr);
    EXPECT_EQ(held->RefCount(), 1);
    EXPECT_EQ(held->Positions()[0].position.y, 4.0f);
    EXPECT_EQ(held->PositionListenerIndex(), 2u);
    EXPECT_EQ(held->AuxSends()[0].auxBusId, 9u);
    // The setters no longer reach it.
    EXPECT_EQ(m_registry->SetPosition(7, &position, 1, 0, 0), SE_Fail);
    held->Release();
}

TEST_F(RegistryTest, SettersCheckTheirArguments)
{
    Register(1);
    const SeAuxSendValue five[5] = {{1, 1.0f}, {2, 1.0f}, {3, 1.0f}, {4, 1.0f}, {5, 1.0f}};
    const SeSoundPosition position = At(0);
    struct Case
    {
        const char* what;
        SERESULT result;
        SERESULT expected;
    };
    const Case cases[] = {
        {"position of an unknown object", m_registry->SetPosition(2, &position, 1, 0, 0), SE_Fail},
        {"listeners of an unknown object", m_registry->SetActiveListeners(2, 1), SE_Fail},
        {"five sends", m_registry->SetAuxSends(1, five, 5), SE_Fail},
        {"sends of an unknown object", m_registry->SetAuxSends(2, five, 1), SE_Fail},
        {"bus volume of an unknown object", m_registry->SetOutputBusVolume(2, 0.5f), SE_Fail},
        {"scaling of an unknown object", m_registry->SetAttenuationScalingFactor(2, 2.0f), SE_Fail},
        {"listener 8", m_registry->SetObstructionOcclusion(1, 8, 0.5f, 0.5f), SE_Fail},
        {"obstruction of an unknown object", m_registry->SetObstructionOcclusion(2, 0, 0.5f, 0.5f), SE_Fail},
        {"listener 7", m_registry->SetObstructionOcclusion(1, 7, 1.0f, 0.25f), SE_Success},
        {"bus volume", m_registry->SetOutputBusVolume(1, 0.5f), SE_Success},
        {"scaling", m_registry->SetAttenuationScalingFactor(1, 2.0f), SE_Success},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    // Five sends changed nothing.
    EXPECT_EQ(m_registry->FindObj(1)->AuxSends()[0].auxBusId, 0u);
    // Records are never made by the setters.
    EXPECT_EQ(m_registry->Count(), 2u);
}

TEST_F(RegistryTest, SendsKeepOnlyBusesWithAValuePackedFromTheFirstSlot)
{
    CSeRegisteredObj* object = Register(1);
    const SeAuxSendValue sends[] = {{5, 0.0f}, {0, 0.7f}, {7, 0.5f}, {8, -1.0f}};
    ASSERT_EQ(m_registry->SetAuxSends(1, sends, 4), SE_Success);
    EXPECT_EQ(object->AuxSends()[0].auxBusId, 7u);
    EXPECT_EQ(object->AuxSends()[0].controlValue, 0.5f);
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_EQ(object->AuxSends()[i].auxBusId, 0u);
        EXPECT_EQ(object->AuxSends()[i].controlValue, 0.0f);
    }
    ASSERT_EQ(m_registry->SetAuxSends(1, nullptr, 0), SE_Success);
    EXPECT_EQ(object->AuxSends()[0].auxBusId, 0u);
}

TEST_F(RegistryTest, ObstructionAndOcclusionAreKeptAsBytes)
{
    CSeRegisteredObj* object = Register(1);
    const struct
    {
        float level;
        SeUInt8 stored;
    } cases[] = {{0.5f, 127}, {1.0f, 255}, {0.0f, 0}, {2.0f, 255}, {-0.5f, 0}, {0.999f, 254}};
    for (const auto& c : cases)
    {
        ASSERT_EQ(m_registry->SetObstructionOcclusion(1, 3, c.level, c.level), SE_Success);
        EXPECT_EQ(object->Obstruction(3), c.stored) << c.level;
        EXPECT_EQ(object->Occlusion(3), c.stored) << c.level;
    }
    EXPECT_EQ(object->Obstruction(2), 0);
}

TEST_F(RegistryTest, PositionsKeepTheirModeAndListener)
{
    CSeRegisteredObj* object = Register(1);
    std::vector<SeSoundPosition> positions = {At(1), At(2), At(3)};
    ASSERT_EQ(m_registry->SetPosition(1, positions.data(), 3, 2, 0xFFFFFFFFu), SE_Success);
    EXPECT_EQ(object->PositionCount(), 3u);
    EXPECT_EQ(object->Positions()[2].position.x, 3.0f);
    EXPECT_EQ(object->MultiPositionType(), 2u);
    EXPECT_EQ(object->PositionListenerIndex(), SE_NO_LISTENER_INDEX);
    ASSERT_EQ(m_registry->SetPosition(1, positions.data(), 1, 0, 4), SE_Success);
    EXPECT_EQ(object->PositionCount(), 1u);
    EXPECT_EQ(object->MultiPositionType(), 0u);
    EXPECT_EQ(object->PositionListenerIndex(), 4u);
}

TEST_F(RegistryTest, PerObjectNodeDataAndModifiedNodes)
{
    CSeRegisteredObj* a = Register(1);
    CSeRegisteredObj* b = Register(2);
    const SeNodeKey node{100, false};
    const SeNodeKey bus{100, true};
    EXPECT_EQ(CSeRegistryMgr::GetPerObjectNodeData(a, node).words[0], 0u);
    EXPECT_EQ(CSeRegistryMgr::SetPerObjectNodeData(nullptr, node, {{1, 2}}), SE_Fail);
    for (SeUInt32 i = 0; i < 12; ++i)
        ASSERT_EQ(CSeRegistryMgr::SetPerObjectNodeData(a, SeNodeKey{200 + i, false}, {{i, i}}), SE_Success);
    ASSERT_EQ(CSeRegistryMgr::SetPerObjectNodeData(a, node, {{3, 4}}), SE_Success);
    ASSERT_EQ(CSeRegistryMgr::SetPerObjectNodeData(a, node, {{5, 6}}), SE_Success);
    ASSERT_EQ(CSeRegistryMgr::SetPerObjectNodeData(b, node, {{7, 8}}), SE_Success);
    EXPECT_EQ(CSeRegistryMgr::GetPerObjectNodeData(a, node).words[1], 6u);
    EXPECT_EQ(CSeRegistryMgr::GetPerObjectNodeData(a, bus).words[0], 0u);
    EXPECT_EQ(CSeRegistryMgr::GetPerObjectNodeData(a, SeNodeKey{211, false}).words[0], 11u);

    m_registry->ClearPerObjectNodeData(node, a);
    EXPECT_EQ(CSeRegistryMgr::GetPerObjectNodeData(a, node).words[0], 0u);
    EXPECT_EQ(CSeRegistryMgr::GetPerObjectNodeData(b, node).words[0], 7u);
    m_registry->ClearPerObjectNodeData(node, nullptr);
    EXPECT_EQ(CSeRegistryMgr::GetPerObjectNodeData(b, node).words[0], 0u);

    EXPECT_EQ(m_registry->AddModifiedNode(node), SE_Success);
    EXPECT_EQ(m_registry->AddModifiedNode(node), SE_Success);
    EXPECT_EQ(m_registry->AddModifiedNode(bus), SE_Success);
    int listed = 0;
    for (auto* item = m_registry->ModifiedNodes().First(); item; item = item->pNext)
        ++listed;
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(a->AddModifiedNode(node), SE_Success);
    EXPECT_EQ(a->AddModifiedNode(node), SE_Success);
    EXPECT_EQ(a->ModifiedNodes().First()->pNext, nullptr);
}
