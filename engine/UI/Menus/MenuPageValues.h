#pragma once
// The game's values the pages read without asking: the web host in use and the main space's level
// lists (the levels with a portal here, their taglines, the unlocked and the completed levels).
#include "UI/PageValues.h"

namespace Orlavane {

// The page-values source of the game; empty lists without "MainSpace".
void FillMenuPageValues(PageValues& values);

}
