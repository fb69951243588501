#pragma once
// Moves its object along the Rail beside it, one point forwards or backwards per request, through
// a lerp on the object's ActionList. Requests come as messages to the space ("RailForwards",
// "RailForwardsTime" with seconds, "RailBackwards"), so one message moves every rail of the space;
// requests during a move or while inactive ("SetActive" false on the object) are dropped. A move
// switches the game to 3D while it runs and back to 2D when it ends; a level with a rail starts in
// 2D ("LevelLoaded"). Main thread only.
#include "GameObject/ObjectComponent.h"

namespace Orlavane {

class RailPlayer : public ObjectComponent {
public:
    LF_OBJECT(RailPlayer)

    // Puts the object on its current point (the whole transform) and listens for the requests.
    void Initialize(GameObject* space, Engine* engine) override;
    void Uninitialize(GameObject*, Engine*) override {}

    // To the next point (the first after the last) over seconds.
    void MoveForwards(float seconds);
    // To the previous point (the last before the first) over one second; not while "Player2D" is
    // dying.
    void MoveBackwards();

    int m_currentPoint = 0;
    bool m_moving = false;
    bool m_active = true;

private:
    // Whether a move may start; a rail without points or an object without an ActionList is
    // reported.
    bool CanMove() const;
    // Switches to 3D and queues the move to the current point.
    void Move(float seconds);
};

LF_META_DECLARE(RailPlayer)

}
