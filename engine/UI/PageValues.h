#pragma once
// The engine values the pages read synchronously ("GetWidth", "GetHost", the level lists ...).
// They are gathered on the main thread and pushed into each page's script mirror when they
// change, so a page never waits for the engine. The game flow installs the source of the host and
// the level lists; without it they are empty.
#include "Containers/Array.h"
#include "Containers/String.h"

namespace Orlavane {

struct PageValues {
    int width = 0;
    int height = 0;
    String host;
    String downloaded;
    String downloadsDir;
    Array<String> levels;
    Array<String> levelTaglines;
    Array<String> unlockedLevels;
    Array<String> completedLevels;
};

// Fills host and the four level lists (taglines one per level, in the same order).
using PageValuesSource = void (*)(PageValues& values);

// Whether every value is the same, so a page already holds them all.
bool SamePageValues(const PageValues& a, const PageValues& b);

void SetPageValuesSource(PageValuesSource source);
// Main thread: every value as of now. "downloaded" is the downloaded-levels file, or "[]".
PageValues GatherPageValues();

}
