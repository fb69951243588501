#pragma once
// The system of the game layer. Every frame it updates the game-flow spaces, then every active
// update component with the step of its own space's clock. It owns the table of trigger
// functions that level data calls by name in trigger texts, and runs the texts that arrive as
// "TriggerFunction" (text, object) on the engine. Main thread only.
#include "Containers/Array.h"
#include "Containers/HashMap.h"
#include "Containers/Range.h"
#include "Containers/String.h"
#include "Engine/System.h"
#include "Meta/Variants/VariantFunction.h"

#include <memory>

namespace Orlavane {

class GameObject;
class GameplaySpace;
class GameplayUpdateBase;
class GraphicsImageHost;
struct TriggerRowFunction;
struct TriggerText;

class Gameplay : public System {
public:
    LF_OBJECT(Gameplay)

    Gameplay();
    ~Gameplay() override;

    // The game-play component types' registrations, the trigger table, the listener of
    // "TriggerFunction", and the renderer as the physics-image host when Graphics is listed.
    void Initialize() override;
    // The spaces first, then the update list by index, its length read again before every member
    // (members appended during the pass run in it). An owner without a space is its own clock's
    // holder when it has a TimeSpace; otherwise the member is skipped.
    void Update() override;
    // Stops using the renderer as the physics-image host.
    void Shutdown() override;

    // Parses text and calls the function it names with its pieces and, when object is given,
    // object's handle last. A text without "(" does nothing; an unknown name is reported.
    void CallTrigger(StringRange text, GameObject* object);
    // The same for a text split already (pieces of text, named in reports).
    void CallTrigger(const TriggerText& parsed, StringRange text, GameObject* object);

    // Fills the table with the game's trigger functions; a name already there is replaced.
    void BuildTriggerTable();
    void AddTriggerFunction(const String& name, const VariantFunction& function);
    void AddTriggerFunction(const String& name, const TriggerRowFunction& row);
    const VariantFunction* FindTriggerFunction(StringRange name) const;
    // How many text pieces the named function reads; -1 when the table has no count for it (no such
    // function, or one added as a bare function).
    int GetTriggerTextCount(StringRange name) const;

    Array<GameplaySpace*>& GetSpaces() { return m_spaces; }
    Array<GameplayUpdateBase*>& GetUpdateList() { return m_updateList; }

private:
    Array<GameplaySpace*> m_spaces;
    HashMap<String, VariantFunction> m_triggerFunctions;
    HashMap<String, int> m_triggerTextCounts;
    Array<GameplayUpdateBase*> m_updateList;
    std::unique_ptr<GraphicsImageHost> m_imageHost;
};

LF_META_DECLARE(Gameplay)

// The running engine's Gameplay system; null (reported) when it is not listed, null (silently)
// without an engine.
Gameplay* GetGameplay();

}
