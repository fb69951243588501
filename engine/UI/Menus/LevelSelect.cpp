#include "UI/Menus/LevelSelect.h"

#include "GameObject/GameObject.h"
#include "Containers/ReportError.h"
#include "Gameplay/GameplaySpace.h"
#include "Meta/Variants/VariantFunction.h"
#include "UI/Menus/MenuArguments.h"
#include "UI/PageMessages.h"

namespace Orlavane {

namespace {

void OnInitLevelSelect(Variant&, RefVariant** args)
{
    GameObject* menu = MenuArguments::Menu(args);
    GameplaySpace* flow = GetMainGameplaySpace();
    Messager* messager = GetMessager(menu);
    if (!messager)
        return;
    if (!flow) {
        LF_ERROR("The level list cannot be had without \"MainSpace\"; the page gets none.");
        return;
    }
    messager->Send(StringRange(PageMessages::AllLevels), flow->m_levelSelectList);
}

}

void BindLevelSelect(GameObject* menu)
{
    MenuArguments::Bind(menu, PageMessages::InitLevelSelect, &OnInitLevelSelect);
}

}
