// The hub's floor ends in the dark on three sides: a player who walks on along it stops at its edge
// instead of falling off the level for good.
#include "ShippedLevels.h"

using namespace Orlavane;

TEST_F(ShippedLevels, TheHubsPlayerStopsAtEachEdgeOfItsFloor)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    // Two units from an edge, then two seconds of walking at it.
    const struct {
        const char* key;
        Vector from;
    } walks[] = {
        {"A", Vector(-22.0f, 0.0f, 1.5f, 1.0f)},
        {"D", Vector(22.0f, 0.0f, 1.5f, 1.0f)},
        {"S", Vector(0.0f, -16.0f, 1.5f, 1.0f)},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.key);
        Begin("Hub0");
        GameObject* player = Name::FindObject(StringRange("Player"));
        ASSERT_NE(player, nullptr);
        player->Get<Transform>()->SetPosition(walk.from);
        Frame();
        const u32 key = static_cast<u32>(KeyNameToCode(StringRange(walk.key)));
        Hold(key, true);
        for (int i = 0; i < 120; ++i)
            Frame();
        Hold(key, false);
        const Vector at = player->Get<Transform>()->GetPosition();
        EXPECT_GT(Length(Vector(at.x - walk.from.x, at.y - walk.from.y, 0.0f, 0.0f)), 0.3f) << "the player walked";
        EXPECT_LE(std::fabs(at.x), 25.0f);
        EXPECT_GE(at.y, -18.0f);
        EXPECT_NEAR(at.z, 1.5f, 0.1f) << "the player stands on the floor at " << at.x << ", " << at.y;
    }
}
