#pragma once
// The name in every game object's header, and lookups of live objects by name. Only an object's
// own name enters the registry: a Name copied out of an object (into a Variant, say) carries the
// text and the owner but never registers or unregisters anything.
#include "Containers/Range.h"
#include "Containers/String.h"
#include "GameObject/NameRegistry.h"
#include "Meta/MetaOf.h"

namespace Orlavane {

class GameObject;

class Name {
public:
    Name() = default;
    // The name of owner's header; empty until set.
    explicit Name(GameObject* owner) : m_owner(owner) {}
    Name(const Name& other) = default;
    // Into an object's own name this is a rename (Set); otherwise the text and the owner are copied.
    Name& operator=(const Name& other);
    // Unregisters an object's own name.
    ~Name();

    // Enters the owner under the text (a non-empty one) and sends "NameChanged" with the text to
    // the owner's space, if it has one.
    void Register();
    // Leaves the registry and empties the text; sends nothing.
    void Unregister();
    // Renames: nothing happens for the current text, otherwise Unregister, new text, Register.
    void Set(const String& text);

    const String& GetText() const { return m_text; }
    GameObject* GetOwner() const { return m_owner; }
    // Whether this is the name in its owner's header, the only Name the registry follows.
    bool IsOwnersName() const;

    // The first live object bearing text, or null.
    static GameObject* FindObject(StringRange text);
    // The same for a name made once, whose hash is kept: for callers that look every frame.
    static GameObject* FindObject(const String& text);
    // "<self>" is the context; otherwise a child of the context bearing text, else FindObject.
    static GameObject* FindObjectFrom(GameObject* context, StringRange text);
    // The registry entry of text (to visit every object of a name), or null.
    static const NameRegistry::Entry* FindEntry(StringRange text);

private:
    String m_text;
    GameObject* m_owner = nullptr;
};

LF_META_DECLARE(Name)

}
