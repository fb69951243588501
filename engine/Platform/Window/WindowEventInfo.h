#pragma once
// The state passed with every window event: mouse position and motion as fractions of the
// client size, the wheel, the key of the last key event and, during a fileChange event only,
// the changed file.
#include "Meta/MetaOf.h"
#include "Platform/Input/InputKey.h"

namespace Orlavane {

struct FileChange;

struct WindowEventInfo {
    // Accumulated position, in client widths and heights.
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    // Motion of the last raw mouse event, in client widths and heights.
    float mouseDX = 0.0f;
    float mouseDY = 0.0f;
    // The last wheel step over the largest step seen so far (normally +1 or -1).
    float wheel = 0.0f;
    InputKey key;
    // Set only while a fileChange event is delivered; not reflected.
    FileChange* fileChange = nullptr;
};

LF_META_DECLARE(WindowEventInfo)

}
