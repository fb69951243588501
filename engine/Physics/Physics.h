#pragma once
// The physics system: the list of physics spaces, each stepped once per frame by the time step of
// its own space's clock. Main thread only.
#include "Containers/Array.h"
#include "Engine/System.h"

namespace Orlavane {

class PhysicsSpace;

class Physics : public System {
public:
    LF_OBJECT(Physics)

    // Every space in registration order; a space object without a clock steps by 0.
    void Update() override;

    void AddSpace(PhysicsSpace* space);
    void RemoveSpace(PhysicsSpace* space);
    const Array<PhysicsSpace*>& GetSpaces() const { return m_spaces; }

private:
    Array<PhysicsSpace*> m_spaces;
};

LF_META_DECLARE(Physics)

}
