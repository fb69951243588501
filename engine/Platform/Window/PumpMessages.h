#pragma once
// Empties the platform's event queue, once per frame on the main thread: every event reaches its
// window as raw messages (WindowMessage.h), which the window turns into window events.

namespace Orlavane {

void PumpMessages();

}
