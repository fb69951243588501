#pragma once
// Runs a trigger text of the level data with its own object as the triggering object: when
// "Player" collides with the object, when the 2D avatar touches the object's pixels, and once after
// the object is built; at most once in a frame of the object's space clock, however many physics
// sub-steps or 2D steps of the frame touch it. While its text is not empty a projected object
// holds a pixel-trigger slot, whose bit it draws into the physics image. Each run is announced as
// "TriggerRan" (object name, text) on the engine. Main thread only.
#include "Containers/String.h"
#include "GameObject/ObjectComponent.h"
#include "Gameplay/Level/TriggerText.h"

namespace Orlavane {

struct CollisionPair;

class Trigger3D : public ObjectComponent {
public:
    LF_OBJECT(Trigger3D)

    // Takes a pixel-trigger slot for a text, listens to the owner's "OnCollide" and queues the
    // on-load run on the owner's ActionList (an owner without one is reported and not run).
    void Initialize(GameObject* space, Engine* engine) override;
    // Frees the slot.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // A text after none takes a slot, none after a text frees it; one text for another keeps it.
    // A refused slot keeps the text and the object's bits, and frees nothing later.
    void SetTrigger(const String& text);
    // Runs the text for a collision of which "Player" is either side.
    void OnCollide(const CollisionPair& pair);
    // Runs the text for the avatar's touch; an object other than "Player2D" is reported first.
    void OnPixelTrigger(GameObject* object);

    String m_trigger;
    // Stored; nothing reads it.
    bool m_onCollide2D = false;
    // Collisions and touches run the text.
    bool m_onCollide = true;
    // The first update after building runs the text.
    bool m_onLoad = false;

private:
    // Calls the text, split again only when it changed since the last run, unless it ran in this
    // frame already.
    void Run();
    // False when the text ran in the space clock's present frame; otherwise marks the frame.
    bool TakeFrame();

    bool m_holdsSlot = false;
    // The frame of the owner's space clock the text last ran in, once it has run.
    bool m_hasRun = false;
    u32 m_runFrame = 0;
    // The text as last split, which holds the characters the pieces view, and its pieces.
    String m_splitText;
    TriggerText m_split;
    // The split text names a function.
    bool m_splitNamesFunction = false;
};

LF_META_DECLARE(Trigger3D)

}
