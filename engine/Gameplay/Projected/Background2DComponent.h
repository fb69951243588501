#pragma once
// The moving backdrop of the 2D mode. When its object is built it makes a space of its own from
// the prototype "BackSpace", begins the first level of that space's level list in it and sets the
// level's "BackgroundCamera" drifting slowly around a fixed point, looking at it, by the backdrop
// space's own clock; destroying the object destroys the backdrop space with everything in it.
// Main thread only.
#include "GameObject/GameObjectHandle.h"
#include "GameObject/ObjectComponent.h"
#include "Math/Vector.h"

namespace Orlavane {

class Background2DComponent : public ObjectComponent {
public:
    LF_OBJECT(Background2DComponent)

    // The point the camera drifts around and looks at.
    static const Vector PathCentre;

    // Makes the backdrop space, begins its level and queues the camera's drift. Stops, reported,
    // at a space without levels or a camera without its parts.
    void Initialize(GameObject* space, Engine* engine) override;
    void Uninitialize(GameObject* space, Engine* engine) override;

    const GameObjectHandle& GetBackdrop() const { return m_backdrop; }

private:
    GameObjectHandle m_backdrop;
};

LF_META_DECLARE(Background2DComponent)

// Where the backdrop camera stands after seconds of its space's clock.
Vector BackdropCameraPosition(double seconds);

}
