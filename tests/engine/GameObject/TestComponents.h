#pragma once
// Component types that exist only in the test program. They take the indices after the game's
// own component types. Every initialisation and uninitialisation is logged.
#include "GameObject/GameObjectHandle.h"
#include "GameObject/ObjectComponent.h"

#include <string>
#include <vector>

namespace Orlavane {

// One entry per lifecycle call: "+" or "-", the component type and the owner's unique id.
std::vector<std::string>& ComponentLog();

// A component with reloadable and fixed members, fields and properties alike.
class ProbeComponent : public ObjectComponent {
public:
    LF_OBJECT(ProbeComponent)

    void Initialize(GameObject* space, Engine* engine) override;
    void Uninitialize(GameObject* space, Engine* engine) override;

    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    const String& GetTag() const { return m_tag; }
    void SetTag(const String& tag) { m_tag = tag; }

    // Reflected: "value" and "Speed" reload, "label" and "Tag" do not.
    int m_value = 1;
    String m_label;
    float m_speed = 0.5f;
    String m_tag;

    // Not reflected: what the last initialisation saw, and an object to destroy when it is
    // uninitialised.
    GameObject* m_seenSpace = nullptr;
    Engine* m_seenEngine = nullptr;
    String m_seenProtoName;
    GameObjectHandle m_destroyOnUninitialize;
};

// A component after ProbeComponent in the table, which looks for its earlier sibling.
class LaterProbe : public ObjectComponent {
public:
    LF_OBJECT(LaterProbe)

    void Initialize(GameObject* space, Engine* engine) override;
    void Uninitialize(GameObject* space, Engine* engine) override;

    int m_count = 0;
    bool m_sawEarlierSibling = false;
    // The next initialisation throws BadAllocation (and clears the flag).
    static bool s_failNextInitialize;
};

// A component type that only its two shapes refine; the shapes share the member "size".
class ProbeShape : public ObjectComponent {
public:
    LF_OBJECT(ProbeShape)

    void Initialize(GameObject*, Engine*) override {}
    void Uninitialize(GameObject*, Engine*) override {}
};

class RoundProbe : public ProbeShape {
public:
    LF_OBJECT(RoundProbe)

    float m_radius = 1.0f;
    float m_size = 1.0f;
};

class SquareProbe : public ProbeShape {
public:
    LF_OBJECT(SquareProbe)

    float m_size = 2.0f;
};

LF_META_DECLARE(ProbeComponent)
LF_META_DECLARE(LaterProbe)
LF_META_DECLARE(ProbeShape)
LF_META_DECLARE(RoundProbe)
LF_META_DECLARE(SquareProbe)

}
