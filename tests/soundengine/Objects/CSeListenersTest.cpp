#include "Objects/CSeListeners.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SE;

namespace
{
void ExpectVector(const SeVector& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-6f) << what;
    EXPECT_NEAR(v.y, y, 1e-6f) << what;
    EXPECT_NEAR(v.z, z, 1e-6f) << what;
}

// The panning coordinates of a direction: rows 0 and 2 of the speaker matrix.
std::pair<float, float> Pan(const SeListenerState& listener, SeVector d)
{
    return {Dot(listener.speakerMatrix.rows[0], d), Dot(listener.speakerMatrix.rows[2], d)};
}

class Listeners : public ::testing::Test
{
protected:
    void SetUp() override { CSeListeners::Reset(); }
    void TearDown() override { CSeListeners::Reset(); }
};
}

TEST_F(Listeners, StartAtTheOriginFacingForwardAndFeedingAudio)
{
    for (SeUInt32 i = 0; i < CSeListeners::Count; ++i)
    {
        const SeListenerState& listener = CSeListeners::Listener(i);
        ExpectVector(listener.position.orientationFront, 0, 0, 1, "front");
        ExpectVector(listener.position.orientationTop, 0, 1, 0, "top");
        ExpectVector(listener.position.position, 0, 0, 0, "position");
        EXPECT_TRUE(listener.spatialized);
        EXPECT_EQ(listener.volumes.center, 1.0f);
        EXPECT_EQ(listener.scalingFactor, 1.0f);
    }
    EXPECT_EQ(CSeListeners::AudioMask(), 0xFF);
    EXPECT_EQ(CSeListeners::MotionMask(), 0);
}

TEST_F(Listeners, TheFrameIsMadeOrthonormalFromTheTopVector)
{
    ASSERT_EQ(CSeListeners::SetListenerPosition(2, {{0, 0, 1}, {0, 0.5f, 0.5f}, {1, 2, 3}}), SE_Success);
    const SeListenerState& listener = CSeListeners::Listener(2);
    const float h = std::sqrt(0.5f);
    ExpectVector(listener.position.orientationTop, 0, h, h, "top normalised");
    ExpectVector(listener.position.orientationFront, 0, -h, h, "front orthogonal to top");
    ExpectVector(listener.position.position, 1, 2, 3, "position");
    EXPECT_NEAR(Dot(listener.position.orientationTop, listener.position.orientationFront), 0.0f, 1e-6f);
}

TEST_F(Listeners, FramesThatCannotBeMadeAreRefusedAndTheOldOneKept)
{
    ASSERT_EQ(CSeListeners::SetListenerPosition(1, {{1, 0, 0}, {0, 1, 0}, {5, 0, 0}}), SE_Success);
    struct Case
    {
        const char* what;
        SeUInt32 index;
        SeListenerPosition position;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"index 8", 8, {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}}},
        {"zero top", 1, {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}}},
        {"zero front", 1, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}},
        {"front along top", 1, {{0, -2, 0}, {0, 1, 0}, {0, 0, 0}}},
        {"not a number", 1, {{nan, 0, 1}, {0, 1, 0}, {0, 0, 0}}},
        {"infinite top", 1, {{0, 0, 1}, {0, INFINITY, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CSeListeners::SetListenerPosition(c.index, c.position), SE_InvalidParameter) << c.what;
        const SeListenerState& listener = CSeListeners::Listener(1);
        ExpectVector(listener.position.orientationFront, 1, 0, 0, c.what);
        ExpectVector(listener.position.position, 5, 0, 0, c.what);
        auto [x, y] = Pan(listener, {1, 0, 0});
        EXPECT_FALSE(std::isnan(x) || std::isnan(y)) << c.what;
    }
}

