#include "UI/BrowserOutputComponent.h"

#include "Containers/StringBuilder.h"
#include "GameObject/ComponentRegistration.h"
#include "Meta/Messaging/Messager.h"
#include "Shared/BrowserOutput.h"
#include "UI/PageMessages.h"

namespace Orlavane {

LF_META_DEFINE(BrowserOutputComponent, "BrowserOutputComponent", RegisterComponent<BrowserOutputComponent>)

void BrowserOutputComponent::Update(float)
{
    if (BrowserOutputLines.Empty() || BrowserOutputCounter == m_seenLines)
        return;
    m_seenLines = BrowserOutputCounter;
    StringBuilder text;
    for (const String& line : BrowserOutputLines) {
        text.Append(StringRange("<br />"));
        text.Append(line.Range());
    }
    StringRange range = text.Range();
    if (GameObject* owner = GetOwner(); owner && owner->m_messager)
        owner->m_messager->Send(StringRange(PageMessages::BrowserOutput), range);
}

}
