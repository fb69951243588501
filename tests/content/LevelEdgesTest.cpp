// The floors of the hub and the levels end in the dark on three sides: a player who walks on along
// one stops at its edge instead of falling off the level for good.
#include "ShippedLevels.h"

using namespace Orlavane;

TEST_F(ShippedLevels, ThePlayerStopsAtEachEdgeOfEveryLevelsFloor)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    // Each floor centred on the origin, its back behind the level's wall.
    const struct {
        const char* level;
        float halfWidth;
        float front;
    } floors[] = {
        {"Hub0", 25.0f, -18.0f},
        {"Level1", 22.0f, -16.0f},
        {"Level2", 22.0f, -16.0f},
        {"Level3", 22.0f, -16.0f},
        {"Level4", 22.0f, -16.0f},
    };
    for (const auto& floor : floors) {
        // Two units from an edge, then a second of walking at it, twice as far.
        const struct {
            const char* key;
            Vector from;
        } walks[] = {
            {"A", Vector(2.0f - floor.halfWidth, 0.0f, 1.5f, 1.0f)},
            {"D", Vector(floor.halfWidth - 2.0f, 0.0f, 1.5f, 1.0f)},
            {"S", Vector(0.0f, floor.front + 2.0f, 1.5f, 1.0f)},
        };
        for (const auto& walk : walks) {
            SCOPED_TRACE(std::string(floor.level) + " " + walk.key);
            Begin(floor.level);
            GameObject* player = Name::FindObject(StringRange("Player"));
            ASSERT_NE(player, nullptr);
            player->Get<Transform>()->SetPosition(walk.from);
            Frame();
            const u32 key = static_cast<u32>(KeyNameToCode(StringRange(walk.key)));
            Hold(key, true);
            for (int i = 0; i < 60; ++i)
                Frame();
            Hold(key, false);
            const Vector at = player->Get<Transform>()->GetPosition();
            EXPECT_GT(Length(Vector(at.x - walk.from.x, at.y - walk.from.y, 0.0f, 0.0f)), 0.3f) << "the player walked";
            EXPECT_LE(std::fabs(at.x), floor.halfWidth);
            EXPECT_GE(at.y, floor.front);
            EXPECT_NEAR(at.z, 1.5f, 0.1f) << "the player stands on the floor at " << at.x << ", " << at.y;
        }
    }
}