TEST_F(Listeners, TheSpeakerMatrixPansForTheRule)
{
    const float d = 0.70710677f;
    struct Case
    {
        const char* what;
        SeUInt32 rule;
        SeVector direction;
        float x, y;
    };
    const Case cases[] = {
        {"speakers: ahead", CSeListeners::PanningRuleSpeakers, {0, 0, 1}, d, d},
        {"speakers: right", CSeListeners::PanningRuleSpeakers, {1, 0, 0}, d, -d},
        {"speakers: front right speaker", CSeListeners::PanningRuleSpeakers, {d, 0, d}, 1, 0},
        {"speakers: front left speaker", CSeListeners::PanningRuleSpeakers, {-d, 0, d}, 0, 1},
        {"headphones: ahead", CSeListeners::PanningRuleHeadphones, {0, 0, 1}, 0, 1},
        {"headphones: right", CSeListeners::PanningRuleHeadphones, {1, 0, 0}, 1, 0},
        {"headphones: up is neither", CSeListeners::PanningRuleHeadphones, {0, 1, 0}, 0, 0},
    };
    for (const Case& c : cases)
    {
        CSeListeners::SetPanningRule(c.rule);
        auto [x, y] = Pan(CSeListeners::Listener(0), c.direction);
        EXPECT_NEAR(x, c.x, 1e-6f) << c.what;
        EXPECT_NEAR(y, c.y, 1e-6f) << c.what;
    }

    // A listener turned to face +x hears +x ahead; the rule change rebuilt its matrix.
    ASSERT_EQ(CSeListeners::SetListenerPosition(3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}), SE_Success);
    CSeListeners::SetPanningRule(CSeListeners::PanningRuleSpeakers);
    auto [x, y] = Pan(CSeListeners::Listener(3), {1, 0, 0});
    EXPECT_NEAR(x, d, 1e-6f);
    EXPECT_NEAR(y, d, 1e-6f);
}

TEST_F(Listeners, SpatializationVolumesArriveInDecibelsAndStayLinear)
{
    const SeSpeakerVolumes volumes{0.0f, -6.0f, -800.0f, -20.0f, 6.0f, std::nanf("")};
    ASSERT_EQ(CSeListeners::SetListenerSpatialization(4, false, &volumes), SE_Success);
    const SeListenerState& listener = CSeListeners::Listener(4);
    EXPECT_FALSE(listener.spatialized);
    // The engine's fast conversion is within half a percent.
    EXPECT_NEAR(listener.volumes.frontLeft, 1.0f, 5e-3f);
    EXPECT_NEAR(listener.volumes.frontRight, 0.501f, 3e-3f);
    EXPECT_EQ(listener.volumes.center, 0.0f);
    EXPECT_NEAR(listener.volumes.backLeft, 0.1f, 5e-4f);
    EXPECT_NEAR(listener.volumes.backRight, 1.995f, 1e-2f);
    EXPECT_EQ(listener.volumes.lowFrequency, 0.0f);

    // Spatialised again without volumes: the fixed volumes stay for the next time.
    ASSERT_EQ(CSeListeners::SetListenerSpatialization(4, true, nullptr), SE_Success);
    EXPECT_TRUE(listener.spatialized);
    EXPECT_NEAR(listener.volumes.frontRight, 0.501f, 1e-3f);

    EXPECT_EQ(CSeListeners::SetListenerSpatialization(8, false, &volumes), SE_InvalidParameter);
    EXPECT_EQ(CSeListeners::SetListenerScalingFactor(9, 2.0f), SE_InvalidParameter);
    EXPECT_EQ(CSeListeners::SetListenerPipeline(8, false, true), SE_InvalidParameter);
}

TEST_F(Listeners, PipelinesSetTheAudioAndMotionMasks)
{
    ASSERT_EQ(CSeListeners::SetListenerPipeline(0, false, true), SE_Success);
    ASSERT_EQ(CSeListeners::SetListenerPipeline(7, true, true), SE_Success);
    EXPECT_EQ(CSeListeners::AudioMask(), 0xFE);
    EXPECT_EQ(CSeListeners::MotionMask(), 0x81);
    ASSERT_EQ(CSeListeners::SetListenerPipeline(7, false, false), SE_Success);
    EXPECT_EQ(CSeListeners::AudioMask(), 0x7E);
    EXPECT_EQ(CSeListeners::MotionMask(), 0x01);
    ASSERT_EQ(CSeListeners::SetListenerScalingFactor(7, 2.5f), SE_Success);
    EXPECT_EQ(CSeListeners::Listener(7).scalingFactor, 2.5f);
}
