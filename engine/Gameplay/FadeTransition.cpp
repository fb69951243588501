#include "Gameplay/FadeTransition.h"

#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/Actions/LerpAction.h"
#include "Gameplay/FlowSupport.h"
#include "Graphics/GraphicsSpace.h"

namespace Orlavane {

namespace {

// Without "UISpace" (or its renderer) there is nothing to darken.
void SetDimLevel(const GameObjectHandle& uiSpace, float level)
{
    if (GraphicsSpace* graphics = ComponentOf<GraphicsSpace>(Live(uiSpace)))
        graphics->m_dimLevel = level;
}

}

void FadeTransition(GameObject* target, const VariantFunction& function)
{
    ActionList* list = ComponentOf<ActionList>(target);
    if (!list)
        return;
    GameObjectHandle uiSpace = HandleOf(FindNamed("UISpace"));
    GameObjectHandle owner = target->GetHandle();
    // The darkest step hands over at once: waiting for the fade-out's end, a pass later, and then
    // for the fade-in's first pass would hold the dark picture a frame and end the fade a frame
    // after its 3 s.
    LerpAction* fadeOut =
        new LerpAction(FadeHalfSeconds, VariantFunction::BindLambda([uiSpace, owner, function](float t, float dt) {
            if (dt == 0.0f)
                return;
            SetDimLevel(uiSpace, t);
            if (!FindNamed("NoRestartMusic"))
                SendAudioParam("MasterVolume", 100.0f - 100.0f * t);
            if (t < 1.0f)
                return;
            // The fade-in is made when it is needed, so a fade cut short by its object's end
            // leaves nothing behind.
            if (ActionList* running = ComponentOf<ActionList>(Live(owner)))
                running->AddAction(
                    new LerpAction(FadeHalfSeconds, VariantFunction::BindLambda([uiSpace](float t, float dt) {
                        if (dt != 0.0f)
                            SetDimLevel(uiSpace, 1.0f - t);
                    })));
            Variant result;
            function.Call0(result);
        }));
    list->AddAction(fadeOut);
}

}
