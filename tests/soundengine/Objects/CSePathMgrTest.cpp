#include "../Memory/DefaultPoolTest.h"

#include "Objects/CSePathMgr.h"
#include "Platform/SeRandom.h"

#include <cmath>
#include <vector>

using namespace SE;

namespace
{
constexpr SeUInt32 FrameMs = 21;

// Every position a path wrote, in order.
struct RecordingUser final : ISePathUser
{
    void SetPathPosition(const SeVector& position) override { positions.push_back(position); }
    std::vector<SeVector> positions;
};

class PathTest : public DefaultPoolTest
{
protected:
    void SetUp() override
    {
        DefaultPoolTest::SetUp();
        ASSERT_EQ(m_paths.Init(4), SE_Success);
        SRand(1);
    }
    void TearDown() override
    {
        m_paths.Term();
        EXPECT_EQ(DefaultPoolUsed(), 0u) << "a path or its flags leaked";
        DefaultPoolTest::TearDown();
    }

    // A path over the items, one user, started at frame 0.
    CSePositionPath* Run(const std::vector<SePathItem>& items, bool continuous, bool loop, RecordingUser& user)
    {
        CSePositionPath* path = m_paths.CreatePath();
        EXPECT_NE(path, nullptr);
        m_items = items;
        EXPECT_EQ(
            path->SetPlayList(m_items.data(), static_cast<SeUInt16>(m_items.size()), false, continuous, loop, nullptr),
            SE_Success);
        EXPECT_EQ(path->AttachUser(&user), SE_Success);
        EXPECT_EQ(path->Start(0, FrameMs, nullptr), SE_Success);
        return path;
    }

    CSePathMgr m_paths;
    std::vector<SePathItem> m_items;
};
} // namespace

TEST_F(PathTest, OneVertexKeepsItsRandomOffsetInTheHorizontalPlane)
{
    const SePathVertex vertex{10.0f, 2.0f, -4.0f, 100};
    RecordingUser user;
    CSePositionPath* path = Run({{&vertex, 1, 3.0f, 0.5f}}, false, false, user);
    ASSERT_FALSE(user.positions.empty());
    const SeVector first = user.positions.front();
    EXPECT_LE(std::fabs(first.x - 10.0f), 3.0f);
    EXPECT_LE(std::fabs(first.z + 4.0f), 0.5f);
    EXPECT_EQ(first.y, 2.0f);
    EXPECT_NE(first.x, 10.0f);
    for (SeUInt32 frame = 1; frame < 40; ++frame)
        m_paths.ProcessPaths(frame);
    for (const SeVector& p : user.positions)
    {
        EXPECT_EQ(p.x, first.x);
        EXPECT_EQ(p.z, first.z);
    }
    EXPECT_EQ(m_paths.DetachUser(path, &user), SE_Success);
    EXPECT_EQ(m_paths.Count(), 0u) << "the last user takes the path with it";
}

TEST_F(PathTest, SegmentsLastTheirVertexDurationInWholeFrames)
{
    // 5 ms still lasts a frame; 105 ms five frames.
    const SePathVertex vertices[] = {{0, 0, 0, 5}, {10, 0, 0, 105}, {10, 0, 50, 0}};
    RecordingUser user;
    Run({{vertices, 3, 0.0f, 0.0f}}, false, false, user);
    m_paths.ProcessPaths(1);
    EXPECT_EQ(user.positions.back().x, 10.0f) << "arrived at the second vertex after one frame";
    m_paths.ProcessPaths(3);
    EXPECT_FLOAT_EQ(user.positions.back().z, 20.0f);
    m_paths.ProcessPaths(6);
    EXPECT_FLOAT_EQ(user.positions.back().z, 50.0f);
}

TEST_F(PathTest, WithARandomRangeEachSegmentLeavesFromWhereTheLastArrived)
{
    // Two frames per segment: the middle frame lies halfway, so the arrival is where the
    // segment was heading; the next segment must not draw that vertex again and jump.
    const SePathVertex vertices[] = {{0, 0, 0, 42}, {10, 0, 0, 42}, {20, 0, 0, 42}, {30, 0, 0, 0}};
    RecordingUser user;
    Run({{vertices, 4, 2.0f, 2.0f}}, false, false, user);
    std::vector<SeVector> frames = {user.positions.back()};
    for (SeUInt32 frame = 1; frame <= 6; ++frame)
    {
        m_paths.ProcessPaths(frame);
        frames.push_back(user.positions.back());
    }
    for (SeUInt32 arrival : {2u, 4u, 6u})
    {
        const SeVector& before = frames[arrival - 2];
        const SeVector& half = frames[arrival - 1];
        EXPECT_NEAR(frames[arrival].x, 2 * half.x - before.x, 1e-4) << "frame " << arrival;
        EXPECT_NEAR(frames[arrival].z, 2 * half.z - before.z, 1e-4) << "frame " << arrival;
    }
}

