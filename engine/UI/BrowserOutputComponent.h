#pragma once
// Mirrors the browser-output log into its object's page: whenever the log has changed it sends
// the whole log as "BrowserOutput", each line after "<br />", which the page hears once it listens.
#include "Gameplay/GameplayUpdateBase.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class BrowserOutputComponent : public GameplayUpdateBase {
public:
    LF_OBJECT(BrowserOutputComponent)

    // The step is not used.
    void Update(float) override;

    // The log's line count when it was last sent.
    u32 m_seenLines = 0;
};

LF_META_DECLARE(BrowserOutputComponent)

}
