#pragma once
// A started sound engine around each bank test, banks held in aligned memory, and a record of
// what banks hand to the game-sync and environment managers.
#include "../Api/EngineStart.h"
#include "Api/SoundEngine.h"
#include "Api/SoundEngineBanks.h"
#include "BankWriter.h"
#include "Banks/CSeBankManager.h"
#include "Banks/CSeBankSettingsSink.h"
#include "Base/CSeObjectIndex.h"
#include "Memory/SeMemoryMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Bytes at a 16-byte aligned address (or at a chosen distance from one).
class AlignedBank
{
public:
    explicit AlignedBank(const std::vector<uint8_t>& bytes, size_t misalignment = 0)
        : m_storage(static_cast<uint8_t*>(std::aligned_alloc(16, (bytes.size() + misalignment + 15) / 16 * 16 + 16))),
          m_size(bytes.size()), m_offset(misalignment)
    {
        if (!bytes.empty())
            std::memcpy(m_storage + m_offset, bytes.data(), bytes.size());
    }
    ~AlignedBank() { std::free(m_storage); }
    AlignedBank(const AlignedBank&) = delete;
    AlignedBank& operator=(const AlignedBank&) = delete;

    const uint8_t* Data() const { return m_storage + m_offset; }
    SE::SeUInt32 Size() const { return static_cast<SE::SeUInt32>(m_size); }

private:
    uint8_t* m_storage;
    size_t m_size;
    size_t m_offset;
};

// What the "STMG" and "ENVS" chunks handed over, as text lines in order.
class RecordingSink : public SE::CSeBankSettingsSink
{
public:
    std::vector<std::string> lines;

    SE::SERESULT AddStateGroup(SE::SeStateGroupID group, uint32_t defaultTransitionMs) override
    {
        return Add("group " + std::to_string(group) + " " + std::to_string(defaultTransitionMs));
    }
    SE::SERESULT AddStateTransition(
        SE::SeStateGroupID group, SE::SeStateID from, SE::SeStateID to, uint32_t timeMs) override
    {
        return Add("transition " + std::to_string(group) + " " + std::to_string(from) + ">" + std::to_string(to) + " "
            + std::to_string(timeMs));
    }
    SE::SERESULT AddSwitchMapping(
        SE::SeSwitchGroupID group, SE::SeRtpcID parameter, const SE::SeGraphPoint* points, uint32_t count) override
    {
        std::string line = "switch " + std::to_string(group) + " on " + std::to_string(parameter);
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t state;
            std::memcpy(&state, &points[i].y, 4);
            line += " (" + std::to_string(static_cast<int>(points[i].x)) + "," + std::to_string(state) + ")";
        }
        return Add(line);
    }
    SE::SERESULT SetGameParameterDefault(SE::SeRtpcID parameter, float value) override
    {
        return Add("default " + std::to_string(parameter) + " " + std::to_string(static_cast<int>(value)));
    }
    SE::SERESULT SetEnvironmentCurve(uint32_t kind, uint32_t target, bool enabled, uint8_t scaling,
        const SE::SeGraphPoint* points, uint32_t count) override
    {
        std::string line = "curve " + std::to_string(kind) + "/" + std::to_string(target) + (enabled ? " on " : " off ")
            + std::to_string(scaling);
        for (uint32_t i = 0; i < count; ++i)
            line += " (" + std::to_string(static_cast<int>(points[i].x)) + ","
                + std::to_string(static_cast<int>(points[i].y)) + ")";
        return Add(line);
    }

private:
    SE::SERESULT Add(std::string line)
    {
        lines.push_back(std::move(line));
        return SE::SE_Success;
    }
};

class BankEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_engine.Start();
        if (HasFatalFailure())
            return;
        ASSERT_NE(SE::g_pBankMgr, nullptr);
        SE::g_pBankMgr->SetSettingsSink(&m_sink);
        m_baselineUsed = DefaultPoolUsed();
        m_baselinePools = SE::MemoryMgr::GetNumPools();
    }
    void TearDown() override { m_engine.Stop(); }

    static uint32_t DefaultPoolUsed()
    {
        SE::MemoryMgr::PoolMemInfo info{};
        SE::MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, info);
        return info.uUsed;
    }
    static uint32_t IndexedObjects()
    {
        uint32_t count = 0;
        for (uint32_t type = 0; type < SE::SeIndexType_Count; ++type)
            count += SE::g_pIndex->Table(static_cast<SE::SeIndexType>(type)).Count();
        return count;
    }
    // Nothing of a bank is left: no indexed object, no bank pool, no memory.
    void ExpectNothingLeft()
    {
        EXPECT_EQ(IndexedObjects(), 0u);
        EXPECT_EQ(SE::MemoryMgr::GetNumPools(), m_baselinePools);
        EXPECT_EQ(DefaultPoolUsed(), m_baselineUsed);
    }

    EngineStart m_engine;
    RecordingSink m_sink;
    uint32_t m_baselineUsed = 0;
    int32_t m_baselinePools = 0;
};