TEST_F(PathTest, PausingForTenFramesDelaysTheArrivalByTen)
{
    const SePathVertex vertices[] = {{0, 0, 0, 105}, {0, 0, 50, 0}};
    RecordingUser user;
    CSePositionPath* path = Run({{vertices, 2, 0.0f, 0.0f}}, false, false, user);
    m_paths.ProcessPaths(2);
    EXPECT_FLOAT_EQ(user.positions.back().z, 20.0f);
    ASSERT_EQ(path->Pause(2), SE_Success);
    EXPECT_EQ(path->Pause(3), SE_PathNotRunning);
    for (SeUInt32 frame = 3; frame < 12; ++frame)
        m_paths.ProcessPaths(frame);
    EXPECT_FLOAT_EQ(user.positions.back().z, 20.0f) << "no move while paused";
    ASSERT_EQ(path->Resume(12), SE_Success);
    EXPECT_EQ(path->Resume(12), SE_PathNotPaused);
    m_paths.ProcessPaths(14);
    EXPECT_FLOAT_EQ(user.positions.back().z, 40.0f);
    m_paths.ProcessPaths(15);
    EXPECT_FLOAT_EQ(user.positions.back().z, 50.0f);
    EXPECT_EQ(path->GetState(), CSePositionPath::State_Idle);
}

TEST_F(PathTest, AContinuousPlayListWalksItsSubPathsAndStopsOrLoops)
{
    const SePathVertex a{1, 0, 0, 21}, b{2, 0, 0, 21}, c{3, 0, 0, 21};
    for (bool loop : {false, true})
    {
        RecordingUser user;
        CSePositionPath* path = Run({{&a, 1, 0, 0}, {&b, 1, 0, 0}, {&c, 1, 0, 0}}, true, loop, user);
        std::vector<SeReal32> arrivals;
        for (SeUInt32 frame = 1; frame <= 5; ++frame)
        {
            m_paths.ProcessPaths(frame);
            arrivals.push_back(user.positions.back().x);
        }
        if (loop)
        {
            EXPECT_EQ(arrivals, (std::vector<SeReal32>{1, 2, 3, 1, 2}));
            EXPECT_EQ(path->GetState(), CSePositionPath::State_Running);
        }
        else
        {
            EXPECT_EQ(arrivals, (std::vector<SeReal32>{1, 2, 3, 3, 3}));
            EXPECT_EQ(path->GetState(), CSePositionPath::State_Idle);
        }
        EXPECT_EQ(m_paths.DetachUser(path, &user), SE_Success);
    }
}

TEST_F(PathTest, UsersAndPathsHaveTheirLimits)
{
    const SePathVertex vertex{0, 0, 0, 21};
    RecordingUser users[9];
    CSePositionPath* path = Run({{&vertex, 1, 0, 0}}, true, false, users[0]);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(path->AttachUser(&users[i]), SE_Success);
    EXPECT_EQ(path->AttachUser(&users[8]), SE_Fail) << "a ninth user";
    EXPECT_EQ(path->AttachUser(&users[3]), SE_PathUserAlreadyAttached);
    EXPECT_EQ(path->DetachUser(&users[8]), SE_PathUserNotAttached);
    EXPECT_EQ(path->Start(1, FrameMs, nullptr), SE_Fail) << "started before";
    EXPECT_EQ(path->SetPlayList(nullptr, 1, false, false, false, nullptr), SE_InvalidParameter);

    while (m_paths.CreatePath())
        ;
    EXPECT_EQ(m_paths.Count(), 4u);
    CSePositionPath stranger;
    EXPECT_EQ(m_paths.DeletePath(&stranger), SE_PathNotFound);

    const SePathItem empty{nullptr, 0, 0, 0};
    CSePositionPath lonely;
    ASSERT_EQ(lonely.SetPlayList(&empty, 1, false, true, false, nullptr), SE_Success);
    EXPECT_EQ(lonely.Start(0, FrameMs, nullptr), SE_PathNoVertices);
}

TEST_F(PathTest, APlayListStateCarriesTheNextSubPathToTheNextPlay)
{
    const SePathVertex a{1, 0, 0, 21}, b{2, 0, 0, 21};
    const std::vector<SePathItem> items = {{&a, 1, 0, 0}, {&b, 1, 0, 0}};
    SePlayListState state;
    std::vector<SeReal32> starts;
    for (int play = 0; play < 3; ++play)
    {
        RecordingUser user;
        CSePositionPath* path = m_paths.CreatePath();
        ASSERT_NE(path, nullptr);
        ASSERT_EQ(path->SetPlayList(items.data(), 2, false, false, false, &state), SE_Success);
        ASSERT_EQ(path->AttachUser(&user), SE_Success);
        ASSERT_EQ(path->Start(0, FrameMs, &state), SE_Success);
        starts.push_back(user.positions.front().x);
        EXPECT_EQ(m_paths.DetachUser(path, &user), SE_Success);
    }
    EXPECT_EQ(starts, (std::vector<SeReal32>{1, 2, 1}));
    // The flags were handed over: the caller frees them.
    ASSERT_NE(state.played, nullptr);
    MemoryMgr::Free(g_DefaultPoolId, state.played);

    // Flags a path made for itself and never handed over go with it.
    CSePositionPath* path = m_paths.CreatePath();
    ASSERT_EQ(path->SetPlayList(items.data(), 2, false, false, false, nullptr), SE_Success);
    ASSERT_EQ(m_paths.DeletePath(path), SE_Success);
}
