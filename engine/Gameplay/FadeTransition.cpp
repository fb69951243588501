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
    if (!target)
        return;
    // Reports a missing list through the component lookup.
    ActionList* list = target->Get<ActionList>();
    if (!list)
        return;
    GameObjectHandle uiSpace = HandleOf(FindNamed("UISpace"));
    LerpAction* fadeOut = new LerpAction(FadeHalfSeconds, VariantFunction::BindLambda([uiSpace](float t, float dt) {
        if (dt == 0.0f)
            return;
        SetDimLevel(uiSpace, t);
        if (!FindNamed("NoRestartMusic"))
            SendAudioParam("MasterVolume", 100.0f - 100.0f * t);
    }));
    // The pass after the darkest step has been drawn: the fade back in follows, then the change
    // it hides. The fade-in is made only then, so a fade cut short by its list's end leaves
    // nothing behind.
    fadeOut->m_end = VariantFunction::BindLambda([uiSpace, function](ActionList* running) {
        if (running)
            running->AddAction(
                new LerpAction(FadeHalfSeconds, VariantFunction::BindLambda([uiSpace](float t, float dt) {
                    if (dt != 0.0f)
                        SetDimLevel(uiSpace, 1.0f - t);
                })));
        Variant result;
        function.Call0(result);
    });
    list->AddAction(fadeOut);
}

}
