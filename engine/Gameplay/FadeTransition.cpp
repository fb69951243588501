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
    ActionList* list = target ? target->Get<ActionList>() : nullptr;
    if (!list)
        return;
    GameObject* ui = FindNamed("UISpace");
    GameObjectHandle uiSpace = ui ? ui->GetHandle() : GameObjectHandle();
    LerpAction* fadeOut = new LerpAction(FadeHalfSeconds, VariantFunction::BindLambda([uiSpace](float t, float dt) {
        if (dt == 0.0f)
            return;
        SetDimLevel(uiSpace, t);
        if (!FindNamed("NoRestartMusic"))
            SendAudioParam("MasterVolume", 100.0f - 100.0f * t);
    }));
    // The fade-in is made when it is needed, so a fade cut short by its object's end leaves
    // nothing behind.
    fadeOut->m_end = VariantFunction::BindLambda([uiSpace, function](ActionList* running) {
        LerpAction* fadeIn = new LerpAction(FadeHalfSeconds, VariantFunction::BindLambda([uiSpace](float t, float dt) {
            if (dt != 0.0f)
                SetDimLevel(uiSpace, 1.0f - t);
        }));
        if (running)
            running->AddAction(fadeIn);
        else
            delete fadeIn;
        Variant result;
        function.Call0(result);
    });
    list->AddAction(fadeOut);
}

}
